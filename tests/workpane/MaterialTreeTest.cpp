// The material tree as the user edits it: its rows after a load, switch
// clicks and double-clicks, the redraws edits ask for, the shininess
// dialog, the blend menus with their check marks, the colour popup, textures
// replaced and given, and the mesh list's colours (swatch clicks and the
// selection). Clicks land on the style's own icon and text rectangles.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PaneFixture.h"
#include "controls/ColourPopup.h"
#include "editor/ColourRecord.h"
#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/ListCtrlEx.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/ShininessDlg.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"
#include "res/CommandIds.h"
#include "tests/support/Swatch.h"

namespace {

// Children of a material row, and of its texture row.
enum { AMBIENT, DIFFUSE, SPECULAR, SHININESS, TEXTURE };
// ALPHA, CHROME and BLEND are children 0 to 2 of the texture row. FactorRow then takes BLEND's
// child 0 for the source factor and child 1 for the destination factor.
enum { ALPHA, CHROME, BLEND };

// Counts the recorded calls with the given name. A glClear count is used below as the number of
// frames drawn.
int Count(const std::vector<gl::GLCall>& calls, const char* name) {
    int count = 0;
    for (const gl::GLCall& call : calls) count += call.name == name;
    return count;
}

// A message box that records its text and closes with OK.
platform::MessageBoxSink Collect(std::vector<std::string>* boxes) {
    // Every box ends with platform::IDOK, so the code waiting on the answer carries on as it would
    // after OK. The caption and flags are ignored.
    return [boxes](const std::string& text, const std::string&, unsigned) {
        boxes->push_back(text);
        return platform::IDOK;
    };
}

// The swatches of the sample's six materials (ambient, diffuse, specular),
// worked by hand from its colours: each component times 255, truncated.
// Ambient is a quarter of diffuse; specular is 0.1 everywhere.
const QRgb kSampleSwatches[6][3] = {
    {qRgb(59, 47, 37), qRgb(237, 188, 150), qRgb(25, 25, 25)},   // face: 0.93 0.74 0.59
    {qRgb(59, 47, 37), qRgb(237, 188, 150), qRgb(25, 25, 25)},   // skin: the same
    {qRgb(47, 10, 11), qRgb(191, 40, 45), qRgb(25, 25, 25)},     // shirt: 0.75 0.16 0.18
    {qRgb(12, 18, 29), qRgb(51, 73, 119), qRgb(25, 25, 25)},     // trousers: 0.20 0.29 0.47
    {qRgb(19, 12, 7), qRgb(76, 51, 30), qRgb(25, 25, 25)},       // boots: 0.30 0.20 0.12
    {qRgb(49, 51, 53), qRgb(198, 204, 214), qRgb(25, 25, 25)},   // buckle: 0.78 0.80 0.84
};

// The assorted fixture's three materials: "skin" with ambient 0.1 0.2 0.3, an
// empty record, and "plain"; diffuse 0.8 and specular 0 unless given.
const QRgb kAssortedSwatches[3][3] = {
    {qRgb(25, 51, 76), qRgb(204, 204, 204), qRgb(0, 0, 0)},
    {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {qRgb(51, 51, 51), qRgb(204, 204, 204), qRgb(0, 0, 0)},
};

// Three materials: "a" and "b" share the texture "shared", "c" has none.
// One triangle of "a" faces the camera.
writers::ModelSpec SharedTexture() {
    // The triangle fixture's single group is given to "a". "a" and "b" name the same texture,
    // "shared", and "c" names none.
    writers::ModelSpec layout = fixtures::Triangle();
    layout.materials = {fixtures::Material("a", "shared"), fixtures::Material("b", "shared"), fixtures::Material("c")};
    layout.meshes[0].groups[0].material = "a";
    return layout;
}

// The tests run with tab index 2 current and the tree taken from GetMaterialTree. Every hook that
// could open a dialog, a menu or a file chooser fails the test until the test installs its own.
class MaterialTree : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        m_tree = m_pane->GetMaterialTree();
        m_pane->GetTab()->setCurrentIndex(2);
        // Until a test expects one, no dialog, menu or file chooser may open.
        m_pane->SetShininessStep([](CShininessDlg&) {
            ADD_FAILURE() << "the shininess dialog opened";
            return 0;
        });
        m_pane->SetTextureFileChooser([](QWidget*, const QString&) {
            ADD_FAILURE() << "the texture dialog opened";
            return QString();
        });
        m_tree->SetMenuStep([](QMenu& menu, const QPoint&) {
            ADD_FAILURE() << "menu " << menu.title().toStdString() << " opened";
            return 0;
        });
    }
    void TearDown() override {
        // Recording is switched off here too. A test that stops at a failed ASSERT before its own
        // RecordGLCalls(nullptr) would otherwise leave the recorder pointing at a local vector
        // that no longer exists.
        gl::RecordGLCalls(nullptr);
        PaneTest::TearDown();
    }

    // Expanding every row makes all children visible, so their icon and text rectangles can be
    // found.
    void Expand() { m_tree->expandAll(); }
    // Materials are top-level rows in the order of the material list, so a material's index in
    // that list is its row number.
    QTreeWidgetItem* MaterialRow(int material) const { return m_tree->topLevelItem(material); }
    QTreeWidgetItem* Row(int material, int child) const { return MaterialRow(material)->child(child); }
    QTreeWidgetItem* SwitchRow(int material, int which) const { return Row(material, TEXTURE)->child(which); }
    QTreeWidgetItem* FactorRow(int material, bool source) const {
        return SwitchRow(material, BLEND)->child(source ? 0 : 1);
    }

