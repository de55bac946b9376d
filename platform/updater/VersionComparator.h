#pragma once
#include <QString>

namespace updater {

// Orders version texts the way Sparkle 2's standard comparator does: each text
// is read as runs of digits, letters and separators; numbers compare by value,
// letters mark a pre-release ("1.0b1" is older than "1.0"), missing trailing
// zero fields count as zero ("1.0" equals "1.0.0"), and a dash ends the
// version ("1.0-beta" equals "1.0").
class VersionComparator {
public:
    // Negative when a is older than b, 0 when equal, positive when newer.
    static int Compare(const QString& a, const QString& b);
};

} // namespace updater
