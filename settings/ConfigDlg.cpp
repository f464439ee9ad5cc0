/*
 * Builds and runs the settings dialog: its controls are placed in dialog units worked out from its
 * 9-point font, created only when it is first shown, and refilled from the stored settings every
 * time it is shown. The two path edits mirror m_mbyPath and m_keyPath through UpdateData, while
 * the texture folder list lives only in the tree widget and is read back by Rows. Loading and
 * saving go through LoadFolderSettings and SaveFolderSettings with the folder targets copied at
 * construction. OK pulls the edits into the fields, checks every folder's byte length, saves, and
 * only then closes; text crosses between Qt and std::string as UTF-8.
 */
#include "ConfigDlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/ImageButton.h"
#include "platform/MessageBox.h"
#include "res/CommandIds.h"
#include "res/Icons.h"
#include "settings/DirDialog.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The length comes from the byte array's size, not from a terminating zero, so the whole UTF-8
// text is kept.
std::string ToUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The layout is given in dialog units: a quarter of the dialog font's
// average character width across, an eighth of its height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // For an alphabet 364 pixels wide, 364 / 26 = 14, plus 1 gives 15, halved gives m_x = 7.5;
        // the dialog's width of 223 units then becomes 223 * 7.5 / 4 = 418 pixels.
        m_x = (metrics.horizontalAdvance(alphabet) / 26.0 + 1.0) / 2.0;
        m_y = metrics.height();
        // A font that measured oddly falls back to a 9-point font's units.
        if (m_x < 4.0 || m_x > 16.0) m_x = 7.0;
        if (m_y < 10.0 || m_y > 32.0) m_y = 15.0;
    }
    QRect operator()(int x, int y, int width, int height) const {
        // Each part is rounded on its own. With m_x = 7.5 and m_y = 15, du(57, 16, 138, 14) gives
        // x 107, y 30, width 259, height 26, so neighbouring edges can differ by a pixel.
        return QRect(qRound(x * m_x / 4), qRound(y * m_y / 8), qRound(width * m_x / 4), qRound(height * m_y / 8));
    }

private:
    double m_x;
    double m_y;
};

}  // namespace

// Only the font is set here; the controls wait for the first showing, so a dialog used just for
// LoadSettings never builds any widgets.
CConfigDlg::CConfigDlg(const CFolderTargets& engine, QWidget* parent) : QDialog(parent), m_engine(engine) {
    setObjectName("configDialog");
    setWindowTitle(QStringLiteral("환경설정"));
    QFont font;
    font.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    font.setPointSize(9);
    setFont(font);
}

CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::setVisible(bool visible) {
    // OnInitDialog runs only when a hidden dialog becomes visible, so calling show again while it
    // is open does not throw away what the user typed.
    if (visible && !isVisible()) OnInitDialog();
    QDialog::setVisible(visible);
}

void CConfigDlg::OnInitDialog() {
    if (!m_list) CreateControls();
    // Each showing starts from what the registry holds, as a new window would.
    m_list->clear();
    // The list was cleared just above because loading appends a row for each stored folder;
    // without the clear, every showing would repeat the list.
    LoadSettings();
    UpdateData(false);
}

