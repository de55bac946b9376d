/*
 * Runs update checks through an engine library loaded at run time and turns each engine answer
 * into message boxes and the virtual FoundVersion event. Load opens the library, checks its
 * function table and creates one checker, all held by Engine, whose lifetime also bounds timers
 * and queued deliveries. Start asks the engine for a fetch, or joins one already running by
 * widening the display_ and wantFoundVersion_ requests. OnEngineResult copies the engine's answer
 * and queues it. Deliver then clears the pending state and passes the answer to Show and
 * FoundVersion. Every check call goes through RequireEngine, so without a loaded engine each one
 * throws NSExceptionMBS.
 */
#include "platform/kit/SparkleMBS.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/Interaction.h"
#include "platform/framework/MsgBox.h"
#include "platform/kit/NSExceptionMBS.h"
#include "platform/updater/EngineApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtDebug>
#include <cmath>
#include <dlfcn.h>
#include <limits>

namespace kit {

namespace {

// Each message style is one int made by adding an icon value and a button set, the form
// fw::Ui().MessageBox takes.
constexpr int kMessageOk = fw::MsgBoxIcon::None + fw::MsgBoxButtons::Ok;
constexpr int kMessageCautionOk = fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok;
constexpr int kMessageQuestionYesNo = fw::MsgBoxIcon::Question + fw::MsgBoxButtons::YesNo;
constexpr int kAnswerYes = fw::MsgBoxAnswer::Yes;
// The shortest gap CheckWithInterval allows between scheduled checks; shorter requests are raised
// to one hour.
constexpr double kMinimumIntervalSeconds = 3600.0;

const auto kTitle = QStringLiteral("Software Update");

// Lets unique_ptr own a dlopen handle; with RTLD_NODELETE the dlclose call drops the handle but
// leaves the code mapped.
struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};

// Belt and braces over the engine's own check: only web pages reach the browser.
bool IsWebPage(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

// Declaration order matters: members are destroyed in reverse, so the timer and the events object
// go before the library handle.
struct SparkleMBS::Engine {
    std::unique_ptr<void, LibraryCloser> library;
    const UpdateEngineApi* api = nullptr;
    UpdateEngineChecker* checker = nullptr;
    // Queued deliveries die with this object, so none reaches a destroyed checker.
    std::unique_ptr<QObject> events = std::make_unique<QObject>();
    std::unique_ptr<QTimer> interval;

    ~Engine()
    {
        // The timer is stopped before the checker is destroyed, so no scheduled check can start on
        // a checker that is going away.
        interval.reset();
        if (checker)
            api->destroyChecker(checker); // no callback comes after this
    }
};

struct SparkleMBS::Answer {
    int outcome = UPDATE_CHECK_FAILED;
    QString appName;
    QString bundleVersion;
    QString foundVersion;
    QString pageUrl;
    QString errorText;
};

SparkleMBS::SparkleMBS() = default;

// Loading failures never leave the constructor: a thrown std::exception, such as an allocation
// failure, is logged like a refused load, and Initialized() then returns false.
SparkleMBS::SparkleMBS(const QString& frameworkFolderPosixPath)
{
    try {
        QString why;
        engine_ = Load(frameworkFolderPosixPath, why);
        if (!engine_)
            qWarning().noquote() << "Sparkle not loaded:" << why;
    } catch (const std::exception& e) {
        engine_.reset();
        qWarning().noquote() << "Sparkle not loaded:" << e.what();
    }
}

SparkleMBS::~SparkleMBS() = default;

bool SparkleMBS::Initialized() const { return static_cast<bool>(engine_); }

void SparkleMBS::CheckStatus() { Start(Display::None, true); }

void SparkleMBS::CheckForUpdates(bool showUI) { Start(showUI ? Display::Always : Display::IfNewer, false); }

void SparkleMBS::CheckWithInterval(double interval)
{
    Engine& engine = RequireEngine();
    if (!std::isfinite(interval) || interval <= 0)
        throw NSExceptionMBS(QStringLiteral("The update check interval must be a positive number of seconds."));
    // Clamped between one hour and the largest int count of milliseconds expressed in seconds
    // (about 24.8 days); for example 60 becomes 3600, which starts the timer at 3,600,000 ms.
    const double seconds = std::min(std::max(interval, kMinimumIntervalSeconds),
                                    static_cast<double>(std::numeric_limits<int>::max()) / 1000.0);
    // The connection is made only once; later calls just restart the same timer with a new period,
    // which also pushes the next check a full interval away.
    if (!engine.interval) {
        engine.interval = std::make_unique<QTimer>();
        // The events object is the connection's context, so the slot is dropped together with
        // Engine and never runs on a destroyed SparkleMBS.
        QObject::connect(engine.interval.get(), &QTimer::timeout, engine.events.get(), [this] {
            try {
                CheckStatus();
            } catch (const NSExceptionMBS& e) {
                // Nobody asked for this check; say it only in the log.
                qWarning().noquote() << "Scheduled update check not started:" << e.Message();
            }
        });
    }
    engine.interval->start(static_cast<int>(seconds * 1000.0));
}

bool SparkleMBS::UpdateInProgress() const { return pending_; }

void SparkleMBS::SetCheckTimeLimit(std::chrono::milliseconds limit)
{
    Engine& engine = RequireEngine();
    // A limit of zero or less, or one too large for an int, is ignored without error, and the
    // engine keeps its current limit.
    if (limit.count() > 0 && limit.count() <= std::numeric_limits<int>::max())
        engine.api->setTimeLimit(engine.checker, static_cast<int>(limit.count()));
}

void SparkleMBS::FoundVersion(const QString&, bool) {}

SparkleMBS::Engine& SparkleMBS::RequireEngine() const
{
    if (!engine_)
        throw NSExceptionMBS(
            QStringLiteral("The update checker is not available: Sparkle.framework could not be loaded."));
    return *engine_;
}

// Requests made while a check runs join it: one fetch answers them all.
void SparkleMBS::Start(Display display, bool wantFoundVersion)
{
    Engine& engine = RequireEngine();
    if (!pending_) {
        // If startCheck fails, the exception leaves pending_ false, so the next request tries to
        // start a fresh fetch.
        if (engine.api->startCheck(engine.checker, &SparkleMBS::OnEngineResult, this) != 0)
            throw NSExceptionMBS(QStringLiteral("The update check could not be started."));
        pending_ = true;
    }
    // Display is ordered None < IfNewer < Always, so a joined request can only make the display
    // stronger; for example CheckForUpdates(false) followed by CheckForUpdates(true) shows the
    // result in any case.
    display_ = std::max(display_, display);
    wantFoundVersion_ = wantFoundVersion_ || wantFoundVersion;
}

void SparkleMBS::OnEngineResult(void* context, const UpdateCheckResult* result)
{
    // Runs inside the engine: copy, hand over to the event loop, and return.
    auto* self = static_cast<SparkleMBS*>(context);
    if (!self || !result || !self->engine_)
        return;
    // The engine's texts are valid only during this callback, so they are copied into QStrings
    // before the answer is queued.
    Answer answer;
    answer.outcome = result->outcome;
    answer.appName = QString::fromUtf8(result->appName);
    answer.bundleVersion = QString::fromUtf8(result->bundleVersion);
    answer.foundVersion = QString::fromUtf8(result->foundVersion);
    answer.pageUrl = QString::fromUtf8(result->pageUrl);
    answer.errorText = QString::fromUtf8(result->errorText);
    // An event like any other: what escapes its handler must not cross Qt's event loop.
    QTimer::singleShot(0, self->engine_->events.get(),
                       [self, answer] { fw::Dispatch([&] { self->Deliver(answer); }); });
}

void SparkleMBS::Deliver(const Answer& answer)
{
    // The requests are read and pending_ is cleared before any message box or FoundVersion
    // override runs, so a check started from there begins a new fetch instead of joining the
    // finished one.
    const Display display = display_;
    const bool wantFoundVersion = wantFoundVersion_;
    display_ = Display::None;
    wantFoundVersion_ = false;
    pending_ = false;
    const bool isNew = answer.outcome == UPDATE_CHECK_NEWER;
    if (display == Display::Always || (display == Display::IfNewer && isNew))
        Show(answer);
    // Failed answers reach only Show, so a quiet check never reports a failure through
    // FoundVersion.
    if (wantFoundVersion && answer.outcome != UPDATE_CHECK_FAILED)
        FoundVersion(answer.foundVersion, isNew);
}

void SparkleMBS::Show(const Answer& answer) const
{
    switch (answer.outcome) {
    case UPDATE_CHECK_NEWER: {
        // The multi-argument arg fills both %1 markers with the app name; for example "Foo",
        // "2.0", "1.5" gives "Foo 2.0 is now available; you have 1.5."
        const QString news = QStringLiteral("A new version of %1 is available.\n\n%1 %2 is now available; you have %3.")
                                 .arg(answer.appName, answer.foundVersion, answer.bundleVersion);
        // A page that fails the http(s) test gets a plain notice with no offer to open anything.
        if (!IsWebPage(answer.pageUrl)) {
            fw::Ui().MessageBox(news, kMessageOk, kTitle);
            return;
        }
        const QString ask =
            news % u"\n\n" % QStringLiteral("Open its download page now? Choose No to be reminded later.");
        if (fw::Ui().MessageBox(ask, kMessageQuestionYesNo, kTitle) == kAnswerYes)
            fw::Ui().ShowURL(answer.pageUrl);
        return;
    }
    case UPDATE_CHECK_UP_TO_DATE:
        fw::Ui().MessageBox(QStringLiteral("You're up to date.\n\n%1 %2 is the newest version available.")
                                .arg(answer.appName, answer.bundleVersion),
                            kMessageOk, kTitle);
        return;
    default:
        fw::Ui().MessageBox(QStringLiteral("The check for updates failed.\n\n%1").arg(answer.errorText),
                            kMessageCautionOk, kTitle);
        return;
    }
}

// Loads the engine from the framework folder; on failure says why.
std::unique_ptr<SparkleMBS::Engine> SparkleMBS::Load(const QString& frameworkFolder, QString& why)
{
    const QFileInfo folder(frameworkFolder);
    if (frameworkFolder.isEmpty() || !folder.isDir()) {
        why = QStringLiteral("no framework folder at \"%1\"").arg(frameworkFolder);
        return nullptr;
    }
    const QString libraryPath = QDir(folder.absoluteFilePath()).filePath(QStringLiteral("Sparkle"));
    if (!QFileInfo(libraryPath).isFile()) {
        why = QStringLiteral("no engine library at \"%1\"").arg(libraryPath);
        return nullptr;
    }
    auto engine = std::make_unique<SparkleMBS::Engine>();
    // Never unloaded: Qt may still hold pointers into an engine's code.
    dlerror();
    engine->library.reset(dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!engine->library) {
        const char* error = dlerror();
        why = QString::fromLocal8Bit(error ? error : "dlopen failed");
        return nullptr;
    }
    void* symbol = dlsym(engine->library.get(), UPDATE_ENGINE_ENTRY);
    if (!symbol) {
        why = QStringLiteral("\"%1\" has no engine entry point").arg(libraryPath);
        return nullptr;
    }
    const auto entry = reinterpret_cast<UpdateEngineApiFunction>(symbol);
    const UpdateEngineApi* api = entry(UPDATE_ENGINE_ABI_VERSION);
    // The engine's table must be at least as large as this kit's struct, so every function pointer
    // read below lies inside it; a null pointer in any of the five functions rejects the engine.
    if (!api || api->abiVersion != UPDATE_ENGINE_ABI_VERSION ||
        api->structSize < static_cast<int>(sizeof(UpdateEngineApi)) || !api->createChecker || !api->destroyChecker ||
        !api->setTimeLimit || !api->startCheck || !api->checkInProgress) {
        why = QStringLiteral("\"%1\" does not speak this kit's engine interface").arg(libraryPath);
        return nullptr;
    }
    engine->api = api;
    // Sparkle.framework sits in <bundle>/Contents/MacOS.
    const QString bundlePath = QDir::cleanPath(folder.absoluteFilePath() + QStringLiteral("/../../.."));
    engine->checker = api->createChecker(bundlePath.toUtf8().constData());
    if (!engine->checker) {
        why = QStringLiteral("the engine in \"%1\" refused to start").arg(libraryPath);
        return nullptr;
    }
    return engine;
}

} // namespace kit