    QPoint IconAt(QTreeWidgetItem* item) {
        // Scrolling first brings the row into the viewport, so the rectangle is in viewport
        // coordinates and a click at its centre lands on the row. An empty rectangle fails the
        // test.
        m_tree->scrollToItem(item);
        const QRect icon = IconRect(m_tree, item);
        EXPECT_FALSE(icon.isEmpty()) << item->text(0).toStdString() << " has no icon";
        return icon.center();
    }
    QPoint TextAt(QTreeWidgetItem* item) {
        // Works like IconAt, but for the style's text rectangle.
        m_tree->scrollToItem(item);
        const QRect text = TextRect(m_tree, item);
        EXPECT_FALSE(text.isEmpty()) << item->text(0).toStdString() << " has no text";
        return text.center();
    }
    // Left clicks go to the viewport, which receives the tree's mouse events.
    void LeftClick(const QPoint& pos) { QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier, pos); }
    // Right clicks call the pane's handler with the point directly instead of sending a mouse
    // event. A later test checks the context-menu event route separately.
    void RightClick(const QPoint& pos) { m_pane->OnRClickMaterialTree(pos); }

    // Chooses the blend command with menu step; returns what the menu showed
    // checked (0 for nothing).
    int ChooseFactor(int material, bool source, int command) {
        // Starts at -1 so that a menu that never opened can be told apart from one with nothing
        // checked. The step first sets 0, then the command of the last checked action, and returns
        // the chosen command to the tree; 0 dismisses the menu.
        int checked = -1;
        m_tree->SetMenuStep([&](QMenu& menu, const QPoint&) {
            checked = 0;
            for (QAction* action : menu.actions())
                if (action->isChecked()) checked = action->data().toInt();
            return command;
        });
        // The right click lands on the factor row's icon, which opens the SRC or DST menu.
        RightClick(IconAt(FactorRow(material, source)));
        EXPECT_NE(checked, -1) << "no menu opened";
        return checked;
    }

    CMeaterialTreeCtrl* m_tree = nullptr;
};

// Which rows a material gets, in what order, with which images and data, is
// the bridge's (the editor suite checks every row it adds); here the tree
// makes real rows of them: nested where the bridge put them, with the icon,
// image and data it gave. The first material and "boots", the untextured
// fifth, show that for a material at the top and one further down.
TEST_F(MaterialTree, RowsAfterALoadFollowEachMaterial) {
    LoadSample();  // six materials; "boots" has no texture
    ASSERT_EQ(m_tree->topLevelItemCount(), Materials().Count());
    // Position 0 is the first material and position 4 is "boots", the untextured one.
    for (int position : {0, 4}) {
        CMaterial* material = Materials().At(position);
        SCOPED_TRACE(material->name);
        QTreeWidgetItem* top = MaterialRow(position);
        EXPECT_EQ(top->text(0).toStdString(), material->name);
        // ItemImage and ItemData read back the image index and data pointer stored on the row.
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(top), IMAGE_MATERIAL);
        ASSERT_EQ(top->childCount(), 5);
        const char* colourNames[] = {"Ambient", "Diffuse", "Specular"};
        float* colours[] = {material->ambient, material->diffuse, material->specular};
        for (int c = 0; c < 3; ++c) {
            QTreeWidgetItem* row = top->child(c);
            EXPECT_EQ(row->text(0), colourNames[c]);
            // Each colour row holds a CColourRecord that points at the material's own float array.
            // Its image is the record's swatch, at or after IMAGE_FIRST_SWATCH.
            auto* record = static_cast<CColourRecord*>(CMeaterialTreeCtrl::ItemData(row));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->colour, colours[c]);
            EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(row), record->imageIndex);
            EXPECT_GE(record->imageIndex, IMAGE_FIRST_SWATCH);
            // Each swatch component is the colour times 255, truncated. For face's diffuse red,
            // 0.93 × 255 = 237.15 gives 237; its ambient, a quarter of that, is 0.2325 × 255 =
            // 59.29, giving 59.
            EXPECT_EQ(IconPixel(row->icon(0)), kSampleSwatches[position][c]) << colourNames[c];
        }
        // The shininess is shown as the float with six decimals; the sample's value is 16.
        EXPECT_EQ(top->child(SHININESS)->text(0), "Shininess (16.000000)");
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(top->child(SHININESS)), IMAGE_SHININESS);
        EXPECT_EQ(CMeaterialTreeCtrl::ItemData(top->child(SHININESS)), &material->shininess);
        QTreeWidgetItem* texture = top->child(TEXTURE);
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(texture), IMAGE_TEXTURE);
        // The texture row's data is the material's texture pointer, which is nullptr for boots,
        // whose row text is then empty.
        EXPECT_EQ(CMeaterialTreeCtrl::ItemData(texture), material->texture);
        EXPECT_EQ(texture->text(0).toStdString(), material->texture ? material->texture->name : "");
        ASSERT_EQ(texture->childCount(), 3);
        const char* switchNames[] = {"Alpha", "Chrome mapping", "Blend Func"};
        unsigned char* flags[] = {&material->alphaTest, &material->chrome, &material->blend};
        // Each switch row points at its flag byte, and all switches start off after a load.
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(texture->child(s)->text(0), switchNames[s]);
            EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(texture->child(s)), IMAGE_SWITCH_OFF);
            EXPECT_EQ(CMeaterialTreeCtrl::ItemData(texture->child(s)), flags[s]);
        }
        QTreeWidgetItem* blend = texture->child(BLEND);
        ASSERT_EQ(blend->childCount(), 2);
        // Both factors start as GL_ZERO, which the menu table below lists as value 0.
        EXPECT_EQ(blend->child(0)->text(0), "GL_ZERO");
        EXPECT_EQ(blend->child(1)->text(0), "GL_ZERO");
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(blend->child(0)), IMAGE_BLEND_SRC);
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(blend->child(1)), IMAGE_BLEND_DST);
        EXPECT_EQ(CMeaterialTreeCtrl::ItemData(blend->child(0)), &material->blendSrc);
        EXPECT_EQ(CMeaterialTreeCtrl::ItemData(blend->child(1)), &material->blendDst);
    }
    EXPECT_EQ(Materials().At(4)->texture, nullptr);
    EXPECT_EQ(Row(4, TEXTURE)->text(0), "");
}