void CConfigDlg::CreateControls() {
    const DialogUnits du(font());
    // With the units worked out above, the dialog is 418 by 452 pixels, and the user cannot resize
    // it.
    setFixedSize(du(0, 0, 223, 241).size());

    const auto label = [&](const QString& text, const QRect& where) {
        auto* item = new QLabel(text, this);
        item->setGeometry(where);
        item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return item;
    };
    const auto edit = [&](const char* name, const QString& accessible, const QRect& where) {
        auto* item = new QLineEdit(this);
        item->setObjectName(name);
        item->setAccessibleName(accessible);
        item->setGeometry(where);
        return item;
    };
    // The buttons show only an icon, so the accessible name doubles as the tooltip.
    const auto button = [&](const char* name, const QString& accessible, int icon, const QRect& where) {
        auto* item = new CImageButton(this);
        item->setObjectName(name);
        item->setAccessibleName(accessible);
        item->setToolTip(accessible);
        item->SetIcon(res::Icon(icon));
        item->setGeometry(where);
        return item;
    };

    QLabel* mbyLabel = label(QStringLiteral("MBY 경로 :"), du(13, 18, 38, 11));
    m_mbyEdit = edit("mbyPathEdit", QStringLiteral("MBY 경로"), du(57, 16, 138, 14));
    mbyLabel->setBuddy(m_mbyEdit);
    m_browseMby = button("browseMbyButton", QStringLiteral("MBY 폴더 선택"), res::IDI_FOLDER, du(198, 17, 14, 14));

    QLabel* keyLabel = label(QStringLiteral("KEY 경로 :"), du(13, 35, 38, 11));
    m_keyEdit = edit("keyPathEdit", QStringLiteral("KEY 경로"), du(57, 34, 138, 14));
    keyLabel->setBuddy(m_keyEdit);
    m_browseKey = button("browseKeyButton", QStringLiteral("Key 폴더 선택"), res::IDI_FOLDER, du(198, 33, 14, 14));

    QLabel* tgaLabel = label(QStringLiteral(" TGA 경로"), du(14, 55, 195, 18));
    tgaLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The two buttons sit on the label's bar, so they come after it.
    m_addTga = button("addTgaButton", QStringLiteral("TGA 폴더 추가"), res::IDI_FOLDER, du(177, 58, 14, 14));
    m_deleteTga = button("deleteTgaButton", QStringLiteral("TGA 폴더 삭제"), res::IDI_DELETE, du(193, 58, 14, 14));

    // A non-null m_list is what LoadSettings, Rows and FoldersFit take to mean that the controls
    // exist.
    m_list = new QTreeWidget(this);
    m_list->setObjectName("tgaFolderList");
    m_list->setAccessibleName(QStringLiteral("TGA 경로 목록"));
    m_list->setGeometry(du(14, 73, 195, 142));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Path")});
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setIconSize(QSize(16, 16));
    // Extended selection lets OnDeleteTga remove several rows in one click.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tgaLabel->setBuddy(m_list);

    m_ok = new QPushButton(QStringLiteral("설　정"), this);
    m_ok->setObjectName("okButton");
    m_ok->setAccessibleName(QStringLiteral("설정"));
    m_ok->setGeometry(du(105, 220, 50, 14));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("취　소"), this);
    m_cancel->setObjectName("cancelButton");
    m_cancel->setAccessibleName(QStringLiteral("취소"));
    m_cancel->setGeometry(du(159, 220, 50, 14));
    // With auto-default off, Enter still presses the OK button even while Cancel has the focus.
    m_cancel->setAutoDefault(false);

    // Tab order follows the layout, top to bottom.
    setTabOrder(m_mbyEdit, m_browseMby);
    setTabOrder(m_browseMby, m_keyEdit);
    setTabOrder(m_keyEdit, m_browseKey);
    setTabOrder(m_browseKey, m_addTga);
    setTabOrder(m_addTga, m_deleteTga);
    setTabOrder(m_deleteTga, m_list);
    setTabOrder(m_list, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_browseMby, &QPushButton::clicked, this, &CConfigDlg::OnBrowseMby);
    connect(m_browseKey, &QPushButton::clicked, this, &CConfigDlg::OnBrowseKey);
    connect(m_addTga, &QPushButton::clicked, this, &CConfigDlg::OnAddTga);
    connect(m_deleteTga, &QPushButton::clicked, this, &CConfigDlg::OnDeleteTga);
    // accept is overridden to run OnOK, so this button and the Enter key both pass through its
    // checks.
    connect(m_ok, &QPushButton::clicked, this, &CConfigDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CConfigDlg::reject);
}

void CConfigDlg::LoadSettings() {
    CFolderDialogFields fields{&m_mbyPath, &m_keyPath, {}};
    // Before the controls exist, appendRow stays empty, so the stored folder list has nowhere to
    // go.
    if (m_list) fields.appendRow = [this](const std::string& folder) { AppendRow(folder); };
    LoadFolderSettings(m_engine, &fields);
}

bool CConfigDlg::SaveSettings(std::string* reason) {
    return SaveFolderSettings(m_mbyPath, m_keyPath, Rows(), m_engine, reason);
}

std::vector<std::string> CConfigDlg::Rows() const {
    std::vector<std::string> rows;
    if (!m_list) return rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) rows.push_back(ToUtf8(m_list->topLevelItem(i)->text(0)));
    return rows;
}

void CConfigDlg::AppendRow(const std::string& folder) {
    auto* row = new QTreeWidgetItem(m_list, {FromUtf8(folder)});
    row->setIcon(0, res::Icon(res::IDI_FOLDER));
}

