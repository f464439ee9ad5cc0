// A failed registry call, thrown by CRegistry as "throw new
// CRegistryException(...)". The catcher releases it with Delete().
#pragma once

#include <string>

#include "platform/RegistryTypes.h"
#include "settings/Exception.h"

class CRegistryException : public CException {
public:
    // valueName is the value the failing call used, or null; it is not
    // copied, so it must outlive the exception (it is the caller's string).
    CRegistryException(platform::LONG error, const char* valueName);

    // Shows GetErrorText in a message box captioned "Registry Exception"
    // with the error icon and an OK button.
    virtual void ShowError();

    // "에러코드: <code>, 설명: <system text>", or with a value name
    // "에러코드: <code>, 설명: <name> - <system text>". The system text keeps
    // the line break it ends with; it is empty for a code without one.
    std::string GetErrorText() const;

    platform::LONG m_lError;
    const char* m_pszValueName;

protected:
    ~CRegistryException() override;
};
