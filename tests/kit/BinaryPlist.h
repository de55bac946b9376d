/*
 * Builds binary property list bytes by hand, so tests can make cyclic, shared, out-of-range or
 * deeply nested shapes, and gives an XML counterpart for nesting. Callers make each object's bytes
 * with String, Data, True, Array or Dict and append them in order with Add. Objects refer to each
 * other by the index Add returns. Bytes then lays out the header, the objects, an offset table of
 * four-byte entries and the trailer that names the root.
 */
#pragma once
// A binary property list put together object by object, and nested lists in
// both forms, for the kit's tests.
#include <QByteArray>
#include <QList>

namespace cftest {

// A binary property list put together object by object, for shapes that no
// writer makes: references are refSize bytes wide, offsets four.
class BinaryPlist {
public:
    explicit BinaryPlist(int refSize) : refSize_(refSize) {}

    // Indices follow the order of the Add calls, so an Array or Dict may refer to an object added
    // later, as NestedBinary does.
    int Add(const QByteArray& object)
    {
        objects_.append(object);
        return static_cast<int>(objects_.size()) - 1;
    }
    QByteArray String(const QByteArray& ascii) const { return Marker(0x5, ascii.size()) + ascii; }
    QByteArray Data(const QByteArray& bytes) const { return Marker(0x4, bytes.size()) + bytes; }
    static QByteArray True() { return QByteArray(1, char(0x09)); }
    QByteArray Array(const QList<int>& refs) const { return Marker(0xA, refs.size()) + Refs(refs); }
    QByteArray Dict(const QList<int>& keys, const QList<int>& values) const
    {
        return Marker(0xD, keys.size()) + Refs(keys) + Refs(values);
    }

    // After the offset table comes the trailer: six zero bytes, offset width 4, the reference
    // width, then the object count, root index and table start as eight-byte values.
    QByteArray Bytes(int root) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : objects_) {
            offsets.append(static_cast<quint64>(out.size()));
            out += object;
        }
        const auto table = static_cast<quint64>(out.size());
        for (const quint64 offset : offsets)
            out += BigEndian(offset, 4);
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(refSize_);
        out += BigEndian(static_cast<quint64>(objects_.size()), 8);
        out += BigEndian(static_cast<quint64>(root), 8);
        out += BigEndian(table, 8);
        return out;
    }

private:
    static QByteArray BigEndian(quint64 value, int width)
    {
        QByteArray bytes(width, '\0');
        // Fills from the last byte backwards, so the low byte ends up last; bits beyond width
        // bytes are dropped.
        for (int k = width - 1; k >= 0; --k, value >>= 8)
            bytes[k] = char(value & 0xFF);
        return bytes;
    }
    // Counts below 15 fit in the marker's low nibble. Larger ones set the nibble to 0xF and follow
    // it with an integer object, marker 0x12, holding the count in four bytes.
    static QByteArray Marker(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char((kind << 4) | int(count)));
        return QByteArray(1, char((kind << 4) | 0xF)) + char(0x12) + BigEndian(quint64(count), 4);
    }
    QByteArray Refs(const QList<int>& refs) const
    {
        QByteArray bytes;
        for (const int ref : refs)
            bytes += BigEndian(static_cast<quint64>(ref), refSize_);
        return bytes;
    }

    int refSize_;
    QList<QByteArray> objects_;
};

// A dictionary {"k": <chain>} whose value is `levels` arrays, each holding
// the next.
inline QByteArray NestedBinary(int levels)
{
    BinaryPlist plist(4);
    const int key = plist.Add(plist.String("k"));
    // The dictionary is added right after the key, so its index is key + 1, and its value refers
    // to the first array at root + 1.
    const int root = key + 1;
    plist.Add(plist.Dict({key}, {root + 1}));
    for (int i = 1; i <= levels; ++i)
        plist.Add(i < levels ? plist.Array({root + i + 1}) : plist.Array({}));
    return plist.Bytes(root);
}

inline QByteArray NestedXml(int levels)
{
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>k</key>)" + QByteArray("<array>").repeated(levels) +
           QByteArray("</array>").repeated(levels) + "</dict></plist>";
}

} // namespace cftest
