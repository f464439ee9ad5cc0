/*
 * Turns a program's help text into a roff manual page. ParseUsage reads the help into a Usage: a
 * "Usage:" line, indented command forms whose synopses and summaries sit in two columns, free
 * notes up to an "Exit status: " paragraph, and the numbered statuses in that paragraph.
 * ManualPage then renders each part with RoffSynopsis and RoffText, which bold option words and
 * escape backslashes, and substitutes the results for a template's @NAME@ fields. Parse failures
 * report a 1-based help line and a reason through the error string.
 */
#include "tools/make_manpage/ManualPage.h"

#include <cctype>
#include <map>

namespace {

// Splits on '\n'. A trailing newline adds no empty last line, but "a\n\nb" yields an empty middle
// line, which is how the callers find paragraph breaks; empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Joins the pieces with one space; empty pieces are skipped, so they add no stray spaces.
void Append(std::string* text, const std::string& more) {
    if (more.empty()) return;
    if (!text->empty()) *text += ' ';
    *text += more;
}

// Stores a 1-based line number and returns false, so callers can return its result directly.
bool Fail(std::string* error, size_t line, const std::string& reason) {
    *error = "help line " + std::to_string(line + 1) + ": " + reason;
    return false;
}

// Where the summaries start: the first synopsis line with a summary beside it
// shows the column, two or more spaces after the synopsis.
size_t SummaryColumn(const std::vector<std::string>& lines) {
    // Looks only at the form block, from after "Usage:" up to the first empty line, and only at
    // lines indented exactly two spaces. For "  anvara run FILE    Runs it" the first double space
    // is at index 17 and the summary starts at 21, which is returned; 0 means no such line.
    for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        const size_t indent = line.find_first_not_of(' ');
        if (indent != 2) continue;
        const size_t gap = line.find("  ", indent);
        if (gap == std::string::npos) continue;
        const size_t summary = line.find_first_not_of(' ', gap);
        if (summary != std::string::npos) return summary;
    }
    return 0;
}

// The '=' in "--out=x" is no option character, so the word ends before it.
bool IsOptionCharacter(char c) {
    return c == '-' || std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
}

// Each '-' becomes roff's "\-", which prints as a minus sign instead of a hyphen.
std::string Minus(const std::string& word) {
    std::string out;
    for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

}  // namespace

bool ParseUsage(const std::string& help, Usage* usage, std::string* error) {
    const std::vector<std::string> lines = Lines(help);
    // The first line must be exactly "Usage:", with no trailing space.
    if (lines.empty() || lines[0] != "Usage:") return Fail(error, 0, "the help does not start with \"Usage:\"");
    const size_t column = SummaryColumn(lines);
    if (column == 0) return Fail(error, 1, "no form has its summary beside its synopsis");

    Usage parsed;
    size_t i = 1;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        const size_t indent = line.find_first_not_of(' ');
        // A line made only of spaces ends the form block, like an empty line.
        if (indent == std::string::npos) break;
        // A line indented to the summary column adds to the last form's summary.
        if (indent == column) {
            if (parsed.forms.empty()) return Fail(error, i, "a summary comes before any form");
            Append(&parsed.forms.back().summary, line.substr(indent));
            continue;
        }
        // A new form starts only at indent two with the program's name; other lines indented
        // between two and the column carry on the current synopsis.
        const bool starts = indent == 2 && line.compare(indent, 6, "anvara") == 0;
        if (!starts && (indent < 2 || indent > column || parsed.forms.empty()))
            return Fail(error, i, "neither a form, nor a synopsis or summary going on");
        // Once a form has summary text, its synopsis can no longer grow.
        if (!starts && !parsed.forms.back().summary.empty())
            return Fail(error, i, "a synopsis goes on below its summary");
        if (starts) parsed.forms.push_back({});
        const size_t gap = line.find("  ", indent);
        UsageForm& form = parsed.forms.back();
        // The synopsis part is the text before the first double space; a line without one is all
        // synopsis.
        Append(&form.synopsis, line.substr(indent, gap == std::string::npos ? std::string::npos : gap - indent));
        if (gap == std::string::npos) continue;
        const size_t summary = line.find_first_not_of(' ', gap);
        if (summary == std::string::npos) continue;
        // With column 21, a summary starting at index 22 fails with "a summary starts in column
        // 23, not 22".
        if (summary != column)
            return Fail(error, i,
                        "a summary starts in column " + std::to_string(summary + 1) + ", not " +
                            std::to_string(column + 1));
        Append(&form.summary, line.substr(summary));
    }
    if (parsed.forms.empty()) return Fail(error, 1, "no command forms");

    while (i < lines.size() && lines[i].empty()) ++i;
    const std::string exitStart = "Exit status: ";
    // Every line after the blank lines and before the "Exit status: " line becomes part of the
    // notes.
    for (; i < lines.size() && lines[i].compare(0, exitStart.size(), exitStart) != 0; ++i) Append(&parsed.notes, lines[i]);
    // Here i equals the line count, so i - 1 points at the help's last line.
    if (i == lines.size()) return Fail(error, i - 1, "no \"Exit status:\" paragraph");

    const size_t exitLine = i;
    std::string statuses;
    // The exit paragraph may span several lines; they are joined before it is split into statuses.
    for (; i < lines.size(); ++i) Append(&statuses, lines[i]);
    // There must be text after the prefix and a final full stop; both are then removed.
    if (statuses.size() <= exitStart.size() || statuses.back() != '.')
        return Fail(error, exitLine, "the exit statuses do not end with a full stop");
    statuses = statuses.substr(exitStart.size(), statuses.size() - exitStart.size() - 1);
    // "0 done, 1 a file was refused ..., 2 wrong usage": a new status starts
    // after ", " with a number and a space.
    size_t at = 0;
    while (at < statuses.size()) {
        size_t digits = at;
        while (digits < statuses.size() && std::isdigit(static_cast<unsigned char>(statuses[digits]))) ++digits;
        // Every status must begin with digits followed by a space.
        if (digits == at || digits >= statuses.size() || statuses[digits] != ' ')
            return Fail(error, exitLine, "an exit status does not start with its number");
        size_t next = digits;
        size_t end = std::string::npos;
        // Only a ", " followed by digits and a space ends a meaning. "0 done, 1 a file was
        // refused, 2 wrong usage" splits into ("0", "done"), ("1", "a file was refused") and ("2",
        // "wrong usage"); any other ", " stays inside the meaning.
        while ((next = statuses.find(", ", next)) != std::string::npos) {
            size_t d = next + 2;
            while (d < statuses.size() && std::isdigit(static_cast<unsigned char>(statuses[d]))) ++d;
            if (d > next + 2 && d < statuses.size() && statuses[d] == ' ') {
                end = next;
                break;
            }
            next += 2;
        }
        parsed.exitStatuses.push_back(
            {statuses.substr(at, digits - at),
             statuses.substr(digits + 1, end == std::string::npos ? std::string::npos : end - digits - 1)});
        at = end == std::string::npos ? statuses.size() : end + 2;
    }
    *usage = parsed;
    return true;
}

