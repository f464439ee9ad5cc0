/*
 * WarningCollector and ReadFiles install hooks that append to their own lists; their destructors
 * put back the engine warning sink and the opened-file observer they replaced. Message boxes are
 * recorded as warnings and answered with IDOK.
 */
#include "SceneLoading.h"

WarningCollector::WarningCollector()
    : m_boxes([this](const std::string& text, const std::string&, unsigned) {
          m_warnings.push_back(text);
          return platform::IDOK;
      }),
      m_previousSink(SetEngineWarningSink([this](const std::string& warning) { m_warnings.push_back(warning); })) {}

WarningCollector::~WarningCollector() { SetEngineWarningSink(std::move(m_previousSink)); }

ReadFiles::ReadFiles()
    : m_previous(SetOpenedFileObserver([this](dev_t device, ino_t inode) { m_files.emplace_back(device, inode); })) {}

ReadFiles::~ReadFiles() { SetOpenedFileObserver(std::move(m_previous)); }