TEST_F(MaterialTree, SwatchesStayRightAfterSeveralLoads) {
    // The loads run sample, assorted, then sample. After each load, every swatch is checked both
    // on the row icon and in the pane's image list at the record's index.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        if (load == 1)
            LoadFixture(fixtures::Assorted());
        else
            LoadSample();
        Expand();
        for (int m = 0; m < m_tree->topLevelItemCount(); ++m)
            for (int c = AMBIENT; c <= SPECULAR; ++c) {
                auto* record = static_cast<CColourRecord*>(CMeaterialTreeCtrl::ItemData(Row(m, c)));
                const QRgb expected = load == 1 ? kAssortedSwatches[m][c] : kSampleSwatches[m][c];
                EXPECT_EQ(IconPixel(Row(m, c)->icon(0)), expected);
                EXPECT_EQ(IconPixel(m_pane->ImageList()[record->imageIndex]), expected);
            }
    }
    // A colour chosen now replaces the swatch of this load's row, not an
    // older one of the same place.
    // The sample's swatches (three a material), the fixture's 9, then the
    // sample's again.
    const int image = CMeaterialTreeCtrl::ItemImage(Row(2, DIFFUSE));
    // Swatch images are appended per load and never reused. The third load's shirt diffuse sits at
    // IMAGE_FIRST_SWATCH + 18 + 9 + 7, so subtracting 3 × 6 and 9 gives IMAGE_FIRST_SWATCH + 7.
    // That is the first load's image for the same row: material 2 × 3 + DIFFUSE 1.
    const int firstLoads = image - 3 * Materials().Count() - 9;
    EXPECT_EQ(firstLoads, IMAGE_FIRST_SWATCH + 2 * 3 + DIFFUSE);
    const QRgb old = IconPixel(m_pane->ImageList()[firstLoads]);
    // The popup is opened for the row and the choice is reported straight to the tree, with no
    // keys pressed. MakeColourRef(0, 0, 255) shows as pure blue.
    m_tree->OpenColourPopup(Row(2, DIFFUSE), 5, 5);
    m_tree->OnColourChosen(MakeColourRef(0, 0, 255));
    EXPECT_EQ(IconPixel(Row(2, DIFFUSE)->icon(0)), qRgb(0, 0, 255));
    EXPECT_EQ(IconPixel(m_pane->ImageList()[image]), qRgb(0, 0, 255));
    // The first load's image at the same place keeps its old pixel.
    EXPECT_EQ(IconPixel(m_pane->ImageList()[firstLoads]), old);
}

TEST_F(MaterialTree, ASwitchClickFlipsThatSwitchOnly) {
    LoadSample();
    Expand();
    // Material 2 is "shirt".
    CMaterial* shirt = Materials().At(2);
    unsigned char* flags[] = {&shirt->alphaTest, &shirt->chrome, &shirt->blend};
    for (int s = ALPHA; s <= BLEND; ++s) {
        SCOPED_TRACE(s);
        // On the icon, then on the text: on, then off again.
        for (bool onIcon : {true, false}) {
            QTreeWidgetItem* row = SwitchRow(2, s);
            LeftClick(onIcon ? IconAt(row) : TextAt(row));
            for (int other = ALPHA; other <= BLEND; ++other) {
                // Only the icon pass leaves a flag set, and only on the switch that was clicked;
                // the row image follows the flag.
                const bool on = other == s && onIcon;
                EXPECT_EQ(*flags[other], on ? 1 : 0) << "switch " << other;
                EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(SwitchRow(2, other)), on ? IMAGE_SWITCH_ON : IMAGE_SWITCH_OFF);
            }
            // Switches belong to one material, so no other material's flags change.
            for (CMaterial* material : Materials())
                if (material != shirt) {
                    EXPECT_EQ(material->alphaTest | material->chrome | material->blend, 0);
                }
        }
    }
    // Left of the icon and right of the text: no click on the row.
    QTreeWidgetItem* alpha = SwitchRow(2, ALPHA);
    // Points 14 pixels left of the icon centre and 20 pixels right of the text rectangle hit
    // neither target, so neither click flips Alpha.
    LeftClick(QPoint(IconAt(alpha).x() - 14, IconAt(alpha).y()));
    LeftClick(QPoint(TextRect(m_tree, alpha).right() + 20, TextAt(alpha).y()));
    EXPECT_EQ(shirt->alphaTest, 0);
}

TEST_F(MaterialTree, LeftClicksOnOtherRowsChangeNothing) {
    LoadSample();
    Expand();
    CMaterial* shirt = Materials().At(2);
    float colours[12];
    // The three colour arrays are copied side by side, four floats apart, so each can be compared
    // with memcmp after the clicks.
    std::memcpy(colours, shirt->ambient, sizeof shirt->ambient);
    std::memcpy(colours + 4, shirt->diffuse, sizeof shirt->diffuse);
    std::memcpy(colours + 8, shirt->specular, sizeof shirt->specular);
    const float shininess = shirt->shininess;
    // The icon and the text of every non-switch child are clicked, then the factor icons and the
    // material row's own text.
    for (int child : {AMBIENT, DIFFUSE, SPECULAR, SHININESS, TEXTURE}) {
        LeftClick(IconAt(Row(2, child)));
        LeftClick(TextAt(Row(2, child)));
    }
    for (bool source : {true, false}) LeftClick(IconAt(FactorRow(2, source)));
    LeftClick(TextAt(MaterialRow(2)));
    EXPECT_EQ(std::memcmp(colours, shirt->ambient, sizeof shirt->ambient), 0);
    EXPECT_EQ(std::memcmp(colours + 4, shirt->diffuse, sizeof shirt->diffuse), 0);
    EXPECT_EQ(std::memcmp(colours + 8, shirt->specular, sizeof shirt->specular), 0);
    EXPECT_EQ(shirt->shininess, shininess);
    // The factors stay 0 (GL_ZERO), since a left click on a factor row opens no menu.
    EXPECT_EQ(shirt->blendSrc, 0u);
    EXPECT_EQ(shirt->blendDst, 0u);
    EXPECT_EQ(shirt->alphaTest | shirt->chrome | shirt->blend, 0);
    // No popup has to exist, but if one does, it must be closed.
    EXPECT_FALSE(m_tree->ColourPopup() && m_tree->ColourPopup()->IsOpen());
}

