// The program's command, bar and resource ids, with the numbers the program
// has always used: they name menu items, toolbar buttons, status panes and
// bars, and the tables in this folder refer to them.
#pragma once

namespace res {

// Resource ids of the tables and dialogs.
constexpr int IDR_MAINFRAME = 128;   // main menu, accelerators, main toolbar, application icon
constexpr int IDR_KEYBAR = 137;      // key toolbar
constexpr int IDR_KEYMENU = 134;     // key list pop-up menu
constexpr int IDR_SRCMENU = 144;     // source blend factor menu
constexpr int IDR_DSTMENU = 145;     // destination blend factor menu
constexpr int IDD_WORKPANE = 130;
constexpr int IDD_SHININESS = 140;
constexpr int IDD_SETTINGS = 146;

// Commands of the framework, by their standard numbers.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PAGE_SETUP = 57605;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;  // up to ID_FILE_MRU_FILE16 = 57631
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;     // also the main toolbar's bar id
constexpr int ID_VIEW_STATUS_BAR = 59393;  // also the status bar's id
constexpr int AFX_IDS_IDLEMESSAGE = 57345;
constexpr int AFX_IDS_APP_TITLE = 57344;

// The program's own commands.
constexpr int ID_KEY_ADD = 32771;
constexpr int ID_FRAME_FIRST = 32772;
constexpr int ID_FRAME_PREV = 32774;
constexpr int ID_KEY_DELETE = 32775;
constexpr int ID_FRAME_PLAY = 32776;
constexpr int ID_FRAME_NEXT = 32777;
constexpr int ID_FRAME_STOP = 32778;
constexpr int ID_FRAME_LAST = 32779;
constexpr int ID_KEY_SET = 32780;
constexpr int ID_FRAME_BAR = 32781;
constexpr int ID_SPEED_SLOWER = 32782;
constexpr int ID_SPEED_FASTER = 32783;
constexpr int ID_INDICATOR_FRAME = 32784;  // status pane 1: the frame counter
constexpr int ID_INDICATOR_STATE = 32785;  // status pane 2: playing or stopped
constexpr int ID_CAMERA_RESET = 32786;
constexpr int ID_VIEW_WORKBAR = 32787;     // also the work pane's bar id
constexpr int ID_VIEW_KEYBAR = 32788;      // also the key toolbar's bar id
constexpr int ID_SRC_FIRST = 32789;        // source factors: 32789 to 32797
constexpr int ID_DST_SRC_COLOR = 32798;    // destination factors: 32798 to 32805
constexpr int ID_BLEND_LAST = 32805;
constexpr int ID_SETTINGS = 32806;

// Commands the viewer gained on Linux, each a new menu item or key; the
// commands above keep their keys, menus and defaults.
constexpr int ID_VIEW_FRAME_MODEL = 32900;    // F: fit the visible meshes to the view
constexpr int ID_FRAME_PLAY_STOP = 32901;     // Space: Play while stopped, Stop while playing
constexpr int ID_FILE_RELOAD = 32902;         // F5: read the model and the ticked motion again
constexpr int ID_VIEW_WATCH_FILES = 32903;    // reload by itself when the files change on disk
constexpr int ID_FILE_SAVE_PICTURE = 32904;   // save the view as a PNG through a dialog
constexpr int ID_FILE_QUICK_PICTURE = 32905;  // F12: save the view into the pictures folder at once
constexpr int ID_FILE_NEXT_MODEL = 32906;     // Page Down: the next model of the folder
constexpr int ID_FILE_PREV_MODEL = 32907;     // Page Up: the previous model of the folder
constexpr int ID_HELP_KEYS = 32908;           // F1: every mouse and key binding
constexpr int ID_VIEW_SKELETON = 32909;       // B: the skeleton over the model
constexpr int ID_VIEW_WIREFRAME = 32910;      // W: the meshes drawn as lines
constexpr int ID_VIEW_GRID = 32911;           // G: the ground grid and the axes

// Icons.
constexpr int IDI_MATERIAL = 133;
constexpr int IDI_SWITCH_ON = 135;
constexpr int IDI_SWITCH_OFF = 136;
constexpr int IDI_SHININESS = 139;
constexpr int IDI_TEXTURE = 141;
constexpr int IDI_BLEND_SRC = 142;
constexpr int IDI_BLEND_DST = 143;
constexpr int IDI_FOLDER = 147;
constexpr int IDI_DELETE = 148;

}  // namespace res
