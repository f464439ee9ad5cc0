/*
 * Holds the program's menus, accelerators, toolbars, and status and tooltip texts as constant
 * arrays, and hands them out by resource id as a pointer plus an element count. Menus are flat row
 * lists: the rows from a kPopup row to the next kEnd row form one pop-up, and kSeparator rows sit
 * between items. A command's string holds its status prompt and its tooltip, split at the first
 * newline, which PromptOf and TooltipOf pull apart. The two blend tables link each blend menu
 * command to the number it stands for; BlendValueOf reads them one way and CheckedBlendCommand the
 * other.
 */
#include "Tables.h"

#include <cstring>

#include "CommandIds.h"

namespace res {

namespace {

// Yields the array and its element count; it needs a real array, because on a pointer sizeof would
// measure the pointer.
#define ANVARA_TABLE(array) {array, sizeof array / sizeof array[0]}

// In each text, & marks the mnemonic letter, and the part after a tab is the shortcut shown beside
// the item, matching the keys in kAccelerators.
const MenuRow kMainMenu[] = {
    {kPopup, "파일(&F)"},
    {ID_FILE_OPEN, "열기(&O)...\tCtrl+O"},
    {ID_FILE_RELOAD, "다시 읽기(&L)\tF5"},
    {ID_FILE_SAVE, "저장(&S)\tCtrl+S"},
    {ID_FILE_SAVE_AS, "다른 이름으로 저장(&A)..."},
    {ID_FILE_SAVE_PICTURE, "화면 저장..."},
    {ID_FILE_QUICK_PICTURE, "화면 바로 저장(&Q)\tF12"},
    {kSeparator, nullptr},
    {ID_FILE_PRINT, "인쇄(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "인쇄 미리 보기(&V)"},
    {ID_FILE_PRINT_SETUP, "인쇄 설정(&R)..."},
    {kSeparator, nullptr},
    {ID_FILE_NEXT_MODEL, "다음 모델(&N)\tPgDown"},
    {ID_FILE_PREV_MODEL, "이전 모델(&B)\tPgUp"},
    {kSeparator, nullptr},
    {ID_FILE_MRU_FILE1, "최근 파일"},
    {kSeparator, nullptr},
    {ID_SETTINGS, "환경설정"},
    {kSeparator, nullptr},
    {ID_APP_EXIT, "종료(&X)"},
    {kEnd, nullptr},
    {kPopup, "보기(&V)"},
    {ID_VIEW_TOOLBAR, "도구 모음(&T)"},
    {ID_VIEW_STATUS_BAR, "상태 표시줄(&S)"},
    {ID_VIEW_WORKBAR, "작업창 (&W)"},
    {ID_VIEW_KEYBAR, "키 작업자 (&K)"},
    {kSeparator, nullptr},
    {ID_VIEW_FRAME_MODEL, "모델 맞추기(&F)\tF"},
    {ID_VIEW_WATCH_FILES, "파일 변경 감시(&C)"},
    {kSeparator, nullptr},
    {ID_VIEW_SKELETON, "뼈대(&B)\tB"},
    {ID_VIEW_WIREFRAME, "와이어프레임(&R)\tW"},
    {ID_VIEW_GRID, "바닥 격자(&G)\tG"},
    {kEnd, nullptr},
    {kPopup, "도움말(&H)"},
    {ID_HELP_KEYS, "마우스와 키(&K)...\tF1"},
    {kEnd, nullptr},
};

const MenuRow kKeyMenu[] = {
    {kPopup, "Key"},
    {ID_KEY_ADD, "Key Add"},
    {ID_KEY_DELETE, "Key Delete"},
    {kEnd, nullptr},
};

// Commands 32789 to 32797 in order; kSourceValues holds the number each one stands for.
const MenuRow kSourceMenu[] = {
    {kPopup, "SRC"},
    {32789, "GL_ZERO"},
    {32790, "GL_ONE"},
    {32791, "GL_DST_COLOR"},
    {32792, "GL_ONE_MINUS_DST_COLOR"},
    {32793, "GL_SRC_ALPHA"},
    {32794, "GL_ONE_MINUS_SRC_ALPHA"},
    {32795, "GL_DST_ALPHA"},
    {32796, "GL_ONE_MINUS_DST_ALPHA"},
    {32797, "GL_SRC_ALPHA_SATURATE"},
    {kEnd, nullptr},
};

// 32801 stands for GL_ONE_MINUS_SRC_COLOR: a valid destination factor, and
// the value its check mark has always been shown for.
const MenuRow kDestinationMenu[] = {
    {kPopup, "DST"},
    {32799, "GL_ZERO"},
    {32800, "GL_ONE"},
    {32798, "GL_SRC_COLOR"},
    {32801, "GL_ONE_MINUS_SRC_COLOR"},
    {32802, "GL_SRC_ALPHA"},
    {32803, "GL_ONE_MINUS_SRC_ALPHA"},
    {32804, "GL_DST_ALPHA"},
    {32805, "GL_ONE_MINUS_DST_ALPHA"},
    {kEnd, nullptr},
};

const BlendCommand kSourceValues[] = {
    {32789, 0},   {32790, 1},   {32791, 774}, {32792, 775}, {32793, 770},
    {32794, 771}, {32795, 772}, {32796, 773}, {32797, 776},
};
// Rows follow command order, so 32798 comes first here although it is third in kDestinationMenu;
// lookups go by command, not by position.
const BlendCommand kDestinationValues[] = {
    {32799, 0},   {32800, 1},   {32798, 768}, {32801, 769},
    {32802, 770}, {32803, 771}, {32804, 772}, {32805, 773},
};

// Only Ctrl+O has a handler; the others are kept so that the keys do what
// they always did: nothing, without reaching the view.
const AcceleratorRow kAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},       {"Ctrl+O", ID_FILE_OPEN},       {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+P", ID_FILE_PRINT},     {"Ctrl+Z", ID_EDIT_UNDO},       {"Ctrl+X", ID_EDIT_CUT},
    {"Ctrl+C", ID_EDIT_COPY},      {"Ctrl+V", ID_EDIT_PASTE},      {"Alt+Backspace", ID_EDIT_UNDO},
    {"Shift+Del", ID_EDIT_CUT},    {"Ctrl+Ins", ID_EDIT_COPY},     {"Shift+Ins", ID_EDIT_PASTE},
    {"F6", ID_NEXT_PANE},          {"Shift+F6", ID_PREV_PANE},
    // Keys the viewer gained; the ones above stay as they always were.
    {"F", ID_VIEW_FRAME_MODEL},    {"Space", ID_FRAME_PLAY_STOP},  {",", ID_FRAME_PREV},
    {".", ID_FRAME_NEXT},          {"F5", ID_FILE_RELOAD},         {"F12", ID_FILE_QUICK_PICTURE},
    {"PgDown", ID_FILE_NEXT_MODEL}, {"PgUp", ID_FILE_PREV_MODEL},  {"Ctrl+Q", ID_APP_EXIT},
    {"F1", ID_HELP_KEYS},          {"B", ID_VIEW_SKELETON},        {"W", ID_VIEW_WIREFRAME},
    {"G", ID_VIEW_GRID},
};

// kSeparator leaves a gap between button groups; every other id here has a picture in the table in
// Icons.cpp.
const int kMainToolbar[] = {
    ID_FILE_OPEN,   ID_FILE_SAVE,    kSeparator,      ID_FILE_PRINT, kSeparator,
    ID_VIEW_KEYBAR, ID_VIEW_WORKBAR, ID_CAMERA_RESET, ID_SETTINGS,
};

// The frame bar lies over slot ID_FRAME_BAR; the separators after it keep
// room for the bar at the toolbar's end.
const int kKeyToolbar[] = {
    ID_FRAME_FIRST,  ID_FRAME_PREV,   ID_FRAME_PLAY, ID_FRAME_NEXT, ID_FRAME_LAST, ID_FRAME_STOP, kSeparator,
    ID_SPEED_SLOWER, ID_SPEED_FASTER, kSeparator,    ID_KEY_SET,    kSeparator,    ID_FRAME_BAR,
};

// One resource string; a command's text holds the status prompt, a newline, then the tooltip.
struct StringRow {
    int id;
    const char* text;
};

// String returns the first row with the id. The IDR_MAINFRAME row matches kDocTemplate in
// Strings.h, and the last six rows, like the others without a newline, give TooltipOf an empty
// text.
const StringRow kStrings[] = {
    {IDR_MAINFRAME, "Anvara\n\nMotion\n\n\nAnvara.Document\nMotion Document"},
    {AFX_IDS_APP_TITLE, "Anvara"},
    {AFX_IDS_IDLEMESSAGE, "준비"},
    {ID_FRAME_FIRST, "프레임을 맨 처음으로 이동합니다.\n처음"},
    {ID_FRAME_PREV, "프레임을 한칸 앞으로 이동합니다.\n앞칸"},
    {ID_FRAME_PLAY, "프레임 동작을 시작합니다.\n시작"},
    {ID_FRAME_NEXT, "프레임을 한칸 뒤로 이동합니다.\n뒤칸"},
    {ID_FRAME_STOP, "프레임 동작을 멈춥니다.\n정지"},
    {ID_FRAME_LAST, "프레임을 마지막으로 옮깁니다.\n끝칸"},
    {ID_KEY_SET, "키 프레임을 설정합니다.\n키 설정"},
    {ID_SPEED_SLOWER, "프레임속도를 줄입니다.\n느리게"},
    {ID_SPEED_FASTER, "프레임속도를 올립니다.\n빠르게"},
    {ID_INDICATOR_FRAME, "0/0\n"},
    {ID_INDICATOR_STATE, "동작 정지"},
    {ID_VIEW_WORKBAR, "작업창을 보이거나 감춥니다.\n작업창"},
    {ID_VIEW_KEYBAR, "키 작업자 도구를 감추거나 보이게 합니다.\n키 작업자"},
    {ID_SETTINGS, "프로그램 설정을 합니다.\n환경설정"},
    // The framework's own commands.
    {ID_FILE_NEW, "새 문서를 만듭니다.\n새 파일"},
    {ID_FILE_OPEN, "기존 문서를 엽니다.\n열기"},
    {ID_FILE_SAVE, "활성 문서를 저장합니다.\n저장"},
    {ID_FILE_SAVE_AS, "활성 문서를 새 이름으로 저장합니다.\n다른 이름으로 저장"},
    {ID_FILE_PRINT_SETUP, "프린터 및 인쇄 옵션을 변경합니다.\n인쇄 설정"},
    {ID_FILE_PRINT, "활성 문서를 인쇄합니다.\n인쇄"},
    {ID_FILE_PRINT_PREVIEW, "전체 페이지를 표시합니다.\n인쇄 미리 보기"},
    {ID_FILE_MRU_FILE1, "이 문서를 엽니다."},
    {ID_APP_EXIT, "응용 프로그램을 끝냅니다.\n끝내기"},
    {ID_VIEW_TOOLBAR, "도구 모음을 보이거나 감춥니다.\n도구 모음 설정/해제"},
    {ID_VIEW_STATUS_BAR, "상태 표시줄을 보이거나 감춥니다.\n상태 표시줄 설정/해제"},
    {ID_CAMERA_RESET, "카메라를 처음 위치로 되돌립니다.\n카메라 초기화"},
    // The viewer's own commands.
    {ID_VIEW_FRAME_MODEL, "보이는 메시가 화면 높이를 채우도록 카메라를 옮깁니다.\n모델 맞추기"},
    {ID_FRAME_PLAY_STOP, "멈춰 있으면 동작을 시작하고, 동작 중이면 멈춥니다.\n시작/정지"},
    {ID_FILE_RELOAD, "모델과 체크된 동작 파일을 디스크에서 다시 읽습니다.\n다시 읽기"},
    {ID_VIEW_WATCH_FILES, "열린 모델이나 동작 파일이 바뀌면 저절로 다시 읽습니다.\n파일 변경 감시"},
    {ID_FILE_SAVE_PICTURE, "화면을 PNG 그림 파일로 저장합니다.\n화면 저장"},
    {ID_FILE_QUICK_PICTURE, "화면을 사진 폴더에 바로 PNG로 저장합니다.\n화면 바로 저장"},
    {ID_FILE_NEXT_MODEL, "같은 폴더의 다음 모델을 엽니다.\n다음 모델"},
    {ID_FILE_PREV_MODEL, "같은 폴더의 이전 모델을 엽니다.\n이전 모델"},
    {ID_HELP_KEYS, "마우스와 키 조작을 모두 보여 줍니다.\n마우스와 키"},
    {ID_VIEW_SKELETON, "노드마다 점을, 부모 노드까지 선을 모델 위에 그립니다.\n뼈대"},
    {ID_VIEW_WIREFRAME, "보이는 메시를 면 대신 선으로 그립니다.\n와이어프레임"},
    {ID_VIEW_GRID, "모델이 선 자리에 바닥 격자를, 원점에 축을 그립니다.\n바닥 격자"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
};

// Linear scan of one command-to-value table; *value is written only on a hit, so after false the
// caller's variable keeps its old content.
bool Find(const BlendCommand* table, std::size_t count, int command, unsigned* value) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].command == command) {
            *value = table[i].value;
            return true;
        }
    return false;
}

}  // namespace