// Every edit the view draws asks it to draw at once; a dismissed menu, a
// cancelled dialog and a click beside the switches ask nothing.
TEST_F(MaterialTree, EditsTheViewDrawsRequestARedrawAtOnce) {
    // shared.tga goes in the fixture's folder before the load. New.tga goes in another folder, so
    // the replacement comes from outside the model's folder.
    m_folder.Write("shared.tga", writers::WriteTga(fixtures::Image(16, 24)));
    TempFolder elsewhere;
    elsewhere.Write("New.tga", writers::WriteTga(fixtures::Image(32, 32)));
    LoadFixture(SharedTexture());
    Expand();
    // These helpers install the menu, shininess and chooser hooks used by the case that follows,
    // until the next case installs its own.
    auto menuChooses = [this](int command) { m_tree->SetMenuStep([command](QMenu&, const QPoint&) { return command; }); };
    auto shininessEnds = [this](const char* text, bool accept) {
        // The dialog step types the text, presses OK or Cancel, and returns the dialog's result to
        // the pane.
        m_pane->SetShininessStep([text, accept](CShininessDlg& dialog) {
            dialog.Edit()->setText(text);
            (accept ? dialog.OkButton() : dialog.CancelButton())->click();
            return dialog.result();
        });
    };
    auto textureIs = [this](const std::string& path) {
        m_pane->SetTextureFileChooser([path](QWidget*, const QString&) { return QString::fromStdString(path); });
    };
    const std::string newImage = elsewhere.Path() + "/New.tga";
    struct Case {
        const char* what;
        std::function<void()> edit;
        int redraws;
    };
    // The cases run in order on one model, so the checks at the end see their sum: Alpha and
    // Chrome on "a", and Blend Func on "b".
    const Case cases[] = {
        {"Alpha, clicked on its icon", [&] { LeftClick(IconAt(SwitchRow(0, ALPHA))); }, 1},
        {"Chrome mapping, clicked on its text", [&] { LeftClick(TextAt(SwitchRow(0, CHROME))); }, 1},
        {"Blend Func", [&] { LeftClick(IconAt(SwitchRow(1, BLEND))); }, 1},
        {"a SRC entry chosen",
         [&] {
             // As the menu table below lists, 32794 writes 771 to the source factor and 32803
             // writes 771 to the destination factor.
             menuChooses(32794);
             RightClick(IconAt(FactorRow(0, true)));
         },
         1},
        {"a DST entry chosen",
         [&] {
             menuChooses(32803);
             RightClick(TextAt(FactorRow(0, false)));
         },
         1},
        {"a blend menu dismissed",
         [&] {
             // A menu step that returns 0 stands for a dismissed menu.
             menuChooses(0);
             RightClick(IconAt(FactorRow(0, false)));
         },
         0},
        {"a shininess accepted",
         [&] {
             shininessEnds("64", true);
             RightClick(IconAt(Row(0, SHININESS)));
         },
         1},
        {"the shininess dialog cancelled",
         [&] {
             shininessEnds("5", false);
             RightClick(IconAt(Row(0, SHININESS)));
         },
         0},
        {"a texture replaced",
         [&] {
             // Replacing "a"'s texture renames the texture object that "a" and "b" share.
             textureIs(newImage);
             RightClick(IconAt(Row(0, TEXTURE)));
         },
         1},
        {"the texture dialog cancelled",
         [&] {
             // An empty path is a cancelled chooser.
             textureIs("");
             RightClick(IconAt(Row(1, TEXTURE)));
         },
         0},
        {"a texture given to the untextured material",
         [&] {
             // "c" had no texture, and New.tga gives it one.
             textureIs(newImage);
             RightClick(IconAt(Row(2, TEXTURE)));
         },
         1},
        {"left clicks on rows that are not switches",
         [&] {
             LeftClick(TextAt(MaterialRow(0)));
             for (int child : {AMBIENT, SHININESS, TEXTURE}) LeftClick(IconAt(Row(0, child)));
             for (bool source : {true, false}) LeftClick(IconAt(FactorRow(0, source)));
         },
         0},
    };
    for (const Case& c : cases) {
        const int before = m_view.Count();
        c.edit();
        // The change in the view's count is the number of redraws this one case asked for.
        EXPECT_EQ(m_view.Count() - before, c.redraws) << c.what;
    }
    // The edits reached the materials.
    CMaterial* a = Materials().At(0);
    EXPECT_EQ(a->alphaTest, 1);
    EXPECT_EQ(a->chrome, 1);
    EXPECT_EQ(Materials().At(1)->blend, 1);
    // Both factors are 771, from the two chosen entries. The shininess is the accepted 64, and the
    // texture is "New", the file name without its extension.
    EXPECT_EQ(a->blendSrc, 771u);
    EXPECT_EQ(a->blendDst, 771u);
    EXPECT_EQ(a->shininess, 64.0f);
    EXPECT_STREQ(a->texture->name, "New");
    ASSERT_NE(Materials().At(2)->texture, nullptr);
}

// One double-click is one click on the row: a switch flips once, and a
// parent row still opens or closes.
TEST_F(MaterialTree, ADoubleClickOnASwitchFlipsItOnce) {
    // The tree is not expanded here, because each case expands it first.
    LoadSample();
    CMaterial* shirt = Materials().At(2);
    struct Case {
        const char* what;
        int which;
        bool onIcon;
        unsigned char* flag;
    };
    // The two Blend Func cases act in turn on the same flag: the first turns it on and the second
    // turns it back off.
    const Case cases[] = {
        {"Alpha, on its icon", ALPHA, true, &shirt->alphaTest},
        {"Chrome mapping, on its text", CHROME, false, &shirt->chrome},
        {"Blend Func, a parent row, on its text", BLEND, false, &shirt->blend},
        {"Blend Func again, on its icon", BLEND, true, &shirt->blend},
    };
    for (const Case& c : cases) {
        // Expanding again in each case undoes the collapse that a double-click on Blend Func
        // causes, so the rows' rectangles can be found.
        Expand();
        QTreeWidgetItem* row = SwitchRow(2, c.which);
        const QPoint at = c.onIcon ? IconAt(row) : TextAt(row);
        const unsigned char before = *c.flag;
        const bool expanded = row->isExpanded();
        const int redraws = m_view.Count();
        DoubleClick(m_tree, at);
        // Each double-click gives exactly one flip and one redraw.
        EXPECT_EQ(int{*c.flag}, before ? 0 : 1) << c.what;
        EXPECT_EQ(CMeaterialTreeCtrl::ItemImage(row), *c.flag ? IMAGE_SWITCH_ON : IMAGE_SWITCH_OFF) << c.what;
        EXPECT_EQ(m_view.Count() - redraws, 1) << c.what;
        // Blend Func holds the two factor rows, so its expansion toggles. Alpha and Chrome have no
        // children and keep their state.
        EXPECT_EQ(row->isExpanded(), row->childCount() > 0 ? !expanded : expanded) << c.what;
    }
    // A single click afterwards is one flip again.
    LeftClick(IconAt(SwitchRow(2, ALPHA)));
    EXPECT_EQ(shirt->alphaTest, 0);
}

