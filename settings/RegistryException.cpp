/*
 * Builds the registry exception's message from its code, an optional value name and the platform's
 * text for the code, and shows that message in an error box.
 */
#include "RegistryException.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace {

// The hand icon is the error icon; the OK button is the default.
constexpr unsigned MB_ICONHAND = platform::MB_ICONERROR;

}  // namespace

CRegistryException::CRegistryException(platform::LONG error, const char* valueName)
    : m_lError(error), m_pszValueName(valueName) {}

CRegistryException::~CRegistryException() = default;

void CRegistryException::ShowError() {
    platform::ShowMessageBox(GetErrorText().c_str(), "Registry Exception", platform::MB_OK | MB_ICONHAND);
}

std::string CRegistryException::GetErrorText() const {
    std::string systemText;
    // The lookup's return is not checked; systemText stays as the call left it.
    platform::GetRegistryErrorText(m_lError, &systemText);
    std::string text = "에러코드: " + std::to_string(m_lError) + ", 설명: ";
    if (m_pszValueName) text += std::string(m_pszValueName) + " - ";
    return text + systemText;
}
