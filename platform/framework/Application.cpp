#include "platform/framework/Application.h"

#include "platform/framework/Dispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <memory>

namespace fw {

namespace {
Application* g_application = nullptr;
}

Application* TheApplication() { return g_application; }

Application::Application(const QString& name, VersionNumbers version) : version_(version)
{
    g_application = this;
    // A write past the file size limit (ulimit -f) then fails with EFBIG and
    // is reported with its cause like any failed write, instead of the
    // system's signal ending the program without a word. The archiver the
    // program starts inherits this.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!name.isEmpty())
        QCoreApplication::setApplicationName(name);
}

Application::~Application()
{
    if (g_application == this)
        g_application = nullptr;
}

QString Application::LongVersion() const
{
    return QString::number(version_.major) + u'.' + QString::number(version_.minor) + u'.' +
           QString::number(version_.bug);
}

QString Application::Name() { return QCoreApplication::applicationName(); }

namespace {
// The locale of a language: in the user's own territory when the language
// has a locale there (English in Britain, French in Canada), else in the
// language's main territory. A language unknown to Qt counts as English.
QLocale LocaleOfLanguage(const QString& language)
{
    QLocale main(language);
    if (main.language() == QLocale::C)
        main = QLocale(QLocale::English);
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory != QLocale::AnyTerritory) {
        const QLocale there(main.language(), territory);
        if (there.language() == main.language() && there.territory() == territory)
            return there;
    }
    return main;
}
} // namespace

void Application::SetLanguage(const QString& language)
{
    // The numbers, sizes and dates that Qt formats with the default locale
    // read as the language writes them. Set on every call, English included:
    // the program starts in the system's locale, whatever its language.
    QLocale::setDefault(LocaleOfLanguage(language));
    // Qt's own texts come from the system's translations of Qt; English is
    // the texts themselves.
    static std::unique_ptr<QTranslator> installed;
    static QString current = QStringLiteral("en");
    if (language == current)
        return;
    current = language;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language == u"en")
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        installed = std::move(translator);
}

namespace {
QString g_bundleForTesting;
}

void Application::SetBundleForTesting(const QString& bundlePosixPath) { g_bundleForTesting = bundlePosixPath; }

QString Application::BundlePath()
{
    if (!g_bundleForTesting.isEmpty())
        return g_bundleForTesting;
    // <bundle>/Contents/MacOS/<exe>
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.dirName() != QLatin1String("MacOS") || !dir.cdUp() || dir.dirName() != QLatin1String("Contents") ||
        !dir.cdUp())
        return QString();
    return dir.absolutePath();
}

FolderItemRef Application::ExecutableFile() const
{
    const QString bundle = BundlePath();
    if (!g_bundleForTesting.isEmpty())
        return FolderItem::FromPosix(bundle + QStringLiteral("/Contents/MacOS/") + Name());
    return FolderItem::FromPosix(QCoreApplication::applicationFilePath());
}

FolderItemRef Application::ResourcesFolder() const
{
    const QString bundle = BundlePath();
    if (bundle.isEmpty())
        return nullptr;
    return FolderItem::FromPosix(bundle + QStringLiteral("/Contents/Resources"));
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    menuHandlers_[itemName] = std::move(handler);
}

bool Application::HasMenuHandler(const QString& itemName) const { return menuHandlers_.count(itemName) != 0; }

bool Application::HandleMenu(const QString& itemName)
{
    auto it = menuHandlers_.find(itemName);
    if (it == menuHandlers_.end())
        return false;
    return DispatchBool(it->second);
}

int Application::Run()
{
    QTimer::singleShot(0, [this] { RaiseOpen(); });
    if (quitRequested_)
        return exitCode_;
    const int status = QCoreApplication::exec();
    return quitRequested_ ? exitCode_ : status;
}

void Application::RaiseOpen()
{
    opening_ = true;
    const auto opened = qScopeGuard([this] { opening_ = false; });
    Dispatch([this] { Event_Open(); });
}

bool Application::Quit(int code)
{
    if (quitting_)
        return true;
    quitting_ = true;
    const bool keepRunning = DispatchBool([this] { return Event_CancelClose(); });
    quitting_ = false;
    if (keepRunning)
        return false;
    quitRequested_ = true;
    exitCode_ = code;
    QCoreApplication::exit(code);
    return true;
}

void Application::QuitAbnormally(int code)
{
    quitRequested_ = true;
    exitCode_ = code;
    QCoreApplication::exit(code);
}

} // namespace fw
