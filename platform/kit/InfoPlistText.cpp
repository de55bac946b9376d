#include "platform/kit/InfoPlistText.h"
#include "platform/framework/StoredText.h"
#include "platform/kit/PropertyList.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <utility>
#include <vector>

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

// The ASCII characters XML is written in: its markup, white space and the
// letters of a declaration. Some encodings move the other control codes,
// which no Info.plist holds.
bool IsXmlAscii(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0x7F); }

// The encoding, other than UTF-8, that the declaration of text names and
// that reads and writes here, or "" for UTF-8 and every other case. Only an
// encoding in which each ASCII character XML is written in is its own byte
// counts: the file and the text then show the same declaration, so that a
// text is saved in the encoding it was read in.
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
            if (!IsXmlAscii(c))
                continue;
            QByteArray bytes;
            asciiCompatible = EncodesExactly(name, QString(QChar(c)), bytes) && bytes == QByteArray(1, char(c));
        }
        found = known.insert(name.toLower(), asciiCompatible);
    }
    return *found ? name : QString();
}

// Characters the encoding lacks become character references, which XML
// reads as those characters.
QByteArray EncodeWithReferences(const QString& name, QStringView text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && IsXmlAscii(c.unicode());
    QByteArray bytes;
    if (plain)
        return text.toLatin1();
    if (EncodesExactly(name, text.toString(), bytes))
        return bytes;

    QHash<char32_t, bool> encodable;
    QString written;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length).toString();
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

// Where the next character that is written as a byte of its own stands, at
// or after from; -1 for none. A raw byte is one, and so is an ASCII code
// outside XML's, which some encodings move: a file that does not read holds
// it as itself.
qsizetype NextOwnByte(QStringView text, qsizetype from)
{
    const qsizetype raw = fw::StoredText::IndexOfRawByte(text, from);
    const qsizetype end = raw < 0 ? text.size() : raw;
    for (qsizetype i = from; i < end; ++i) {
        if (text[i].unicode() < 0x80 && !IsXmlAscii(text[i].unicode()))
            return i;
    }
    return raw;
}

// Text as the bytes of a file without a UTF-16 mark: in the encoding its
// declaration names, raw bytes as themselves.
QByteArray EncodeDeclared(const QString& text)
{
    const QString name = OwnEncoding(text);
    if (name.isEmpty())
        return fw::StoredText::Encode(text);
    QByteArray bytes;
    for (qsizetype from = 0;;) {
        const qsizetype own = NextOwnByte(text, from);
        const qsizetype end = own < 0 ? text.size() : own;
        bytes += EncodeWithReferences(name, QStringView(text).sliced(from, end - from));
        if (own < 0)
            return bytes;
        bytes += fw::StoredText::Encode(QStringView(text).sliced(own, 1));
        from = own + 1;
    }
}

// True when bytes read in encoding name as text, without a fault, and that
// text is written as the same bytes again, with no character that is written
// as a byte of its own.
bool ReadsExactly(const QString& name, QByteArrayView bytes, QString& text)
{
    bool decoded = false;
    bool encoded = false;
    text = DecodeAs(name, bytes.toByteArray(), decoded);
    return decoded && NextOwnByte(text, 0) < 0 && EncodeAs(name, text, encoded) == bytes && encoded;
}

// A byte that is never the second or later byte of a character in the
// multi-byte encodings that write ASCII as itself (Shift_JIS, Big5, GBK,
// GB18030, EUC, UHC): a cut before it leaves every character whole.
bool StartsAPiece(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x30 || (b >= 0x3A && b <= 0x3F);
}

