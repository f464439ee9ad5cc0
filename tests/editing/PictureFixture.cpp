/*
 * Holds the shared picture-suite fixture code. The static surface and device context are made once
 * per suite by MakeContext and handed to theEngine, and TearDownTestSuite destroys that context.
 * Each test then builds a work pane with MakePane, which TearDown empties and detaches. Draw
 * renders through theEngine and copies the surface into a Picture that later comparisons and
 * optional PNG files use.
 */
#include "PictureFixture.h"

#include <QImage>
#include <QString>
#include <QTabBar>
#include <QTest>

#include <cstdint>
#include <cstdlib>

#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/MeaterialTreeCtrl.h"
#include "engine/GlobalLists.h"

// Static so that the surface outlives every test and keeps one address, which the device context
// made from it points to.
gl::OffscreenSurface PictureTest::s_surface;
gl::GLDeviceContext PictureTest::s_dc;

void PictureTest::MakeContext(int width, int height) {
    s_surface.width = width;
    s_surface.height = height;
    s_dc = gl::MakeOffscreenDeviceContext(&s_surface);
    ASSERT_TRUE(theEngine.CreateContext(&s_dc));
    theEngine.Resize(width, height);
}

void PictureTest::TearDownTestSuite() { theEngine.DestroyContext(); }

void PictureTest::MakePane(bool show) {
    m_pane = std::make_unique<CMotionDlg>();
    theEngine.m_pWorkPane = m_pane.get();
    if (!show) return;
    m_pane->resize(240, 600);
    m_pane->show();
    // Without showing the pane and switching to this tab, the tree rows have no on-screen geometry
    // for ClickSwitch to hit.
    m_pane->GetTab()->setCurrentIndex(2);
}

void PictureTest::TearDown() {
    m_pane->ClearMaterialTree();
    theEngine.m_modelLoaded = 0;
    theEngine.m_model.Clear();
    DestroyGlobalLists();
    // The bridge's pointer is cleared before the pane is destroyed, so theEngine never holds a
    // dangling pane.
    theEngine.m_pWorkPane = nullptr;
    m_pane.reset();
}

// With a height of 240, y = 0 reads buffer row 239 and y = 239 reads row 0; each pixel takes 4
// bytes, and the fourth is ignored.
Pixel PictureTest::At(int x, int y) {
    // The buffer's first row is the picture's bottom.
    const std::uint8_t* p =
        &s_surface.pixels[(static_cast<std::size_t>(s_surface.height - 1 - y) * s_surface.width + x) * 4];
    return {p[0], p[1], p[2]};
}

Picture PictureTest::Draw(const std::string& name) {
    theEngine.Render();
    Picture picture;
    picture.width = s_surface.width;
    picture.height = s_surface.height;
    // Filled row by row from the top, so index y * width + x matches Picture::At.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(At(x, y));
    // Nothing is written unless the variable is set.
    if (const char* folder = std::getenv("ANVARA_SAMPLE_PICTURES")) {
        QImage image(picture.width, picture.height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Pixel& p = picture.At(x, y);
                image.setPixel(x, y, qRgb(p.r, p.g, p.b));
            }
        image.save(QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name) + ".png");
    }
    return picture;
}

void PictureTest::ClickSwitch(int material, int which) {
    CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
    // Child 4 of a material row is its texture row, and that row's children are the switches.
    QTreeWidgetItem* row = tree->topLevelItem(material)->child(4)->child(which);
    // Scrolling first keeps the row inside the viewport; otherwise the icon's centre could fall
    // outside it and the click would miss.
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, IconRect(tree, row).center());
}
