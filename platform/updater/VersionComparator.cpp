#include "platform/updater/VersionComparator.h"

#include <QStringView>
#include <vector>

namespace updater {

namespace {

enum class Kind { Number, Letters, Separator };

struct Run {
    Kind kind;
    QStringView text;
};

Kind KindOf(QChar c)
{
    if (c.isDigit())
        return Kind::Number;
    if (c.isLetter())
        return Kind::Letters;
    return Kind::Separator;
}

std::vector<Run> Runs(const QString& version)
{
    QStringView text(version);
    const qsizetype dash = text.indexOf(u'-');
    if (dash >= 0)
        text = text.left(dash);
    std::vector<Run> runs;
    qsizetype start = 0;
    while (start < text.size()) {
        const Kind kind = KindOf(text[start]);
        qsizetype end = start + 1;
        // Every separator character is a run of its own: "1..2" has two.
        if (kind != Kind::Separator)
            while (end < text.size() && KindOf(text[end]) == kind)
                ++end;
        runs.push_back({kind, text.mid(start, end - start)});
        start = end;
    }
    return runs;
}

// Compares two digit runs by value, whatever their length.
int CompareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool IsZero(const Run& run)
{
    for (QChar c : run.text)
        if (c != u'0')
            return false;
    return true;
}

// The rank of a run's kind where two versions differ in kind at the same
// place: letters (a pre-release) lose to a separator, which loses to a number.
int Rank(Kind kind)
{
    switch (kind) {
    case Kind::Letters:
        return 0;
    case Kind::Separator:
        return 1;
    case Kind::Number:
        return 2;
    }
    return 0;
}

// How the longer version's extra runs weigh: letters first make it a
// pre-release (older), a non-zero number first makes it newer, and nothing but
// separators and zeros leaves the two equal.
int WeighTail(const std::vector<Run>& runs, size_t from)
{
    for (size_t i = from; i < runs.size(); ++i) {
        if (runs[i].kind == Kind::Letters)
            return -1;
        if (runs[i].kind == Kind::Number && !IsZero(runs[i]))
            return 1;
    }
    return 0;
}

int Sign(int value) { return (value > 0) - (value < 0); }

} // namespace

int VersionComparator::Compare(const QString& a, const QString& b)
{
    const std::vector<Run> left = Runs(a);
    const std::vector<Run> right = Runs(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        const Run& l = left[i];
        const Run& r = right[i];
        if (l.kind != r.kind)
            return Sign(Rank(l.kind) - Rank(r.kind));
        int order = 0;
        if (l.kind == Kind::Number)
            order = CompareNumbers(l.text, r.text);
        else if (l.kind == Kind::Letters)
            order = l.text.compare(r.text);
        if (order != 0)
            return Sign(order);
    }
    if (left.size() > common)
        return WeighTail(left, common);
    if (right.size() > common)
        return -WeighTail(right, common);
    return 0;
}

} // namespace updater
