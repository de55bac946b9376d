#pragma once
// The list of up to ten recent files, mirrored in the File menu's submenu.
#include <QString>
#include <QStringList>

namespace OpenRecentModule {

// The module's state, each value as the program starts with it. One State
// lives for the whole process; ResetState puts it back as it was at start.
struct State {
    QStringList FilePathName; // index 0 is the oldest entry
    QStringList FileSurName;  // short names, same indices
    qint32 NbrRecents = 0;
    qint32 IndexDefaultRecent = -1;
    bool Swapped = false;
};
inline State state;

// Every value of the state under the name the program uses.
inline QStringList& FilePathName = state.FilePathName;
inline QStringList& FileSurName = state.FileSurName;
inline qint32& NbrRecents = state.NbrRecents;
inline qint32& IndexDefaultRecent = state.IndexDefaultRecent;
inline bool& Swapped = state.Swapped;

void InitRecents();
void AddRecent(const QString& path);
void UpdateMenu();
void UnCheckRecentsMenus();
void DoMenuRecents(qint32 k);
// Puts the list back as the program starts with it; the menu is not touched.
void ResetState();

} // namespace OpenRecentModule
