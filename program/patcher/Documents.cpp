/*
 * Fills the appcast and release-notes templates with escaped values. Appcast finds each
 * placeholder's first occurrence in the unchanged template, orders them by position and rebuilds
 * the text in one left-to-right pass. ReleaseNotes leaves the work to ReplaceAll. Both pass every
 * value through Escape first.
 */
#include "program/patcher/Documents.h"

#include "platform/framework/TextFunctions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Documents {

QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // This is one pass over the input, so the "&" of an inserted reference is never escaped again:
    // a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Appcast(const QString& appcastTemplate, const QString& channelTitle, const QString& itemTitle,
                const QString& releaseNotesUrl, const QString& appcastUrl, const QString& zipUrl,
                const QString& zipLength)
{
    const std::pair<QString, QString> placeholders[] = {
        {QStringLiteral("XXXXXX"), channelTitle},    {QStringLiteral("VVVVVV"), itemTitle},
        {QStringLiteral("DDDDDD"), releaseNotesUrl}, {QStringLiteral("YYYYYY"), appcastUrl},
        {QStringLiteral("ZZZZZZ"), zipUrl},          {QStringLiteral("LLLLLL"), zipLength},
    };
    // Where each placeholder first stands in the template itself; the
    // placeholders are runs of different letters, so no two overlap.
    std::vector<std::pair<qsizetype, const std::pair<QString, QString>*>> found;
    for (const auto& placeholder : placeholders) {
        const qsizetype at = appcastTemplate.indexOf(placeholder.first, 0, Qt::CaseInsensitive);
        if (at >= 0)
            found.emplace_back(at, &placeholder);
    }
    // Sorting by position lets the copy below walk the template forward once; the value of a
    // placeholder missing from the template is not inserted.
    std::sort(found.begin(), found.end());

    QString out;
    qsizetype from = 0;
    for (const auto& [at, placeholder] : found) {
        out += QStringView(appcastTemplate).mid(from, at - from);
        out += Escape(placeholder->second);
        // Example: "<t>XXXXXX</t>" has XXXXXX at 3, so "<t>" is copied, the title follows, and
        // copying resumes at 9 with "</t>".
        from = at + placeholder->first.size();
    }
    out += QStringView(appcastTemplate).mid(from);
    return out;
}

QString ReleaseNotes(const QString& notesTemplate, const QString& name, const QString& version)
{
    // ReplaceAll never rescans what it inserted.
    return fw::ReplaceAll(notesTemplate, QStringLiteral("PPPPPP"), Escape(name + u" (Version " + version + u')'));
}

} // namespace Documents
