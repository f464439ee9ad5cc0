// The shininess dialog: what it shows, which texts OK accepts, and how it
// refuses the rest (message, dialog left open, value untouched).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ShininessDlg.h"
#include "platform/MessageBox.h"

namespace {

// One captured message-box call: its text, caption and style flags.
struct Message {
    std::string text, caption;
    unsigned style;
};

// The sink is declared before the dialog, so it exists while the dialog lives. Every message the
// dialog raises lands in m_messages and is answered with IDOK, with no box shown.
class ShininessDlgTest : public ::testing::Test {
protected:
    // Shows the dialog for a material whose shininess is value, with text
    // typed over the edit's contents.
    void Open(float value, const QString& text) {
        // The value is set before show, because showing fills the edit from m_shininess.
        m_dialog.m_shininess = value;
        m_dialog.show();
        // The typed text replaces whatever show put into the edit.
        m_dialog.Edit()->setText(text);
    }

    std::vector<Message> m_messages;
    platform::ScopedMessageBoxSink m_sink{[this](const std::string& text, const std::string& caption, unsigned style) {
        m_messages.push_back({text, caption, style});
        return platform::IDOK;
    }};
    CShininessDlg m_dialog;
};

TEST_F(ShininessDlgTest, LaidOutWithItsCaptionPromptAndButtons) {
    EXPECT_EQ(m_dialog.m_shininess, 0.0f);
    EXPECT_EQ(m_dialog.windowTitle(), QString::fromUtf8("Shininess 설정"));
    EXPECT_EQ(m_dialog.objectName(), QStringLiteral("shininessDialog"));
    // The dialog has this fixed size in pixels.
    EXPECT_EQ(m_dialog.size(), QSize(187, 133));
    EXPECT_EQ(m_dialog.font().pointSize(), 9);
    auto* prompt = m_dialog.findChild<QLabel*>(QStringLiteral("shininessPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QString::fromUtf8("0 ~ 128 값을 넣으세요."));
    // The edit carries its control id as the dynamic property controlId.
    EXPECT_EQ(m_dialog.Edit()->property("controlId").toInt(), 1008);
    EXPECT_EQ(m_dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(m_dialog.OkButton()->isDefault());
    EXPECT_EQ(m_dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    // No child may stick out of the dialog's rect.
    for (QWidget* child : m_dialog.findChildren<QWidget*>()) {
        EXPECT_TRUE(m_dialog.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

TEST_F(ShininessDlgTest, ShowsTheValueAsPrintfShowsAFloat) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{0.0f, "0"}, {32.0f, "32"}, {0.5f, "0.5"}, {128.0f, "128"}, {12.345678f, "12.3457"}};
    for (const auto& c : cases) {
        CShininessDlg dialog;
        dialog.m_shininess = c.value;
        dialog.show();
        EXPECT_EQ(dialog.Edit()->text(), QString::fromLatin1(c.shown));
        // The whole text is selected, so typing replaces it.
        EXPECT_EQ(dialog.Edit()->selectedText(), dialog.Edit()->text()) << "ready to be typed over";
    }
}

TEST_F(ShininessDlgTest, OkAcceptsNumbersFromZeroTo128) {
    const struct {
        const char* text;
        float value;
    } cases[] = {{"128", 128.0f}, {"0", 0.0f}, {"0.5", 0.5f}, {"1e2", 100.0f}, {" 64 ", 64.0f}, {"-0", 0.0f}};
    for (const auto& c : cases) {
        // Reset because an earlier accept left the result at Accepted.
        m_dialog.setResult(0);
        Open(32.0f, QString::fromLatin1(c.text));
        m_dialog.OkButton()->click();
        EXPECT_EQ(m_dialog.result(), QDialog::Accepted) << c.text;
        EXPECT_FALSE(m_dialog.isVisible()) << c.text;
        EXPECT_EQ(m_dialog.m_shininess, c.value) << c.text;
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ShininessDlgTest, OkRefusesOtherTextsAndKeepsTheDialogOpen) {
    const char* const kRange = "0과 128 사이의 숫자를 입력하십시오.";
    const char* const kNumber = "숫자를 입력하십시오.";
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"129", kRange}, {"128.01", kRange}, {"-1", kRange},    {"1e39", kRange},
        {"abc", kNumber}, {"", kNumber},     {"12abc", kNumber}, {"1,5", kNumber},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_dialog.setResult(0);
        Open(32.0f, QString::fromUtf8(c.text));
        m_dialog.OkButton()->click();
        ASSERT_EQ(m_messages.size(), 1u) << c.text;
        EXPECT_EQ(m_messages[0].text, c.message) << c.text;
        EXPECT_EQ(m_messages[0].caption, "Anvara");
        // Only the icon bits of the style are compared.
        EXPECT_EQ(m_messages[0].style & platform::MB_ICONMASK, platform::MB_ICONWARNING);
        EXPECT_TRUE(m_dialog.isVisible()) << c.text;
        EXPECT_EQ(m_dialog.result(), 0) << c.text;
        // A refused text leaves m_shininess at its earlier value.
        EXPECT_EQ(m_dialog.m_shininess, 32.0f) << c.text;
        // Focus goes back to the edit with its text selected, ready to be corrected.
        EXPECT_EQ(m_dialog.focusWidget(), m_dialog.Edit()) << c.text;
        EXPECT_EQ(m_dialog.Edit()->selectedText(), m_dialog.Edit()->text()) << c.text;
    }
    // Corrected, the same dialog accepts.
    m_dialog.Edit()->setText(QStringLiteral("100"));
    m_dialog.OkButton()->click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.m_shininess, 100.0f);
}

TEST_F(ShininessDlgTest, CancelLeavesTheValueUnchanged) {
    for (const char* text : {"100", "abc"}) {
        Open(32.0f, QString::fromLatin1(text));
        m_dialog.CancelButton()->click();
        // Cancel rejects whatever the text, valid or not, without any message.
        EXPECT_EQ(m_dialog.result(), QDialog::Rejected) << text;
        EXPECT_FALSE(m_dialog.isVisible()) << text;
        EXPECT_EQ(m_dialog.m_shininess, 32.0f) << text;
    }
    EXPECT_TRUE(m_messages.empty());
}

}  // namespace