// The text of bytes in encoding name, each byte that reads as no text of it
// kept as a raw byte and everything else read. The bytes are halved where a
// cut leaves characters whole until each piece reads, and a piece with no
// such place is read a character at a time. False when that takes more work
// than a file of this size is worth: the caller then keeps the bytes as they
// are.
bool DecodeWhereItReads(const QString& name, QByteArrayView bytes, QString& text)
{
    // Making a decoder costs what reading a few KB does.
    constexpr qint64 decoderCost = 4096;
    constexpr qsizetype longestCharacter = 4;
    qint64 work = 8 * qint64(bytes.size()) + (qint64(1) << 24);
    const auto spend = [&work](qint64 amount) { return (work -= amount) >= 0; };

    std::vector<std::pair<qsizetype, qsizetype>> pieces{{0, bytes.size()}};
    while (!pieces.empty()) {
        const auto [from, to] = pieces.back();
        pieces.pop_back();
        if (from == to)
            continue;
        QString piece;
        if (!spend(decoderCost + (to - from)))
            return false;
        if (ReadsExactly(name, bytes.sliced(from, to - from), piece)) {
            text += piece;
            continue;
        }
        // The cut nearest the middle.
        const qsizetype middle = from + (to - from) / 2;
        qsizetype cut = -1;
        for (qsizetype d = 0; cut < 0 && (middle - d > from || middle + d < to); ++d) {
            if (!spend(1))
                return false;
            if (middle - d > from && StartsAPiece(bytes[middle - d]))
                cut = middle - d;
            else if (middle + d < to && middle + d > from && StartsAPiece(bytes[middle + d]))
                cut = middle + d;
        }
        if (cut > from) {
            pieces.emplace_back(cut, to);
            pieces.emplace_back(from, cut);
            continue;
        }
        for (qsizetype i = from; i < to;) {
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                text += QChar(bytes[i]);
                ++i;
                continue;
            }
            QString character;
            qsizetype length = 1;
            for (; length <= std::min(longestCharacter, to - i); ++length) {
                if (!spend(decoderCost))
                    return false;
                if (ReadsExactly(name, bytes.sliced(i, length), character) && !character.isEmpty())
                    break;
            }
            if (length > std::min(longestCharacter, to - i)) {
                text += fw::StoredText::DecodeBytes(bytes.sliced(i, 1));
                ++i;
            } else {
                text += character;
                i += length;
            }
        }
    }
    return true;
}

// The text of a file without a UTF-16 mark, taken as stored when it names no
// encoding of its own.
QString DeclaredText(QByteArrayView bytes)
{
    const QString stored = fw::StoredText::Decode(bytes);
    const QString name = OwnEncoding(stored);
    if (name.isEmpty())
        return stored;
    QString text;
    // Taken only when nothing is lost: a file that would not be written back
    // as it was keeps every byte past ASCII as a raw byte.
    if (DecodeWhereItReads(name, bytes, text) && OwnEncoding(text) == name && EncodeDeclared(text) == bytes)
        return text;
    return fw::StoredText::DecodeBytes(bytes);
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
        const ByteOrderMark mark = ByteOrderMark::Of(fileBytes);
        const QByteArrayView body = QByteArrayView(fileBytes).sliced(mark.Bytes().size());
        if (!mark.IsUtf16()) {
            result.mark_ = mark;
            result.text_ = DeclaredText(body);
        } else if (mark.DecodeUtf16(body, result.text_)) {
            result.mark_ = mark;
        } else {
            // Not whole UTF-16: kept as the bytes it is, like any text that
            // does not read.
            result.text_ = fw::StoredText::Decode(fileBytes);
        }
        return result;
    }
    result.wasBinary_ = true;
    const PropertyList plist = PropertyList::FromBytes(fileBytes);
    const QByteArray xml = plist.ToXml();
    result.ok_ = !xml.isEmpty();
    result.text_ = fw::StoredText::Decode(xml);
    return result;
}

QByteArray InfoPlistText::ToFileBytes(const QString& text, const ByteOrderMark& mark)
{
    return mark.Bytes() + (mark.IsUtf16() ? mark.EncodeUtf16(text) : EncodeDeclared(text));
}

bool InfoPlistText::IsDictionary(const QByteArray& bytes)
{
    const PropertyList plist = PropertyList::FromBytes(bytes);
    return !plist.IsNull() && plist_get_node_type(plist.Root()) == PLIST_DICT;
}

QString InfoPlistText::Text() const { return text_; }

ByteOrderMark InfoPlistText::Mark() const { return mark_; }

bool InfoPlistText::WasBinary() const { return wasBinary_; }

bool InfoPlistText::Ok() const { return ok_; }

} // namespace kit
