/*
 * Builds the key bindings window. Rows makes one row for each accelerator whose command the
 * handles callback accepts. It names the row from the main menu's text through CommandName, or
 * from the command's tooltip when no menu item has one, and then appends the fixed view bindings.
 * The constructor fills a three-column list from those rows and sizes the window so that every row
 * shows at once.
 */
#include "KeysDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "WindowFont.h"
#include "res/CommandIds.h"
#include "res/Strings.h"
#include "res/Tables.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The text of command's item in the main menu; null when no item has it.
const char* MenuText(int command) {
    // The menu is searched again on every call; the first row with this command and a text wins.
    const res::MenuTable menu = res::Menu(res::IDR_MAINFRAME);
    for (std::size_t i = 0; i < menu.count; ++i)
        if (menu.rows[i].command == command && menu.rows[i].text) return menu.rows[i].text;
    return nullptr;
}

}  // namespace

QString CKeysDlg::CommandName(const char* menuText) {
    // For "Open (&O)...\tCtrl+O" the section keeps "Open (&O)...", the pattern removes " (&O)", an
    // inline "&" as in "&Open" is removed next, and the chop leaves "Open".
    QString name = Text(menuText).section(QLatin1Char('\t'), 0, 0);
    name.remove(QRegularExpression(QStringLiteral("\\s*\\(&.\\)")));
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QStringLiteral("..."))) name.chop(3);
    return name.trimmed();
}

std::vector<CKeysDlg::Row> CKeysDlg::Rows(const std::function<bool(int id)>& handles) {
    std::vector<Row> rows;
    const res::AcceleratorTable keys = res::Accelerators();
    for (std::size_t i = 0; i < keys.count; ++i) {
        const int command = keys.rows[i].command;
        if (!handles(command)) continue;
        const char* menuText = MenuText(command);
        // The table's key text is parsed by QKeySequence and shown in the platform's native
        // spelling.
        rows.push_back({QKeySequence(Text(keys.rows[i].keys)).toString(QKeySequence::NativeText),
                        menuText ? CommandName(menuText) : QString::fromStdString(res::TooltipOf(command)),
                        QString::fromStdString(res::PromptOf(command))});
    }
    // Each view binding is a pair of input and description, with no command name.
    for (const auto& binding : res::kViewBindings) rows.push_back({Text(binding[0]), QString(), Text(binding[1])});
    return rows;
}

CKeysDlg::CKeysDlg(const std::function<bool(int id)>& handles, QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("keysDialog"));
    setWindowTitle(Text(res::kKeysCaption));
    setFont(WindowFont());

    m_list->setObjectName(QStringLiteral("keyBindings"));
    m_list->setAccessibleName(Text(res::kKeysCaption));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is only for reading: its rows cannot be selected and it never takes the focus.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHeaderLabels(
        {Text(res::kKeysInputColumn), Text(res::kKeysCommandColumn), Text(res::kKeysActionColumn)});
    for (const Row& row : Rows(handles))
        m_list->addTopLevelItem(new QTreeWidgetItem({row.input, row.command, row.description}));
    for (int column = 0; column < 3; ++column) m_list->resizeColumnToContents(column);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Text(res::kKeysClose));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // Every row and column at once, without scrolling, where the screen allows.
    int width = 2 * m_list->frameWidth() + 24;
    // The width is the frame on both sides, the three columns already fitted to their contents,
    // and 24 pixels of slack.
    for (int column = 0; column < 3; ++column) width += m_list->columnWidth(column);
    // sizeHintForRow gives no positive height for an empty list, so the font's height plus 4 is
    // used then.
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : fontMetrics().height() + 4;
    // One row more than the list holds, plus the header, the buttons and 40 pixels of slack.
    const int height = m_list->header()->sizeHint().height() + rowHeight * (m_list->topLevelItemCount() + 1) +
                       buttons->sizeHint().height() + 40;
    resize(width, height);
}
