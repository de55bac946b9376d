// The colon-path mapping, both ways: any text is safe to map, and every path
// that names an item maps back to exactly itself.
#include "platform/framework/ColonPath.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A POSIX path that names one item as written: absolute, no empty, "." or
// ".." name, no NUL, no trailing '/' (the root aside).
bool IsPlainPosixPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return false;
    if (path == u"/")
        return true;
    const QStringList names = path.mid(1).split(u'/');
    for (const QString& name : names) {
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0)))
            return false;
    }
    return true;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "colon path: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool isFolder = data[0] & 1;
    const bool utf16 = data[0] & 2;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype restSize = qsizetype(size - 1);
    // UTF-16 units reach names that UTF-8 cannot (lone surrogates).
    QString text;
    if (utf16) {
        QList<char16_t> units(restSize / 2);
        if (!units.isEmpty())
            memcpy(units.data(), rest, size_t(units.size()) * 2);
        text = QString::fromUtf16(units.constData(), units.size());
    } else {
        text = QString::fromUtf8(rest, restSize);
    }

    // Colon path -> POSIX -> colon path gives the same text, the volume's
    // name spelt as the program spells it.
    if (const auto posix = fw::ColonPath::ToPosix(text)) {
        Check(IsPlainPosixPath(*posix), "a colon path gave a POSIX path that names another item");
        const QString back = fw::ColonPath::FromPosix(*posix, text.endsWith(u':'));
        const QString volume = fw::ColonPath::VolumeName() + u':';
        Check(back == volume + text.mid(volume.size()), "colon -> POSIX -> colon changed the path");
    }

    // POSIX -> colon path -> POSIX gives the same path.
    const QString posix = u'/' + text;
    const QString colon = fw::ColonPath::FromPosix(posix, isFolder);
    if (IsPlainPosixPath(posix)) {
        const auto back = fw::ColonPath::ToPosix(colon);
        Check(back.has_value(), "a POSIX path gave a colon path that names nothing");
        Check(*back == posix, "POSIX -> colon -> POSIX changed the path");
    }
    return 0;
}
