// The engine's C face, exported from the shared library Sparkle. Nothing may
// throw across it: every entry catches and reports failure as a value.
#include "platform/updater/EngineApi.h"
#include "platform/updater/UpdateChecker.h"

#include <QCoreApplication>
#include <QThread>

struct FeedwrightEngineChecker {
    explicit FeedwrightEngineChecker(const QString &bundlePath) : checker(bundlePath) {}
    updater::UpdateChecker checker;
};

namespace {

FeedwrightEngineChecker *CreateChecker(const char *bundlePathUtf8) {
    try {
        // The checker works on the event loop of the application's thread.
        const QCoreApplication *app = QCoreApplication::instance();
        if (!bundlePathUtf8 || !*bundlePathUtf8 || !app || app->thread() != QThread::currentThread())
            return nullptr;
        return new FeedwrightEngineChecker(QString::fromUtf8(bundlePathUtf8));
    } catch (...) {
        return nullptr;
    }
}

void DestroyChecker(FeedwrightEngineChecker *checker) {
    try {
        delete checker;
    } catch (...) {
    }
}

void SetTimeLimit(FeedwrightEngineChecker *checker, int milliseconds) {
    if (checker && milliseconds > 0)
        checker->checker.SetTimeLimit(std::chrono::milliseconds(milliseconds));
}

int StartCheck(FeedwrightEngineChecker *checker, FeedwrightCheckCallback callback, void *context) {
    if (!checker || !callback)
        return 1;
    try {
        const bool started = checker->checker.Start([callback, context](const updater::CheckResult &result) {
            const QByteArray appName = result.appName.toUtf8();
            const QByteArray bundleVersion = result.bundleVersion.toUtf8();
            const QByteArray foundVersion = result.foundVersion.toUtf8();
            const QByteArray pageUrl = result.pageUrl.toUtf8();
            const QByteArray errorText = result.errorText.toUtf8();
            FeedwrightCheckResult answer{};
            switch (result.outcome) {
            case updater::CheckResult::Outcome::Newer:
                answer.outcome = FEEDWRIGHT_CHECK_NEWER;
                break;
            case updater::CheckResult::Outcome::UpToDate:
                answer.outcome = FEEDWRIGHT_CHECK_UP_TO_DATE;
                break;
            case updater::CheckResult::Outcome::Failed:
                answer.outcome = FEEDWRIGHT_CHECK_FAILED;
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

int CheckInProgress(const FeedwrightEngineChecker *checker) {
    return checker && checker->checker.InProgress() ? 1 : 0;
}

const FeedwrightEngineApi kApi{
    FEEDWRIGHT_ENGINE_ABI_VERSION,
    sizeof(FeedwrightEngineApi),
    CreateChecker,
    DestroyChecker,
    SetTimeLimit,
    StartCheck,
    CheckInProgress,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const FeedwrightEngineApi *
feedwright_engine_api(int abiVersion) {
    return abiVersion == FEEDWRIGHT_ENGINE_ABI_VERSION ? &kApi : nullptr;
}
