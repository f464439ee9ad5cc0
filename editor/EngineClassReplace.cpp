// The bridge's model replacement: a model read beside the loaded one takes
// its place only when its file is accepted (reloading, the next model of a
// folder).
#include "EngineClass.h"

#include "engine/ModelReplacement.h"

bool CEngineClass::ReplaceModel(const std::string& path) {
    m_lastLoadError.clear();
    CModelReplacement replacement;
    // Message boxes during the read run a nested event loop: no tick or
    // paint may draw while the lists are the new model's.
    const int wasLoaded = m_modelLoaded;
    m_modelLoaded = 0;
    std::string reason;
    const bool read = replacement.Read(path, &reason);
    RequestRedraw();
    if (!read) {
        m_modelLoaded = wasLoaded;
        return Refuse(reason);
    }
    ForgetModelRows();
    replacement.ReplaceInto(&m_model);
    FillMaterialTree();
    FillNodeTree();
    FillMeshList();
    m_modelLoaded = 1;
    return true;
}
