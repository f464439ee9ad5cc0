/*
 * Parses the words of the command line into a CommandLine in three passes. The first pass finds
 * the single verb word anywhere before "--". The second walks the words in order: non-option words
 * become files, and each option is checked against the verb by Allowed, accepted at most once, and
 * has its value parsed by the number helpers. The third applies the rules for each verb that can
 * only be judged once every word has been seen. The first failure writes its message to *error and
 * stops, and *out is assigned only when every check passes.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// OutOfRange is kept apart from NotANumber so the caller can word the two errors differently.
enum class Number { Good, NotANumber, OutOfRange };

// Reads a whole word as a finite float, locale-independently.
Number ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return Number::NotANumber;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;  // from_chars takes no plus sign
    auto result = std::from_chars(begin, end, *value);
    if (result.ptr != end) return Number::NotANumber;
    if (result.ec == std::errc::result_out_of_range) return Number::OutOfRange;
    return result.ec == std::errc() && std::isfinite(*value) ? Number::Good : Number::NotANumber;
}

// An empty word makes from_chars fail with ptr equal to end, so the ptr test alone would let it
// through. The ec test below checks only for out of range, so it would then report Good, which is
// why the empty test is needed. A minus sign is accepted, so callers check the range themselves.
Number ParseSide(const std::string& text, int* value) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    auto result = std::from_chars(begin, end, *value);
    if (text.empty() || result.ptr != end) return Number::NotANumber;
    return result.ec == std::errc::result_out_of_range ? Number::OutOfRange : Number::Good;
}

// Splits at the first x or X. Example: "640x480" gives 640 and 480, while "x480" fails on its
// empty width. A malformed side is reported before a side that is out of range.
Number ParseSize(const std::string& text, int* width, int* height) {
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) return Number::NotANumber;
    const Number w = ParseSide(text.substr(0, cross), width);
    const Number h = ParseSide(text.substr(cross + 1), height);
    if (w == Number::NotANumber || h == Number::NotANumber) return Number::NotANumber;
    return w == Number::OutOfRange || h == Number::OutOfRange ? Number::OutOfRange : Number::Good;
}

// Needs exactly five comma-separated fields, e.g. "0,90,1,2,3". In "1,2,3,4" the fourth field
// finds no comma, and in "1,2,3,4,5,6" the fifth finds one; both fail. An out-of-range field is
// remembered while parsing goes on, so a later malformed field still reports NotANumber. The
// fields are written into *camera as they parse, even when a later one fails.
Number ParseCamera(const std::string& text, CameraOption* camera) {
    float* fields[5] = {&camera->angleX, &camera->angleY, &camera->x, &camera->y, &camera->z};
    size_t start = 0;
    Number verdict = Number::Good;
    for (int i = 0; i < 5; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == 4;
        if (last != (comma == std::string::npos)) return Number::NotANumber;
        const std::string field = text.substr(start, last ? std::string::npos : comma - start);
        const Number number = ParseFloat(field, fields[i]);
        if (number == Number::NotANumber) return number;
        if (number == Number::OutOfRange) verdict = number;
        // On the last field comma is npos and start wraps to 0, but the loop ends there, so it is
        // never used.
        start = comma + 1;
    }
    return verdict;
}

// words is argv without the program name. next is the cursor shared by the main loop and Value.
struct Parser {
    std::vector<std::string> words;
    size_t next = 0;
    std::string* error;

    bool Fail(const std::string& reason) {
        *error = reason;
        return false;
    }

    // The word after an option, or a failure naming the option.
    bool Value(const std::string& option, std::string* value) {
        // The next word is taken even if it starts with '-', which is how "--output -" names
        // standard output.
        if (next >= words.size()) return Fail("option " + option + " needs a value");
        *value = words[next++];
        return true;
    }
};

struct VerbWord {
    const char* word;
    Verb verb;
};
// "--help" and "-h" are separate words for the same verb, so giving both counts as two verbs.
const VerbWord kVerbs[] = {
    {"--info", Verb::Info},       {"--render", Verb::Render}, {"--gl-info", Verb::GlInfo},
    {"--check", Verb::Check},     {"--thumbnail", Verb::Thumbnail}, {"--help", Verb::Help},
    {"-h", Verb::Help},           {"--version", Verb::Version},
};

// Lists which of the four verbs accepts each option. Any other verb accepts no option at all, so
// every option given with it is reported as unknown.
bool Allowed(Verb verb, const std::string& option) {
    static const struct {
        const char* option;
        bool info, render, glInfo, check;
    } kOptions[] = {
        {"--motion", true, true, false, false},    {"--frame", true, true, false, false},
        {"--json", true, false, false, true},      {"--size", false, true, false, false},
        {"--camera", false, true, false, false},   {"--output", false, true, false, false},
        {"--output-dir", false, true, false, false}, {"--offscreen", false, false, true, false},
        {"--strict", false, false, false, true},   {"--jobs", false, false, false, true},
    };
    for (const auto& row : kOptions)
        if (option == row.option)
            return (verb == Verb::Info && row.info) || (verb == Verb::Render && row.render) ||
                   (verb == Verb::GlInfo && row.glInfo) || (verb == Verb::Check && row.check);
    return false;
}

}  // namespace

// The comparison ignores case, so "HERO.KEY" is a motion; the name ".key" by itself also counts.
bool IsMotionFileName(const std::string& path) {
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".key") == 0;
}

// Examples: "dir/hero.mby" gives "hero.png", "a.b.mby" gives "a.b.png", and ".hidden" keeps its
// leading dot and gives ".hidden.png".
std::string BatchPictureName(const std::string& model) {
    const size_t slash = model.rfind('/');
    std::string name = slash == std::string::npos ? model : model.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name + ".png";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
    Parser parser;
    parser.error = error;
    for (int i = 1; i < argc; ++i) parser.words.push_back(argv[i]);
    CommandLine line;

    // The verb may stand anywhere before "--", as options may come after the
    // file ("anvara hero.mby --info"): it decides which options are allowed.
    std::string verbWord;
    // A second verb word fails at once, whether it repeats the first or differs from it.
    for (const std::string& word : parser.words) {
        if (word == "--") break;
        for (const VerbWord& row : kVerbs) {
            if (word != row.word) continue;
            if (!verbWord.empty())
                return parser.Fail(verbWord == word ? word + " given twice"
                                                    : verbWord + " and " + word + " cannot be combined");
            verbWord = word;
            line.verb = row.verb;
        }
    }

    bool haveFile = false;
    std::vector<std::string> seen;
    while (parser.next < parser.words.size()) {
        const std::string word = parser.words[parser.next++];
        // Skips the verb word, which the first pass already recorded.
        if (word == verbWord) continue;
        // A lone "-" is not an option but a file name, which stands for standard input.
        const bool isOption = word.size() > 1 && word[0] == '-';
        if (!isOption || word == "--") {
            std::string file = word;
            // "--" takes exactly the next word as a file, so "-- -x" names a file called -x; the
            // words after it are parsed normally again.
            if (word == "--" && !parser.Value("--", &file)) return false;
            // --check and --render take several files (--render only with
            // --output-dir, which may still follow: judged at the end), and
            // --thumbnail three words: judged at the end too.
            const bool several =
                line.verb == Verb::Check || line.verb == Verb::Render || line.verb == Verb::Thumbnail;
            // Verbs that take no file refuse any file, and the other verbs refuse a second file
            // unless they take several.
            if ((haveFile && !several) || line.verb == Verb::GlInfo || line.verb == Verb::Help ||
                line.verb == Verb::Version)
                return parser.Fail("unexpected argument '" + file + "'");
            if (!haveFile) line.file = file;
            line.files.push_back(file);
            haveFile = true;
            continue;
        }
        // Checked before the repeat test, so an option the verb does not take is reported as
        // unknown even when it is given twice.
        if (!Allowed(line.verb, word)) return parser.Fail("unknown option '" + word + "'");
        // One value per option: a second one is a mistake, not a correction.
        for (const std::string& earlier : seen)
            if (earlier == word) return parser.Fail("option " + word + " given twice");
        seen.push_back(word);

        std::string value;
        // These three are flags and consume no value word.
        if (word == "--json") {
            line.json = true;
        } else if (word == "--offscreen") {
            line.offscreen = true;
        } else if (word == "--strict") {
            line.strict = true;
        } else if (!parser.Value(word, &value)) {
            return false;
        } else if (word == "--motion") {
            line.motion = value;
        } else if (word == "--output") {
            line.output = value;
        } else if (word == "--output-dir") {
            if (value.empty()) return parser.Fail("--output-dir needs a folder name");
            line.outputDir = value;
        } else if (word == "--jobs") {
            // ParseSide accepts negative numbers, so the lower bound of 1 is enforced here.
            const Number number = ParseSide(value, &line.jobs);
            if (number == Number::NotANumber) return parser.Fail("--jobs needs a whole number, not '" + value + "'");
            if (number == Number::OutOfRange || line.jobs < 1 || line.jobs > kMaxJobs)
                return parser.Fail("--jobs '" + value + "' is out of range: it must be between 1 and " +
                                   std::to_string(kMaxJobs));
        } else if (word == "--frame") {
            // hasFrame is set only on success, so the frame value is used only when it was given
            // and valid.
            const Number number = ParseFloat(value, &line.frame);
            if (number == Number::OutOfRange) return parser.Fail("--frame '" + value + "' is out of range");
            if (number != Number::Good) return parser.Fail("--frame needs a finite number, not '" + value + "'");
            line.hasFrame = true;
        } else if (word == "--size") {
            const Number number = ParseSize(value, &line.width, &line.height);
            if (number == Number::NotANumber) return parser.Fail("--size needs WIDTHxHEIGHT, not '" + value + "'");
            // Zero and negative sides, which ParseSide lets through, are refused here along with
            // sides that are too large.
            if (number == Number::OutOfRange || line.width < 1 || line.height < 1 || line.width > kMaxImageSide ||
                line.height > kMaxImageSide)
                return parser.Fail("--size '" + value + "' is out of range: it must be between 1x1 and 16384x16384");
        } else if (word == "--camera") {
            const Number number = ParseCamera(value, &line.camera);
            if (number == Number::OutOfRange) return parser.Fail("--camera '" + value + "' is out of range");
            if (number != Number::Good)
                return parser.Fail("--camera needs five finite numbers AX,AY,X,Y,Z, not '" + value + "'");
            line.hasCamera = true;
        }
    }

    // Rules from here on depend on options that may appear after the files, so they run only once
    // every word is read.
    if ((line.verb == Verb::Info || line.verb == Verb::Render) && !haveFile)
        return parser.Fail(line.verb == Verb::Info ? "--info needs a FILE" : "--render needs a MODEL");
    if (line.verb == Verb::Check && !haveFile) return parser.Fail("--check needs at least one FILE");
    if (line.verb == Verb::Render) {
        if (!line.output.empty() && !line.outputDir.empty())
            return parser.Fail("--output and --output-dir cannot be combined");
        if (line.output.empty() && line.outputDir.empty())
            return parser.Fail("--render needs --output PNG or --output-dir DIR");
        // A single --output can hold only one picture, so a second model needs --output-dir.
        if (line.outputDir.empty() && line.files.size() > 1)
            return parser.Fail("unexpected argument '" + line.files[1] + "' (several models need --output-dir DIR)");
        // Motion files are recognised by their name alone, through IsMotionFileName.
        for (const std::string& model : line.files)
            if (IsMotionFileName(model))
                return parser.Fail("--render needs a model; " + model + " is a motion file (give it with --motion)");
    }
    // Two models of a batch would overwrite each other's picture: the user
    // renames or splits the batch rather than find one picture missing.
    if (line.verb == Verb::Render && !line.outputDir.empty())
        for (size_t i = 0; i < line.files.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (BatchPictureName(line.files[i]) == BatchPictureName(line.files[j]))
                    return parser.Fail(line.files[j] + " and " + line.files[i] + " would both be drawn to " +
                                       BatchPictureName(line.files[i]) + " in --output-dir");
    // The pictures of a batch, and the checks' workers, are named after files.
    if ((line.verb == Verb::Check || (line.verb == Verb::Render && !line.outputDir.empty())))
        for (const std::string& file : line.files)
            if (file == "-")
                return parser.Fail(std::string(line.verb == Verb::Check ? "--check" : "--output-dir") +
                                   " reads named files, not standard input ('-')");
    // Example: "--thumbnail 256 hero.mby out.png" gives size 256, file hero.mby and output
    // out.png. The files are then cut down to the model alone.
    if (line.verb == Verb::Thumbnail) {
        if (line.files.size() < 3) return parser.Fail("--thumbnail needs SIZE MODEL PNG");
        if (line.files.size() > 3) return parser.Fail("unexpected argument '" + line.files[3] + "'");
        const std::string& size = line.files[0];
        const Number number = ParseSide(size, &line.thumbnailSize);
        if (number == Number::NotANumber)
            return parser.Fail("--thumbnail needs a SIZE in pixels, not '" + size + "'");
        if (number == Number::OutOfRange || line.thumbnailSize < 1 || line.thumbnailSize > kMaxThumbnailSize)
            return parser.Fail("--thumbnail SIZE '" + size + "' is out of range: it must be between 1 and " +
                               std::to_string(kMaxThumbnailSize));
        line.file = line.files[1];
        line.output = line.files[2];
        line.files = {line.file};
        // This test runs on the model word alone, after the three words have been split apart.
        if (IsMotionFileName(line.file))
            return parser.Fail("--thumbnail needs a model; " + line.file + " is a motion file");
        // A thumbnail is of a file in a folder, whose textures lie beside it.
        if (line.file == "-") return parser.Fail("--thumbnail reads a named file, not standard input ('-')");
    }
    // --frame and --motion both pose a model, so they are refused when the file given to --info is
    // itself a motion.
    if (line.verb == Verb::Info && IsMotionFileName(line.file)) {
        if (line.hasFrame) return parser.Fail("--frame needs a model; " + line.file + " is a motion file");
        if (!line.motion.empty()) return parser.Fail("--motion needs a model; " + line.file + " is a motion file");
    }
    *out = line;
    return true;
}

// Returned as a single string literal with static storage, so callers need not free it.
const char* UsageText() {
    return "Usage:\n"
           "  anvara [FILE]                     open the window; FILE is an optional .mby model or .key motion\n"
           "  anvara --info FILE [--motion KEY] [--frame F] [--json]\n"
           "                                    describe a model or motion file\n"
           "  anvara --render MODEL [--motion KEY] [--frame F] [--size WxH] [--camera AX,AY,X,Y,Z] --output PNG\n"
           "                                    draw one frame into a PNG (--output - for standard output),\n"
           "                                    without a display\n"
           "  anvara --render MODEL... [--motion KEY] [--frame F] [--size WxH] [--camera AX,AY,X,Y,Z]\n"
           "         --output-dir DIR           draw each model into DIR/NAME.png (NAME: the model's file name\n"
           "                                    without its extension), through one offscreen context\n"
           "  anvara --check FILE... [--json] [--strict] [--jobs N]\n"
           "                                    load each model and motion as the window would, one line per\n"
           "                                    file (a motion is checked against the nearest model before it)\n"
           "  anvara --thumbnail SIZE MODEL PNG\n"
           "                                    draw MODEL's every mesh, framed, on a transparent background,\n"
           "                                    into a SIZE x SIZE PNG (SIZE 1 to 1024), capped in memory and\n"
           "                                    time: the desktop's thumbnailer\n"
           "  anvara --gl-info [--offscreen]    describe the GL driver\n"
           "  anvara --help | --version\n"
           "\n"
           "Options may come before or after FILE. --frame without --json adds the pose to the summary.\n"
           "Exit status: 0 done, 1 a file was refused or could not be rendered (--check --strict: or\n"
           "had a warning), 2 wrong usage.\n";
}
