// A load and the world around it. Other programs may write a model file
// while it is loaded and after: each load either holds the bytes it read or
// is refused with a reason, a loaded model never changes afterwards, and no
// signal ever stops the reader. And a load reaches nowhere beyond the
// program: it keeps no descriptor of the file, holds up no writer, and
// leaves the process's signal handlers, threads, limits and folders as it
// found them.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/MeshGroup.h"
#include "engine/Model.h"
#include "engine/ModelFiles.h"
#include "engine/Node.h"
#include "engine/Strip.h"
#include "gl/NullDriver.h"
#include "tests/support/ChildWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

// One mesh of `points` vertices and normals, in strips of up to 100 corners;
// shift moves every vertex, so that two versions of one size differ only in
// their vertices' values and a read that mixes them still parses.
std::vector<std::uint8_t> Version(int points, float shift) {
    writers::ModelSpec layout;
    layout.materials = {fixtures::Material("m")};
    layout.nodes = {writers::NodeSpec{"root", -1, {}, {}}, writers::NodeSpec{"arm", 0, {}, {}},
                    writers::NodeSpec{"hand", 1, {}, {}}};
    writers::MeshSpec mesh;
    mesh.name = "skin";
    for (int i = 0; i < points; ++i) {
        const float f = static_cast<float>(i);
        mesh.vertexNodes.push_back(i % 2);
        mesh.vertices.push_back({f + shift, -f, shift});
        mesh.normalNodes.push_back(0);
        mesh.normals.push_back({0, 0, 1});
    }
    writers::GroupSpec group;
    group.material = "m";
    group.normalCount = points;
    for (int start = 0; start < points; start += 100) {
        std::vector<writers::CornerSpec> corners;
        for (int c = start; c < points && c < start + 100; ++c) corners.push_back({c, points - 1 - c, 0, 0});
        group.strips.push_back(writers::StripSpec::Strip(std::move(corners)));
    }
    mesh.groups.push_back(std::move(group));
    layout.meshes.push_back(std::move(mesh));
    return writers::WriteModel(layout, false).bytes;
}

// What a loaded model holds, in one number: its skeleton's rest pose and
// every array its meshes read from the file.
std::uint64_t Digest(const CModel& model) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&](const void* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const std::uint8_t*>(bytes)[i]) * 1099511628211ull;
    };
    add(&model.nodeCount, sizeof model.nodeCount);
    for (int n = 0; n < model.nodeCount; ++n) {
        add(&model.nodes[n].parent, sizeof model.nodes[n].parent);
        add(&model.nodes[n].position, sizeof model.nodes[n].position);
        add(&model.nodes[n].rotation, sizeof model.nodes[n].rotation);
    }
    add(&model.meshCount, sizeof model.meshCount);
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        add(&mesh.vertexCount, sizeof mesh.vertexCount);
        add(mesh.vertexNodes, sizeof(FileInt) * static_cast<std::size_t>(mesh.vertexCount));
        add(mesh.vertices, sizeof(FileVector3) * static_cast<std::size_t>(mesh.vertexCount));
        add(&mesh.normalCount, sizeof mesh.normalCount);
        add(mesh.normalNodes, sizeof(FileInt) * static_cast<std::size_t>(mesh.normalCount));
        add(mesh.normals, sizeof(FileVector3) * static_cast<std::size_t>(mesh.normalCount));
        for (int g = 0; g < mesh.groupCount; ++g)
            for (int s = 0; s < mesh.groups[g].stripCount; ++s) {
                const CStrip& strip = mesh.groups[g].strips[s];
                add(&strip.count, sizeof strip.count);
                add(strip.corners, sizeof(StripCorner) * static_cast<std::size_t>(strip.count < 0 ? -strip.count : strip.count));
            }
    }
    return hash;
}