TEST_F(MaterialTree, ADoubleClickBesideTheSwitchesEditsNothing) {
    LoadSample();
    Expand();
    CMaterial* shirt = Materials().At(2);
    const float shininess = shirt->shininess;
    const float diffuse = shirt->diffuse[0];
    // A colour row, the shininess row, the texture row and a factor row are each double-clicked on
    // the icon and on the text.
    for (QTreeWidgetItem* row : {Row(2, DIFFUSE), Row(2, SHININESS), Row(2, TEXTURE), FactorRow(2, true)}) {
        DoubleClick(m_tree, IconAt(row));
        DoubleClick(m_tree, TextAt(row));
    }
    EXPECT_EQ(shirt->shininess, shininess);
    EXPECT_EQ(shirt->diffuse[0], diffuse);
    EXPECT_EQ(shirt->blendSrc, 0u);
    EXPECT_EQ(shirt->alphaTest | shirt->chrome | shirt->blend, 0);
    EXPECT_FALSE(m_tree->ColourPopup() && m_tree->ColourPopup()->IsOpen());
    // No redraw was counted at all.
    EXPECT_EQ(m_view.Count(), 0);
    // The material row still opens and closes on a double-click.
    QTreeWidgetItem* material = MaterialRow(2);
    // Expand left the material row open. Double-clicks on its text close and reopen it without
    // flipping any of its switches.
    ASSERT_TRUE(material->isExpanded());
    DoubleClick(m_tree, TextAt(material));
    EXPECT_FALSE(material->isExpanded());
    DoubleClick(m_tree, TextAt(material));
    EXPECT_TRUE(material->isExpanded());
    EXPECT_EQ(shirt->alphaTest | shirt->chrome | shirt->blend, 0);
}

TEST_F(MaterialTree, ShininessDialogRefusesOutOfRangeAndTextThenAccepts) {
    std::vector<std::string> boxes;
    // Boxes the dialog raises are collected and closed with OK, so the test never waits on them.
    platform::ScopedMessageBoxSink sink(Collect(&boxes));
    LoadSample();
    Expand();
    CMaterial* skin = Materials().At(1);
    int runs = 0;
    m_pane->SetShininessStep([&](CShininessDlg& dialog) {
        ++runs;
        // The dialog opens with the material's current shininess, 16, and has the pane as its
        // parent.
        EXPECT_EQ(dialog.m_shininess, 16.0f);
        EXPECT_EQ(dialog.parentWidget(), m_pane.get());
        const struct {
            const char* text;
            bool accepted;
        } tries[] = {{"129", false}, {"abc", false}, {"-1", false}, {"128", true}};
        for (const auto& attempt : tries) {
            dialog.Edit()->setText(attempt.text);
            dialog.OkButton()->click();
            EXPECT_EQ(dialog.result() == QDialog::Accepted, attempt.accepted) << attempt.text;
            // A refused value never reaches the material while the dialog is open.
            EXPECT_EQ(skin->shininess, 16.0f) << attempt.text;
        }
        // The final result, Accepted, goes back to the pane, which then writes 128 to skin and to
        // its row.
        return dialog.result();
    });
    RightClick(IconAt(Row(1, SHININESS)));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Row(1, SHININESS)->text(0), "Shininess (128.000000)");
    EXPECT_EQ(skin->shininess, 128.0f);
    // Only skin, material 1, changes; face keeps 16.
    EXPECT_EQ(Materials().At(0)->shininess, 16.0f);

    // Cancel keeps both the material and the row.
    m_pane->SetShininessStep([](CShininessDlg& dialog) {
        dialog.Edit()->setText("5");
        dialog.CancelButton()->click();
        return dialog.result();
    });
    // A right click on the text rectangle opens the same dialog as one on the icon.
    RightClick(TextAt(Row(1, SHININESS)));
    EXPECT_EQ(skin->shininess, 128.0f);
    EXPECT_EQ(Row(1, SHININESS)->text(0), "Shininess (128.000000)");
}

TEST_F(MaterialTree, EveryMenuEntryWritesItsValueAndTheCheckFollows) {
    LoadSample();
    Expand();
    CMaterial* shirt = Materials().At(2);
    // Each entry gives which factor it sets, the menu command, the value it writes and the name
    // the row then shows.
    const struct {
        bool source;
        int command;
        unsigned value;
        const char* name;
    } entries[] = {
        {true, 32789, 0, "GL_ZERO"},
        {true, 32790, 1, "GL_ONE"},
        {true, 32791, 774, "GL_DST_COLOR"},
        {true, 32792, 775, "GL_ONE_MINUS_DST_COLOR"},
        {true, 32793, 770, "GL_SRC_ALPHA"},
        {true, 32794, 771, "GL_ONE_MINUS_SRC_ALPHA"},
        {true, 32795, 772, "GL_DST_ALPHA"},
        {true, 32796, 773, "GL_ONE_MINUS_DST_ALPHA"},
        {true, 32797, 776, "GL_SRC_ALPHA_SATURATE"},
        {false, 32799, 0, "GL_ZERO"},
        {false, 32800, 1, "GL_ONE"},
        {false, 32798, 768, "GL_SRC_COLOR"},
        {false, 32801, 769, "GL_ONE_MINUS_SRC_COLOR"},
        {false, 32802, 770, "GL_SRC_ALPHA"},
        {false, 32803, 771, "GL_ONE_MINUS_SRC_ALPHA"},
        {false, 32804, 772, "GL_DST_ALPHA"},
        {false, 32805, 773, "GL_ONE_MINUS_DST_ALPHA"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.command);
        // References to the two fields let the checks after the menu see what the command wrote
        // and confirm that the other factor stayed.
        unsigned& field = entry.source ? shirt->blendSrc : shirt->blendDst;
        unsigned& other = entry.source ? shirt->blendDst : shirt->blendSrc;
        const unsigned otherBefore = other;
        ChooseFactor(2, entry.source, entry.command);
        EXPECT_EQ(field, entry.value);
        EXPECT_EQ(other, otherBefore);
        EXPECT_EQ(FactorRow(2, entry.source)->text(0), entry.name);
        // The menu's label for the entry is the name the row shows.
        QMenu* menu = m_tree->MakeBlendMenu(entry.source ? res::IDR_SRCMENU : res::IDR_DSTMENU, field);
        for (QAction* action : menu->actions())
            if (action->data().toInt() == entry.command) {
                EXPECT_EQ(action->text(), entry.name);
            }
        delete menu;
        // Opened again, the menu checks this entry; dismissed, it changes nothing.
        EXPECT_EQ(ChooseFactor(2, entry.source, 0), entry.command);
        EXPECT_EQ(field, entry.value);
    }
    // A value no entry of the menu stands for: nothing checked.
    shirt->blendDst = 775;
    EXPECT_EQ(ChooseFactor(2, false, 0), 0);
    shirt->blendSrc = 768;
    EXPECT_EQ(ChooseFactor(2, true, 0), 0);
}

