// Qt's own texts speak Korean like the rest of the window, whatever the
// user's locale says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "editor/QtTranslation.h"

namespace {

TEST(QtTranslation, QtsOwnButtonsAndDialogsSpeakKoreanInAnEnglishLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(InstallQtTranslation(QCoreApplication::instance()));
    {
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("취소"));
        EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("예(&Y)"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QString::fromUtf8("파일 이름(&N):"));
    }
    // The other suites see Qt as it was.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) delete translator;
    QLocale::setDefault(saved);
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

}  // namespace
