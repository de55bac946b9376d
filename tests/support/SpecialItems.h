#pragma once
// Items that are no file, folder or link, made where a test needs them.
#include <QString>

namespace fwtest {

// A named pipe at path; fails the test when it cannot be made.
void MakeNamedPipe(const QString& path);
// A Unix socket's file at path, left behind by a socket bound there; fails
// the test when it cannot be made.
void MakeSocket(const QString& path);

} // namespace fwtest
