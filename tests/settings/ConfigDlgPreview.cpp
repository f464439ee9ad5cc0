// Shows the settings dialog filled with a few folders, in a private
// configuration folder, until it is closed (or for the number of seconds
// given as the first argument). For looking at the dialog, e.g. under Xvfb.

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>

#include "platform/Registry.h"
#include "settings/ConfigDlg.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

int main(int argc, char** argv) {
    TempConfig config;
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Taldo\\Anvara\\Settings", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                   nullptr);
    const char* values[][2] = {{"MBY", "/home/artist/캐릭터/models"},
                               {"KEY", "/home/artist/캐릭터/motions"},
                               {"TGA0", "/home/artist/캐릭터/textures"},
                               {"TGA1", "/home/artist/공용 텍스처"},
                               {"TGA2", "/srv/shared/tga"}};
    for (const auto& value : values) {
        RegSetValueEx(key, value[0], 0, REG_SZ, reinterpret_cast<const BYTE*>(value[1]),
                      static_cast<DWORD>(std::strlen(value[1]) + 1));
    }
    RegCloseKey(key);

    QApplication app(argc, argv);
    std::string model, motion;
    std::vector<std::string> textures;
    CConfigDlg dialog({&model, &motion, &textures});
    if (argc > 1) QTimer::singleShot(std::atoi(argv[1]) * 1000, &dialog, &QDialog::reject);
    dialog.DoModal();
    return 0;
}
