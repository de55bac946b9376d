/*
 * Tests the recent-files list: its order, its ten-entry cap and its short names, and how the ten
 * slots of the Open Recent submenu show, mark and clear it. Fill empties the list before adding,
 * so each case in a loop starts fresh. Shown reads back the texts of the visible slots, from top
 * to bottom.
 */
#include "ProgramFixture.h"

#include "program/core/MainMenuBar.h"
#include "program/extras/OpenRecentModule.h"

using RecentItems = ProgramFixture;
namespace R = OpenRecentModule;

namespace {
void Fill(std::initializer_list<const char*> paths)
{
    R::InitRecents();
    for (const char* p : paths)
        R::AddRecent(QString::fromUtf8(p));
}

QStringList Shown()
{
    QStringList out;
    for (int j = 0; j < 10; ++j)
        if (SubMenu(j)->Visible())
            out << SubMenu(j)->Text();
    return out;
}
} // namespace

TEST_F(RecentItems, AnEmptyListHidesTheWholeSubmenu)
{
    Fill({});
    EXPECT_FALSE(MenuOpenRecent()->Visible());
    EXPECT_FALSE(MenuItemSuppress()->Visible());
    EXPECT_FALSE(UntitledSeparator()->Visible());
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(RecentItems, ARepeatedPathSwapsWithTheNewestInsteadOfRotating)
{
    struct Case {
        std::initializer_list<const char*> before;
        const char* added;
        QStringList after;
    } cases[] = {
        {{"D:X", "D:Y", "D:Z"}, "d:y", {"D:X", "D:Z", "D:Y"}},
        {{"D:X", "D:Y", "D:Z"}, "D:X", {"D:Z", "D:Y", "D:X"}},
        {{"D:X", "D:Y", "D:Z"}, "D:Z", {"D:X", "D:Y", "D:Z"}},
    };
    for (const auto& c : cases) {
        Fill(c.before);
        R::AddRecent(QString::fromUtf8(c.added));
        // FilePathName keeps the newest entry last. Adding "d:y" to X, Y, Z matches Y regardless
        // of case, and Y trades places with Z while keeping its stored spelling, so the count
        // stays at 3.
        EXPECT_EQ(R::FilePathName, c.after);
        EXPECT_EQ(R::NbrRecents, 3);
        EXPECT_TRUE(R::Swapped);
    }
}

TEST_F(RecentItems, ElevenPathsKeepTheLastTenNewestOnTop)
{
    R::InitRecents();
    for (int i = 1; i <= 11; ++i)
        R::AddRecent(QStringLiteral("Disk:Docs:f%1.txt").arg(i));
    // f1, the oldest, is dropped, and since the eleven paths are all distinct none of the adds is
    // a swap.
    EXPECT_EQ(R::NbrRecents, 10);
    EXPECT_FALSE(R::Swapped);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.first(), QStringLiteral("Docs:f11.txt"));
    EXPECT_EQ(shown.last(), QStringLiteral("Docs:f2.txt"));
    // A slot's tag is its entry's index in FilePathName: the top slot, f11, is index 9, and the
    // bottom one, f2, is index 0.
    EXPECT_EQ(SubMenu9()->Tag(), 0);
    EXPECT_EQ(SubMenu0()->Tag(), 9);
}

TEST_F(RecentItems, ShortNamesAreTheLastTwoFields)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Disk:Users:Docs:Report.txt", "Docs:Report.txt"},
        {"Disk:Apps:Tool.app:", "Tool.app:"},
        {"Report", "Report"},
        {"", ""},
    };
    for (const auto& [path, shortName] : cases) {
        Fill({path});
        // "Disk:Apps:Tool.app:" ends in a colon, so its last two fields are "Tool.app" and an
        // empty one, which gives "Tool.app:". A path with a single field is kept whole.
        EXPECT_EQ(R::FileSurName.first(), QString::fromUtf8(shortName));
    }
}

TEST_F(RecentItems, AFirstEntryIsMarkedUntilALoadingEnds)
{
    Fill({"Disk:Docs:a.txt"});
    EXPECT_TRUE(SubMenu0()->Visible());
    EXPECT_EQ(SubMenu0()->Text(), QStringLiteral("Docs:a.txt"));
    EXPECT_EQ(SubMenu0()->Tag(), 0);
    EXPECT_TRUE(SubMenu0()->Checked());
    R::UnCheckRecentsMenus();
    EXPECT_FALSE(SubMenu0()->Checked());
}

TEST_F(RecentItems, ChoosingASlotMarksItUnlessTheLastAddSwapped)
{
    Fill({"Root:a", "Root:b", "Root:c"});
    SubMenu2()->Choose();
    EXPECT_TRUE(SubMenu2()->Checked());
    EXPECT_FALSE(SubMenu0()->Checked());

    R::AddRecent(QStringLiteral("Root:a")); // a swap
    SubMenu1()->Choose();
    for (int j = 0; j < 10; ++j)
        EXPECT_FALSE(SubMenu(j)->Checked());
}

TEST_F(RecentItems, ClearingResetsTheDefaultIndex)
{
    Open();
    Fill({"Root:a"});
    // Any earlier default index, here 5, must go back to -1 once the list is cleared.
    R::IndexDefaultRecent = 5;
    MenuItemSuppress()->Choose();
    EXPECT_EQ(R::IndexDefaultRecent, -1);
    EXPECT_EQ(R::NbrRecents, 0);
}
