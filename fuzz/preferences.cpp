// The preferences reader on any file: the program reads it without fault,
// and what it then writes is a fixed point (read and written again, the same
// bytes come out).
#include "FuzzSupport.h"

#include "core/App.h"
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
    const QByteArray first = ReadAll(PrefsPosixPath());
    App().ReadPreferences();
    Check(App().WritePreferences(), "the second write failed");
    Check(ReadAll(PrefsPosixPath()) == first, "what was written does not read back the same");
    return 0;
}
