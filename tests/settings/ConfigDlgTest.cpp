// The settings dialog and the folder picker, driven as a user would:
// clicks, typing and selections, with the folder browse step scripted, and
// once with the real file dialog.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <memory>

#include "controls/ImageButton.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "settings/ConfigDlg.h"
#include "settings/DirDialog.h"
#include "tests/platform/TempConfig.h"

using namespace platform;

namespace {

// A dialog whose folder browser answers from a script: each answer is a
// folder, or empty for a cancelled browse. It records the prompts it got.
class ScriptedConfigDlg : public CConfigDlg {
public:
    using CConfigDlg::CConfigDlg;
    // Consumed from the front, one answer per browse; an empty string stands for a cancelled
    // browse, and once the deque runs dry every further browse counts as cancelled too.
    std::deque<std::string> answers;
    // Filled by every browse, cancelled or not, so tests can compare the whole sequence of prompts
    // the dialog used.
    std::vector<std::string> prompts;

protected:
    // The prompt is recorded before anything else so a cancelled browse still shows up; on false
    // *path is left as it was, on true it gets the next scripted folder.
    bool BrowseForFolder(const std::string& prompt, std::string* path) override {
        prompts.push_back(prompt);
        // With no answers scripted the browse behaves as if the user cancelled, rather than
        // reading an empty deque.
        if (answers.empty()) return false;
        const std::string answer = answers.front();
        // The answer is popped before the empty check, so a cancel uses up its entry and the next
        // browse gets the following answer.
        answers.pop_front();
        if (answer.empty()) return false;
        *path = answer;
        return true;
    }
};

// A picker that refuses folders whose name contains "bad".
class PickyDirDialog : public CDirDialog {
public:
    // A path is valid exactly when it has no "bad" in it; the status text is "ok: " or "no: "
    // followed by the path, which the status-line test compares character for character.
    bool IsSelectionValid(const char* path, std::string& statusText) override {
        const bool ok = std::string(path).find("bad") == std::string::npos;
        statusText = std::string(ok ? "ok: " : "no: ") + path;
        return ok;
    }
};

// fromStdString reads the bytes as UTF-8, so Korean folder names from the dialog compare equal to
// QString literals.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The message boxes shown while it lives, by their texts.
struct RecordedBoxes {
    // In the order the boxes were raised.
    std::vector<std::string> texts;
    // Each box is answered with IDOK at once, so no modal box waits for input and stalls the test;
    // the title and style arguments are ignored.
    platform::ScopedMessageBoxSink sink{[this](const std::string& text, const std::string&, unsigned) {
        texts.push_back(text);
        return platform::IDOK;
    }};
};

// Runs check on the modal dialog that the next call opens.
void WhenModalOpens(std::function<void(QFileDialog*)> check) {
    // A zero-delay timer only fires once an event loop runs, so the lambda runs inside the modal
    // loop that the next call starts, not before it.
    QTimer::singleShot(0, [check] {
        // qobject_cast yields null both when no modal widget is up and when the modal widget is
        // not a file dialog.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog is not up yet: look again shortly.
            WhenModalOpens(check);
            return;
        }
        // check runs inside the modal loop, so it has to accept or reject the dialog, or the call
        // that opened it does not return.
        check(dialog);
    });
}

// Looks in the first button box of the file dialog and returns the button whose role is
// AcceptRole, or null if there is none.
QPushButton* AcceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

}  // namespace

// QtTest runs each private slot in turn, calling init before and cleanup after every test
// function, and data functions ending in _data before their test.
class ConfigDlgTest : public QObject {
    Q_OBJECT

private:
    // A unique_ptr so each test gets a new temporary folder and registry file, made in init and
    // dropped in cleanup.
    std::unique_ptr<TempConfig> config;
    // The targets the dialog hands its folders to on OK; they are members, so they outlive every
    // dialog a test creates.
    std::string model, motion;
    std::vector<std::string> textures;
    // The dialog keeps pointers to these three members, not copies, which is why the tests can
    // read model, motion and textures after it closes.
    CFolderTargets Engine() { return {&model, &motion, &textures}; }

