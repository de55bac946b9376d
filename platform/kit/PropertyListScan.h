#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <plist/plist.h>

namespace kit {

// How far a property list reaches, measured on its bytes before libplist
// builds it (read the way libplist 2.2 reads them) or on the list it built.
// Each measure stops as soon as the list passes one of the bounds given, so a
// list that expands without end is measured in bounded time.
class PropertyListScan {
public:
    struct Bounds {
        int depth;
        qint64 nodes;
        qint64 bytes;
        qint64 entityWork;
    };

    struct Extent {
        // False when libplist would refuse the bytes anyway.
        bool readable = true;
        // The deepest value, the root being 1; a dictionary key is a value.
        int depth = 0;
        // Values, dictionary keys included.
        qint64 nodes = 0;
        // Before parsing, the text and data the parser copies, counted once
        // per reference that reaches them; for a built list, the length of
        // its XML form.
        qint64 bytes = 0;
        // For each text the XML parser decodes, its entities times its length.
        qint64 entityWork = 0;

        bool Within(const Bounds& bounds) const;
    };

    static Extent OfXml(const QByteArray& bytes, const Bounds& bounds);
    static Extent OfBinary(const QByteArray& bytes, const Bounds& bounds);
    static Extent OfList(plist_t root, const Bounds& bounds);
};

} // namespace kit
