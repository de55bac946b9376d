#include "program/extras/TSparkle.h"

void TSparkle::FoundVersion(const QString&, bool isNew)
{
    // Up to date: a quiet check says nothing.
    if (isNew)
        CheckForUpdates(true);
}
