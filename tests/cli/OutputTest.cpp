// `anvara --render --output`: the picture reaches the file the user meant,
// whole, and nothing else is ever destroyed: not a file that happens to sit
// at a temporary name, not a device or FIFO, not a read-only file, not the
// files the render reads.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Png.h"
#include "tests/support/RunProcess.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;

// True when bytes decode, all of them, as a width x height PNG.
bool IsWholePng(const std::string& bytes, int width, int height) {
    PngPicture picture;
    return DecodePng(bytes, &picture) && picture.width == width && picture.height == height;
}

bool IsLinkTo(const std::string& path, const std::string& target) {
    char text[4096];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    return length > 0 && std::string(text, static_cast<size_t>(length)) == target;
}

// Temporary files the program left behind in folder.
std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory))
            if (std::string(entry->d_name).rfind(".anvara-", 0) == 0) names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

class Output : public ::testing::Test {
public:  // the rows' steps reach the folder
    void SetUp() override {
        folder.Write("a.mby", writers::WriteModel(fixtures::Assorted()).bytes);
        folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));
        folder.Write("m.key", writers::WriteMotion(fixtures::Motion(4)).bytes);
        ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    ProcessResult Render(const std::string& output) {
        return RunProcess(kAnvara, {"--render", "a.mby", "--motion", "m.key", "--size", "24x16", "--output", output},
                          {"DISPLAY"}, folder.Path());
    }
    TempFolder folder;
};

