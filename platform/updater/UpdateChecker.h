#pragma once
#include "platform/updater/CheckResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace updater {

// Fetches the running bundle's appcast on the event loop and compares its
// newest version with the bundle's. It only reads: nothing is downloaded
// beyond the feed, and nothing is run.
class UpdateChecker : public QObject {
public:
    using Callback = std::function<void(const CheckResult&)>;
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};

    explicit UpdateChecker(QString bundlePath);
    ~UpdateChecker() override;

    void SetTimeLimit(std::chrono::milliseconds limit);
    // Starts a check whose result goes to done, always later from the event
    // loop. False (and done is dropped) while a check is running.
    bool Start(Callback done);
    bool InProgress() const { return static_cast<bool>(done_); }

private:
    void Fetch(const QUrl& url);
    void OnFinished();
    void Finish(CheckResult result);
    void FinishLater(CheckResult result);
    CheckResult Failed(const QString& errorText) const;

    QString bundlePath_;
    std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    Callback done_;
    QString appName_;       // of the check in progress
    QString bundleVersion_; // of the check in progress
};

} // namespace updater
