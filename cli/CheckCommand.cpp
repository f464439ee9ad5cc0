/*
 * Turns each named file into a job, then has RunInWorkers run Check for every job in a worker,
 * where the window's loading code loads the file and the result comes back as bytes from Encode. A
 * motion job carries the index of the last model named before it, and that model is loaded first
 * so the motion can be loaded into it. The done callback decodes each reply, applies --strict,
 * prints a text line or a JSON object for that file and flushes. A worker that did not finish, or
 * whose reply does not decode, counts as a refusal with a reason of its own.
 */
#include "CheckCommand.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "JsonWriter.h"
#include "SceneLoading.h"
#include "TerminalText.h"
#include "WorkerPool.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"
#include "platform/TextEncoding.h"

namespace {

// One job per file named; model is an index into the same jobs vector, so a worker can reach the
// model's file name.
struct CheckJob {
    std::string file;
    bool motion = false;
    int model = -1;  // for a motion: the nearest model named before it, or -1
};

// Filled in the worker by Check and rebuilt in the parent by Decode; loaded is the verdict before
// --strict is applied.
struct CheckResult {
    bool loaded = false;
    bool withModel = false;  // a motion loaded into its model, not read alone
    std::string reason;      // why it was refused
    std::vector<std::string> warnings;
};

// A result crosses the worker's pipe as: loaded, withModel (one byte each),
// the reason, the warning count, the warnings (each text a 32-bit length and
// its bytes).
void PutText(std::string* bytes, const std::string& text) {
    // The length goes out as its raw in-memory bytes, and TakeCount copies them back the same way,
    // so both ends must share one byte order.
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    bytes->append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes->append(text);
}

// Example: loaded, not withModel, an empty reason and no warnings give 10 bytes: 1, 0, a zero
// length and a zero count.
std::string Encode(const CheckResult& result) {
    std::string bytes;
    bytes += static_cast<char>(result.loaded);
    bytes += static_cast<char>(result.withModel);
    PutText(&bytes, result.reason);
    const std::uint32_t count = static_cast<std::uint32_t>(result.warnings.size());
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const std::string& warning : result.warnings) PutText(&bytes, warning);
    return bytes;
}

// The remaining size is tested before the copy. Every advance of *at is checked the same way, so
// *at never passes the end and the subtraction cannot wrap. memcpy also avoids an unaligned read.
bool TakeCount(const std::string& bytes, std::size_t* at, std::uint32_t* value) {
    if (bytes.size() - *at < sizeof *value) return false;
    std::memcpy(value, bytes.data() + *at, sizeof *value);
    *at += sizeof *value;
    return true;
}

bool TakeText(const std::string& bytes, std::size_t* at, std::string* text) {
    std::uint32_t length = 0;
    // The length is compared with the rest of the buffer only after it has been read, so a claimed
    // length past the end fails instead of reading beyond it.
    if (!TakeCount(bytes, at, &length) || bytes.size() - *at < length) return false;
    text->assign(bytes, *at, length);
    *at += length;
    return true;
}

// Accepts only a buffer whose counts and lengths account for every byte. On false, result may be
// partly filled, which is why the caller resets it.
bool Decode(const std::string& bytes, CheckResult* result) {
    if (bytes.size() < 2) return false;
    result->loaded = bytes[0] != 0;
    result->withModel = bytes[1] != 0;
    std::size_t at = 2;
    std::uint32_t count = 0;
    if (!TakeText(bytes, &at, &result->reason) || !TakeCount(bytes, &at, &count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string warning;
        if (!TakeText(bytes, &at, &warning)) return false;
        result->warnings.push_back(std::move(warning));
    }
    // Bytes left over after the last warning count as damage, just like bytes that are missing.
    return at == bytes.size();
}

// Alone, a motion is bounded by its own size only, and opened as --info
// opens it (a pipe with a writer is read whole).
void ReadMotionAlone(const std::string& path, CheckResult* result) {
    CFileReader file;
    CMotion motion;
    // INT_MAX is the read bound. When Read fails but the reader itself reports no failure, the
    // refusal is put down to memory.
    result->loaded = file.OpenFileOrStream(path.c_str()) && motion.Read(&file, INT_MAX);
    if (!result->loaded) result->reason = file.Failed() ? file.Reason() : "out of memory";
}

// Runs in a worker: one file through the window's loading code.
CheckResult Check(const std::vector<CheckJob>& jobs, std::size_t index) {
    // The null GL driver is loaded in each worker, so no display is needed. Only std::bad_alloc is
    // caught; it turns whatever was gathered so far into a bare refusal.
    const CheckJob& job = jobs[index];
    CheckResult result;
    try {
        gl::LoadNullGLDriver();
        CGlobalListsScope lists;  // declared before the model: the model goes first
        CModel model;
        // A model job loads alone and reports every warning raised while it loads.
        if (!job.motion) {
            WarningCollector collector;
            result.loaded = LoadModelFile(&model, job.file, &result.reason);
            result.warnings = collector.Warnings();
            return result;
        }
        bool modelLoaded = false;
        // If there is no earlier model, or it is refused, modelLoaded stays false and the motion
        // is read alone. withModel then stays false, which PrintJson shows as a null model.
        if (job.model >= 0) {
            // The model's own warnings are its own line's, not the motion's.
            WarningCollector quiet;
            std::string modelReason;
            modelLoaded = LoadModelFile(&model, jobs[static_cast<std::size_t>(job.model)].file, &modelReason);
        }
        WarningCollector collector;
        if (modelLoaded) {
            result.withModel = true;
            result.loaded = LoadMotionFile(&model, job.file, &result.reason);
        } else {
            ReadMotionAlone(job.file, &result);
        }
        result.warnings = collector.Warnings();
    } catch (const std::bad_alloc&) {
        // The result is reset so that a half-filled warnings list or an earlier verdict is not
        // reported alongside the memory failure.
        result = CheckResult();
        result.reason = "not enough memory";
    }
    return result;
}

// Example: 1 gives "1 warning (--strict)", and 3 gives "3 warnings (--strict)".
std::string WarningCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " warning" : " warnings") + " (--strict)";
}

