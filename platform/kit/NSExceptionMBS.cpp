/*
 * Builds the exception, keeping its message and that message's UTF-8 bytes for what().
 */
#include "platform/kit/NSExceptionMBS.h"

namespace kit {

// utf8_ reads message_ after the move, which works because message_ is declared before utf8_.
NSExceptionMBS::NSExceptionMBS(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

} // namespace kit
