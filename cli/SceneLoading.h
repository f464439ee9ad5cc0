// Loading a model and a motion from the command line through the very
// engine calls the window makes, collecting what the window would show in
// message boxes (and what the engine refuses quietly) as warnings.
#pragma once

#include <string>
#include <vector>

#include "engine/Warnings.h"
#include "platform/MessageBox.h"

class CModel;

// The folder of path ("" for a bare file name).
std::string FolderOf(const std::string& path);

// Clears model, recreates the global lists and loads path, looking for
// textures in path's folder. A GL driver must be loaded (and a context be
// current for a real one). False with a one-line reason.
bool LoadModelFile(CModel* model, const std::string& path, std::string* reason);

// Replaces model's motion with the one at path. False with a reason.
bool LoadMotionFile(CModel* model, const std::string& path, std::string* reason);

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
