/*
 * Keeps a string value's text and returns it by value.
 */
#include "platform/kit/CFStringMBS.h"
#include <utility>

namespace kit {

CFStringMBS::CFStringMBS(QString text) : text_(std::move(text)) {}

QString CFStringMBS::Str() const { return text_; }

} // namespace kit
