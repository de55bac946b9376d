/*
 * Gives the polymorphic base its out-of-line virtual destructor.
 */
#include "platform/kit/CFObjectMBS.h"

namespace kit {

CFObjectMBS::~CFObjectMBS() = default;

} // namespace kit
