#pragma once
// The two document templates the patch road fills: compiled into the
// program byte for byte (their lines end in CR).
#include <QString>

namespace Templates {
QString Appcast();
QString ReleaseNotes();
} // namespace Templates
