#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

struct UpdateCheckResult;

namespace kit {

// The update checker of the kit. It loads the update engine, the shared
// library "Sparkle" inside a Sparkle.framework folder, and asks it about the
// running bundle: the folder's parent is Contents/MacOS of that bundle.
//
// Loading never throws: Initialized() tells whether it worked. The check
// calls throw NSExceptionMBS when the checker is not initialised or the
// engine will not start. Results arrive later through the event loop.
class SparkleMBS {
public:
    SparkleMBS();
    explicit SparkleMBS(const QString& frameworkFolderPosixPath);
    virtual ~SparkleMBS();
    SparkleMBS(const SparkleMBS&) = delete;
    SparkleMBS& operator=(const SparkleMBS&) = delete;

    bool Initialized() const;

    // A quiet check: its answer comes as FoundVersion. A feed that cannot be
    // read or used raises nothing, so a quiet check never troubles the user.
    virtual void CheckStatus();
    // showUI true: the result is shown in any case (newer version with an
    // offer to open its page, up to date, or the feed's error). showUI false:
    // shown only when a newer version exists.
    virtual void CheckForUpdates(bool showUI);
    // Repeats quiet checks (as CheckStatus) every interval seconds, at least
    // an hour apart; the first comes after one interval.
    virtual void CheckWithInterval(double interval);
    // True from a check's start until its result has been delivered.
    virtual bool UpdateInProgress() const;

    // The time limit of one feed fetch.
    void SetCheckTimeLimit(std::chrono::milliseconds limit);

    // The event: the feed's highest version, and whether it is newer than
    // the running bundle's.
    virtual void FoundVersion(const QString& version, bool isNew);

private:
    struct Engine;
    struct Answer;
    enum class Display { None, IfNewer, Always };

    static std::unique_ptr<Engine> Load(const QString& frameworkFolder, QString& why);
    static void OnEngineResult(void* context, const UpdateCheckResult* result);
    Engine& RequireEngine() const;
    void Start(Display display, bool wantFoundVersion);
    void Deliver(const Answer& answer);
    void Show(const Answer& answer) const;

    std::unique_ptr<Engine> engine_;
    Display display_ = Display::None;
    bool wantFoundVersion_ = false;
    bool pending_ = false;
};

// How a checker of class T (SparkleMBS or a class derived from it) is made
// for a framework folder. NewChecker<T> uses T's constructor unless the
// process has set another maker for T: one that makes a class derived from
// T, or fails the way loading a kit can. An empty maker brings back T's
// constructor.
template <class T>
using CheckerMaker = std::function<std::unique_ptr<T>(const QString& frameworkFolderPosixPath)>;

template <class T>
CheckerMaker<T>& CurrentCheckerMaker()
{
    static CheckerMaker<T> maker;
    return maker;
}

template <class T>
std::unique_ptr<T> NewChecker(const QString& frameworkFolderPosixPath)
{
    if (const CheckerMaker<T>& maker = CurrentCheckerMaker<T>())
        return maker(frameworkFolderPosixPath);
    return std::make_unique<T>(frameworkFolderPosixPath);
}

// Sets the maker of T's checkers and returns the one it replaces.
template <class T>
CheckerMaker<T> SetCheckerMaker(CheckerMaker<T> maker)
{
    return std::exchange(CurrentCheckerMaker<T>(), std::move(maker));
}

} // namespace kit