TEST_F(Output, TargetRules) {
    const std::string longName = std::string(251, 'n') + ".png";
    const std::vector<std::uint8_t> model = writers::WriteModel(fixtures::Assorted()).bytes;
    const std::vector<std::uint8_t> motion = writers::WriteMotion(fixtures::Motion(4)).bytes;
    const std::vector<std::uint8_t> image = writers::WriteTga(fixtures::Image(16, 24));
    auto same = [](const std::string& bytes, const std::vector<std::uint8_t>& expected) {
        return bytes == std::string(expected.begin(), expected.end());
    };
    struct Row {
        const char* what;
        std::function<void(Output&)> plant;
        std::string output;
        int status;
        std::string err;
        std::function<void(Output&)> check;
    } rows[] = {
        {"an existing OUTPUT.partial is left alone",
         [](Output& t) { t.folder.Write("out.png.partial", {'k', 'e', 'e', 'p'}); }, "out.png", 0, "",
         [](Output& t) {
             EXPECT_EQ(Slurp(t.Path("out.png.partial")), "keep");
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("out.png")), 24, 16));
         }},
        {"symbolic links planted at temporary names are not followed",
         [](Output& t) {
             t.folder.Write("victim", {'v'});
             for (const char* name : {"planted.png.partial", "planted.png.tmp", ".planted.png.tmp", ".anvara-XXXXXX"})
                 ASSERT_EQ(symlink(t.Path("victim").c_str(), t.Path(name).c_str()), 0);
         },
         "planted.png", 0, "",
         [](Output& t) {
             EXPECT_EQ(Slurp(t.Path("victim")), "v");
             EXPECT_TRUE(IsLinkTo(t.Path("planted.png.partial"), t.Path("victim")));
             EXPECT_TRUE(IsLinkTo(t.Path(".anvara-XXXXXX"), t.Path("victim")));
             unlink(t.Path(".anvara-XXXXXX").c_str());  // not one of the program's leftovers
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("planted.png")), 24, 16));
         }},
        {"a FIFO is refused and stays", [](Output& t) { ASSERT_EQ(mkfifo(t.Path("pipe.png").c_str(), 0644), 0); },
         "pipe.png", 1,
         "anvara: pipe.png: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output& t) { EXPECT_EQ(TypeOf(t.Path("pipe.png")), static_cast<mode_t>(S_IFIFO)); }},
        {"a device is refused and stays", [](Output&) {}, "/dev/null", 1,
         "anvara: /dev/null: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output&) { EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR)); }},
        {"a symbolic link to a device is refused and stays",
         [](Output& t) { ASSERT_EQ(symlink("/dev/null", t.Path("null.png").c_str()), 0); }, "null.png", 1,
         "anvara: null.png: is not a regular file and is never replaced (use --output - for standard output)\n",
         [](Output& t) {
             EXPECT_TRUE(IsLinkTo(t.Path("null.png"), "/dev/null"));
             EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
         }},
        {"a symbolic link to a file keeps the link; the file gets the picture",
         [](Output& t) {
             t.folder.Write("sub/real.png", {'o', 'l', 'd'});
             ASSERT_EQ(symlink("sub/real.png", t.Path("link.png").c_str()), 0);
         },
         "link.png", 0, "",
         [](Output& t) {
             EXPECT_TRUE(IsLinkTo(t.Path("link.png"), "sub/real.png"));
             EXPECT_TRUE(IsWholePng(Slurp(t.Path("sub/real.png")), 24, 16));
             EXPECT_TRUE(Leftovers(t.Path("sub")).empty());
         }},
        {"a read-only file is refused and unchanged",
         [](Output& t) {
             t.folder.Write("ro.png", {'o', 'l', 'd'});
             ASSERT_EQ(chmod(t.Path("ro.png").c_str(), 0444), 0);
         },
         "ro.png", 1, "anvara: ro.png: is not writable\n",
         [](Output& t) { EXPECT_EQ(Slurp(t.Path("ro.png")), "old"); }},
        {"the model is refused", [](Output&) {}, "a.mby", 1,
         "anvara: a.mby: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("a.mby")), model)); }},
        {"the model through a link is refused",
         [](Output& t) { ASSERT_EQ(symlink("a.mby", t.Path("alias.png").c_str()), 0); }, "alias.png", 1,
         "anvara: alias.png: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [](Output& t) { EXPECT_TRUE(IsLinkTo(t.Path("alias.png"), "a.mby")); }},
        {"the motion is refused", [](Output&) {}, "./m.key", 1,
         "anvara: ./m.key: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("m.key")), motion)); }},
        {"a texture the model reads is refused", [](Output&) {}, "skin.tga", 1,
         "anvara: skin.tga: is a file this render reads (the model, the motion or a texture); it is never written\n",
         [&](Output& t) { EXPECT_TRUE(same(Slurp(t.Path("skin.tga")), image)); }},
        {"a folder with a slash", [](Output&) {}, "sub/", 1, "anvara: sub/: is a folder; --output needs a file name\n",
         [](Output&) {}},
        {"a folder without one", [](Output&) {}, "sub", 1, "anvara: sub: is a folder; --output needs a file name\n",
         [](Output&) {}},
        {"a missing folder with a slash", [](Output&) {}, "nowhere/", 1,
         "anvara: nowhere/: names a folder; --output needs a file name\n", [](Output&) {}},
        {"a 255-byte name", [](Output&) {}, longName, 0, "",
         [&](Output& t) { EXPECT_TRUE(IsWholePng(Slurp(t.Path(longName)), 24, 16)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.plant(*this);
        const ProcessResult result = Render(row.output);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.out, "");
        row.check(*this);
        EXPECT_TRUE(Leftovers(folder.Path()).empty());
    }
}

TEST_F(Output, StandardOutputGetsAPngStream) {
    const ProcessResult result = Render("-");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(IsWholePng(result.out, 24, 16));
}

TEST_F(Output, ParallelRendersToOneFileLeaveAWholePicture) {
    const int kRenders = 12;
    std::vector<ProcessResult> results(kRenders);
    std::vector<std::thread> renders;
    for (int i = 0; i < kRenders; ++i) renders.emplace_back([this, &results, i] { results[i] = Render("same.png"); });
    for (std::thread& render : renders) render.join();
    // Each has a temporary file of its own: none removes another's, and the
    // last rename leaves one whole picture.
    for (const ProcessResult& result : results) EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(IsWholePng(Slurp(Path("same.png")), 24, 16));
    EXPECT_TRUE(Leftovers(folder.Path()).empty());
}

// Writes into a folder as the system reports them (inotify): a file made,
// written, closed after writing, or renamed into place. Reading a file
// reports nothing, so a render's load goes unseen and its picture does not.
class FolderWrites {
public:
    static constexpr std::uint32_t kBegun = IN_CREATE | IN_MODIFY;
    static constexpr std::uint32_t kEnded = IN_MOVED_TO | IN_CLOSE_WRITE;

    FolderWrites(const std::string& folder, const std::string& target)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_target(target) {
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), kBegun | kEnded);
    }
    ~FolderWrites() {
        if (m_fd >= 0) close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    // Forgets what has been reported so far.
    void Forget() { Next(0, 0); }
    // Waits at most timeLimit for a write that has begun (anything made or
    // written), or that has ended (the target renamed into place, or closed
    // after writing). True when one came.
    bool WaitBegun(std::chrono::milliseconds timeLimit) { return Next(kBegun, timeLimit.count()); }
    bool WaitEnded(std::chrono::milliseconds timeLimit) { return Next(kEnded, timeLimit.count()); }

private:
    // Reads events until one of mask about a file of interest (kEnded: the
    // target only) or until ms have passed.
    bool Next(std::uint32_t mask, long long ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len ? event->name : "";
                if ((event->mask & mask) == 0) continue;
                if ((mask & kEnded) && name != m_target) continue;
                return true;
            }
            if (got > 0) continue;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{m_fd, POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()));
        }
    }

    int m_fd;
    std::string m_target;
};

// A render killed (SIGKILL) at any moment, before its picture is written,
// while it is written, or after, leaves the file it replaces byte for byte as
// it was or as the whole new picture: never a part of one. A killed render
// may leave its own hidden temporary file beside the target; nothing reuses
// it and the next render is not disturbed by it.
TEST_F(Output, ARenderKilledAtAnyMomentLeavesTheOldOrTheNewPicture) {
    const std::vector<std::string> arguments = {"--render", SamplePath("hero.mby"), "--motion", SamplePath("walk.key"),
                                                "--frame", "8", "--size", "4000x3000", "--output", "big.png"};
    // The old picture: the same character, small.
    std::vector<std::string> small = arguments;
    small[7] = "40x30";
    ASSERT_EQ(RunProcess(kAnvara, small, {"DISPLAY"}, folder.Path()).status, 0);
    const std::string oldPicture = Slurp(Path("big.png"));
    ASSERT_TRUE(IsWholePng(oldPicture, 40, 30));
    auto putOld = [&] {
        folder.Write(".old.png", std::vector<std::uint8_t>(oldPicture.begin(), oldPicture.end()));
        ASSERT_EQ(rename(Path(".old.png").c_str(), Path("big.png").c_str()), 0);
    };

    FolderWrites writes(folder.Path(), "big.png");
    ASSERT_TRUE(writes.Watching());
    // One render left to finish: the new picture, and how long the steps
    // take here (under a sanitizer they take much longer), to aim the kills.
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const milliseconds kPatience(60000);
    writes.Forget();
    const Clock::time_point started = Clock::now();
    ChildProcess whole(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    ASSERT_TRUE(writes.WaitBegun(kPatience));
    const Clock::time_point begun = Clock::now();
    ASSERT_TRUE(writes.WaitEnded(kPatience));
    const Clock::time_point ended = Clock::now();
    const ProcessResult finished = whole.Finish();
    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string newPicture = Slurp(Path("big.png"));
    ASSERT_TRUE(IsWholePng(newPicture, 4000, 3000));
    ASSERT_NE(newPicture, oldPicture);
    const auto toBegin = std::chrono::duration_cast<std::chrono::microseconds>(begun - started);
    const auto writing = std::chrono::duration_cast<std::chrono::microseconds>(ended - begun);

    std::mt19937 random(20260311);
    auto upTo = [&](std::chrono::microseconds most) {
        return std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, std::max<long long>(most.count(), 1))(random));
    };
    enum Moment { kBeforeTheWrite, kDuringTheWrite, kAfterTheWrite };
    const char* const kMoments[] = {"before the write", "during the write", "after the write"};
    int kept = 0, replaced = 0, killedKeeping = 0;
    const int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        // Each moment in turn; within the write, the kill is spread over it.
        const Moment moment = static_cast<Moment>(round % 3);
        putOld();
        writes.Forget();
        ChildProcess render(kAnvara, arguments, {"DISPLAY"}, folder.Path());
        ASSERT_TRUE(render.Started());
        if (moment == kBeforeTheWrite) {
            std::this_thread::sleep_for(upTo(toBegin));
        } else if (moment == kDuringTheWrite) {
            writes.WaitBegun(kPatience);
            std::this_thread::sleep_for(upTo(writing + writing / 5));
        } else {
            writes.WaitEnded(kPatience);
        }
        render.Kill(SIGKILL);
        const ProcessResult result = render.Finish();
        const std::string now = Slurp(Path("big.png"));
        const std::string where = "round " + std::to_string(round) + ", killed " + kMoments[moment] + " (" +
                                  (result.signal == SIGKILL ? "while it ran" : "after it ended") + ")";
        if (now == oldPicture) {
            ++kept;
            if (result.signal == SIGKILL) ++killedKeeping;
        } else if (now == newPicture) {
            ++replaced;
        } else {
            ADD_FAILURE() << where << ": big.png is neither the old picture nor the new one: " << now.size()
                          << " bytes, " << (IsWholePng(now, 4000, 3000) ? "a whole" : "not a whole")
                          << " 4000x3000 PNG";
            return;
        }
        EXPECT_TRUE(result.signal == SIGKILL || result.status == 0) << where << ": " << result.err;
    }
    // The kills fell on both sides of the rename.
    EXPECT_GT(kept, 0);
    EXPECT_GT(replaced, 0);

    // What killed renders leave: at most one hidden temporary each, and
    // nothing else; the next render goes through them and leaves none.
    std::vector<std::string> left = Leftovers(folder.Path());
    std::sort(left.begin(), left.end());
    EXPECT_LE(static_cast<int>(left.size()), killedKeeping);
    if (DIR* directory = opendir(folder.Path().c_str())) {
        const std::vector<std::string> fixtures = {".", "..", "a.mby", "skin.tga", "m.key", "sub", "big.png"};
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            const bool temporary = name.rfind(".anvara-", 0) == 0 && name.size() == std::string(".anvara-XXXXXX").size();
            EXPECT_TRUE(temporary || std::find(fixtures.begin(), fixtures.end(), name) != fixtures.end()) << name;
        }
        closedir(directory);
    }
    putOld();
    const ProcessResult next = RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Slurp(Path("big.png")), newPicture);
    std::vector<std::string> after = Leftovers(folder.Path());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, left);
}

}  // namespace
