#include "ModelFiles.h"

#include "GlobalLists.h"
#include "Mesh.h"
#include "Model.h"
#include "Texture.h"

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool LoadModelFile(CModel* model, const std::string& path, std::string* reason) {
    model->Clear();
    DestroyGlobalLists();
    return ReadModelFile(model, path, reason);
}

bool ReadModelFile(CModel* model, const std::string& path, std::string* reason) {
    if (!CreateGlobalLists()) {
        *reason = "out of memory";
        return false;
    }
    // Texture names in a model are relative to its own folder; the working
    // directory stays as it is, so other relative paths keep their meaning.
    SetTextureFolder(FolderOf(path));
    if (!model->SetName(path.c_str())) {
        *reason = "out of memory";
        return false;
    }
    if (!model->Load()) {
        *reason = model->LoadError();
        return false;
    }
    return true;
}

void ShowAllMeshes(CModel* model) {
    for (int m = 0; m < model->meshCount; ++m) model->meshes[m].visible = 1;
}

bool LoadMotionFile(CModel* model, const std::string& path, std::string* reason) {
    // LoadMotion lets the old motion go before it reads the new one.
    if (!model->LoadMotion(path.c_str())) {
        *reason = model->LoadError();
        return false;
    }
    return true;
}
