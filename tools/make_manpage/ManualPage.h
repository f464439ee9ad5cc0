// The anvara(1) manual page, made from the text `anvara --help` prints and a
// roff template that holds what the help does not say (the description of
// each option, the environment, the files, the examples). The help stays the
// one place where the command forms, their summaries, the notes and the exit
// statuses are written; the page follows it at every build.
#pragma once

#include <string>
#include <vector>

struct UsageForm {
    std::string synopsis;  // "anvara --info FILE [--motion KEY] ...", its lines joined
    std::string summary;   // what the form does, its lines joined; may be empty
};

struct ExitStatus {
    std::string code;     // "0"
    std::string meaning;  // "done"
};

struct Usage {
    std::vector<UsageForm> forms;
    std::string notes;  // the text between the forms and "Exit status:", lines joined
    std::vector<ExitStatus> exitStatuses;
};

// Reads the help's layout: "Usage:", then one form per "  anvara" line (a
// synopsis that may go on over indented lines, its summary starting in the
// summary column on the synopsis's last line or below it), a blank line, the
// notes, and "Exit status: 0 meaning, 1 meaning, ... ." to the end. Fails
// with a reason naming the line when the text is laid out otherwise.
bool ParseUsage(const std::string& help, Usage* usage, std::string* error);

// The page: pageTemplate with @VERSION@, @DATE@, @SYNOPSIS@, @COMMANDS@,
// @NOTES@ and @EXIT_STATUS@ replaced by roff made from usage. Fails with a
// reason when the template holds a field of another name.
bool ManualPage(const Usage& usage, const std::string& pageTemplate, const std::string& version,
                const std::string& date, std::string* page, std::string* error);

// Text as one roff line: backslashes escaped, an option word ("--json", a
// lone "-") set in bold with minus signs for its hyphens, and a leading dot or
// quote kept from being read as a request.
std::string RoffText(const std::string& text);

// A synopsis in roff: "anvara" and option words in bold, the words the user
// replaces (FILE, WxH, MODEL) in italics, brackets, bars and "..." upright.
std::string RoffSynopsis(const std::string& synopsis);
