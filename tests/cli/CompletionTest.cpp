// The bash completion of anvara, sourced into a bash of its own and asked as
// bash asks it (COMP_WORDS, COMP_CWORD), in a folder of models, motions and
// other files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"
#include "tools/make_manpage/ManualPage.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;
const std::string kCompletion = ANVARA_COMPLETION;

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"hero.mby", "OLD.MBY", "walk.key", "Wave.KEY", "hero.png", "notes.txt", "hero.tga"})
            m_folder.Write(name, {});
        mkdir((m_folder.Path() + "/models").c_str(), 0755);
    }

    // What the completion offers for the last word, sorted.
    std::vector<std::string> Complete(const std::vector<std::string>& words) {
        std::vector<std::string> arguments = {
            "--norc", "--noprofile", "-c",
            "source \"$0\" || exit 9; COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); _anvara; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"",
            kCompletion};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const ProcessResult result = RunProcess("/bin/bash", arguments, {}, m_folder.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        std::vector<std::string> offered;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) offered.push_back(line);
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    TempFolder m_folder;
};

using Words = std::vector<std::string>;

TEST_F(Completion, OffersTheFilesAndOptionsEachPlaceTakes) {
    const Words modelsAndMotions = {"OLD.MBY", "Wave.KEY", "hero.mby", "models", "walk.key"};
    const Words verbs = {"--check", "--gl-info", "--help", "--info", "--render", "--thumbnail", "--version"};
    const struct {
        Words words;
        Words offered;
    } cases[] = {
        // The window's FILE, and the files of --info and --check: models and motions, and folders to go into.
        {{"anvara", ""}, modelsAndMotions},
        {{"anvara", "--info", ""}, modelsAndMotions},
        {{"anvara", "--check", "hero.mby", ""}, modelsAndMotions},
        {{"anvara", "w"}, {"walk.key"}},
        // --render draws models only; its options take their own kinds of file.
        {{"anvara", "--render", ""}, {"OLD.MBY", "hero.mby", "models"}},
        {{"anvara", "--render", "hero.mby", "--motion", ""}, {"Wave.KEY", "models", "walk.key"}},
        {{"anvara", "--info", "hero.mby", "--motion", ""}, {"Wave.KEY", "models", "walk.key"}},
        {{"anvara", "--render", "hero.mby", "--output", ""}, {"hero.png", "models"}},
        {{"anvara", "--render", "hero.mby", "--output-dir", ""}, {"models"}},
        // --thumbnail SIZE MODEL PNG: a size is made up, then a model, then a
        // picture, wherever the verb stands; nothing after, and no option.
        {{"anvara", "--thumbnail", ""}, {}},
        {{"anvara", "--thumbnail", "128", ""}, {"OLD.MBY", "hero.mby", "models"}},
        {{"anvara", "128", "--thumbnail", "h"}, {"hero.mby"}},
        {{"anvara", "--thumbnail", "128", "hero.mby", ""}, {"hero.png", "models"}},
        {{"anvara", "--thumbnail", "128", "--", "-odd.mby", ""}, {"hero.png", "models"}},
        {{"anvara", "--thumbnail", "128", "hero.mby", "hero.png", ""}, {}},
        {{"anvara", "--thumbnail", "--"}, {}},
        // Values the user makes up, and verbs that take no file.
        {{"anvara", "--render", "hero.mby", "--size", ""}, {}},
        {{"anvara", "--render", "hero.mby", "--camera", ""}, {}},
        {{"anvara", "--info", "hero.mby", "--frame", ""}, {}},
        {{"anvara", "--check", "--jobs", ""}, {}},
        {{"anvara", "--gl-info", ""}, {}},
        {{"anvara", "--help", "--"}, {}},
        // Options: the verbs first, wherever the file stands; then the
        // verb's options, each once, and --output or --output-dir, not both.
        {{"anvara", "--"}, verbs},
        {{"anvara", "hero.mby", "--"}, verbs},
        {{"anvara", "--info", "hero.mby", "--json", "--"}, {"--frame", "--motion"}},
        {{"anvara", "hero.mby", "--output", "x.png", "--render", "--"}, {"--camera", "--frame", "--motion", "--size"}},
        {{"anvara", "--render", "a.mby", "b.mby", "--output-dir", "d", "--s"}, {"--size"}},
        {{"anvara", "--check", "--st"}, {"--strict"}},
        {{"anvara", "--gl-info", "--"}, {"--offscreen"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.words) line += "'" + word + "' ";
        EXPECT_EQ(Complete(c.words), c.offered) << line;
    }
}

// Every verb and option of `anvara --help` is offered where the help puts it.
TEST_F(Completion, FollowsTheHelp) {
    Usage usage;
    std::string error;
    ASSERT_TRUE(ParseUsage(RunProcess(kAnvara, {"--help"}).out, &usage, &error)) << error;
    std::set<std::string> verbs;
    for (const UsageForm& form : usage.forms) {
        std::istringstream tokens(form.synopsis);
        std::string verb;
        std::set<std::string> options;
        bool verbNext = false;
        for (std::string token; tokens >> token;) {
            const bool isVerb = verbNext || token == "anvara";
            verbNext = token == "anvara" || token == "|";
            if (token.rfind("--", 0) != 0 && token.rfind("[--", 0) != 0) continue;
            token.erase(std::remove_if(token.begin(), token.end(), [](char c) { return c == '[' || c == ']'; }),
                        token.end());
            if (isVerb) {
                verbs.insert(token);
                if (verb.empty()) verb = token;
            } else {
                options.insert(token);
            }
        }
        if (verb.empty() || options.empty()) continue;
        const std::vector<std::string> offered = Complete({"anvara", verb, "--"});
        for (const std::string& option : options) {
            // --output and --output-dir are offered both, until one is given.
            EXPECT_NE(std::find(offered.begin(), offered.end(), option), offered.end()) << verb << " " << option;
        }
    }
    ASSERT_GE(verbs.size(), 6u);
    const std::vector<std::string> offered = Complete({"anvara", "--"});
    for (const std::string& verb : verbs)
        EXPECT_NE(std::find(offered.begin(), offered.end(), verb), offered.end()) << verb;
}

}  // namespace
