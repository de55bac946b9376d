// The preferences reader on any file: the program reads it without fault,
// and what it writes comes to a fixed point after one more round (a value
// the file can hold but not keep, such as an infinite length, settles once).
#include "FuzzSupport.h"

#include "program/core/App.h"
#include "platform/framework/Application.h"
#include "platform/framework/ColonPath.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString PrefsPosixPath() { return FuzzSupport::Home() + QStringLiteral("/prefs.txt"); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "preferences: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartQtOffscreen();
    fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
    _Startup({1, 2, 3, 45});
    App().PrefVersion = 2;
    App().PrefFile = fw::ColonPath::FromPosix(PrefsPosixPath(), false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(PrefsPosixPath());
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    App().ReadPreferences();
    Check(App().WritePreferences(), "the first write failed");
    App().ReadPreferences();
    Check(App().WritePreferences(), "the second write failed");
    const QByteArray second = ReadAll(PrefsPosixPath());
    App().ReadPreferences();
    Check(App().WritePreferences(), "the third write failed");
    Check(ReadAll(PrefsPosixPath()) == second, "what was written does not read back the same");
    return 0;
}
