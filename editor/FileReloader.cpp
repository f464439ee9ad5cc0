#include "FileReloader.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>

#include "ColourRef.h"
#include "EngineClass.h"
#include "ListCtrlEx.h"
#include "MotionDlg.h"
#include "engine/Mesh.h"
#include "engine/Motion.h"
#include "res/Strings.h"

namespace {

struct MeshLook {
    bool visible;
    float colour[3];
};

// A mesh's name as stored, zeros and undecodable bytes included: the key
// that matches a mesh of the old model with its namesake in the new one.
std::string NameOf(const CMesh& mesh) { return mesh.name ? std::string(mesh.name, mesh.nameLength) : std::string(); }

std::uint8_t ColourByte(float component) {
    const float scaled = std::round(component * 255.0f);
    return static_cast<std::uint8_t>(std::isfinite(scaled) ? std::clamp(scaled, 0.0f, 255.0f) : 0.0f);
}

// Meshes of one name, in mesh order: the n-th of a name in the new model
// takes the look of the n-th of that name in the old one.
using MeshLooks = std::map<std::string, std::deque<MeshLook>>;

MeshLooks TakeLooks(const CModel& model) {
    MeshLooks looks;
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        looks[NameOf(mesh)].push_back({mesh.visible != 0, {mesh.colour[0], mesh.colour[1], mesh.colour[2]}});
    }
    return looks;
}

// Gives the rows of the mesh list (one per mesh, in mesh order) and their
// meshes the looks kept for their names.
void GiveLooks(CMotionDlg* pane, MeshLooks looks) {
    CListCtrlEx* list = pane->GetMeshList();
    const QSignalBlocker blocker(list);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        auto* mesh = static_cast<CMesh*>(CListCtrlEx::ItemData(item));
        if (!mesh) continue;
        auto kept = looks.find(NameOf(*mesh));
        if (kept == looks.end() || kept->second.empty()) continue;
        const MeshLook look = kept->second.front();
        kept->second.pop_front();
        theEngine.SetMeshVisible(mesh, look.visible);
        std::copy(look.colour, look.colour + 3, mesh->colour);
        item->setCheckState(0, look.visible ? Qt::Checked : Qt::Unchecked);
        pane->AddSwatch(SWATCH_LIST,
                        MakeColourRef(ColourByte(look.colour[0]), ColourByte(look.colour[1]), ColourByte(look.colour[2])),
                        row);
    }
    pane->RedrawMeshList();
}

}  // namespace

CFileReloader::CFileReloader(CMotionDlg* pane, std::function<void(const QString&)> prompt)
    : m_pane(pane), m_prompt(std::move(prompt)) {}

QString CFileReloader::TickedMotion() const {
    const QTreeWidget* keys = m_pane->GetKeyList();
    // The last ticked row plays, as LoadCheckedMotion reads it.
    for (int row = keys->topLevelItemCount() - 1; row >= 0; --row)
        if (keys->topLevelItem(row)->checkState(0) == Qt::Checked) return keys->topLevelItem(row)->text(1);
    return QString();
}

QString CFileReloader::LoadedModel() {
    return theEngine.m_model.name ? QFile::decodeName(theEngine.m_model.name) : QString();
}

QString CFileReloader::Refusal(const QString& path) {
    return QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromStdString(theEngine.LastLoadError());
}

bool CFileReloader::Reload() {
    if (!theEngine.m_modelLoaded || !theEngine.m_model.name) return false;
    const QString path = LoadedModel();
    if (!Replace(path, true)) {
        m_prompt(Refusal(path));
        return false;
    }
    m_prompt(QString::fromUtf8(res::kReloaded).arg(QFileInfo(path).fileName()));
    return true;
}

bool CFileReloader::Replace(const QString& path, bool keepMeshes) {
    const CMotion* motion = theEngine.m_model.motion;
    const bool motionShown = motion != nullptr;
    const float shownFrame = motionShown ? motion->currentFrame : 0.0f;
    MeshLooks looks;
    if (keepMeshes) looks = TakeLooks(theEngine.m_model);
    if (!theEngine.ReplaceModel(QFile::encodeName(path).toStdString())) return false;
    if (keepMeshes) GiveLooks(m_pane, std::move(looks));
    if (motionShown) ReadMotionAgain(shownFrame);
    theEngine.RequestRedraw();
    return true;
}

bool CFileReloader::ReloadMotion() {
    if (!theEngine.m_modelLoaded || !theEngine.m_model.motion) return false;
    return ReadMotionAgain(theEngine.m_model.motion->currentFrame);
}

bool CFileReloader::ReadMotionAgain(float shownFrame) {
    const bool playing = m_pane->IsPlaying() != 0;
    // It says why a refused motion did not load, and stops playback.
    m_pane->LoadCheckedMotion(0);
    const CMotion* motion = theEngine.m_model.motion;
    if (!motion) return false;
    // Playing goes on from the frame the bridge has reached; stopped shows
    // the frame it showed, or the last one a shorter motion has.
    if (!playing) {
        const float last = static_cast<float>(motion->keyCount - 1);
        theEngine.SetFrame(std::isfinite(shownFrame) ? std::clamp(shownFrame, 0.0f, last) : 0.0f);
    }
    return true;
}