std::string RoffText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An option word starts after a space or '(' or at the very start, so the hyphen inside
        // "well-known" is kept as it is.
        const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(';
        if (c == '-' && wordStart) {
            size_t end = i;
            while (end < text.size() && IsOptionCharacter(text[end])) ++end;
            const std::string word = text.substr(i, end - i);
            // A word with letters or digits is set bold; a bare dash run such as "--" is only
            // escaped.
            const bool named = word.find_first_not_of('-') != std::string::npos;
            out += named ? "\\fB" + Minus(word) + "\\fR" : Minus(word);
            i = end - 1;
        } else if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    // roff reads a line starting with '.' or '\'' as a request, so "\&" is put before it to keep
    // it as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string RoffSynopsis(const std::string& synopsis) {
    std::string out;
    std::string run;
    auto flush = [&]() {
        if (run.empty()) return;
        // The program name and dash words are bold; every other run is italic as a placeholder.
        // "[-v] FILE..." becomes "[\fB\-v\fR] \fIFILE\fR\&...".
        if (run == "anvara" || run[0] == '-')
            out += "\\fB" + Minus(run) + "\\fR";
        else
            out += "\\fI" + run + "\\fR";
        run.clear();
    };
    for (size_t i = 0; i < synopsis.size(); ++i) {
        const char c = synopsis[i];
        if (c == '[' || c == ']' || c == '|' || c == ' ') {
            flush();
            out += c;
        } else if (synopsis.compare(i, 3, "...") == 0) {
            flush();
            out += "\\&...";
            // Skips the other two dots of "...", which was written as one token.
            i += 2;
        } else if (c == '\\') {
            run += "\\e";
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

bool ManualPage(const Usage& usage, const std::string& pageTemplate, const std::string& version,
                const std::string& date, std::string* page, std::string* error) {
    std::map<std::string, std::string> fields;
    fields["VERSION"] = RoffText(version);
    fields["DATE"] = RoffText(date);

    std::string synopsis, commands;
    for (const UsageForm& form : usage.forms) {
        // .SY sets the program's name and hangs the rest of the form under it.
        const std::string rest = form.synopsis.compare(0, 7, "anvara ") == 0 ? form.synopsis.substr(7) : "";
        if (!synopsis.empty()) synopsis += '\n';
        synopsis += ".SY anvara\n" + (rest.empty() ? std::string() : RoffSynopsis(rest) + "\n") + ".YS";
        // A form without a summary appears in SYNOPSIS but gets no COMMANDS entry.
        if (form.summary.empty()) continue;
        if (!commands.empty()) commands += '\n';
        commands += ".TP\n" + RoffSynopsis(form.synopsis) + "\n" + RoffText(form.summary);
    }
    fields["SYNOPSIS"] = synopsis;
    fields["COMMANDS"] = commands;
    fields["NOTES"] = RoffText(usage.notes);

    std::string statuses;
    for (const ExitStatus& status : usage.exitStatuses) {
        std::string meaning = status.meaning;
        // Capitalises the meaning and adds a full stop, so ("2", "wrong usage") becomes a .TP
        // entry with ".B 2" over "Wrong usage.".
        if (!meaning.empty()) meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        if (!statuses.empty()) statuses += '\n';
        statuses += ".TP\n.B " + status.code + "\n" + RoffText(meaning + ".");
    }
    fields["EXIT_STATUS"] = statuses;

    std::string out;
    for (size_t i = 0; i < pageTemplate.size(); ++i) {
        if (pageTemplate[i] == '@') {
            size_t end = i + 1;
            while (end < pageTemplate.size() && (std::isupper(static_cast<unsigned char>(pageTemplate[end])) ||
                                                 pageTemplate[end] == '_'))
                ++end;
            // Only '@', one or more capitals or underscores, and a closing '@' form a field; "a@b"
            // or "@@" is copied through as text.
            if (end > i + 1 && end < pageTemplate.size() && pageTemplate[end] == '@') {
                const std::string name = pageTemplate.substr(i + 1, end - i - 1);
                const auto field = fields.find(name);
                if (field == fields.end()) {
                    *error = "the template names an unknown field @" + name + "@";
                    // An unknown field fails the whole call, leaving page untouched.
                    return false;
                }
                out += field->second;
                // Setting i to the closing '@' lets the loop's increment step past it.
                i = end;
                continue;
            }
        }
        out += pageTemplate[i];
    }
    *page = out;
    return true;
}
