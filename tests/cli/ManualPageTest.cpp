// The anvara(1) manual page the build makes: it renders through man and groff
// without a warning, and it says what `anvara --help` says, so that the two
// never drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "tests/support/RunProcess.h"
#include "tools/make_manpage/ManualPage.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;
const std::string kPage = ANVARA_MANUAL_PAGE;

// The page as man shows it on an 80-column terminal, in plain text.
ProcessResult Rendered() {
    return RunProcess("/usr/bin/man", {"-l", kPage}, {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"});
}

// Runs of spaces and line breaks become one space, so that text wrapped at
// any width compares with the help's.
std::string Flowing(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

// The body of a section of the rendered page: the lines after its heading (a
// line of its own at the left margin) up to the next heading, each after a
// line break.
std::string Section(const std::string& page, const std::string& heading) {
    std::istringstream lines(page);
    std::string body;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') {
            if (inside) break;
            inside = line == heading;
        } else if (inside) {
            body += "\n" + line;
        }
    }
    return body;
}

const std::string kHelp = RunProcess(kAnvara, {"--help"}).out;

Usage HelpUsage() {
    Usage usage;
    std::string error;
    EXPECT_TRUE(ParseUsage(kHelp, &usage, &error)) << error << "\n" << kHelp;
    return usage;
}

// The help read into forms, notes and exit statuses loses no word and moves
// none: put back together, it reads as the help does.
TEST(ManualPage, TheHelpIsReadWhole) {
    const Usage usage = HelpUsage();
    std::string forms = "Usage:";
    for (const UsageForm& form : usage.forms) forms += " " + form.synopsis + (form.summary.empty() ? "" : " ") + form.summary;
    std::string rest = usage.notes + " Exit status:";
    for (const ExitStatus& status : usage.exitStatuses)
        rest += " " + status.code + " " + status.meaning + (&status == &usage.exitStatuses.back() ? "." : ",");
    const size_t blank = kHelp.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(forms, Flowing(kHelp.substr(0, blank)));
    EXPECT_EQ(rest + " ", Flowing(kHelp.substr(blank + 2)));
    size_t formLines = 0;
    for (size_t at = 0; (at = kHelp.find("\n  anvara", at)) != std::string::npos; ++at) ++formLines;
    EXPECT_EQ(usage.forms.size(), formLines);
}

// The build stops rather than write a page that lost part of the help.
TEST(ManualPage, AHelpOfAnotherLayoutIsRefusedNamingItsLine) {
    const std::string form = "Usage:\n  anvara [FILE]      open the window\n";
    const struct {
        const char* what;
        std::string help;
        const char* reason;
    } cases[] = {
        {"no heading", "Use:\n" + form.substr(7), "help line 1: the help does not start with \"Usage:\""},
        {"a summary in another column", form + "  anvara --info FILE   describe\n\nExit status: 0 done.\n",
         "help line 3: a summary starts in column 24, not 22"},
        {"a synopsis below its summary", form + "         --json\n\nExit status: 0 done.\n",
         "help line 3: a synopsis goes on below its summary"},
        {"no exit statuses", form + "\nNotes.\n", "help line 4: no \"Exit status:\" paragraph"},
        {"an exit status without its number", form + "\nExit status: done.\n",
         "help line 4: an exit status does not start with its number"},
    };
    for (const auto& c : cases) {
        Usage usage;
        std::string error;
        EXPECT_FALSE(ParseUsage(c.help, &usage, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
}

TEST(ManualPage, RendersWithoutAWarning) {
    const ProcessResult groff = RunProcess("/usr/bin/groff", {"-ww", "-z", "-man", "-Tutf8", kPage});
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");

    const ProcessResult man = Rendered();
    ASSERT_EQ(man.status, 0) << man.err;
    EXPECT_EQ(man.err, "");
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"})
        EXPECT_NE(man.out.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
    // No line runs past the terminal's width.
    std::istringstream lines(man.out);
    for (std::string line; std::getline(lines, line);) {
        size_t characters = 0;
        for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
        EXPECT_LE(characters, 80u) << line;
    }
    const ProcessResult version = RunProcess(kAnvara, {"--version"});
    EXPECT_NE(man.out.find("Anvara " + version.out.substr(7, version.out.size() - 8)), std::string::npos)
        << "the footer names " << version.out;
}

// Every form, summary, note and exit status of the help is on the page; every
// option the help names is described under OPTIONS, every verb under Commands.
TEST(ManualPage, SaysWhatTheHelpSays) {
    const Usage usage = HelpUsage();
    ASSERT_GE(usage.forms.size(), 6u);
    const ProcessResult man = Rendered();
    const std::string synopsis = Flowing(Section(man.out, "SYNOPSIS"));
    const std::string description = Flowing(Section(man.out, "DESCRIPTION"));
    const std::string options = Section(man.out, "OPTIONS");
    const std::string exitStatus = Flowing(Section(man.out, "EXIT STATUS"));
    ASSERT_FALSE(options.empty()) << man.out;

    std::set<std::string> verbs, words;
    for (const UsageForm& form : usage.forms) {
        EXPECT_NE(synopsis.find(form.synopsis), std::string::npos) << form.synopsis << "\n" << synopsis;
        if (!form.summary.empty()) {
            EXPECT_NE(description.find(form.synopsis + " " + form.summary), std::string::npos) << form.synopsis;
        }
        std::istringstream tokens(form.synopsis);
        bool verbNext = false;
        for (std::string token; tokens >> token;) {
            if (token == "anvara" || token == "|") {
                verbNext = true;
                continue;
            }
            token.erase(std::remove_if(token.begin(), token.end(), [](char c) { return c == '[' || c == ']'; }),
                        token.end());
            if (token.rfind("--", 0) == 0) (verbNext ? verbs : words).insert(token);
            verbNext = false;
        }
    }
    EXPECT_NE(description.find(usage.notes), std::string::npos) << usage.notes;
    for (const char* verb : {"--info", "--render", "--check", "--thumbnail", "--gl-info", "--help", "--version"})
        EXPECT_EQ(verbs.count(verb) + words.count(verb), 1u) << verb << " is not in the help's forms";
    for (const std::string& word : words) {
        if (verbs.count(word)) continue;
        // An entry's tag starts a line indented as every tag is.
        EXPECT_TRUE(options.find("\n       " + word + " ") != std::string::npos ||
                    options.find("\n       " + word + "\n") != std::string::npos ||
                    options.find("\n       " + word + ",") != std::string::npos)
            << word << " has no entry under OPTIONS";
    }
    ASSERT_EQ(usage.exitStatuses.size(), 3u);
    for (const ExitStatus& status : usage.exitStatuses) {
        std::string meaning = status.meaning + ".";
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        EXPECT_NE(exitStatus.find(status.code + " " + meaning), std::string::npos) << meaning << "\n" << exitStatus;
    }
}

}  // namespace