// Writes all of bytes at the start of the open file fd.
bool WriteAt0(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens path for writing as an impatient program does: a file held by
// someone (a lease) refuses at once instead of waiting.
int OpenForWriting(const std::string& path) { return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

struct Files {
    std::string model;  // the file loaded and written over
    std::vector<std::uint8_t> a, b;
    std::string aCopy, bCopy;  // the two versions, never written over
};

// A writer's step, in a process of its own; step 0 changes the file, odd
// steps put version A back, even ones change it again. True when the
// writer's every call succeeded.
typedef std::function<bool(const Files&, int step)> WriterStep;

bool InWriterChild(const std::function<bool()>& body) { return fixtures::InChild(body) == 0; }

bool Truncate(const Files& files, int step) {
    return InWriterChild([&] {
        const int fd = OpenForWriting(files.model);
        const bool done = fd >= 0 && (step % 2 ? WriteAt0(fd, files.a)
                                                : ftruncate(fd, static_cast<off_t>(files.a.size() / 2)) == 0);
        if (fd >= 0) close(fd);
        return done;
    });
}

bool OverwriteInPlace(const Files& files, int step) {
    return InWriterChild([&] {
        const int fd = OpenForWriting(files.model);
        const bool done = fd >= 0 && WriteAt0(fd, step % 2 ? files.a : files.b);
        if (fd >= 0) close(fd);
        return done;
    });
}

bool CopyOver(const Files& files, int step) {
    const ProcessResult cp = RunProcess("/bin/cp", {step % 2 ? files.aCopy : files.bCopy, files.model}, {}, "", 10);
    return cp.status == 0;
}

bool RenameOver(const Files& files, int step) {
    return InWriterChild([&] {
        const std::string next = files.model + ".next";
        const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 && WriteAt0(fd, step % 2 ? files.a : files.b);
        if (fd >= 0) close(fd);
        return written && rename(next.c_str(), files.model.c_str()) == 0;
    });
}

// Which versions a load that succeeds may hold. A read of a file written in
// place (truncated included) may be torn, holding parts of two versions, or
// zeros where the system was truncating: the load then holds those bytes.
enum class Holds { AOrB, Anything };

// The reader, a child process: loads the model once before any writer
// starts (it must hold version A), then `loads` more times, a little apart,
// while the writer writes, keeping every model; once told to go on, checks
// each against what it held when it was loaded. Exits 0 when all is well,
// else with a code naming the first fault (its reason on standard error).
class Reader {
public:
    Reader(const Files& files, std::uint64_t digestA, std::set<std::uint64_t> allowed, int loads)
        : m_files(files), m_digestA(digestA), m_allowed(std::move(allowed)), m_loads(loads) {
        // A socket for the word to go on: sent with MSG_NOSIGNAL, it cannot
        // end this process with SIGPIPE when the reader has already failed.
        int first[2], done[2], go[2];
        if (pipe2(first, O_CLOEXEC) != 0 || pipe2(done, O_CLOEXEC) != 0 ||
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(first[0]);
            close(done[0]);
            close(go[1]);
            alarm(ChildAlarm(kLimit));
            _exit(Run(first[1], done[1], go[0]));
        }
        close(first[1]);
        close(done[1]);
        close(go[0]);
        m_first = first[0];
        m_done = done[0];
        m_go = go[1];
    }
    ~Reader() {
        for (int fd : {m_first, m_done, m_go})
            if (fd >= 0) close(fd);
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t Pid() const { return m_pid; }
    // Waits for the first load (false when the reader ended instead, or
    // had not loaded within the reader's time limit).
    bool WaitFirst() {
        char byte;
        return m_pid > 0 && WaitReadable(m_first, kLimit) && read(m_first, &byte, 1) == 1;
    }
    // Whether the reader has finished its loads; waits for them (within the
    // reader's time limit) when wait.
    bool LoadsDone(bool wait) {
        if (wait) return WaitReadable(m_done, kLimit);
        pollfd ready{m_done, POLLIN, 0};
        return poll(&ready, 1, 0) > 0;
    }
    // Lets it check its models and returns how it ended: "exit N", the
    // signal that ended it, or "lost" (then the test has failed: a reader
    // still running at its time limit is killed).
    std::string Finish() {
        (void)!send(m_go, "g", 1, MSG_NOSIGNAL);
        int status = 0;
        if (m_pid > 0) kill(m_pid, SIGCONT);  // never left stopped
        const bool ended = WaitForChild(m_pid, kLimit, "the reader", &status);
        m_reaped = true;  // killed and reaped when it was not in time
        if (!ended) return "lost";
        if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
        return "exit " + std::to_string(WEXITSTATUS(status));
    }

private:
    // How long a reader may take for its loads, and for its checks.
    static constexpr double kLimit = 60;

    int Run(int first, int done, int go) {
        CreateGlobalLists();
        // Every model stays loaded until the end: the global material list
        // only grows meanwhile.
        std::vector<CModel> models(static_cast<std::size_t>(m_loads) + 1);
        std::vector<std::uint64_t> digests(models.size(), 0);
        std::vector<bool> loaded(models.size(), false);
        for (std::size_t k = 0; k < models.size(); ++k) {
            models[k].SetName(m_files.model.c_str());
            loaded[k] = models[k].Load();
            const std::string reason = models[k].LoadError();
            if (loaded[k]) {
                digests[k] = Digest(models[k]);
                // The first load saw only version A; later ones any version
                // the row allows.
                if (k == 0 ? digests[k] != m_digestA : !m_allowed.empty() && m_allowed.count(digests[k]) == 0) {
                    std::fprintf(stderr, "load %zu holds bytes of no whole version the writer wrote\n", k);
                    return 10;
                }
            } else if (k == 0 || reason.find("offset") == std::string::npos) {
                std::fprintf(stderr, "load %zu refused: \"%s\"\n", k, reason.c_str());
                return 20;
            }
            if (k == 0) (void)!write(first, "f", 1);
            usleep(2000);
        }
        (void)!write(done, "d", 1);
        char byte;
        if (read(go, &byte, 1) != 1) return 30;
        for (std::size_t k = 0; k < models.size(); ++k)
            if (loaded[k] && Digest(models[k]) != digests[k]) {
                std::fprintf(stderr, "model %zu changed after its load\n", k);
                return 40;
            }
        return 0;
    }

    const Files& m_files;
    std::uint64_t m_digestA;
    std::set<std::uint64_t> m_allowed;  // empty: anything
    int m_loads;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_first = -1, m_done = -1, m_go = -1;
};

class LoadIsolation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl::LoadNullGLDriver()); }
    TempFolder folder;
};