void CConfigDlg::UpdateData(bool saveAndValidate) {
    // Until the controls exist, the fields and the edits are both left as they are.
    if (!m_mbyEdit) return;
    if (saveAndValidate) {
        m_mbyPath = ToUtf8(m_mbyEdit->text());
        m_keyPath = ToUtf8(m_keyEdit->text());
    } else {
        m_mbyEdit->setText(FromUtf8(m_mbyPath));
        m_keyEdit->setText(FromUtf8(m_keyPath));
    }
}

bool CConfigDlg::FoldersFit() {
    // The limit counts UTF-8 bytes, not characters: a Hangul syllable takes 3 bytes, so a path of
    // 100 such syllables counts as 300.
    const auto tooLong = [](const std::string& folder) { return folder.size() > kLongestFolderSetting; };
    QWidget* offender = nullptr;
    std::string folder;
    // The MBY path is checked first, then the KEY path, then the list's rows from the top; only
    // the first folder that is too long is reported.
    if (tooLong(m_mbyPath)) {
        offender = m_mbyEdit;
        folder = m_mbyPath;
    } else if (tooLong(m_keyPath)) {
        offender = m_keyEdit;
        folder = m_keyPath;
    } else {
        for (int i = 0; m_list && i < m_list->topLevelItemCount(); ++i) {
            const std::string row = ToUtf8(m_list->topLevelItem(i)->text(0));
            if (!tooLong(row)) continue;
            offender = m_list;
            folder = row;
            // The offending row is made current so the user can see which one it is.
            m_list->setCurrentItem(m_list->topLevelItem(i));
            break;
        }
    }
    if (!offender) return true;
    QString shown = FromUtf8(folder);
    // The cut counts UTF-16 units, so an 80-unit path shows as its first 60 followed by an
    // ellipsis, while the message still gives its full byte count.
    if (shown.size() > 60) shown = shown.left(60) + QStringLiteral("…");
    const QString text = QStringLiteral("경로가 너무 깁니다. 경로는 %1바이트까지 저장할 수 있습니다 (이 경로는 %2바이트).\n%3")
                             .arg(kLongestFolderSetting)
                             .arg(folder.size())
                             .arg(shown);
    platform::ShowMessageBox(ToUtf8(text).c_str(), "환경설정", platform::MB_ICONWARNING);
    offender->setFocus();
    return false;
}

void CConfigDlg::OnOK() {
    UpdateData(true);
    // Returning here leaves the dialog open with everything the user entered.
    if (!FoldersFit()) return;
    std::string reason;
    if (!SaveSettings(&reason)) {
        // The folders are in use for this session; only the file is missing
        // them. The user can free the disk or fix the folder and press OK again.
        const std::string text = "설정을 저장하지 못했습니다:\n" + reason;
        platform::ShowMessageBox(text.c_str(), "환경설정", platform::MB_ICONERROR);
        return;
    }
    // QDialog::accept is named directly, because this->accept would call OnOK again and never
    // close.
    QDialog::accept();
}

void CConfigDlg::accept() { OnOK(); }

bool CConfigDlg::BrowseForFolder(const std::string& prompt, std::string* path) {
    CDirDialog browser;
    browser.m_prompt = prompt;
    // A cancelled browse changes neither the fields nor the edits.
    if (!browser.DoBrowse(this)) return false;
    *path = browser.m_path;
    return true;
}

// The edits are taken into the fields before a chosen folder is pushed back
// into both: what the user typed in the other edit is kept.
void CConfigDlg::OnBrowseMby() {
    std::string path;
    if (!BrowseForFolder("MBY 폴더 선택!", &path)) return;
    UpdateData(true);
    m_mbyPath = path;
    UpdateData(false);
}

void CConfigDlg::OnBrowseKey() {
    std::string path;
    if (!BrowseForFolder("Key 폴더 선택!", &path)) return;
    UpdateData(true);
    m_keyPath = path;
    UpdateData(false);
}

void CConfigDlg::OnAddTga() {
    std::string path;
    if (!BrowseForFolder("TGA 폴더 선택!", &path)) return;
    // UpdateData does not touch the list, so these two calls only carry the edits' text through
    // unchanged. A folder that is already listed is added again as another row.
    UpdateData(true);
    AppendRow(path);
    UpdateData(false);
}

void CConfigDlg::OnDeleteTga() {
    // From the last row up, so the rows still to look at keep their numbers.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        // takeTopLevelItem hands the removed row to the caller, so it is deleted here. When no row
        // is selected, nothing changes.
        if (m_list->topLevelItem(i)->isSelected()) delete m_list->takeTopLevelItem(i);
    }
}