    // Writes the values as a previous run would have, then points the store at the file again so
    // the dialog reads what a fresh start would find.
    void StoreSettings(const std::vector<std::pair<const char*, std::string>>& values) {
        HKEY key = nullptr;
        // On failure QCOMPARE returns from this helper only, so the calling test goes on running
        // after a failed store.
        QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Taldo\\Anvara\\Settings", 0, "", 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
                 ERROR_SUCCESS);
        for (const auto& value : values) {
            // The size counts the terminating zero: "/t0" is stored as 4 bytes.
            RegSetValueEx(key, value.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.second.c_str()),
                          static_cast<DWORD>(value.second.size() + 1));
        }
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        SetRegistryFile(config->File());
    }

    // The first-column text of each top-level row, in display order.
    static QStringList Rows(QTreeWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
        return rows;
    }

    template <typename T>
    static T* Find(QWidget* dialog, const char* name) {
        // A missing widget ends the whole run through qFatal, so callers never dereference a null
        // widget.
        T* widget = dialog->findChild<T*>(name);
        if (!widget) qFatal("no widget named %s", name);
        return widget;
    }

private slots:
    void init() {
        // A new TempConfig moves XDG_CONFIG_HOME to a new folder and resets the registry file, and
        // the targets are emptied, so each test sees only its own writes.
        config = std::make_unique<TempConfig>();
        model = motion = "";
        textures.clear();
    }
    // Destroying the TempConfig resets the registry file and deletes the folder tree with
    // everything saved in it.
    void cleanup() { config.reset(); }

    void browseAddDeleteConfirmAndReopen() {
        StoreSettings({{"MBY", "/old/mby"}, {"KEY", "/old/key"}, {"TGA0", "/t0"}});
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        auto* mby = Find<QLineEdit>(&dialog, "mbyPathEdit");
        auto* key = Find<QLineEdit>(&dialog, "keyPathEdit");
        auto* list = Find<QTreeWidget>(&dialog, "tgaFolderList");
        QCOMPARE(mby->text(), QString("/old/mby"));
        QCOMPARE(key->text(), QString("/old/key"));
        QCOMPARE(Rows(list), QStringList({"/t0"}));

        // Five answers: one for the model browse and one for each of the four adds; the prompts
        // checked below come from these five calls.
        dialog.answers = {"/새 모델", "/t1", "/t2", "/t3", "/t4"};
        QTest::mouseClick(Find<QPushButton>(&dialog, "browseMbyButton"), Qt::LeftButton);
        QCOMPARE(mby->text(), QString("/새 모델"));
        // Each add appends one row, in answer order, after the stored /t0.
        for (int i = 0; i < 4; ++i) QTest::mouseClick(Find<QPushButton>(&dialog, "addTgaButton"), Qt::LeftButton);
        QCOMPARE(Rows(list), QStringList({"/t0", "/t1", "/t2", "/t3", "/t4"}));

        // Select rows 0, 2 and 4 with the mouse, the way a user picks several.
        list->clearSelection();
        for (int row : {0, 2, 4}) {
            const QRect rect = list->visualItemRect(list->topLevelItem(row));
            // Row 0 is clicked plainly to make it the only selection, rows 2 and 4 with Control to
            // add to it, giving three selected rows; delete then leaves /t1 and /t3.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, row ? Qt::ControlModifier : Qt::NoModifier,
                              rect.center());
        }
        QCOMPARE(list->selectedItems().size(), 3);
        QTest::mouseClick(Find<QPushButton>(&dialog, "deleteTgaButton"), Qt::LeftButton);
        QCOMPARE(Rows(list), QStringList({"/t1", "/t3"}));

        // Typed last: every successful browse puts the stored fields back.
        key->clear();
        // keyClicks sends real key events, so the edit's text changes the way typing would change
        // it.
        QTest::keyClicks(key, "/typed/key");
        // OK hands the fields to the targets and writes the settings file before closing.
        QTest::mouseClick(Find<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // Every successful browse took one prompt: MBY once, then TGA for each of the four adds.
        QCOMPARE(dialog.prompts, std::vector<std::string>({"MBY 폴더 선택!", "TGA 폴더 선택!", "TGA 폴더 선택!",
                                                           "TGA 폴더 선택!", "TGA 폴더 선택!"}));
        QCOMPARE(Q(model), QString("/새 모델"));
        QCOMPARE(Q(motion), QString("/typed/key"));
        QCOMPARE(textures, std::vector<std::string>({"/t1", "/t3"}));

        // The file holds what was shown...
        const QString file = QString::fromUtf8(TempConfig::Read(config->File()).c_str());
        // The file holds lines of the form "NAME" = sz:"value"; QVERIFY2 prints the whole file if
        // the model line is missing.
        QVERIFY2(file.contains("\"MBY\" = sz:\"/새 모델\""), qPrintable(file));
        QVERIFY(file.contains("\"KEY\" = sz:\"/typed/key\""));
        QVERIFY(file.contains("\"TGA0\" = sz:\"/t1\""));
        QVERIFY(file.contains("\"TGA1\" = sz:\"/t3\""));
        // Five rows existed before the delete, so no TGA2 shows the file was written from the list
        // after deleting.
        QVERIFY(!file.contains("\"TGA2\""));

        // ...and a program started afresh loads it, into the bridge and into the reopened dialog.
        SetRegistryFile(config->File());
        std::string freshModel, freshMotion;
        std::vector<std::string> freshTextures;
        // A null field set loads into the targets only, as at program start.
        LoadFolderSettings({&freshModel, &freshMotion, &freshTextures}, nullptr);
        QCOMPARE(Q(freshModel), QString("/새 모델"));
        QCOMPARE(Q(freshMotion), QString("/typed/key"));
        QCOMPARE(freshTextures, std::vector<std::string>({"/t1", "/t3"}));
        // The reopened dialog loads from the file once more into targets that already hold the
        // folders.
        ScriptedConfigDlg reopened({&freshModel, &freshMotion, &freshTextures});
        reopened.show();
        QCOMPARE(Find<QLineEdit>(&reopened, "mbyPathEdit")->text(), QString("/새 모델"));
        QCOMPARE(Rows(Find<QTreeWidget>(&reopened, "tgaFolderList")), QStringList({"/t1", "/t3"}));
        QCOMPARE(freshTextures, std::vector<std::string>({"/t1", "/t3"}));  // loaded twice, listed once
    }

    void cancelledBrowsesAndCancelChangeNothing() {
        StoreSettings({{"MBY", "/m"}, {"KEY", "/k"}});
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        auto* key = Find<QLineEdit>(&dialog, "keyPathEdit");
        // Two empty answers: both browses are cancelled, so neither the edit nor the list changes,
        // yet both prompts are recorded.
        dialog.answers = {"", ""};
        QTest::mouseClick(Find<QPushButton>(&dialog, "browseKeyButton"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(&dialog, "addTgaButton"), Qt::LeftButton);
        QCOMPARE(key->text(), QString("/k"));
        QCOMPARE(Find<QTreeWidget>(&dialog, "tgaFolderList")->topLevelItemCount(), 0);
        QCOMPARE(dialog.prompts, std::vector<std::string>({"Key 폴더 선택!", "TGA 폴더 선택!"}));

        // Typing survives a browse that succeeds elsewhere; cancelling drops both.
        QTest::keyClicks(key, "/typed");
        // Typing went in after the stored "/k", so the key edit reads "/k/typed" and must stay so
        // while the model browse succeeds.
        dialog.answers = {"/chosen"};
        QTest::mouseClick(Find<QPushButton>(&dialog, "browseMbyButton"), Qt::LeftButton);
        QCOMPARE(Find<QLineEdit>(&dialog, "mbyPathEdit")->text(), QString("/chosen"));
        QCOMPARE(key->text(), QString("/k/typed"));

        // Snapshot of the file, so the cancel can be shown to leave its bytes untouched.
        const std::string before = TempConfig::Read(config->File());
        QTest::mouseClick(Find<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(TempConfig::Read(config->File()), before);
        // The dialog's load on opening set the target; the browsed "/chosen" never reaches it
        // because the dialog was cancelled.
        QCOMPARE(Q(model), QString("/m"));  // from the dialog's load only
    }

    // Whatever was typed into an edit stays there when a browse or an add
    // succeeds elsewhere, and is what the dialog then stores.
    void typingIsKeptWhenABrowseSucceedsElsewhere_data() {
        // button is the one clicked; mby, key and rows are what the edits and the texture list
        // must show afterwards.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("mby");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("rows");
        // Only the field whose button is clicked takes "/chosen"; each other edit keeps "/typed"
        // after its stored folder.
        QTest::newRow("model folder browsed") << "browseMbyButton" << "/chosen" << "/k/typed" << QStringList{};
        QTest::newRow("motion folder browsed") << "browseKeyButton" << "/m/typed" << "/chosen" << QStringList{};
        QTest::newRow("texture folder added") << "addTgaButton" << "/m/typed" << "/k/typed" << QStringList{"/chosen"};
    }
    void typingIsKeptWhenABrowseSucceedsElsewhere() {
        QFETCH(QString, button);
        QFETCH(QString, mby);
        QFETCH(QString, key);
        QFETCH(QStringList, rows);
        StoreSettings({{"MBY", "/m"}, {"KEY", "/k"}});
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        auto* mbyEdit = Find<QLineEdit>(&dialog, "mbyPathEdit");
        auto* keyEdit = Find<QLineEdit>(&dialog, "keyPathEdit");
        QTest::keyClicks(mbyEdit, "/typed");
        QTest::keyClicks(keyEdit, "/typed");
        dialog.answers = {"/chosen"};
        // qPrintable's pointer is only valid inside this full expression, which is as long as Find
        // needs it.
        QTest::mouseClick(Find<QPushButton>(&dialog, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(mbyEdit->text(), mby);
        QCOMPARE(keyEdit->text(), key);
        QCOMPARE(Rows(Find<QTreeWidget>(&dialog, "tgaFolderList")), rows);
        QTest::mouseClick(Find<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
        // After OK the targets hold exactly what the edits showed.
        QCOMPARE(Q(model), mby);
        QCOMPARE(Q(motion), key);
    }

    // A folder the settings could not load back (its bytes and a zero must
    // fit 2048) is refused with a message: the dialog stays open, nothing is
    // stored, and the field in question has the focus. One byte less is
    // stored and loads again, with the values after it.
    void aFolderTooLongToLoadAgainIsRefused_data() {
        // field names the widget that gets the folder; refused says whether OK must reject it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("refused");
        // One slash and 2046 letters: 2047 bytes, plus the zero makes 2048, which fits; bytes2048
        // needs 2049 with its zero.
        const QString bytes2047 = "/" + QString(2046, 'a');
        const QString bytes2048 = "/" + QString(2047, 'a');
        // 682 three-byte letters and a slash: 2047 bytes in 683 characters.
        const QString korean2047 = "/" + QString(682, QChar(0xD55C));
        QTest::newRow("model folder of 2048 bytes") << "mbyPathEdit" << bytes2048 << true;
        QTest::newRow("motion folder of 2048 bytes") << "keyPathEdit" << bytes2048 << true;
        QTest::newRow("texture folder of 2048 bytes") << "tgaFolderList" << bytes2048 << true;
        // Adding U+AE00, three bytes in UTF-8, gives 2050 bytes in only 684 characters, so the
        // limit is counted in bytes, not letters.
        QTest::newRow("Korean model folder of 2050 bytes") << "mbyPathEdit" << korean2047 + QChar(0xAE00) << true;
        QTest::newRow("model folder of 2047 bytes") << "mbyPathEdit" << bytes2047 << false;
        QTest::newRow("Korean model folder of 2047 bytes") << "mbyPathEdit" << korean2047 << false;
        QTest::newRow("texture folder of 2047 bytes") << "tgaFolderList" << bytes2047 << false;
    }
    void aFolderTooLongToLoadAgainIsRefused() {
        QFETCH(QString, field);
        QFETCH(QString, folder);
        QFETCH(bool, refused);
        StoreSettings({{"MBY", "/m"}, {"KEY", "/k"}});
        RecordedBoxes boxes;
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        // Texture rows are added through the browse, the long one first and "/after" second, so
        // the allowed case also shows that values after the long one load.
        if (field == "tgaFolderList") {
            dialog.answers = {folder.toStdString(), "/after"};
            QTest::mouseClick(Find<QPushButton>(&dialog, "addTgaButton"), Qt::LeftButton);
            QTest::mouseClick(Find<QPushButton>(&dialog, "addTgaButton"), Qt::LeftButton);
        } else {
            // setText puts the whole folder in at once instead of typing over 2000 key events.
            Find<QLineEdit>(&dialog, qPrintable(field))->setText(folder);
        }
        const std::string before = TempConfig::Read(config->File());
        QTest::mouseClick(Find<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
        if (refused) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(boxes.texts.size(), std::size_t(1));
            const QString box = QString::fromStdString(boxes.texts[0]);
            // The message must give the folder's UTF-8 byte count, for example 2048 or 2050.
            QVERIFY2(box.contains(QString::number(folder.toUtf8().size())), qPrintable(box));
            QCOMPARE(TempConfig::Read(config->File()), before);
            // The focus goes to the widget whose object name is field, the texture list included.
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>(field));
            return;
        }
        QVERIFY(!dialog.isVisible());
        QVERIFY(boxes.texts.empty());
        // Reload from the file as a restarted program would.
        SetRegistryFile(config->File());
        std::string storedModel, storedMotion;
        std::vector<std::string> storedTextures;
        LoadFolderSettings({&storedModel, &storedMotion, &storedTextures}, nullptr);
        if (field == "mbyPathEdit") QCOMPARE(Q(storedModel), folder);
        // KEY was never touched, so it stays "/k" whichever field was tested.
        QCOMPARE(Q(storedMotion), QString("/k"));
        if (field == "tgaFolderList")
            QCOMPARE(storedTextures, std::vector<std::string>({folder.toStdString(), "/after"}));
    }

    // A settings file that cannot be written: OK says why and keeps the
    // dialog open with what was entered; once the cause is gone, OK saves.
    void aSaveThatFailsKeepsTheDialogOpenAndSaysWhy() {
        // A plain file is put where the registry file's folder would have to be, so making that
        // folder fails with ENOTDIR.
        const std::string blocker = config->Root() + "/blocker";
        TempConfig::Write(blocker, "a file where the settings folder belongs");
        SetRegistryFile(blocker + "/registry");
        // Created before the dialog so the failure message lands here instead of on the screen.
        RecordedBoxes boxes;
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        QTest::keyClicks(Find<QLineEdit>(&dialog, "mbyPathEdit"), "/kept");
        dialog.answers = {"/t0"};
        QTest::mouseClick(Find<QPushButton>(&dialog, "addTgaButton"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        // The message names the path and gives the system's reason text.
        QVERIFY2(boxes.texts[0].find("blocker") != std::string::npos, boxes.texts[0].c_str());
        QVERIFY2(boxes.texts[0].find("Not a directory") != std::string::npos, boxes.texts[0].c_str());
        QCOMPARE(Find<QLineEdit>(&dialog, "mbyPathEdit")->text(), QString("/kept"));
        QCOMPARE(Rows(Find<QTreeWidget>(&dialog, "tgaFolderList")), QStringList({"/t0"}));

        // With the file gone the folder can be created, and the same dialog saves on the next OK.
        QVERIFY(std::remove(blocker.c_str()) == 0);
        QTest::mouseClick(Find<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // Still one box: the second OK raised none.
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        SetRegistryFile(blocker + "/registry");
        std::string storedModel;
        std::vector<std::string> storedTextures;
        // The motion target is null here; only the model and the textures are checked.
        LoadFolderSettings({&storedModel, nullptr, &storedTextures}, nullptr);
        QCOMPARE(Q(storedModel), QString("/kept"));
        QCOMPARE(storedTextures, std::vector<std::string>({"/t0"}));
    }

    // No StoreSettings: the fresh folder has no settings key, as on a first run.
    void aFirstRunShowsEmptyFieldsAndConfirmingStoresThem() {
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        QVERIFY(Find<QLineEdit>(&dialog, "mbyPathEdit")->text().isEmpty());
        QCOMPARE(Find<QTreeWidget>(&dialog, "tgaFolderList")->topLevelItemCount(), 0);
        QTest::keyClicks(Find<QLineEdit>(&dialog, "mbyPathEdit"), "/first");
        // Return triggers the default button, which the layout test checks is OK.
        QTest::keyClick(&dialog, Qt::Key_Return);  // the default button
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Q(model), QString("/first"));
        SetRegistryFile(config->File());
        std::string storedModel;
        LoadFolderSettings({&storedModel, nullptr, nullptr}, nullptr);
        QCOMPARE(Q(storedModel), QString("/first"));
    }

    void loadingWithoutAWindowFillsTheFieldsAndTheBridge() {
        StoreSettings({{"MBY", "/m"}, {"KEY", "/k"}, {"TGA0", "/t0"}});
        CConfigDlg dialog(Engine());
        // A CConfigDlg that is never shown loads into its path members and straight into the
        // textures target.
        dialog.LoadSettings();
        QCOMPARE(Q(dialog.m_mbyPath), QString("/m"));
        QCOMPARE(Q(dialog.m_keyPath), QString("/k"));
        QCOMPARE(textures, std::vector<std::string>({"/t0"}));
        // No tree widget exists yet, so the controls are built when the dialog is shown, not by
        // the constructor.
        QVERIFY(!dialog.findChild<QTreeWidget*>());  // no controls until shown
    }

    void theDialogIsLaidOutAsDesigned() {
        ScriptedConfigDlg dialog(Engine());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("환경설정"));
        QCOMPARE(dialog.font().pointSize(), 9);
        QCOMPARE(dialog.font().families().value(0), QString("Gulim"));
        QCOMPARE(dialog.font().families().value(1), QString("NanumGothic"));
        QStringList labels;
        for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
        // Sorted because findChildren gives no order the test can rely on.
        labels.sort();
        QCOMPARE(labels, QStringList({" TGA 경로", "KEY 경로 :", "MBY 경로 :"}));

        auto* ok = Find<QPushButton>(&dialog, "okButton");
        auto* cancel = Find<QPushButton>(&dialog, "cancelButton");
        // U+3000, the ideographic space, separates the two syllables on each button.
        QCOMPARE(ok->text(), QString::fromUtf8("설\u3000정"));
        QCOMPARE(cancel->text(), QString::fromUtf8("취\u3000소"));
        QVERIFY(ok->isDefault());
        QVERIFY(!cancel->isDefault());

        auto* list = Find<QTreeWidget>(&dialog, "tgaFolderList");
        QVERIFY(list->isHeaderHidden());
        QCOMPARE(list->columnCount(), 1);
        QCOMPARE(list->headerItem()->text(0), QString("Path"));
        // ExtendedSelection is what lets the Control-click in the first test add rows to the
        // selection.
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);

        const char* buttons[] = {"browseMbyButton", "browseKeyButton", "addTgaButton", "deleteTgaButton"};
        const QRect inside(QPoint(0, 0), dialog.size());
        for (const char* name : buttons) {
            auto* button = Find<CImageButton>(&dialog, name);
            // Each image button has an icon, no text, a name for accessibility tools, and lies
            // within the dialog's size.
            QVERIFY2(!button->icon().isNull(), name);
            QVERIFY2(button->text().isEmpty(), name);
            QVERIFY2(!button->accessibleName().isEmpty(), name);
            QVERIFY2(inside.contains(button->geometry()), name);
        }
        // The two icons are compared as 16-pixel images, so add and delete must not share one
        // picture.
        QVERIFY(Find<CImageButton>(&dialog, "deleteTgaButton")->icon().pixmap(16).toImage() !=
                Find<CImageButton>(&dialog, "addTgaButton")->icon().pixmap(16).toImage());

        // Controls in one row line up and nothing but the title bar's two
        // buttons overlaps anything.
        QWidget* row1[] = {Find<QLineEdit>(&dialog, "mbyPathEdit"), Find<QPushButton>(&dialog, "browseMbyButton")};
        // The edit ends left of its browse button and their centres differ by at most 3 pixels
        // vertically.
        QVERIFY(row1[0]->geometry().right() < row1[1]->geometry().left());
        QVERIFY(qAbs(row1[0]->geometry().center().y() - row1[1]->geometry().center().y()) <= 3);
        QWidget* stacked[] = {Find<QLineEdit>(&dialog, "mbyPathEdit"), Find<QLineEdit>(&dialog, "keyPathEdit"),
                              list, ok};
        // Three comparisons for the four widgets: each one ends above the top of the next.
        for (int i = 0; i + 1 < 4; ++i) QVERIFY(stacked[i]->geometry().bottom() < stacked[i + 1]->geometry().top());
        QVERIFY(ok->geometry().right() < cancel->geometry().left());
        QVERIFY(inside.contains(cancel->geometry()));
        QVERIFY(dialog.width() > 300 && dialog.width() < 520);
        QVERIFY(dialog.height() > 340 && dialog.height() < 620);
    }

    // The folder picker, through the real file dialog.
    void thePickerAtItsDefaultsShowsOpenAndNoStatusLine() {
        CDirDialog picker;
        QString label, title;
        // Starts at the opposite of the expected value, so a check that never ran makes the test
        // fail.
        bool hasStatus = true;
        WhenModalOpens([&](QFileDialog* dialog) {
            label = dialog->labelText(QFileDialog::LookIn);
            title = dialog->windowTitle();
            hasStatus = dialog->findChild<QLabel*>("browseStatus") != nullptr;
            dialog->reject();
        });
        // A sentinel: a rejected browse must leave m_path as it was.
        picker.m_path = "unchanged";
        QVERIFY(!picker.DoBrowse(nullptr));
        QCOMPARE(label, QString("Open"));
        QCOMPARE(title, QString("Open"));
        QVERIFY(!hasStatus);
        QCOMPARE(Q(picker.m_path), QString("unchanged"));
    }

    void anInitialFolderIsSelectedWithoutItsTrailingSeparator_data() {
        QTest::addColumn<QString>("separator");
        QTest::newRow("slash") << "/";
        QTest::newRow("backslash") << "\\";
    }
    void anInitialFolderIsSelectedWithoutItsTrailingSeparator() {
        QFETCH(QString, separator);
        QTemporaryDir folders;
        QVERIFY(QDir(folders.path()).mkdir("start"));
        const QString start = folders.path() + "/start";
        CDirDialog picker;
        // The initial folder carries a trailing separator, which the picker strips before opening,
        // as the check of m_initialFolder below shows.
        picker.m_initialFolder = (start + separator).toStdString();
        picker.m_windowTitle = "Pick one";
        picker.m_prompt = "TGA 폴더 선택!";
        QString shown, title, label;
        WhenModalOpens([&](QFileDialog* dialog) {
            shown = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            label = dialog->labelText(QFileDialog::LookIn);
            // Accepting takes the folder currently shown as the choice.
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(picker.DoBrowse(nullptr));
        QCOMPARE(Q(picker.m_initialFolder), start);
        QCOMPARE(shown, start);
        QCOMPARE(title, QString("Pick one"));
        QCOMPARE(label, QString("TGA 폴더 선택!"));
        QCOMPARE(Q(picker.m_path), start);
    }

    void theStatusLineAndOkFollowTheSelection() {
        QTemporaryDir folders;
        QDir(folders.path()).mkdir("bad");
        QDir(folders.path()).mkdir("good");
        PickyDirDialog picker;
        // With m_showStatus the dialog has a label named browseStatus that shows the picker's
        // status text.
        picker.m_showStatus = true;
        picker.m_initialFolder = (folders.path() + "/bad").toStdString();
        QString statusAtBad, statusAtGood;
        // Each flag starts opposite to what the test expects, so a check that never ran fails.
        bool okAtBad = true, okAtGood = false, stayedOpen = false;
        WhenModalOpens([&](QFileDialog* dialog) {
            // Lets the dialog handle the initial selection before the status label and OK are
            // read.
            QApplication::processEvents();
            auto* status = dialog->findChild<QLabel*>("browseStatus");
            statusAtBad = status->text();
            okAtBad = AcceptButton(dialog)->isEnabled();
            static_cast<QDialog*>(dialog)->accept();  // refused while the folder is not valid
            stayedOpen = dialog->isVisible();
            // Moving to the good folder must update the status line and enable OK again.
            dialog->setDirectory(folders.path() + "/good");
            QApplication::processEvents();
            statusAtGood = status->text();
            okAtGood = AcceptButton(dialog)->isEnabled();
            QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
            // Rejecting keeps a refused click from leaving DoBrowse waiting forever.
            if (dialog->isVisible()) dialog->reject();  // the click was refused: end the test, not hang
        });
        QVERIFY(picker.DoBrowse(nullptr));
        QCOMPARE(statusAtBad, "no: " + folders.path() + "/bad");
        QVERIFY(!okAtBad);
        QVERIFY(stayedOpen);
        QCOMPARE(statusAtGood, "ok: " + folders.path() + "/good");
        QVERIFY(okAtGood);
        QCOMPARE(Q(picker.m_path), folders.path() + "/good");
    }

    void theBrowserDoesNotLeaveItsRootFolder() {
        QTemporaryDir folders;
        QDir(folders.path()).mkpath("root/inner");
        const QString root = folders.path() + "/root";
        CDirDialog picker;
        picker.m_rootFolder = root.toStdString();
        QString atStart, afterGoingUp;
        WhenModalOpens([&](QFileDialog* dialog) {
            atStart = dialog->directory().absolutePath();
            // toParentButton is the object name of the file dialog's own up-one-level button.
            QTest::mouseClick(dialog->findChild<QAbstractButton*>("toParentButton"), Qt::LeftButton);
            QApplication::processEvents();
            afterGoingUp = dialog->directory().absolutePath();
            QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
            if (dialog->isVisible()) dialog->reject();
        });
        QVERIFY(picker.DoBrowse(nullptr));
        QCOMPARE(atStart, root);
        // Going up from the root leaves the dialog at the root.
        QCOMPARE(afterGoingUp, root);
        QCOMPARE(Q(picker.m_path), root);
    }

    void aRootFolderThatIsNotAFolderEndsTheBrowse() {
        CDirDialog picker;
        picker.m_rootFolder = "/no/such/folder";
        // No WhenModalOpens is set, so DoBrowse must return without a dialog waiting for input.
        QVERIFY(!picker.DoBrowse(nullptr));
    }

    void theDialogBrowsesWithTheRealFolderPicker() {
        QTemporaryDir folders;
        QDir(folders.path()).mkdir("models");
        CConfigDlg dialog(Engine());
        dialog.show();
        QString label;
        // The unscripted dialog browses with a real file dialog, whose Look-in label carries the
        // prompt.
        WhenModalOpens([&](QFileDialog* picker) {
            label = picker->labelText(QFileDialog::LookIn);
            picker->setDirectory(folders.path() + "/models");
            QTest::mouseClick(AcceptButton(picker), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(&dialog, "browseMbyButton"), Qt::LeftButton);
        QCOMPARE(label, QString("MBY 폴더 선택!"));
        QCOMPARE(Find<QLineEdit>(&dialog, "mbyPathEdit")->text(), folders.path() + "/models");
    }
};

int main(int argc, char** argv) {
    // Set before anything reads the registry: no test may touch the user's
    // settings. The file dialog keeps its own state through QSettings, which
    // writes when the application ends: into this folder, before it goes.
    TempConfig guard;
    // Both the INI and the native user-scope settings go to the temporary root, for the file
    // dialog's saved state.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(guard.Root()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(guard.Root()));
    int result;
    {
        // The inner block destroys the application before guard, whose destructor then deletes the
        // folder the settings went to.
        QApplication app(argc, argv);
        ConfigDlgTest test;
        // qExec's result is nonzero when any test failed, and becomes the exit code.
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "ConfigDlgTest.moc"
