#include "platform/framework/Control.h"

#include "platform/framework/Window.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <map>

namespace fw {

namespace {
// The families Qt lists, without the foundry it adds where two foundries
// make one family ("Nimbus Sans [urw]"), in lower case.
const QSet<QString>& QtFamilies()
{
    static const QSet<QString> families = [] {
        QSet<QString> names;
        for (const QString& listed : QFontDatabase::families())
            names.insert(listed.section(QStringLiteral(" ["), 0, 0).toLower());
        return names;
    }();
    return families;
}

// The family the font configuration shows for a name, or "".
QString FontConfigurationFamily(const QString& family)
{
    QString found;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
            found = QString::fromUtf8(reinterpret_cast<const char*>(matched));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
} // namespace

QString InstalledFamily(const QString& family)
{
    static std::map<QString, QString> known;
    if (const auto it = known.find(family); it != known.end())
        return it->second;
    // Qt lists its generic names too, but finds no face under them.
    static const QSet<QString> generic{QStringLiteral("serif"), QStringLiteral("sans serif"),
                                       QStringLiteral("monospace")};
    const QString key = family.toLower();
    QString installed = family;
    if (generic.contains(key) || !QtFamilies().contains(key)) {
        const QString standIn = FontConfigurationFamily(family);
        if (!standIn.isEmpty() && QtFamilies().contains(standIn.toLower()))
            installed = standIn;
    }
    known.emplace(family, installed);
    return installed;
}

bool LoadFontConfiguration()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    // The configuration file named by FONTCONFIG_FILE, or fonts.conf; any
    // complaint is left to fontconfig's own start, which then takes over.
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcFalse);
    if (loaded) {
        // Without a cache folder fontconfig would scan every font file.
        FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
        loaded = cacheDirs && FcStrListNext(cacheDirs);
        if (cacheDirs)
            FcStrListDone(cacheDirs);
    }
    // Made current, the configuration holds a reference of its own.
    loaded = loaded && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return loaded;
}

int DesignFontPixels(int size)
{
    constexpr int kSystemPixels = 13;
    // Small design sizes read better two pixels larger; large ones are
    // kept, so titles still fit the boxes they were laid out for.
    if (size <= 0)
        return kSystemPixels;
    return size < 14 ? size + 2 : size;
}

QString CaptionForQt(const QString& caption)
{
    QString shown = caption;
    shown.replace(u'&', QLatin1String("&&"));
    return shown;
}

Control::Control(Window& window, QString name, QWidget* widget)
    : window_(window), name_(std::move(name)), widget_(widget)
{
    if (widget_) {
        widget_->setParent(window.Content());
        widget_->setObjectName(name_);
        QFont f = widget_->font();
        f.setPixelSize(DesignFontPixels(0));
        widget_->setFont(f);
        // Every control is given its bounds by its constructor, right after
        // this: marked as sized, the widget is not first fitted to its size
        // hint when shown, which would lay out its text for nothing.
        widget_->setAttribute(Qt::WA_Resized);
        widget_->show();
    }
}

Control::~Control()
{
    // The window's content widget deletes the Qt widgets it holds.
}

void Control::SetLeft(int left) { SetBounds(left, top_, width_, height_); }
void Control::SetTop(int top) { SetBounds(left_, top, width_, height_); }
void Control::SetWidth(int width) { SetBounds(left_, top_, width, height_); }
void Control::SetHeight(int height) { SetBounds(left_, top_, width_, height); }

void Control::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
}

void Control::ApplyGeometry()
{
    // Qt cannot show a negative size; the control keeps the value it was given.
    if (widget_)
        widget_->setGeometry(left_, top_, qMax(0, width_), qMax(0, height_));
}

void Control::SetVisible(bool visible)
{
    visible_ = visible;
    if (widget_)
        widget_->setVisible(visible);
}

void Control::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void Control::SetFocus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

void Control::Refresh()
{
    if (widget_)
        widget_->update();
}

void Control::ChangeFont(const std::function<void(QFont&)>& change)
{
    if (!widget_)
        return;
    QFont f = widget_->font();
    change(f);
    widget_->setFont(f);
}

void Control::SetTextFont(const QString& family)
{
    if (family.isEmpty() || family == QLatin1String("System"))
        return;
    ChangeFont([&](QFont& f) { f.setFamily(InstalledFamily(family)); });
}

void Control::SetTextSize(int size)
{
    ChangeFont([size](QFont& f) { f.setPixelSize(DesignFontPixels(size)); });
}

void Control::SetBold(bool on)
{
    ChangeFont([on](QFont& f) { f.setBold(on); });
}

void Control::SetItalic(bool on)
{
    ChangeFont([on](QFont& f) { f.setItalic(on); });
}

void Control::SetUnderline(bool on)
{
    ChangeFont([on](QFont& f) { f.setUnderline(on); });
}

void Control::Reparent(QWidget* newParent)
{
    if (!widget_)
        return;
    widget_->setParent(newParent);
    ApplyGeometry();
    widget_->setVisible(visible_);
}

} // namespace fw
