// The engine's C face, exported from the shared library Sparkle. Nothing may
// throw across it: every entry catches and reports failure as a value.
#include "platform/updater/EngineApi.h"
#include "platform/updater/UpdateChecker.h"

#include <QCoreApplication>
#include <QThread>

// The opaque handle that crosses the C boundary; it holds the checker by value, so deleting the
// handle destroys the checker and any check still running ends without a callback.
struct UpdateEngineChecker {
    explicit UpdateEngineChecker(const QString& bundlePath) : checker(bundlePath) {}
    updater::UpdateChecker checker;
};

namespace {

UpdateEngineChecker* CreateChecker(const char* bundlePathUtf8)
{
    try {
        // The checker works on the event loop of the application's thread.
        const QCoreApplication* app = QCoreApplication::instance();
        // A null or empty path, no QCoreApplication, or a call from a thread other than the
        // application's all give null. Calls on the checker belong on that same thread.
        if (!bundlePathUtf8 || !*bundlePathUtf8 || !app || app->thread() != QThread::currentThread())
            return nullptr;
        return new UpdateEngineChecker(QString::fromUtf8(bundlePathUtf8));
    } catch (...) {
        return nullptr;
    }
}

void DestroyChecker(UpdateEngineChecker* checker)
{
    try {
        // Deleting null does nothing, so a failed CreateChecker result may be passed here.
        delete checker;
    } catch (...) {
    }
}

void SetTimeLimit(UpdateEngineChecker* checker, int milliseconds)
{
    // A zero or negative limit is ignored and the previous limit stays, at first the checker's
    // 30-second default.
    if (checker && milliseconds > 0)
        checker->checker.SetTimeLimit(std::chrono::milliseconds(milliseconds));
}

int StartCheck(UpdateEngineChecker* checker, UpdateCheckCallback callback, void* context)
{
    // Returns 0 when the check started, and 1 for a null handle or callback, a check already
    // running, or any exception.
    if (!checker || !callback)
        return 1;
    try {
        const bool started = checker->checker.Start([callback, context](const updater::CheckResult& result) {
            // These UTF-8 buffers live only until the lambda returns. The const char* fields in
            // answer are therefore valid only during the callback, and the callee must copy
            // whatever it keeps.
            const QByteArray appName = result.appName.toUtf8();
            const QByteArray bundleVersion = result.bundleVersion.toUtf8();
            const QByteArray foundVersion = result.foundVersion.toUtf8();
            const QByteArray pageUrl = result.pageUrl.toUtf8();
            const QByteArray errorText = result.errorText.toUtf8();
            // Value-initialised, so an outcome that matches no case leaves every field zero.
            UpdateCheckResult answer{};
            switch (result.outcome) {
            case updater::CheckResult::Outcome::Newer:
                answer.outcome = UPDATE_CHECK_NEWER;
                break;
            case updater::CheckResult::Outcome::UpToDate:
                answer.outcome = UPDATE_CHECK_UP_TO_DATE;
                break;
            case updater::CheckResult::Outcome::Failed:
                answer.outcome = UPDATE_CHECK_FAILED;
                break;
            }
            answer.appName = appName.constData();
            answer.bundleVersion = bundleVersion.constData();
            answer.foundVersion = foundVersion.constData();
            answer.pageUrl = pageUrl.constData();
            answer.errorText = errorText.constData();
            callback(context, &answer);
        });
        return started ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

int CheckInProgress(const UpdateEngineChecker* checker) { return checker && checker->checker.InProgress() ? 1 : 0; }

const UpdateEngineApi kApi{
    UPDATE_ENGINE_ABI_VERSION, sizeof(UpdateEngineApi), CreateChecker, DestroyChecker, SetTimeLimit, StartCheck,
    CheckInProgress,
};

} // namespace

// The one exported symbol. A host asking for any other ABI version gets null rather than a table
// whose layout it could misread; the table also carries its own size.
extern "C" __attribute__((visibility("default"))) const UpdateEngineApi* update_engine_api(int abiVersion)
{
    return abiVersion == UPDATE_ENGINE_ABI_VERSION ? &kApi : nullptr;
}