void PrintLines(std::FILE* out, const CheckJob& job, bool ok, const std::string& reason,
                const std::vector<std::string>& warnings) {
    // The verdict line comes first, then one line per warning. Warnings are printed even when
    // --strict turned them into the refusal.
    const std::string file = Shown(job.file);
    if (ok)
        std::fprintf(out, "%s: ok\n", file.c_str());
    else
        std::fprintf(out, "%s: refused: %s\n", file.c_str(), Shown(reason).c_str());
    for (const std::string& warning : warnings)
        std::fprintf(out, "%s: warning: %s\n", file.c_str(), Shown(warning).c_str());
}

void PrintJson(std::FILE* out, const std::vector<CheckJob>& jobs, const CheckJob& job, const CheckResult& result,
               bool ok, const std::string& reason) {
    // The "model" key appears only for motions. "reason" is null when ok, so a --strict failure
    // carries the warning count as its reason while its warnings stay listed.
    JsonWriter json(out);
    json.BeginObject();
    json.Key("file");
    json.String(platform::DecodeName(job.file));
    json.Key("kind");
    json.String(job.motion ? "motion" : "model");
    if (job.motion) {
        json.Key("model");
        if (result.withModel)
            json.String(platform::DecodeName(jobs[static_cast<std::size_t>(job.model)].file));
        else
            json.Null();
    }
    json.Key("ok");
    json.Boolean(ok);
    json.Key("reason");
    if (ok)
        json.Null();
    else
        json.String(platform::DecodeName(reason));
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : result.warnings) json.String(platform::DecodeName(warning));
    json.EndArray();
    json.EndObject();
    json.Flush();
    std::fputc('\n', out);
}

}  // namespace

int RunCheck(const CommandLine& line, std::FILE* out, std::FILE* err) {
    // Example: a.mby b.key c.mby d.key gives b the model 0 and d the model 2; a motion named
    // before any model gets -1.
    std::vector<CheckJob> jobs;
    int lastModel = -1;
    for (const std::string& file : line.files) {
        CheckJob job;
        job.file = file;
        job.motion = IsMotionFileName(file);
        job.model = job.motion ? lastModel : -1;
        // lastModel is set before the push, so jobs.size() is this job's own index.
        if (!job.motion) lastModel = static_cast<int>(jobs.size());
        jobs.push_back(std::move(job));
    }

    bool allPassed = true;
    // Runs in the worker; only the encoded bytes travel back to this process.
    const auto work = [&jobs](std::size_t index) { return Encode(Check(jobs, index)); };
    // Runs in this process once per job. It captures allPassed by reference, so one failed file
    // makes the exit status 1.
    const auto done = [&](std::size_t index, const WorkerReply& reply) {
        CheckResult result;
        if (!reply.finished) {
            result.reason = reply.failure;
        } else if (!Decode(reply.bytes, &result)) {
            result = CheckResult();
            result.reason = "its checking process sent a damaged reply";
        }
        bool ok = result.loaded;
        std::string reason = result.reason;
        // --strict turns a file that loaded with warnings into a failure and replaces its reason
        // with the count of warnings.
        if (ok && line.strict && !result.warnings.empty()) {
            ok = false;
            reason = WarningCount(result.warnings.size());
        }
        allPassed = allPassed && ok;
        if (line.json)
            PrintJson(out, jobs, jobs[index], result, ok, reason);
        else
            PrintLines(out, jobs[index], ok, reason, result.warnings);
        // Each verdict shows as it is known, for whoever watches a long run.
        std::fflush(out);
    };
    // A jobs value of 0 or less means none was given, so one worker per available processor is
    // used.
    const int workers = line.jobs > 0 ? line.jobs : AvailableProcessors();
    std::string reason;
    // If the workers cannot be run at all, the command exits with 1 and a line on err, whatever
    // was already printed.
    if (!RunInWorkers(jobs.size(), workers, work, done, &reason)) {
        std::fprintf(err, "anvara: --check: %s\n", reason.c_str());
        return 1;
    }
    return allPassed ? 0 : 1;
}
