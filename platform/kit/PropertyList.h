#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <plist/plist.h>

namespace kit {

// A parsed property list, XML or binary, that frees itself.
class PropertyList {
public:
    // Larger files are refused rather than parsed: the parser takes 32-bit
    // lengths and holds the whole tree in memory.
    static constexpr qsizetype MaxBytes = qsizetype(256) * 1024 * 1024;
    // The parser recurses once per level of nesting; deeper lists are refused
    // so that a hostile file cannot exhaust the stack. The root is level 1,
    // and a value that holds nothing counts as a level too.
    static constexpr int MaxDepth = 256;
    // What a binary list may expand to once its shared references are
    // followed: its values (dictionary keys included) and the length of its
    // XML form, which is what a binary Info.plist is shown and saved as. Real
    // Info.plist files hold some thousand values and a few hundred KB of XML;
    // these bounds sit far above that, yet keep the text in the editor to a
    // few MB and the parser's memory and time in proportion. An XML list
    // holds no references: it is as large as its file, and its XML form is
    // kept within MaxBytes, so that every length stays far from the 32-bit
    // ones of libplist and the XML form of any list reads back.
    static constexpr qint64 MaxNodes = qint64(256) * 1024;
    static constexpr qint64 MaxXmlBytes = qint64(8) * 1024 * 1024;
    // The XML parser decodes each entity in a text by moving the rest of
    // that text, so a text costs its entities times its length: bounded so
    // that a string of entities cannot keep it busy for minutes.
    static constexpr qint64 MaxEntityWork = qint64(1) << 32;

    // Why a list is null.
    enum class Refusal { None, NotAList, TooLarge, TooDeep };

    // Null when the bytes hold no property list, or one larger, deeper or
    // (binary) more self-referencing than can be read safely. An XML list
    // may start with a byte-order mark: after a UTF-16 one it is read as
    // the same text in UTF-8, which is then held to the bounds too.
    static PropertyList FromBytes(const QByteArray& bytes);
    static bool IsBinary(const QByteArray& bytes);

    bool IsNull() const;
    // None for a list that was read; for a null one, TooLarge or TooDeep
    // when it passed one of the bounds, NotAList for anything else.
    Refusal Why() const;
    plist_t Root() const;
    // The list as XML text (UTF-8); empty for a null list, never cut short.
    QByteArray ToXml() const;

private:
    struct Free {
        void operator()(plist_t node) const { plist_free(node); }
    };
    std::unique_ptr<void, Free> root_;
    Refusal refusal_ = Refusal::NotAList;
    // The longest the XML form can be, measured when the list was read.
    qint64 xmlBytes_ = 0;
};

} // namespace kit