TEST_F(MaterialTree, BlendMenusListTheirEntriesInMenuOrder) {
    LoadSample();
    // The value argument only sets the check; 0 would check GL_ZERO.
    QMenu* source = m_tree->MakeBlendMenu(res::IDR_SRCMENU, 0);
    QMenu* destination = m_tree->MakeBlendMenu(res::IDR_DSTMENU, 0);
    EXPECT_EQ(source->title(), "SRC");
    EXPECT_EQ(destination->title(), "DST");
    std::vector<int> sourceIds, destinationIds;
    for (QAction* action : source->actions()) sourceIds.push_back(action->data().toInt());
    for (QAction* action : destination->actions()) destinationIds.push_back(action->data().toInt());
    EXPECT_EQ(sourceIds, (std::vector<int>{32789, 32790, 32791, 32792, 32793, 32794, 32795, 32796, 32797}));
    // The destination menu puts 32798 (GL_SRC_COLOR) after 32799 and 32800, so its ids are not in
    // numeric order.
    EXPECT_EQ(destinationIds, (std::vector<int>{32799, 32800, 32798, 32801, 32802, 32803, 32804, 32805}));
    delete source;
    delete destination;
}

// Chooses Red (palette box 16) in an open popup with the keys: from the
// first box, one row down and six to the right.
void ChooseRed(CColourPopup* popup) {
    // The popup opens with initial colour 0 and box 0 highlighted. Since Down and then six Rights
    // must reach box 16, one row of the palette is ten boxes. Return chooses the highlighted box.
    ASSERT_TRUE(popup && popup->IsOpen());
    EXPECT_EQ(popup->InitialColour(), 0u);
    EXPECT_EQ(popup->Highlighted(), 0) << "the popup starts from black";
    QTest::keyClick(popup, Qt::Key_Down);
    for (int i = 0; i < 6; ++i) QTest::keyClick(popup, Qt::Key_Right);
    ASSERT_EQ(popup->Highlighted(), 16);
    QTest::keyClick(popup, Qt::Key_Return);
}

TEST_F(MaterialTree, AColourRowTakesThePopupsColourAndRedrawsAtOnce) {
    LoadSample();
    Expand();
    for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.m_model.meshes[m].visible = 1;
    CMaterial* shirt = Materials().At(2);
    // Alpha is set to 0.5, so the check after the choice shows that the popup replaces only red,
    // green and blue.
    shirt->diffuse[3] = 0.5f;
    std::vector<gl::GLCall> calls;
    gl::RecordGLCalls(&calls);
    RightClick(IconAt(Row(2, DIFFUSE)));
    CColourPopup* popup = m_tree->ColourPopup();
    ASSERT_NE(popup, nullptr);
    // This popup belongs to the tree, unlike the mesh list's popup below, and it has no default
    // colour entry.
    EXPECT_TRUE(popup->IsOwnedByParent());
    EXPECT_FALSE(popup->findChild<QWidget*>(QStringLiteral("defaultColourEntry")));
    // Opening the popup draws no frame, so the single glClear counted later comes from the choice.
    EXPECT_EQ(Count(calls, "glClear"), 0);
    ChooseRed(popup);
    gl::RecordGLCalls(nullptr);
    // The chosen red is 1 0 0.
    EXPECT_EQ(shirt->diffuse[0], 1.0f);
    EXPECT_EQ(shirt->diffuse[1], 0.0f);
    EXPECT_EQ(shirt->diffuse[2], 0.0f);
    EXPECT_EQ(shirt->diffuse[3], 0.5f);
    EXPECT_EQ(IconPixel(Row(2, DIFFUSE)->icon(0)), qRgb(255, 0, 0));
    EXPECT_EQ(IconPixel(Row(2, AMBIENT)->icon(0)), kSampleSwatches[2][AMBIENT]) << "the ambient row keeps its own";
    EXPECT_EQ(Count(calls, "glClear"), 1) << "one frame drawn at once";

    // The tree keeps its popup: it opens again from black, and Esc changes nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened on the specular row's text, the popup again highlights box 0.
    RightClick(TextAt(Row(2, SPECULAR)));
    ASSERT_EQ(m_tree->ColourPopup(), popup);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Highlighted(), 0);
    const float specular = shirt->specular[0];
    // Escape closes the popup without choosing a colour.
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(shirt->specular[0], specular);
}

TEST_F(MaterialTree, ChromeSwitchChangesTheTextureCoordinatesDrawn) {
    m_folder.Write("shared.tga", writers::WriteTga(fixtures::Image(16, 24)));
    LoadFixture(SharedTexture());
    Expand();
    CMesh& mesh = theEngine.m_model.meshes[0];
    mesh.visible = 1;
    // Renders one frame with calls recorded and gathers every texture coordinate, from both
    // glTexCoord2f and glTexCoord2fv, together with the number of fv calls.
    auto coordinates = [&] {
        std::vector<gl::GLCall> calls;
        gl::RecordGLCalls(&calls);
        theEngine.Render();
        gl::RecordGLCalls(nullptr);
        std::vector<std::pair<float, float>> uv;
        for (const gl::GLCall& call : calls) {
            if (call.name == "glTexCoord2f") uv.emplace_back(call.args[0].real, call.args[1].real);
            if (call.name == "glTexCoord2fv") {
                const auto* v = static_cast<const float*>(call.args[0].pointer);
                uv.emplace_back(v[0], v[1]);
            }
        }
        return std::make_pair(Count(calls, "glTexCoord2fv"), uv);
    };
    const auto plain = coordinates();
    EXPECT_EQ(plain.first, 0);
    // Without chrome, the triangle's own coordinates are sent by value, one call per corner.
    EXPECT_EQ(plain.second, (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {0, 1}}));

    LeftClick(IconAt(SwitchRow(0, CHROME)));
    ASSERT_EQ(Materials().At(0)->chrome, 1);
    const auto chrome = coordinates();
    EXPECT_EQ(chrome.first, 3) << "each corner takes its normal's chrome coordinates";
    EXPECT_NE(chrome.second, plain.second);

    LeftClick(IconAt(SwitchRow(0, CHROME)));
    // Turning chrome off again brings back the triangle's own coordinates.
    EXPECT_EQ(coordinates().second, plain.second);
}