// Unknown ids get a null table with count 0, so a loop over the count does nothing.
MenuTable Menu(int id) {
    switch (id) {
        case IDR_MAINFRAME: return ANVARA_TABLE(kMainMenu);
        case IDR_KEYMENU: return ANVARA_TABLE(kKeyMenu);
        case IDR_SRCMENU: return ANVARA_TABLE(kSourceMenu);
        case IDR_DSTMENU: return ANVARA_TABLE(kDestinationMenu);
        default: return {nullptr, 0};
    }
}

AcceleratorTable Accelerators() { return ANVARA_TABLE(kAccelerators); }

// As with Menu, only the main and key toolbars exist; any other id gives an empty table.
ToolbarTable Toolbar(int id) {
    switch (id) {
        case IDR_MAINFRAME: return ANVARA_TABLE(kMainToolbar);
        case IDR_KEYBAR: return ANVARA_TABLE(kKeyToolbar);
        default: return {nullptr, 0};
    }
}

const char* String(int id) {
    // Every recent-file entry shares the first one's prompt.
    if (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE1 + 15) id = ID_FILE_MRU_FILE1;
    for (const StringRow& row : kStrings)
        if (row.id == id) return row.text;
    return nullptr;
}

std::string PromptOf(int id) {
    const char* text = String(id);
    if (!text) return std::string();
    // The prompt is the text before the first newline, or the whole text when there is none, as
    // for ID_FILE_MRU_FILE1 and the six short rows at the table's end.
    const char* end = std::strchr(text, '\n');
    return end ? std::string(text, static_cast<std::size_t>(end - text)) : std::string(text);
}

