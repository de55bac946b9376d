/*
 * A string with its text, used for dictionary keys and string values.
 */
#pragma once
#include "platform/kit/CFObjectMBS.h"
#include <QString>

namespace kit {

class CFStringMBS : public CFObjectMBS {
public:
    explicit CFStringMBS(QString text);
    QString Str() const;

private:
    QString text_;
};

} // namespace kit
