// Loading a model and a motion from the command line through the very
// engine calls the window makes (engine/ModelFiles.h), collecting what the
// window would show in message boxes (and what the engine refuses quietly)
// as warnings; and which files a load read, so that no output replaces one.
#pragma once

#include <string>
#include <vector>

#include "engine/FileReader.h"
#include "engine/ModelFiles.h"
#include "engine/Warnings.h"
#include "output/OutputFile.h"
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

// Records the identity of every file opened through the checked open
// (OpenRegularFile and the model and motion readers), for as long as it
// lives: the model, its motion, its textures.
class ReadFiles {
public:
    ReadFiles();
    ~ReadFiles();
    ReadFiles(const ReadFiles&) = delete;
    ReadFiles& operator=(const ReadFiles&) = delete;
    const FileIdentities& Files() const { return m_files; }

private:
    FileIdentities m_files;
    OpenedFileObserver m_previous;
};