std::string TooltipOf(int id) {
    const char* text = String(id);
    // The tooltip is everything after the first newline: ID_FRAME_PLAY gives 시작 and
    // ID_INDICATOR_FRAME's "0/0\n" gives an empty text. A text with no newline, or an unknown id,
    // also gives an empty text, and IDR_MAINFRAME gives the rest of its template with its
    // newlines.
    const char* end = text ? std::strchr(text, '\n') : nullptr;
    return end ? std::string(end + 1) : std::string();
}

// Source commands (32789 to 32797) and destination commands (32798 to 32805) do not overlap, so at
// most one table can match; e.g. 32801 finds 769 in the destination table, and value stays
// untouched when neither table matches.
bool BlendValueOf(int command, unsigned* value) {
    return Find(kSourceValues, sizeof kSourceValues / sizeof kSourceValues[0], command, value) ||
           Find(kDestinationValues, sizeof kDestinationValues / sizeof kDestinationValues[0], command, value);
}

// Maps a stored factor back to the command whose menu item gets the check mark, e.g. (IDR_DSTMENU,
// 769) gives 32801. The first row holding the value wins, and 0 means either no such row or a menu
// other than the two blend menus.
int CheckedBlendCommand(int menuId, unsigned value) {
    // Any menu id other than IDR_SRCMENU picks the destination table here; the check below still
    // returns 0 for an id of neither blend menu before the table is read.
    const BlendCommand* table = menuId == IDR_SRCMENU ? kSourceValues : kDestinationValues;
    const std::size_t count = menuId == IDR_SRCMENU ? sizeof kSourceValues / sizeof kSourceValues[0]
                                                    : sizeof kDestinationValues / sizeof kDestinationValues[0];
    if (menuId != IDR_SRCMENU && menuId != IDR_DSTMENU) return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].value == value) return table[i].command;
    return 0;
}

}  // namespace res
