// The window's resources as data: menus, accelerators, toolbars and the
// string table. The window is built from these tables, so every text the
// user sees is written once, here, exactly as the program shows it.
#pragma once

#include <cstddef>
#include <string>

namespace res {

// One row of a menu. A row with a null text is a separator; a row whose
// command is kPopup opens the rows that follow it, up to its kEnd row.
struct MenuRow {
    int command;
    const char* text;
};
constexpr int kSeparator = 0;
constexpr int kPopup = -1;
constexpr int kEnd = -2;

struct MenuTable {
    const MenuRow* rows;
    std::size_t count;
};

// Menus by resource id (128 main, 134 key list, 144 "SRC", 145 "DST").
// An empty table for an unknown id.
MenuTable Menu(int id);

// Accelerator key names as Qt's QKeySequence reads them ("Ctrl+O").
struct AcceleratorRow {
    const char* keys;
    int command;
};
struct AcceleratorTable {
    const AcceleratorRow* rows;
    std::size_t count;
};
AcceleratorTable Accelerators();

// A toolbar: the commands of its buttons in order, kSeparator for a gap.
struct ToolbarTable {
    const int* commands;
    std::size_t count;
};
// Toolbars by resource id (128 main, 137 key). Empty for an unknown id.
ToolbarTable Toolbar(int id);

// The string table: a command's prompt ("status text\ntooltip"), a status
// pane's initial text, captions. Null for an id without a string.
const char* String(int id);

// The status-bar prompt of a command (its string up to the line break) and
// its tooltip (what follows the line break). Empty when it has none.
std::string PromptOf(int id);
std::string TooltipOf(int id);

// Blend factors offered by the material tree's menus: command, GL value.
struct BlendCommand {
    int command;
    unsigned value;
};
// The value a blend command writes; false for an id outside 32789 to 32805.
bool BlendValueOf(int command, unsigned* value);
// The command of menu 144 (source) or 145 (destination) that is checked for
// value; 0 when no entry of that menu stands for it.
int CheckedBlendCommand(int menuId, unsigned value);

}  // namespace res
