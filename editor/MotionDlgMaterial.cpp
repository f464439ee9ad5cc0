// The work pane's answers to clicks on the material tree: switches flip on a
// left click; a right click edits the shininess, the texture, a blend factor
// or a colour of the row it lands on. Edits go straight into the material,
// and the view is asked to show them at once.
#include <QFile>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>

#include "EngineClass.h"
#include "ItemHitTest.h"
#include "MeaterialTreeCtrl.h"
#include "MotionDlg.h"
#include "ShininessDlg.h"
#include "engine/Texture.h"
#include "res/CommandIds.h"

namespace {

// Bytes for the engine, which keeps names and folders as the file system has them.
std::string FileBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

QTreeWidgetItem* CMotionDlg::MaterialItemAt(const QPoint& pos) const {
    ItemPart part;
    QTreeWidgetItem* item = HitTestItem(m_materialTree, pos, &part);
    // The icon, the text or the state icon: not the indentation, the expand
    // button, or the blank right of the text.
    if (part != ItemPart::Icon && part != ItemPart::Text && part != ItemPart::CheckBox) return nullptr;
    return item;
}

void CMotionDlg::OnClickMaterialTree(const QPoint& pos) {
    QTreeWidgetItem* item = MaterialItemAt(pos);
    if (!item) return;
    const int image = CMeaterialTreeCtrl::ItemImage(item);
    if (image != IMAGE_SWITCH_OFF && image != IMAGE_SWITCH_ON) return;
    auto* flag = static_cast<unsigned char*>(CMeaterialTreeCtrl::ItemData(item));
    if (!flag) return;
    const unsigned char old = *flag;
    m_materialTree->SetItemImage(item, old == 0 ? IMAGE_SWITCH_ON : IMAGE_SWITCH_OFF);
    *flag = old == 0 ? 1 : 0;
    RequestRedraw();
}

void CMotionDlg::OnRClickMaterialTree(const QPoint& pos) {
    QTreeWidgetItem* item = MaterialItemAt(pos);
    if (!item) return;
    const int image = CMeaterialTreeCtrl::ItemImage(item);
    switch (image) {
        case IMAGE_SHININESS: EditShininess(item); break;
        case IMAGE_TEXTURE: EditTexture(item); break;
        case IMAGE_BLEND_SRC:
        case IMAGE_BLEND_DST:
            m_materialTree->OpenBlendMenu(item, image == IMAGE_BLEND_SRC ? res::IDR_SRCMENU : res::IDR_DSTMENU,
                                          m_materialTree->viewport()->mapToGlobal(pos));
            break;
        default:
            if (image >= IMAGE_FIRST_SWATCH) m_materialTree->OpenColourPopup(item, pos.x(), pos.y());
            break;
    }
}

void CMotionDlg::EditShininess(QTreeWidgetItem* item) {
    auto* shininess = static_cast<float*>(CMeaterialTreeCtrl::ItemData(item));
    if (!shininess) return;
    CShininessDlg dialog(this);
    dialog.m_shininess = *shininess;
    if (m_runShininess(dialog) != QDialog::Accepted) return;
    m_materialTree->SetItemText(item, QString::fromStdString(CEngineClass::ShininessText(dialog.m_shininess)));
    *shininess = dialog.m_shininess;
    RequestRedraw();
}

void CMotionDlg::EditTexture(QTreeWidgetItem* item) {
    const QString path = m_chooseTextureFile(this, QString::fromStdString(theEngine.m_textureFileFolder));
    if (path.isEmpty()) return;
    // The image is found again by its bare name, in the chosen file's folder.
    // Names made on Windows may separate folders with backslashes.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = cut < 0 ? QString() : cut == 0 ? path.left(1) : path.left(cut);
    QString name = path.mid(cut + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return;

    if (auto* texture = static_cast<CTexture*>(CMeaterialTreeCtrl::ItemData(item))) {
        // Every material sharing the texture shows the new image; a missing
        // image leaves it without one, and the row still names it.
        theEngine.ReplaceTexture(FileBytes(name), texture, FileBytes(folder));
        m_materialTree->SetItemText(item, name);
        RequestRedraw();
        return;
    }
    // A material without a texture: its switch rows point into it.
    if (item->childCount() == 0) return;
    CMaterial* material = CEngineClass::MaterialOfField(CMeaterialTreeCtrl::ItemData(item->child(0)));
    CTexture* texture = theEngine.GiveTexture(material, FileBytes(name), FileBytes(folder));
    if (!texture) return;
    m_materialTree->SetItemDataOwned(item, texture, false);
    m_materialTree->SetItemText(item, name);
    RequestRedraw();
}
