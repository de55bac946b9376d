// Text as stored, on any bytes: the bytes of a file come back unchanged from
// the string they are read as, and an XML Info.plist read in its declared
// encoding is saved as the same bytes.
#include "platform/framework/StoredText.h"
#include "platform/kit/InfoPlistText.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "stored text: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = fw::StoredText::Decode(bytes);
    Check(fw::StoredText::Encode(text) == bytes, "bytes read as text do not come back the same");
    // A byte-order mark is a character of the text too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    Check(fw::StoredText::HoldsRawBytes(text) == (QString(utf8(bytes)).toUtf8() != bytes),
          "raw bytes found in valid UTF-8, or missed in invalid");

    const kit::InfoPlistText plist = kit::InfoPlistText::FromFileBytes(bytes);
    if (!plist.WasBinary())
        Check(kit::InfoPlistText::ToFileBytes(plist.Text(), plist.Mark()) == bytes,
              "an Info.plist does not save as it was read");
    return 0;
}
