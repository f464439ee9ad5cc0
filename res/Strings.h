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
// The window's font, and the one used where it is missing.
constexpr const char* kFontFamily = "Gulim";
constexpr const char* kFallbackFontFamily = "NanumGothic";
constexpr int kFontPoints = 9;

}  // namespace res
