// Texts the program shows that belong to no menu or command: captions,
// status texts, titles, dialog filters. UTF-8, exactly as the user sees them.
#pragma once

namespace res {

constexpr const char* kAppName = "Anvara";
constexpr const char* kNewDocumentTitle = "Taldo Game developer Anvara Tool";
constexpr const char* kDocTemplate = "Anvara\n\nMotion\n\n\nAnvara.Document\nMotion Document";
constexpr const char* kRegistryKey = "Taldo";  // profile under Software\Taldo\Anvara
constexpr const char* kWorkBarCaption = "Anvara";
constexpr const char* kKeyBarCaption = " Key ToolBar ";
constexpr const char* kIdlePrompt = "준비";
constexpr const char* kCounterInitial = "0/0\n";
constexpr const char* kStatePlaying = "동작중";
constexpr const char* kStateStopped = "동작 정지";
constexpr const char* kCounterFormat = " %d/%d";
constexpr const char* kModelFilterName = "mby File";
constexpr const char* kModelFilter = "*.mby";
constexpr const char* kKeyFilterName = "Key File";
constexpr const char* kKeyFilter = "*.key";
constexpr const char* kTgaFilterName = "Tga File";
constexpr const char* kTgaFilter = "*.Tga";
constexpr const char* kTabMesh = "Mesh";
constexpr const char* kTabNode = "Node";
constexpr const char* kTabMaterial = "Meterial";
constexpr const char* kTabKey = "Key";
constexpr const char* kPreviewCaption = "PreView";
constexpr const char* kMeshColumn = "Name";
constexpr const char* kKeyNameColumn = "Key Name";
constexpr const char* kKeyPathColumn = "Full Path";
constexpr const char* kShininessCaption = "Shininess 설정";
constexpr const char* kShininessPrompt = "0 ~ 128 값을 넣으세요.";
constexpr const char* kCustomColour = "Custom Color";
// Reloading, dropped files and the models of a folder ("%1" a file's name).
constexpr const char* kReloaded = "%1 파일을 다시 읽었습니다.";
constexpr const char* kLastModelInFolder = "폴더의 마지막 모델입니다.";
constexpr const char* kFirstModelInFolder = "폴더의 첫 모델입니다.";
constexpr const char* kModelsSkipped = "열 수 없는 모델을 건너뛰었습니다: %1";
constexpr const char* kNotLocalFile = "is not a local file";
constexpr const char* kNotModelOrMotion = "is not a .mby model or .key motion";
constexpr const char* kSecondModel = "is a second model: one model opens at a time";
// Saving the view as a picture: the dialog, and what the prompt pane says
// (%1 the file, or the file and why it was not written).
constexpr const char* kPictureDialogTitle = "화면 저장";
constexpr const char* kPictureFilterName = "PNG 그림";
constexpr const char* kPictureFilter = "*.png";
constexpr const char* kPictureSaved = "화면을 저장했습니다: %1";
constexpr const char* kPictureFailed = "화면을 저장하지 못했습니다: %1";
constexpr const char* kPictureUnreadable = "화면을 읽을 수 없습니다";
constexpr const char* kPictureNotPng = "그림 파일의 이름은 .png로 끝나야 합니다";
constexpr const char* kNoPicturesFolder = "사진 폴더를 찾을 수 없습니다 (HOME이 없습니다)";
// The overlays: the node picked in the Node tab, and the statistics pane
// (%1 visible meshes, %2 triangles, %3 vertices, %4 the last frame's
// milliseconds).
constexpr const char* kNodeSelected = "선택한 노드: %1";
constexpr const char* kStatisticsFormat = "메시 %1 · 삼각형 %2 · 정점 %3 · %4 ms";
// The window that lists every mouse and key binding.
constexpr const char* kKeysCaption = "마우스와 키";
constexpr const char* kKeysInputColumn = "입력";
constexpr const char* kKeysCommandColumn = "명령";
constexpr const char* kKeysActionColumn = "하는 일";
constexpr const char* kKeysClose = "닫기";
// The view's own mouse and keys, and the lists' keys, which no table holds:
// the input, then what it does.
constexpr const char* kViewBindings[][2] = {
    {"왼쪽 단추 끌기", "모델을 돌립니다"},
    {"오른쪽 단추 끌기", "모델을 옮깁니다"},
    {"휠", "가까이 또는 멀리 봅니다"},
    {"Home", "가까이 봅니다"},
    {"End", "멀리 봅니다"},
    {"방향키", "카메라를 위아래, 좌우로 옮깁니다"},
    {"Space (메시 목록, 키 목록)", "선택한 줄의 체크 상자를 바꿉니다"},
    {"Ctrl+A (메시 목록)", "모든 메시를 선택합니다"},
    {"Delete (키 목록)", "선택한 동작 파일을 목록에서 뺍니다"},
};
// The window's font, and the one used where it is missing.
constexpr const char* kFontFamily = "Gulim";
constexpr const char* kFallbackFontFamily = "NanumGothic";
constexpr int kFontPoints = 9;

}  // namespace res
