#pragma once
#include <QString>

namespace fw {

// Runs one command line through /bin/sh -c and waits for it to finish,
// showing meanwhile that the program is busy (see BusyScope).
// The Mac system tool /usr/bin/ditto is provided by the platform: when the
// host has none, a leading "/usr/bin/ditto" resolves to the bundle's own
// ditto (beside the executable).
class Shell {
public:
    void Execute(const QString& command);
    int ErrorCode() const { return exitCode_; }
    QString Result() const { return output_; }

    // Where "/usr/bin/ditto" resolves (for tests and the bundle).
    static QString DittoPath();
    // Makes DittoPath() give path ("" goes back to the normal lookup).
    static void SetDittoPathForTesting(const QString& path);

private:
    int exitCode_ = 0;
    QString output_;
};

} // namespace fw
