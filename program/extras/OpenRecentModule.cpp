/*
 * Keeps up to kSlots recent paths in two parallel lists, full paths and short names at the same
 * index with the oldest at 0, and mirrors them in the File menu's recent submenu. AddRecent and
 * InitRecents change the lists and then call UpdateMenu. UpdateMenu puts the newest entry in slot
 * 0 and stores each slot's list index in its tag. DoMenuRecents reads that tag back to open the
 * file.
 */
#include "program/extras/OpenRecentModule.h"

#include "program/core/App.h"
#include "program/core/MainMenuBar.h"
#include "platform/framework/TextFunctions.h"

namespace OpenRecentModule {

namespace {
constexpr int kSlots = 10;

// The last two fields of a colon path, or the whole path without a colon.
QString ShortName(const QString& path)
{
    const QString colon = QStringLiteral(":");
    // Example: "A:B:C" has three fields, so fields 2 and 3 are joined to give "B:C"; "A" alone
    // gives "A".
    const int n = fw::CountFields(path, colon);
    if (n > 1)
        return fw::NthField(path, colon, n - 1) + colon + fw::NthField(path, colon, n);
    return fw::NthField(path, colon, n);
}
} // namespace

void InitRecents()
{
    FilePathName.clear();
    FileSurName.clear();
    NbrRecents = 0;
    IndexDefaultRecent = -1;
    UpdateMenu();
}

void AddRecent(const QString& path)
{
    for (int i = 0; i < NbrRecents; ++i) {
        if (fw::Equals(FilePathName[i], path)) {
            // A swap with the newest entry, not a rotation.
            FilePathName.swapItemsAt(i, NbrRecents - 1);
            FileSurName.swapItemsAt(i, NbrRecents - 1);
            Swapped = true;
            UpdateMenu();
            return;
        }
    }
    Swapped = false;
    if (NbrRecents < kSlots) {
        ++NbrRecents;
        FilePathName.append(path);
        FileSurName.append(QString());
    } else {
        // When the list is full, the oldest entry at index 0 goes, so the count stays at ten and
        // the new path lands at index 9.
        FilePathName.removeFirst();
        FileSurName.removeFirst();
        FilePathName.append(path);
        FileSurName.append(QString());
    }
    FileSurName[NbrRecents - 1] = ShortName(path);
    UpdateMenu();
}

void UpdateMenu()
{
    const int n = NbrRecents;
    for (int j = 0; j < kSlots; ++j)
        SubMenu(j)->SetVisible(false);
    MenuItemSuppress()->SetVisible(false);
    UntitledSeparator()->SetVisible(false);
    UnCheckRecentsMenus();
    if (n == 0) {
        MenuOpenRecent()->SetVisible(false);
        return;
    }
    MenuItemSuppress()->SetVisible(true);
    UntitledSeparator()->SetVisible(true);
    MenuOpenRecent()->SetVisible(true);
    SubMenu0()->SetChecked(true);
    // Slot j shows entry n - 1 - j: with three entries, slot 0 shows index 2, the newest.
    for (int j = 0; j < n; ++j) {
        fw::MenuItem* slot = SubMenu(j);
        slot->SetText(FileSurName[n - 1 - j]);
        slot->SetVisible(true);
        slot->SetTag(n - 1 - j);
    }
}

void UnCheckRecentsMenus()
{
    for (int j = 0; j < kSlots; ++j)
        SubMenu(j)->SetChecked(false);
}

void DoMenuRecents(qint32 k)
{
    UnCheckRecentsMenus();
    fw::MenuItem* slot = SubMenu(k);
    if (!slot)
        return;
    const int index = slot->Tag();
    fw::FolderItemRef file;
    // A tag outside the list, or a path that gives no item, opens nothing.
    if (index >= 0 && index < NbrRecents)
        file = fw::GetFolderItem(FilePathName[index]);
    if (file)
        App().ReadThisFile(file);
    if (!Swapped)
        slot->SetChecked(true);
}

void ResetState() { state = State{}; }

} // namespace OpenRecentModule