TEST_F(MaterialTree, ATextureReplacedOnASharedOneShowsOnBothMaterials) {
    m_folder.Write("shared.tga", writers::WriteTga(fixtures::Image(16, 24)));
    LoadFixture(SharedTexture());
    Expand();
    TempFolder elsewhere;
    elsewhere.Write("New.TGA", writers::WriteTga(fixtures::Image(32, 32)));
    CMaterial* a = Materials().At(0);
    CMaterial* b = Materials().At(1);
    ASSERT_NE(a->texture, nullptr);
    ASSERT_EQ(a->texture, b->texture);
    CTexture* texture = a->texture;
    // The texture's GL name before the replacement, kept to check that a new one is made.
    const unsigned oldName = texture->glName;
    QString startedIn = "unset";
    // The chooser records the folder it was started in, which the test expects to be empty.
    m_pane->SetTextureFileChooser([&](QWidget*, const QString& folder) {
        startedIn = folder;
        return QString::fromStdString(elsewhere.Path() + "/New.TGA");
    });
    RightClick(IconAt(Row(0, TEXTURE)));
    EXPECT_EQ(startedIn, "");
    // The same CTexture object is refilled in place, so both materials that share it see the new
    // image. Its name is the file name without its extension (New.TGA gives New), and its size and
    // depth of 32 come from the image.
    EXPECT_EQ(a->texture, texture);
    EXPECT_EQ(b->texture, texture);
    EXPECT_STREQ(texture->name, "New");
    EXPECT_EQ(texture->width, 32);
    EXPECT_EQ(texture->height, 32);
    EXPECT_EQ(texture->depth, 32);
    EXPECT_NE(texture->glName, 0u);
    EXPECT_NE(texture->glName, oldName);
    EXPECT_EQ(Row(0, TEXTURE)->text(0), "New");
    EXPECT_EQ(Row(1, TEXTURE)->text(0), "shared") << "the other row keeps its text until the tree is rebuilt";
    // No texture is added to the texture list.
    EXPECT_EQ(Textures().Count(), 1);
}

TEST_F(MaterialTree, AMissingImageLeavesTheTextureWithoutOneButNamed) {
    std::vector<std::string> boxes;
    platform::ScopedMessageBoxSink sink(Collect(&boxes));
    m_folder.Write("shared.tga", writers::WriteTga(fixtures::Image(16, 24)));
    LoadFixture(SharedTexture());
    Expand();
    // The path points to a file that does not exist.
    m_pane->SetTextureFileChooser([](QWidget*, const QString&) { return QString("/nowhere/gone.tga"); });
    RightClick(IconAt(Row(1, TEXTURE)));
    // The box names the file without its folder. The texture is still renamed, and because "a"
    // shares it, material 0's texture shows the new name too.
    EXPECT_EQ(boxes, std::vector<std::string>{"gone.tga File Not Found!!!"});
    EXPECT_EQ(Row(1, TEXTURE)->text(0), "gone");
    EXPECT_STREQ(Materials().At(0)->texture->name, "gone");

    // A cancelled dialog changes nothing.
    m_pane->SetTextureFileChooser([](QWidget*, const QString&) { return QString(); });
    RightClick(IconAt(Row(1, TEXTURE)));
    EXPECT_EQ(Row(1, TEXTURE)->text(0), "gone");
}

TEST_F(MaterialTree, AnUntexturedMaterialGetsATextureFromTheDialog) {
    std::vector<std::string> boxes;
    platform::ScopedMessageBoxSink sink(Collect(&boxes));
    m_folder.Write("shared.tga", writers::WriteTga(fixtures::Image(16, 24)));
    LoadFixture(SharedTexture());
    Expand();
    CMaterial* c = Materials().At(2);
    ASSERT_EQ(c->texture, nullptr);
    QTreeWidgetItem* row = Row(2, TEXTURE);
    EXPECT_EQ(row->text(0), "");
    // The untextured material's row still has its three switch rows.
    ASSERT_EQ(row->childCount(), 3);

    TempFolder elsewhere;
    elsewhere.Write("bark.tga", writers::WriteTga(fixtures::Image(64, 24)));
    // A missing file is chosen first, so the failure path for an untextured material is checked.
    QString chosen = QString::fromStdString(elsewhere.Path() + "/missing.tga");
    m_pane->SetTextureFileChooser([&](QWidget*, const QString&) { return chosen; });
    // The empty text is no target: the icon is.
    RightClick(IconAt(row));
    EXPECT_EQ(boxes, std::vector<std::string>{"missing.tga File Not Found!!!"});
    // With the file missing, no texture is made for "c": its row text stays empty and the list
    // keeps its single texture.
    EXPECT_EQ(c->texture, nullptr);
    EXPECT_EQ(row->text(0), "");
    EXPECT_EQ(Textures().Count(), 1);

    chosen = QString::fromStdString(elsewhere.Path() + "/bark.tga");
    RightClick(IconAt(row));
    ASSERT_NE(c->texture, nullptr);
    EXPECT_STREQ(c->texture->name, "bark");
    EXPECT_EQ(c->texture->width, 64);
    EXPECT_NE(c->texture->glName, 0u);
    // A new CTexture is appended to the texture list as entry 1 and stored as the row's data.
    EXPECT_EQ(Textures().Count(), 2);
    EXPECT_EQ(Textures().At(1), c->texture);
    EXPECT_EQ(CMeaterialTreeCtrl::ItemData(row), c->texture);
    EXPECT_EQ(row->text(0), "bark");
    // Its switches still work, and the texture can be replaced like any other.
    LeftClick(IconAt(SwitchRow(2, ALPHA)));
    EXPECT_EQ(c->alphaTest, 1);
    // Choosing shared.tga for "c" now refills bark in place, renaming it and giving it the 16-wide
    // image, rather than giving "c" another object.
    chosen = QString::fromStdString(m_folder.Path() + "/shared.tga");
    CTexture* bark = c->texture;
    RightClick(TextAt(row));
    EXPECT_EQ(c->texture, bark);
    EXPECT_STREQ(bark->name, "shared");
    EXPECT_EQ(bark->width, 16);

    // A name another material's texture has already is shared, as the loader shares.
    LoadFixture(SharedTexture());
    Expand();
    chosen = QString::fromStdString(m_folder.Path() + "/shared.tga");
    RightClick(IconAt(Row(2, TEXTURE)));
    EXPECT_EQ(Materials().At(2)->texture, Materials().At(0)->texture);
    EXPECT_EQ(Textures().Count(), 1);
    EXPECT_EQ(Row(2, TEXTURE)->text(0), "shared");
}

