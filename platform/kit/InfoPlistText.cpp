#include "platform/kit/InfoPlistText.h"
#include "platform/framework/StoredText.h"
#include "platform/kit/PropertyList.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kit {

namespace {

// The encoding an XML declaration at the start of text names ("" for none).
QString DeclaredEncoding(QStringView text)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\x{FEFF}?<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\1)"));
    // Only the declaration itself is looked at: what follows may hold bytes
    // that are no text, which the expression would not take.
    const qsizetype end = text.left(512).indexOf(u"?>");
    const QString head = end < 0 ? QString() : text.left(end).toString();
    if (!head.isValidUtf16())
        return QString();
    const auto match = declaration.match(head);
    return match.hasMatch() ? match.captured(2) : QString();
}

QString DecodeAs(const QString& name, const QByteArray& bytes, bool& ok)
{
    QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.isValid() ? QString(decoder(bytes)) : QString();
    ok = decoder.isValid() && !decoder.hasError();
    return text;
}

QByteArray EncodeAs(const QString& name, const QString& text, bool& ok)
{
    QStringEncoder encoder(name.toLatin1().constData(), QStringConverter::Flag::ConvertInitialBom);
    const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(text)) : QByteArray();
    ok = encoder.isValid() && !encoder.hasError();
    return bytes;
}

// text in encoding name when every character comes back from those bytes.
bool EncodesExactly(const QString& name, const QString& text, QByteArray& bytes)
{
    bool encoded = false;
    bool decoded = false;
    bytes = EncodeAs(name, text, encoded);
    return encoded && DecodeAs(name, bytes, decoded) == text && decoded;
}

// The encoding, other than UTF-8, that the declaration of text names and
// that reads and writes here, or "" for UTF-8 and every other case. Only an
// encoding in which each ASCII character is its own byte counts: the file
// and the text then show the same declaration, so that a text is saved in
// the encoding it was read in.
QString OwnEncoding(QStringView text)
{
    const QString name = DeclaredEncoding(text);
    for (const char* utf8 : {"UTF-8", "UTF8", "US-ASCII", "ASCII"})
        if (name.compare(QLatin1String(utf8), Qt::CaseInsensitive) == 0)
            return QString();
    if (name.isEmpty())
        return name;
    static QHash<QString, bool> known;
    auto found = known.constFind(name.toLower());
    if (found == known.constEnd()) {
        bool asciiCompatible = QStringEncoder(name.toLatin1().constData()).isValid();
        for (char16_t c = 0; c < 0x80 && asciiCompatible; ++c) {
            QByteArray bytes;
            asciiCompatible = EncodesExactly(name, QString(QChar(c)), bytes) && bytes == QByteArray(1, char(c));
        }
        found = known.insert(name.toLower(), asciiCompatible);
    }
    return *found ? name : QString();
}

} // namespace

InfoPlistText InfoPlistText::FromFileBytes(const QByteArray& fileBytes)
{
    InfoPlistText result;
    // Larger than any list the kit reads: not a text to edit either.
    if (fileBytes.size() > PropertyList::MaxBytes) {
        result.ok_ = false;
        return result;
    }
    if (!PropertyList::IsBinary(fileBytes)) {
        // The declaration is ASCII in every encoding taken here, so the bytes
        // as stored can be asked for it.
        const QString stored = fw::StoredText::Decode(fileBytes);
        const QString name = OwnEncoding(stored);
        if (name.isEmpty()) {
            result.text_ = stored;
            return result;
        }
        bool ok = false;
        const QString text = DecodeAs(name, fileBytes, ok);
        QByteArray again;
        // Taken only when nothing is lost. A file that does not read in the
        // encoding it names keeps every byte past ASCII as a raw byte, so
        // that it is written back as it was.
        result.text_ = ok && !fw::StoredText::HoldsRawBytes(text) && OwnEncoding(text) == name &&
                               EncodesExactly(name, text, again) && again == fileBytes
                           ? text
                           : fw::StoredText::DecodeBytes(fileBytes);
        return result;
    }
    result.wasBinary_ = true;
    const PropertyList plist = PropertyList::FromBytes(fileBytes);
    const QByteArray xml = plist.ToXml();
    result.ok_ = !xml.isEmpty();
    result.text_ = fw::StoredText::Decode(xml);
    return result;
}

QByteArray InfoPlistText::ToFileBytes(const QString& text)
{
    const QString name = OwnEncoding(text);
    // Bytes read as no text of the file's encoding can only go back as the
    // same bytes; so does a text in UTF-8.
    if (name.isEmpty() || fw::StoredText::HoldsRawBytes(text))
        return fw::StoredText::Encode(text);
    QByteArray bytes;
    if (EncodesExactly(name, text, bytes))
        return bytes;

    // Characters the encoding lacks become character references, which XML
    // reads as those characters.
    QHash<char32_t, bool> encodable;
    QString written;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        const char32_t codePoint = character.toUcs4().value(0);
        auto known = encodable.find(codePoint);
        if (known == encodable.end()) {
            QByteArray ignored;
            known = encodable.insert(codePoint, EncodesExactly(name, character, ignored));
        }
        written += *known ? character : u"&#x" + QString::number(quint32(codePoint), 16).toUpper() + u';';
        i += length - 1;
    }
    bool ok = false;
    return EncodeAs(name, written, ok);
}

bool InfoPlistText::IsDictionary(const QByteArray& bytes)
{
    const PropertyList plist = PropertyList::FromBytes(bytes);
    return !plist.IsNull() && plist_get_node_type(plist.Root()) == PLIST_DICT;
}

QString InfoPlistText::Text() const { return text_; }

bool InfoPlistText::WasBinary() const { return wasBinary_; }

bool InfoPlistText::Ok() const { return ok_; }

} // namespace kit
