// The kit's information-dictionary reader on any bytes, XML or binary: it
// either refuses them or yields a dictionary whose entries can all be read,
// and the text the patcher shows is within the bound on what a list may
// expand to and parses as the same kind of list again.
#include "platform/kit/CFDictionaryListMBS.h"
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/CFStringMBS.h"
#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "info dictionary: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto dict = kit::CFDictionaryMBS::FromPropertyListBytes(bytes)) {
        const auto list = dict->List();
        Check(list != nullptr, "a dictionary without a list");
        const int count = list->Count();
        Check(count >= 0, "a negative count");
        for (int i = 0; i < count; ++i) {
            const auto key = std::dynamic_pointer_cast<kit::CFStringMBS>(list->Key(i));
            Check(key != nullptr, "a key that is not a string");
            Check(list->Value(i) != nullptr, "an entry without a value");
            if (const auto text = std::dynamic_pointer_cast<kit::CFStringMBS>(list->Value(i)))
                (void)text->Str().size();
        }
        Check(list->Key(count) == nullptr && list->Key(-1) == nullptr, "an entry outside the list");
    }

    const kit::PropertyList plist = kit::PropertyList::FromBytes(bytes);
    const bool binary = kit::PropertyList::IsBinary(bytes);
    if (!plist.IsNull()) {
        // The XML form of what was read is whole, within the bound of its
        // form (a binary list's expansion is bounded tighter than a file),
        // and reads back.
        const QByteArray xml = plist.ToXml();
        Check(!xml.isEmpty(), "a list without an XML form");
        Check(xml.size() <= (binary ? kit::PropertyList::MaxXmlBytes : kit::PropertyList::MaxBytes),
              "an XML form past the bound");
        Check(!kit::PropertyList::FromBytes(xml).IsNull(), "the XML form does not read back");
    }

    const kit::InfoPlistText text = kit::InfoPlistText::FromFileBytes(bytes);
    if (text.WasBinary() && text.Ok()) {
        const QByteArray shown = text.Text().toUtf8();
        Check(shown.size() <= kit::PropertyList::MaxXmlBytes, "the shown text of a binary list past the bound");
        Check(!kit::PropertyList::FromBytes(shown).IsNull(), "the shown text of a binary list does not read back");
    }
    return 0;
}
