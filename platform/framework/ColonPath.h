#pragma once
// Mapping between POSIX paths and the colon paths the program works with.
// "/" is the boot volume, named VolumeName(); "/home/ann/Foo.app" (a folder)
// is "Root:home:ann:Foo.app:". A ':' inside a POSIX name shows as '/' in the
// colon path and back, so the mapping is exact both ways.
#include <QString>
#include <optional>

namespace fw::ColonPath {

// The name of the boot volume in colon paths.
QString VolumeName();

// Colon path of an absolute POSIX path. isFolder adds the trailing ':'.
// The root "/" gives "Root:". A relative path gives "".
QString FromPosix(const QString& posixPath, bool isFolder);

// POSIX path of an absolute colon path; nullopt when the text cannot name an
// item (empty, no volume, another volume name, an empty name in the middle).
// A trailing ':' is dropped ("Root:home:" gives "/home").
std::optional<QString> ToPosix(const QString& colonPath);

} // namespace fw::ColonPath