TEST_F(LoadIsolation, WritersNeverChangeOrBreakALoadedModel) {
    struct Row {
        const char* writer;
        WriterStep step;
        bool stopsTheReader;  // each step runs while the reader is stopped (SIGSTOP)
        Holds holds;
    } rows[] = {
        {"truncate", Truncate, false, Holds::Anything},
        {"overwrite in place", OverwriteInPlace, false, Holds::Anything},
        {"cp over", CopyOver, false, Holds::Anything},
        {"rename over", RenameOver, false, Holds::AOrB},
        {"truncate while the reader is stopped", Truncate, true, Holds::Anything},
    };
    // A small model, and one of 9 MiB, the size large files used to be
    // mapped from.
    for (const int points : {3, 200000}) {
        Files files;
        files.a = Version(points, 0);
        files.b = Version(points, 0.5f);
        if (points > 3) {
            ASSERT_GT(files.a.size(), std::size_t(9) << 20);
        }
        files.aCopy = folder.Write("a.mby", files.a);
        files.bCopy = folder.Write("b.mby", files.b);
        std::uint64_t digestA = 0, digestB = 0;
        {
            CModel model;
            std::string reason;
            ASSERT_TRUE(LoadModelFile(&model, files.aCopy, &reason)) << reason;
            digestA = Digest(model);
            ASSERT_TRUE(LoadModelFile(&model, files.bCopy, &reason)) << reason;
            digestB = Digest(model);
            model.Clear();
            DestroyGlobalLists();
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.writer) + ", " + std::to_string(files.a.size()) + " bytes");
            files.model = folder.Write("model.mby", files.a);
            std::set<std::uint64_t> allowed;
            if (row.holds == Holds::AOrB) allowed = {digestA, digestB};
            Reader reader(files, digestA, allowed, 6);
            ASSERT_TRUE(reader.WaitFirst()) << reader.Finish();
            // The writer writes while the reader loads (a stopped reader
            // loads slowly: a few steps then wait), and once more after.
            int step = 0;
            bool written = true;
            for (bool loadsDone = false; !loadsDone && written; ++step) {
                loadsDone = reader.LoadsDone(step >= 20);
                if (row.stopsTheReader) {
                    kill(reader.Pid(), SIGSTOP);
                    int status = 0;
                    if (waitpid(reader.Pid(), &status, WUNTRACED) != reader.Pid() || !WIFSTOPPED(status)) {
                        ADD_FAILURE() << "the reader did not stop";
                        break;
                    }
                }
                written = row.step(files, step);
                if (row.stopsTheReader) kill(reader.Pid(), SIGCONT);
            }
            EXPECT_TRUE(written) << "the writer was held or refused at step " << step - 1;
            EXPECT_EQ(reader.Finish(), "exit 0");
        }
    }
}

