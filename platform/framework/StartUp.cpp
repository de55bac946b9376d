#include "platform/framework/StartUp.h"

#include "platform/framework/Application.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <fontconfig/fontconfig.h>
#include <turbojpeg.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace fw::startup {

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

constexpr qint64 kLargestJpegFile = 64 * 1024 * 1024;
constexpr int kLargestJpegSide = 16384;

// Calls its work when the widget it watches is about to be shown; goes with
// the widget.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* widget, std::function<void()> work) : QObject(widget), work_(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            work_();
        return false;
    }

private:
    std::function<void()> work_;
};
} // namespace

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

void NameTheDefaultFamily()
{
    QFont font = QApplication::font();
    font.setFamily(InstalledFamily(font.family()));
    QApplication::setFont(font);
}

// Through QImage, Qt would first read the metadata of every image plug-in,
// load the JPEG one with its library, then convert each decoded line once
// more; the pixels are the same. What this leaves alone (not JPEG, CMYK, an
// orientation to apply, a damaged file, an oversized one) goes the usual
// way: a null image here.
QImage DecodeJpeg(const QString& posixPath)
{
    QFile file(posixPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestJpegFile)
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8 || uchar(data[2]) != 0xFF)
        return {};
    // Exif data may ask for the picture to be turned; Qt knows how.
    if (data.left(64 * 1024).contains(QByteArrayLiteral("Exif\0\0")))
        return {};
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes, size, &width, &height, &subsampling, &colourSpace) != 0)
        return {};
    if (width <= 0 || height <= 0 || width > kLargestJpegSide || height > kLargestJpegSide ||
        colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr int kRgb32 = TJPF_BGRX;
#else
    constexpr int kRgb32 = TJPF_XRGB;
#endif
    if (tjDecompress2(decoder.get(), bytes, size, image.bits(), width, int(image.bytesPerLine()), height, kRgb32, 0) !=
        0)
        return {};
    return image;
}

void DrawIfOpening(QWidget* window)
{
    // A window shown while the program opens (the splash) is drawn now, as
    // it is shown, rather than when the rest of the Open event (printer,
    // network, update engine) is done. The window system says when the
    // window can be drawn; until then its events are taken, but no user
    // input, no timer and no socket: the program's handlers (menus,
    // controls, timers) keep their turn after the Open event. A window
    // system that is slow to answer does not hold the start-up: the window
    // is then drawn as usual, later.
    const Application* app = TheApplication();
    if (!app || !app->Opening() || !window)
        return;
    constexpr int kLongestWaitMs = 50;
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    const QEventLoop::ProcessEventsFlags onlyTheWindowSystem =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    // Qt draws and flushes the window when it handles the exposure; between
    // looks the thread sleeps a little, leaving the processor to the window
    // system.
    while (!handle->isExposed() && waited.elapsed() < kLongestWaitMs) {
        QCoreApplication::processEvents(onlyTheWindowSystem);
        if (!handle->isExposed())
            std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}

void WhenShown(QWidget* widget, std::function<void()> work)
{
    if (widget && work)
        new ShowWatch(widget, std::move(work));
}

void TakeBoundsAsGiven(QWidget* widget)
{
    if (widget)
        widget->setAttribute(Qt::WA_Resized);
}

} // namespace fw::startup
