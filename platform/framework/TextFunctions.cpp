#include "platform/framework/TextFunctions.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fw {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Scans a decimal number starting at pos: sign, digits, one fraction and an
// exponent. Returns it in C notation ("" when there are no digits) and moves
// pos past it. commaDecimal also takes ',' as the decimal separator.
QString ScanNumber(QStringView s, qsizetype& pos, bool commaDecimal)
{
    // Example: "-.5e3x" yields "-0.5e3" and leaves pos at 5, on the 'x'. When no number is found,
    // pos is left unchanged.
    qsizetype i = pos;
    QString out;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        out += s[i++];
    qsizetype digits = 0;
    QString whole;
    while (i < s.size() && IsDigit(s[i])) {
        whole += s[i++];
        ++digits;
    }
    // A missing integer part becomes "0", so the rebuilt text always has a digit before the point.
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (i < s.size() && (s[i] == u'.' || (commaDecimal && s[i] == u','))) {
        qsizetype j = i + 1;
        QString fraction;
        while (j < s.size() && IsDigit(s[j]))
            fraction += s[j++];
        // A point with no digits on either side is not taken, and i stays before it. "5." is taken
        // and becomes "5.0".
        if (digits > 0 || !fraction.isEmpty()) {
            out += u'.';
            out += fraction.isEmpty() ? QStringLiteral("0") : fraction;
            digits += fraction.size();
            i = j;
        }
    }
    // A sign alone, or a point alone, is no number.
    if (digits == 0)
        return {};
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += s[j++];
        qsizetype expDigits = 0;
        while (j < s.size() && IsDigit(s[j])) {
            exponent += s[j++];
            ++expDigits;
        }
        // An 'e' without exponent digits stays unread: "2e" scans as "2", with pos left on the
        // 'e'.
        if (expDigits > 0) {
            out += exponent;
            i = j;
        }
    }
    pos = i;
    return out;
}

// Only leading whitespace is skipped, so "x5" and "- 5" both read as 0.
double LeadingNumber(const QString& s, bool commaDecimal)
{
    qsizetype pos = 0;
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    const QString number = ScanNumber(s, pos, commaDecimal);
    // toDouble is locale-free; overflow gives an infinity, underflow 0.
    return number.isEmpty() ? 0.0 : number.toDouble();
}

} // namespace

QString EndOfLine() { return QStringLiteral("\n"); }

bool Equals(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// Example: InStr(3, "abcabc", "A") searches from index 2 and finds index 3, so it returns 4. A
// start past the end of s finds nothing and gives 0, unless find is empty.
int InStr(int start, const QString& s, const QString& find)
{
    if (s.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (find.isEmpty())
        return start;
    // start - 1 turns the 1-based start into Qt's 0-based index. found + 1 turns the result back.
    const qsizetype found = s.indexOf(find, start - 1, Qt::CaseInsensitive);
    return found < 0 ? 0 : static_cast<int>(found + 1);
}

int InStr(const QString& s, const QString& find) { return InStr(1, s, find); }

// Only the first match is replaced. An empty oldText would match everywhere, so s is returned
// unchanged.
QString Replace(const QString& s, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return s;
    const qsizetype found = s.indexOf(oldText, 0, Qt::CaseInsensitive);
    if (found < 0)
        return s;
    QString result = s;
    result.replace(found, oldText.size(), newText);
    return result;
}

QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return s;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = s.indexOf(oldText, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        // Copies the text between matches. from always moves past each match in s itself, so
        // newText is never searched again.
        result += QStringView(s).mid(from, found - from);
        result += newText;
        from = found + oldText.size();
    }
    result += QStringView(s).mid(from);
    return result;
}

// Example: "a:b:" holds two separators, giving 3. An empty s holds none, giving 1.
int CountFields(const QString& s, const QString& sep)
{
    if (sep.isEmpty())
        return 1;
    return static_cast<int>(s.count(sep, Qt::CaseInsensitive) + 1);
}

// Skips n - 1 separators, then cuts up to the next one or the end. Example: NthField("a:b:c", ":",
// 2) starts at index 2, ends at 3, and gives "b".
QString NthField(const QString& s, const QString& sep, int n)
{
    if (n < 1)
        return {};
    if (sep.isEmpty())
        return n == 1 ? s : QString();
    qsizetype from = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype found = s.indexOf(sep, from, Qt::CaseInsensitive);
        if (found < 0)
            return {};
        from = found + sep.size();
    }
    const qsizetype end = s.indexOf(sep, from, Qt::CaseInsensitive);
    return end < 0 ? s.mid(from) : s.mid(from, end - from);
}

QString Str(qint64 n) { return QString::number(n); }

