/*
 * Keeps one process-wide sink in a function-local static; reports go to it and are dropped while
 * it is empty.
 */
#include "Warnings.h"

namespace {

EngineWarningSink& Sink() {
    static EngineWarningSink sink;
    return sink;
}

}  // namespace

void ReportEngineWarning(const std::string& warning) {
    if (Sink()) Sink()(warning);
}

EngineWarningSink SetEngineWarningSink(EngineWarningSink sink) {
    EngineWarningSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}
