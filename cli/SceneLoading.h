// Loading a model and a motion from the command line through the very
// engine calls the window makes (engine/ModelFiles.h), collecting what the
// window would show in message boxes (and what the engine refuses quietly)
// as warnings.
#pragma once

#include <string>
#include <vector>

#include "engine/ModelFiles.h"
#include "engine/Warnings.h"
#include "platform/MessageBox.h"

// Collects message boxes and engine warnings, in the order they come, for as
// long as it lives.
class WarningCollector {
public:
    WarningCollector();
    ~WarningCollector();
    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    std::vector<std::string> m_warnings;
    platform::ScopedMessageBoxSink m_boxes;
    EngineWarningSink m_previousSink;
};