// FloatingPointShortest gives the fewest digits that read back as the same double.
QString Str(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

// A number too large for a double counts as no number: infinity would be
// written back as text that no longer reads as a number.
double Val(const QString& s)
{
    const double v = LeadingNumber(s, false);
    return std::isfinite(v) ? v : 0.0;
}

// Unlike Val, a ',' is also taken as the decimal point.
double CDbl(const QString& s)
{
    const double v = LeadingNumber(s, true);
    return std::isfinite(v) ? v : 0.0;
}

bool IsNumeric(const QString& s)
{
    // ScanNumber skips no blanks, so the text is trimmed first, on both sides.
    const QString text = s.trimmed();
    qsizetype pos = 0;
    return !ScanNumber(text, pos, true).isEmpty() && pos == text.size();
}

QString Format(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return Str(value);

    // Only the first '.' splits the pattern. minInt counts the '0's before it. decimals counts the
    // '#' and '0' characters after it. minFrac is the position of the last '0' after it. Example:
    // "#.0#" gives decimals 2 and minFrac 1.
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView intPattern = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView fracPattern = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    const qsizetype minInt = intPattern.count(u'0');
    qsizetype decimals = 0;
    qsizetype minFrac = 0;
    for (QChar c : fracPattern) {
        if (c == u'#' || c == u'0')
            ++decimals;
        if (c == u'0')
            minFrac = decimals;
    }

    // Round the shortest decimal form of the value, the digits a user would
    // type, so 0.15 shows as .2 rather than as the binary 0.1499...
    char buffer[64];
    // Example: 0.15 becomes "1.5e-01", giving digits "15" and exponent -1. The sign is dropped
    // here and added back at the end.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, written.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    int exponent = 0;
    const char* expStart = text.data() + e + 1;
    if (*expStart == '+')
        ++expStart;
    std::from_chars(expStart, text.data() + text.size(), exponent);

    // intCount is the number of digits before the point. For 0.15 it is 0, so fracDigits is "15".
    // For 0.015 it is -1, so fracDigits is "015". For 135.0 it is 3, so intDigits is "135".
    const long long intCount = static_cast<long long>(exponent) + 1;
    std::string intDigits;
    std::string fracDigits;
    if (intCount <= 0) {
        fracDigits = std::string(static_cast<std::size_t>(-intCount), '0') + digits;
    } else if (static_cast<std::size_t>(intCount) >= digits.size()) {
        intDigits = digits + std::string(static_cast<std::size_t>(intCount) - digits.size(), '0');
    } else {
        intDigits = digits.substr(0, static_cast<std::size_t>(intCount));
        fracDigits = digits.substr(static_cast<std::size_t>(intCount));
    }

    const auto places = static_cast<std::size_t>(decimals);
    // Rounding is decided by the first dropped digit alone, on the absolute value: half away from
    // zero. Example: 0.15 with one place looks at '5', so "1" becomes "2".
    const bool roundUp = fracDigits.size() > places && fracDigits[places] >= '5';
    fracDigits.resize(places, '0');
    if (roundUp) {
        bool carry = true;
        // The carry runs from the last fraction digit into the integer digits. Example: 9.96 with
        // "0.0" gives fraction "9" rounding to "0" and integer "9" rounding to "0"; the '1' is
        // then prepended, giving "10.0".
        for (auto it = fracDigits.rbegin(); carry && it != fracDigits.rend(); ++it) {
            carry = *it == '9';
            *it = carry ? '0' : static_cast<char>(*it + 1);
        }
        for (auto it = intDigits.rbegin(); carry && it != intDigits.rend(); ++it) {
            carry = *it == '9';
            *it = carry ? '0' : static_cast<char>(*it + 1);
        }
        if (carry)
            intDigits.insert(intDigits.begin(), '1');
    }

    // Leading zeros are removed, so "###.0" of 0.5 shows no integer digit (".5"). The integer part
    // is then padded back to minInt zeros.
    const std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits.erase(0, firstNonZero == std::string::npos ? intDigits.size() : firstNonZero);
    if (intDigits.size() < static_cast<std::size_t>(minInt))
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    // Fraction zeros beyond the last required '0' of the pattern are dropped.
    while (fracDigits.size() > static_cast<std::size_t>(minFrac) && fracDigits.back() == '0')
        fracDigits.pop_back();

    // A value that rounds to zero loses its sign. Example: -0.01 with "0.0" gives "0.0", not
    // "-0.0".
    const bool isZero =
        intDigits.find_first_not_of('0') == std::string::npos && fracDigits.find_first_not_of('0') == std::string::npos;
    QString out;
    if (value < 0 && !isZero)
        out += u'-';
    out += QString::fromLatin1(intDigits);
    if (!fracDigits.empty())
        out += u'.' + QString::fromLatin1(fracDigits);
    // When every digit was dropped, "0" is shown instead. Example: 0.2 with "#" gives "0".
    if (intDigits.empty() && fracDigits.empty())
        out = QStringLiteral("0");
    return out;
}

// Example: -3.7 gives -3, and 2.5e9 gives the qint32 maximum.
qint32 ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range values are clamped before the cast, because casting a double outside the target
    // range is undefined behaviour.
    if (value >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

} // namespace fw
