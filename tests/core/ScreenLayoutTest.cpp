/*
 * Checks where the main window's controls land after a resize, and how the splash backdrop is cut
 * from a picture. ExpectPlaces compares each control's left, top, width and height, and names the
 * control when one fails. Bands builds a picture whose middle band alone should fill the splash,
 * and AllGreen checks that it did.
 */
#include "ProgramFixture.h"

#include "program/extras/SplashScreen.h"
#include "program/patcher/MW.h"

#include <QColor>
#include <QWidget>

using ScreenLayout = ProgramFixture;

namespace {
struct Place {
    fw::Control* control;
    int left, top, width, height;
};

void ExpectPlaces(const std::vector<Place>& places)
{
    for (const auto& p : places) {
        SCOPED_TRACE(p.control->Name().toStdString());
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
    }
}
} // namespace

TEST_F(ScreenLayout, DoResizeAtTheDesignSize)
{
    MW().DoResize();
    // The design size is 635 by 529. The full-width lines are therefore 635 − 20 − 20 = 595 wide,
    // and the document is 529 − 146 − 20 = 363 high.
    ExpectPlaces({{MW().PBOpenApp, 20, 14, 217, 20},
                  {MW().PBChangeMainUrl, 20, 39, 217, 20},
                  {MW().STNameVersion, 20, 64, 595, 20},
                  {MW().STURLPath, 20, 89, 595, 20},
                  {MW().STFolderName, 20, 114, 82, 20},
                  {MW().EFFolderName, 107, 114, 217, 22},
                  {MW().PBUpdate, 344, 114, 106, 20},
                  {MW().PBSave, 470, 114, 101, 20},
                  {MW().EditField1, 20, 146, 595, 363}});
}

TEST_F(ScreenLayout, AWiderOrTallerWindowGrowsOnlyTheLinesAndTheDocument)
{
    MW().ResizeTo(735, 629);
    // The window is 100 larger each way, so the lines are 695 wide and the document is 695 by 463,
    // while buttons such as PBSave stay put.
    ExpectPlaces({{MW().STNameVersion, 20, 64, 695, 20},
                  {MW().STURLPath, 20, 89, 695, 20},
                  {MW().PBSave, 470, 114, 101, 20},
                  {MW().EditField1, 20, 146, 695, 463}});
}

TEST_F(ScreenLayout, ATinyWindowGivesTheDocumentNoNegativeShownSize)
{
    MW().ResizeTo(64, 64);
    // 64 − 20 − 146 is −102, so the stored height may go negative. The widget itself is clamped to
    // 0 high and 64 − 40 = 24 wide.
    EXPECT_EQ(MW().EditField1->Height(), 64 - 20 - 146);
    EXPECT_EQ(MW().EditField1->Widget()->height(), 0);
    EXPECT_EQ(MW().EditField1->Widget()->width(), 24);
}

TEST_F(ScreenLayout, HiddenFieldsAreNeverMoved)
{
    MW().ResizeTo(900, 700);
    ExpectPlaces({{MW().EditField2, 426, 19, 189, 116},
                  {MW().EFXMLMod, 266, 19, 80, 98},
                  {MW().EFDescription, 114, 95, 80, 22}});
}

namespace {
// A picture in three bands; the middle one is the part that should cover
// the window.
fw::Picture Bands(int w, int h, bool horizontal, int from, int to)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = horizontal ? y : x;
            img.setPixel(x, y, v < from ? qRgb(255, 0, 0) : v < to ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        }
    return fw::Picture(img);
}

bool AllGreen(const fw::Picture& p)
{
    // Skipping the outermost pixels and using loose colour thresholds leaves room for colours
    // blended at the band edges when the picture is scaled.
    for (int y = 1; y < p.Height() - 1; ++y)
        for (int x = 1; x < p.Width() - 1; ++x) {
            const QColor c = p.Image().pixelColor(x, y);
            if (c.red() > 60 || c.blue() > 60 || c.green() < 190)
                return false;
        }
    return true;
}
} // namespace

TEST_F(ScreenLayout, BackdropCoversTheWindowWithTheCentredPartOfThePicture)
{
    struct Case {
        int w, h;
        bool horizontal;
        int from, to;
    } cases[] = {
        {1000, 500, true, 88, 88 + 324}, // full width, 324 high from y 88
        {800, 162, false, 150, 650},     // full height, 500 wide from x 150
        {1000, 324, true, 0, 324},       // same proportions: the whole picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        App().SetBgkPicture(Bands(c.w, c.h, c.horizontal, c.from, c.to), SplashScreen());
        const fw::Picture& backdrop = SplashScreen().Backdrop();
        // The splash is 500 by 162. In the first case, 1000 by 500 scaled by 0.5 to cover it
        // becomes 500 by 250. The centred 162 rows then start at row 44, which is row 88 of the
        // original, and span 324 original rows.
        ASSERT_EQ(backdrop.Width(), 500);
        ASSERT_EQ(backdrop.Height(), 162);
        EXPECT_TRUE(AllGreen(backdrop));
    }
}

TEST_F(ScreenLayout, NoPictureLeavesTheBackdropAlone)
{
    App().SetBgkPicture(fw::Picture(), SplashScreen());
    EXPECT_TRUE(SplashScreen().Backdrop().IsNull());
}
