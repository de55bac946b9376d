#pragma once
#include "platform/framework/FolderItem.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace fw {

class MenuBar;

struct VersionNumbers {
    int major = 0;
    int minor = 0;
    int bug = 0;
    int nonRelease = 0;
};

// The application object. The program derives its own from it; exactly one
// exists, registered when it is made. From then on no write past the file
// size limit ends the process: it fails like any other write.
class Application {
public:
    // name: the program's name, which the platform shows for it (titles,
    // messages) and which names its executable in the bundle. The program
    // gives it once, here; without it the Qt application's own name (that of
    // the running executable) stays.
    explicit Application(const QString& name = QString(), VersionNumbers version = {});
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Raised once, on the event loop, before any user event.
    virtual void Event_Open() {}
    // Raised when the program is asked to quit: true keeps it running.
    virtual bool Event_CancelClose() { return false; }

    int MajorVersion() const { return version_.major; }
    int MinorVersion() const { return version_.minor; }
    int BugVersion() const { return version_.bug; }
    int NonReleaseVersion() const { return version_.nonRelease; }
    // "major.minor.bug"
    QString LongVersion() const;

    // The program's name.
    static QString Name();

    // The language of the platform's own texts (the open and folder dialogs,
    // the standard buttons): "en", "fr" or "de", as an ISO 639 code. Any
    // language whose translations the system lacks speaks English. The
    // default locale follows it, so the numbers, sizes and dates shown (the
    // open dialog's columns among them) are written as that language writes
    // them, in the user's territory when the language has a locale there.
    static void SetLanguage(const QString& language);

    // The running executable.
    FolderItemRef ExecutableFile() const;
    // The application bundle's Resources folder, or nullptr when the
    // executable does not sit in a bundle.
    FolderItemRef ResourcesFolder() const;

    // Tests run the program's code outside its bundle: they name the bundle
    // it stands for (its executable, Resources and neighbours follow).
    static void SetBundleForTesting(const QString& bundlePosixPath);
    // The bundle's POSIX path, or "" when the executable is not in one.
    static QString BundlePath();

    MenuBar* GetMenuBar() const { return menuBar_; }
    void SetMenuBar(MenuBar* bar) { menuBar_ = bar; }

    // Binds a menu item (by name) to a handler; the handler's result tells the
    // framework whether the choice was handled.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    // Runs the handler bound to the item; false when there is none.
    bool HandleMenu(const QString& itemName);
    bool HasMenuHandler(const QString& itemName) const;

    // Raises Open on the event loop and runs the loop until the program
    // quits; the result is the exit status.
    int Run();
    // Raises Open now (tests drive the program without a loop).
    void RaiseOpen();

    // Asks to quit: CancelClose decides; when it lets the program go, the
    // event loop ends with code. Returns true when the quit goes ahead.
    bool Quit(int code = 0);
    // Ends at once after an unhandled error.
    void QuitAbnormally(int code);

    // True while the Open event runs.
    bool Opening() const { return opening_; }

    bool QuitRequested() const { return quitRequested_; }
    int ExitCode() const { return exitCode_; }

private:
    VersionNumbers version_;
    MenuBar* menuBar_ = nullptr;
    std::map<QString, std::function<bool()>> menuHandlers_;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool opening_ = false;
    int exitCode_ = 0;
};

// The registered application object, or nullptr before it is made.
Application* TheApplication();

} // namespace fw