TEST_F(MaterialTree, TheTreesContextMenuEventIsItsRightClick) {
    LoadSample();
    Expand();
    int runs = 0;
    m_pane->SetShininessStep([&](CShininessDlg&) {
        ++runs;
        return 0;
    });
    // The event is built at the shininess row's icon in viewport coordinates, together with the
    // matching global point, and sent to the viewport.
    const QPoint at = IconAt(Row(0, SHININESS));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(m_tree->viewport(), &event);
    // The shininess step ran once, so the event took the same path as a right click.
    EXPECT_EQ(runs, 1);
}

// The mesh list's popup: the chosen colour goes to the rows selected when
// it is chosen, each with a frame drawn.
class MeshColours : public PaneTest {};

TEST_F(MeshColours, TheChosenColourGoesToEverySelectedRow) {
    const struct {
        const char* what;
        std::vector<int> selected;
    } cases[] = {{"no row selected", {}}, {"one row", {1}}, {"three rows", {0, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadFixture(fixtures::Assorted());
        CListCtrlEx* list = m_pane->GetMeshList();
        for (int m = 0; m < 3; ++m) theEngine.m_model.meshes[m].visible = 1;
        // Mesh 1's alpha is set, so the check after the choice shows that alpha is kept.
        theEngine.m_model.meshes[1].colour[3] = 0.25f;
        // The swatch click on row 2 opens the list's popup. The selection is then set again, so it
        // is the selection at the moment of choosing that counts.
        Click(list, SwatchOf(list, 2));
        auto* popup = list->findChild<CColourPopup*>();
        ASSERT_NE(popup, nullptr);
        // Unlike the tree's popup, this one is not owned by its parent.
        EXPECT_FALSE(popup->IsOwnedByParent());
        list->clearSelection();
        for (int row : c.selected) list->topLevelItem(row)->setSelected(true);
        std::vector<gl::GLCall> calls;
        gl::RecordGLCalls(&calls);
        // The QPointer becomes null once the popup is deleted.
        QPointer<CColourPopup> watched = popup;
        ChooseRed(popup);
        gl::RecordGLCalls(nullptr);
        for (int row = 0; row < 3; ++row) {
            // Choosing red drops green to 0 on the chosen rows; red stays 1 on every row.
            const bool chosen = std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end();
            const float* colour = theEngine.m_model.meshes[row].colour;
            EXPECT_EQ(colour[1], chosen ? 0.0f : 1.0f) << "row " << row;
            EXPECT_EQ(colour[0], 1.0f);
            EXPECT_EQ(IconPixel(list->topLevelItem(row)->icon(0)), chosen ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
        }
        EXPECT_EQ(theEngine.m_model.meshes[1].colour[3], 0.25f);
        // There is one glClear per recoloured row, and none when no row is selected.
        EXPECT_EQ(Count(calls, "glClear"), static_cast<int>(c.selected.size())) << "a frame per recoloured row";
        // The list's popup deletes itself once it has reported.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
    }
}

// A swatch click is a box click for the selection: on a selected row it
// keeps every selected row, which all take the colour; on any other row
// that row becomes the only selected one.
TEST_F(MeshColours, ASwatchClickKeepsTheSelectionForTheColour) {
    const struct {
        const char* what;
        std::vector<int> selected;
        int clicked;
        std::vector<int> coloured;
    } cases[] = {
        {"a selected row among several", {0, 2}, 2, {0, 2}},
        {"an unselected row", {0, 2}, 1, {1}},
        {"nothing selected", {}, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadFixture(fixtures::Assorted());
        CListCtrlEx* list = m_pane->GetMeshList();
        list->clearSelection();
        // The selection is set before the click, which may then change it.
        for (int row : c.selected) list->topLevelItem(row)->setSelected(true);
        const int redraws = m_view.Count();
        // The click changes the selection as a box click would. The rows found selected afterwards
        // are the ones expected to take the colour.
        Click(list, SwatchOf(list, c.clicked));
        std::vector<int> selected;
        for (int row = 0; row < 3; ++row)
            if (list->topLevelItem(row)->isSelected()) selected.push_back(row);
        EXPECT_EQ(selected, c.coloured);
        ChooseRed(list->findChild<CColourPopup*>());
        for (int row = 0; row < 3; ++row) {
            const bool chosen = std::find(c.coloured.begin(), c.coloured.end(), row) != c.coloured.end();
            EXPECT_EQ(theEngine.m_model.meshes[row].colour[1], chosen ? 0.0f : 1.0f) << "row " << row;
            EXPECT_EQ(IconPixel(list->topLevelItem(row)->icon(0)), chosen ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
            // The swatch click neither shows the mesh nor ticks its row.
            EXPECT_EQ(theEngine.m_model.meshes[row].visible, 0);
            EXPECT_EQ(list->topLevelItem(row)->checkState(0), Qt::Unchecked);
        }
        // With every mesh hidden, the view's redraw count stays the same through the click and the
        // choice.
        EXPECT_EQ(m_view.Count(), redraws);
        // Deleting this popup before the next case keeps that case's findChild from returning it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
