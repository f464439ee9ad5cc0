// The system's message text for each result code the registry calls return.

#include "Registry.h"

namespace platform {

bool GetRegistryErrorText(LONG code, std::string* text) {
    static const struct {
        LONG code;
        const char* text;
    } kTexts[] = {
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
        {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
        {ERROR_READ_FAULT, "The system cannot read from the specified device."},
        {ERROR_NOT_SUPPORTED, "The request is not supported."},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
        {ERROR_DISK_FULL, "There is not enough space on the disk."},
        {ERROR_BAD_PATHNAME, "The specified path is invalid."},
        {ERROR_MORE_DATA, "More data is available."},
        {ERROR_NO_MORE_ITEMS, "No more data is available."},
        {ERROR_BADDB, "The configuration registry database is corrupt."},
        {ERROR_BADKEY, "The configuration registry key is invalid."},
        {ERROR_CANTWRITE, "The configuration registry key could not be written."},
        {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    };
    for (const auto& entry : kTexts) {
        if (entry.code == code) {
            // The system ends every message with a line break, and callers
            // that show the text as it comes rely on it.
            *text = std::string(entry.text) + "\r\n";
            return true;
        }
    }
    text->clear();
    return false;
}

}  // namespace platform
