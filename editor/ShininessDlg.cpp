#include "ShininessDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include "WindowFont.h"
#include "platform/MessageBox.h"
#include "res/Strings.h"

namespace {

constexpr float kMinShininess = 0.0f;
constexpr float kMaxShininess = 128.0f;
constexpr const char* kNotANumber = "숫자를 입력하십시오.";
constexpr const char* kOutOfRange = "0과 128 사이의 숫자를 입력하십시오.";

// The dialog was laid out in dialog units of its 9-point font.
QRect DialogUnits(int x, int y, int width, int height) {
    auto across = [](int units) { return (units * 7 + 2) / 4; };  // 1.75 px
    auto down = [](int units) { return (units * 15 + 4) / 8; };   // 1.875 px
    return QRect(across(x), down(y), across(width), down(height));
}

// Reads text the way the C library's strtod would in the "C" locale, with
// blanks around the number allowed and nothing else.
bool ParseNumber(const QString& text, double* value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *value = c.toDouble(text.trimmed(), &ok);
    return ok;
}

void Refuse(const char* text) {
    platform::ShowMessageBox(text, res::kAppName, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace

CShininessDlg::CShininessDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("shininessDialog"));
    setWindowTitle(QString::fromUtf8(res::kShininessCaption));
    setAccessibleName(windowTitle());
    setFont(WindowFont());
    setFixedSize(DialogUnits(0, 0, 107, 71).size());

    auto* prompt = new QLabel(QString::fromUtf8(res::kShininessPrompt), this);
    prompt->setObjectName(QStringLiteral("shininessPrompt"));
    prompt->setGeometry(DialogUnits(7, 7, 93, 13));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("shininessEdit"));
    m_edit->setAccessibleName(QStringLiteral("Shininess"));
    m_edit->setProperty("controlId", int(IDC_SHININESS));
    m_edit->setGeometry(DialogUnits(7, 22, 94, 14));
    prompt->setBuddy(m_edit);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setAccessibleName(m_ok->text());
    m_ok->setDefault(true);
    m_ok->setGeometry(DialogUnits(7, 49, 44, 14));
    connect(m_ok, &QPushButton::clicked, this, &CShininessDlg::accept);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->setGeometry(DialogUnits(51, 49, 50, 14));
    connect(m_cancel, &QPushButton::clicked, this, &CShininessDlg::reject);
}

bool CShininessDlg::UpdateData(bool toSave) {
    if (!toSave) {
        // Six significant digits, as printf's %g shows a float.
        m_edit->setText(QString::number(double(m_shininess), 'g', 6));
        return true;
    }
    double number = 0.0;
    const char* refusal = nullptr;
    if (!ParseNumber(m_edit->text(), &number)) {
        refusal = kNotANumber;
    } else {
        // The range is checked on the float that would be stored, so a value
        // that only rounds into range is accepted, and one too large for a
        // float is out of range rather than infinite.
        const float value = static_cast<float>(number);
        if (!(value >= kMinShininess && value <= kMaxShininess)) {
            refusal = kOutOfRange;
        } else {
            m_shininess = value;
            return true;
        }
    }
    Refuse(refusal);
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
    return false;
}

void CShininessDlg::accept() {
    if (UpdateData(true)) QDialog::accept();
}

void CShininessDlg::showEvent(QShowEvent* event) {
    // Filled when the dialog opens, not when it is made: the caller sets
    // m_shininess in between.
    if (!event->spontaneous()) {
        UpdateData(false);
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    }
    QDialog::showEvent(event);
}
