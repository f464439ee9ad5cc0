// Things the engine refuses quietly (an image it cannot use, say) are
// reported here: nowhere by default, collected by `anvara --info`.
#pragma once

#include <functional>
#include <string>

typedef std::function<void(const std::string& warning)> EngineWarningSink;

void ReportEngineWarning(const std::string& warning);

// Replaces the sink and returns the previous one; an empty sink drops warnings.
EngineWarningSink SetEngineWarningSink(EngineWarningSink sink);
