#pragma once
#include "platform/kit/SparkleMBS.h"

// The program's update checker. Of the kit's checker it changes one thing:
// a newer version found by a quiet check starts the interactive check.
class TSparkle : public kit::SparkleMBS {
public:
    using kit::SparkleMBS::SparkleMBS;

    // Event_FoundVersion. Catches nothing: a failure of the interactive check
    // goes to the framework's handling of an event.
    void FoundVersion(const QString& version, bool isNew) override;
};
