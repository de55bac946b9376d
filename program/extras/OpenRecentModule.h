#pragma once
// The list of up to ten recent files, mirrored in the File menu's submenu.
#include <QString>
#include <QStringList>

namespace OpenRecentModule {

inline QStringList FilePathName; // index 0 is the oldest entry
inline QStringList FileSurName;  // short names, same indices
inline qint32 NbrRecents = 0;
inline qint32 IndexDefaultRecent = -1;
inline bool Swapped = false;

void InitRecents();
void AddRecent(const QString& path);
void UpdateMenu();
void UnCheckRecentsMenus();
void DoMenuRecents(qint32 k);

} // namespace OpenRecentModule
