#pragma once
// The framework's text functions. Comparison, search and replacement ignore
// letter case, which the program relies on for dictionary keys, paths,
// file-name suffixes and template placeholders. Positions count from 1.
#include <QString>
#include <QtGlobal>
#include <concepts>

namespace fw {

// The platform's line end.
QString EndOfLine();

// Case-insensitive equality of two texts.
bool Equals(const QString& a, const QString& b);

// Position (from 1) of the first occurrence of find in s at or after start,
// 0 when there is none. An empty find gives start (Mac framework habit: 0 for
// an empty s). Case is ignored.
int InStr(int start, const QString& s, const QString& find);
int InStr(const QString& s, const QString& find);

// s with the first / every occurrence of oldText replaced by newText; case is
// ignored when searching. ReplaceAll never rescans inserted text.
QString Replace(const QString& s, const QString& oldText, const QString& newText);
QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText);

// Fields of s split at sep (case ignored). Empty fields count: "a:" has two.
// The empty text has one field; an empty sep gives one field.
int CountFields(const QString& s, const QString& sep);
// Field n (from 1); "" when there is no such field.
QString NthField(const QString& s, const QString& sep, int n);

// Decimal text of a number: integers plainly, doubles in the shortest form
// that reads back the same.
QString Str(qint64 n);
QString Str(double d);
// Any other whole number (int, qsizetype ...) without an ambiguous call.
template <std::integral T>
QString Str(T n)
{
    return Str(static_cast<qint64>(n));
}

// The number at the start of s (after leading blanks), 0 when there is none.
// Digits, an optional sign, one '.' fraction and an exponent are taken; reading
// stops at the first other character. Hex (&h) is not read.
double Val(const QString& s);
// Decimal conversion that reads what Format writes, and what IsNumeric accepts;
// 0 for a text that holds no number.
double CDbl(const QString& s);
// True when the whole text (blanks around it allowed) is one decimal number,
// with optional sign, '.' or ',' as decimal separator and an optional exponent.
bool IsNumeric(const QString& s);

// Format(value, pattern) for the patterns the program uses: '#' optional
// digit, '0' required digit, '.' the decimal point; the integer part always
// shows all of its digits. "###.00000" of 135.0 gives "135.00000", "###.0" of
// 0.5 gives ".5". Rounds half away from zero.
QString Format(double value, const QString& pattern);

// The one conversion of a real value to a 32-bit whole number used
// everywhere (pixels, Val results): cuts the fraction toward zero; NaN gives
// 0 and values outside the 32-bit range are clamped.
qint32 ToInt32(double value);

} // namespace fw