// What a process is that a library must not change: its signal handlers and
// mask, threads, descriptors, limits, working folder, umask and standard
// input's flags.
struct ProcessState {
    std::vector<std::uintptr_t> handlers;
    std::vector<int> handlerFlags;
    std::string blocked;
    std::set<std::string> threads, descriptors;
    std::vector<rlim_t> limits;
    std::string folder, umask;
    int inputFlags = 0;

    bool operator==(const ProcessState& other) const {
        return handlers == other.handlers && handlerFlags == other.handlerFlags && blocked == other.blocked &&
               threads == other.threads && descriptors == other.descriptors && limits == other.limits &&
               folder == other.folder && umask == other.umask && inputFlags == other.inputFlags;
    }
};

std::set<std::string> Entries(const char* folder) {
    std::set<std::string> entries;
    if (DIR* dir = opendir(folder)) {
        while (const dirent* entry = readdir(dir)) entries.insert(entry->d_name);
        closedir(dir);
    }
    return entries;
}

ProcessState Snapshot() {
    ProcessState state;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        state.handlers.push_back(reinterpret_cast<std::uintptr_t>(action.sa_handler));
        state.handlerFlags.push_back(action.sa_flags);
    }
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    for (int signal = 1; signal < NSIG; ++signal) state.blocked += sigismember(&mask, signal) ? '1' : '0';
    state.threads = Entries("/proc/self/task");
    state.descriptors = Entries("/proc/self/fd");
    for (int resource = 0; resource < RLIMIT_NLIMITS; ++resource) {
        rlimit limit{};
        getrlimit(resource, &limit);
        state.limits.push_back(limit.rlim_cur);
        state.limits.push_back(limit.rlim_max);
    }
    char folder[4096];
    state.folder = getcwd(folder, sizeof folder) ? folder : "";
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) state.umask = line;
        std::fclose(status);
    }
    state.inputFlags = fcntl(STDIN_FILENO, F_GETFL);
    return state;
}

// Loads of every kind (a small model, one of 9 MiB, a motion, a refused
// file, a model from a pipe or from standard input) leave the process as
// they found it.
TEST_F(LoadIsolation, ALoadLeavesTheProcessAsItFoundIt) {
    const std::string small = folder.Write("small.mby", Version(3, 0));
    const std::string large = folder.Write("large.mby", Version(200000, 0));
    const std::string motion = folder.Write("walk.key", writers::WriteMotion(fixtures::Motion(4)).bytes);
    const std::string refused = folder.Write("refused.mby", {1, 0, 0});
    // Standard input is a model file its owner opened non-blocking: the
    // load of "-" must leave its flags, which its owner shares, alone.
    const int savedInput = dup(STDIN_FILENO);
    const int input = open(small.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(input, 0);
    ASSERT_EQ(dup2(input, STDIN_FILENO), STDIN_FILENO);
    close(input);
    CModel model;
    struct Row {
        const char* load;
        std::function<bool(std::string*)> run;
        bool loads;
    } rows[] = {
        {"small model", [&](std::string* reason) { return LoadModelFile(&model, small, reason); }, true},
        {"9 MiB model", [&](std::string* reason) { return LoadModelFile(&model, large, reason); }, true},
        {"motion", [&](std::string* reason) { return LoadMotionFile(&model, motion, reason); }, true},
        {"refused model", [&](std::string* reason) { return LoadModelFile(&model, refused, reason); }, false},
        {"model from a pipe",
         [&](std::string* reason) {
             int ends[2];
             if (pipe2(ends, O_CLOEXEC) != 0) return false;
             const std::vector<std::uint8_t> bytes = Version(3, 0);
             const bool written = write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
             close(ends[1]);
             const bool loaded = written && LoadModelFile(&model, "/dev/fd/" + std::to_string(ends[0]), reason);
             close(ends[0]);
             return loaded;
         },
         true},
        {"model on standard input", [&](std::string* reason) { return LoadModelFile(&model, "-", reason); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.load);
        const ProcessState before = Snapshot();
        std::string reason;
        EXPECT_EQ(row.run(&reason), row.loads) << reason;
        EXPECT_TRUE(Snapshot() == before);
    }
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    model.Clear();
    DestroyGlobalLists();
}

}  // namespace
