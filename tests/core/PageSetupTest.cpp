// "Printer options..." on a machine without a printer (the tests run
// without one): the page-setup dialog shows, and the page the user accepts
// is taken and stored like any other.
#include "ProgramFixture.h"

#include "program/core/MainMenuBar.h"
#include "platform/framework/PrinterSetup.h"

using PageSetup = ProgramFixture;

// Runs once in portrait (orientation 1) and once in landscape (orientation 2). Each time, the page
// the user accepts must set the application's page values and reach the preferences file.
TEST_F(PageSetup, WithoutAPrinterTheDialogShowsAndTheAcceptedPageIsTakenAndStored)
{
    const struct {
        bool landscape;
        int orientation;
    } cases[] = {{false, 1}, {true, 2}};
    Open();
    // Guards the premise: if a printer were present this test would not cover the printerless
    // path.
    ASSERT_FALSE(App().PrinterExist) << "the tests run without printers";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The callback plays the user: it picks the orientation for this case and returns true to
        // accept the dialog.
        user->WillDoInPageSetup([&](fw::PrinterSetup& setup) {
            setup.SetLandscape(c.landscape);
            return true;
        });
        FilePrtOptions()->Choose();
        EXPECT_TRUE(App().PrinterExist);
        EXPECT_EQ(App().Orientation, c.orientation);
        EXPECT_EQ(App().HorizontalResolution, 72);
        EXPECT_EQ(App().VerticalResolution, 72);
        EXPECT_DOUBLE_EQ(App().HPixelsPerMM, 72 / 25.4);
        ASSERT_NE(App().PtrSp, nullptr);
        // The printable size and the page size come straight from the stored printer setup, so
        // they always agree with it.
        EXPECT_EQ(App().PrintableWidthInPixels, App().PtrSp->Width());
        EXPECT_EQ(App().PrintableHeightInPixels, App().PtrSp->Height());
        EXPECT_EQ(App().PageWidth, App().PtrSp->PageWidth());
        EXPECT_EQ(App().PageHeight, App().PtrSp->PageHeight());
        // A landscape page must be wider than it is tall, and a portrait page must not be.
        EXPECT_EQ(App().PageWidth > App().PageHeight, c.landscape) << "a page of the chosen orientation";
        EXPECT_GT(App().PrintableWidthInPixels, 0);
        EXPECT_LE(App().PrintableWidthInPixels, App().PageWidth);

        // Quitting writes the preferences, which is how the stored bytes below get the chosen
        // orientation.
        EXPECT_TRUE(App().Quit(0));
        // For landscape the line pair is "\nOrientation\n2\n". The leading line end keeps the
        // match on the label line.
        const QByteArray stored = "\nOrientation\n" + QByteArray::number(c.orientation) + '\n';
        EXPECT_TRUE(PrefsBytes().contains(stored));
    }
}

TEST_F(PageSetup, APageSetupThatFailsFallsBackToALandscapePageUntold)
{
    Open();
    App().Orientation = 1;
    // Throwing PrinterError makes the setup itself fail, not be cancelled.
    user->WillDoInPageSetup([](fw::PrinterSetup&) -> bool { throw fw::PrinterError("the dialog failed"); });
    FilePrtOptions()->Choose();
    EXPECT_FALSE(App().PrinterExist);
    EXPECT_EQ(App().Orientation, 2);
    // The fallback page is 783 by 559 at 72 / 25.4 pixels per millimetre, the same as the
    // cancelled case in the language tests. No warning is shown.
    EXPECT_EQ(App().PrintableWidthInPixels, 783);
    EXPECT_EQ(App().PrintableHeightInPixels, 559);
    EXPECT_DOUBLE_EQ(App().HPixelsPerMM, 72 / 25.4);
    EXPECT_TRUE(user->messages.empty());
}
