/*
 * Runs at most one appcast check at a time on the event loop. Start reads the bundle's name,
 * version and feed address and checks the address; Fetch sends the GET with a deadline timer and a
 * size guard; OnFinished turns the reply into a CheckResult; Finish hands it to the stored
 * callback. done_ being set is what marks a check in progress: Start sets it, and Finish clears it
 * before the callback runs. Failures found inside Start go through FinishLater, so a result never
 * arrives before Start returns. timedOut_ and tooLarge_ record why a reply was aborted, so the
 * report names that cause instead of a cancellation.
 */
#include "platform/updater/UpdateChecker.h"

#include "platform/updater/Appcast.h"
#include "platform/updater/BundleInfo.h"
#include "platform/updater/VersionComparator.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace updater {

namespace {

// No appcast comes near this; a larger answer is not one.
constexpr qint64 kMaxFeedBytes = 8 * 1024 * 1024;
// Beyond this many hops Qt ends the reply with TooManyRedirectsError.
constexpr int kMaxRedirects = 10;

QString Seconds(std::chrono::milliseconds limit)
{
    // Three significant digits, for example 30000 ms gives "30", 1500 gives "1.5" and 12345 gives
    // "12.3".
    return QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 3);
}

QString NetworkErrorText(const QNetworkReply& reply)
{
    const QString host = reply.url().host();
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The update server “%1” could not be found. Check your Internet connection.").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The update server “%1” refused the connection.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The update server “%1” closed the connection without an answer.").arg(host);
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("The update feed's address redirects too many times.");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The update feed's secure address redirects to an insecure one; it was not followed.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("No secure connection to the update server “%1” could be made: %2")
            .arg(host, reply.errorString());
    default:
        return QStringLiteral("The update feed could not be loaded: %1").arg(reply.errorString());
    }
}

} // namespace

UpdateChecker::UpdateChecker(QString bundlePath)
    : bundlePath_(std::move(bundlePath)), network_(std::make_unique<QNetworkAccessManager>())
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // Acts only while a reply is alive. The flag is set before the abort so that OnFinished,
        // reached through the aborted reply, reports a timeout.
        if (reply_) {
            timedOut_ = true;
            reply_->abort();
        }
    });
}

UpdateChecker::~UpdateChecker()
{
    // A check cancelled by destruction reports nothing.
    done_ = nullptr;
    if (reply_) {
        // Disconnected before the abort so the aborted reply's finished signal does not reach
        // OnFinished on an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void UpdateChecker::SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

bool UpdateChecker::Start(Callback done)
{
    // A refused call leaves done_ alone; the callback passed in is dropped.
    if (InProgress() || !done)
        return false;
    done_ = std::move(done);
    const BundleInfo info = BundleInfo::Read(bundlePath_);
    appName_ = info.AppName();
    bundleVersion_ = info.Version();
    if (!info.Error().isEmpty()) {
        // Start still answers true: the check counts as started and its failure arrives from the
        // event loop.
        FinishLater(Failed(info.Error()));
        return true;
    }
    // Tolerant parsing: feed URLs are typed by people and may hold blanks.
    const QUrl url(info.FeedUrl());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        FinishLater(Failed(
            QStringLiteral("The update feed address “%1” is not an http or https web address.").arg(info.FeedUrl())));
        return true;
    }
    Fetch(url);
    return true;
}

void UpdateChecker::Fetch(const QUrl& url)
{
    QNetworkRequest request(url);
    // Refuses https-to-http hops, which surface as InsecureRedirectError.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString(appName_ % u'/' % bundleVersion_));
    // Reset for each fetch so that a previous check's abort reason cannot leak into this one.
    timedOut_ = false;
    tooLarge_ = false;
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // total is -1 when the length is unknown, so then only the received count can trip the
        // guard. tooLarge_ makes the abort happen once.
        if ((received > kMaxFeedBytes || total > kMaxFeedBytes) && reply_ && !tooLarge_) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::OnFinished);
    deadline_.start(timeLimit_);
}

void UpdateChecker::OnFinished()
{
    // Stopped first so the deadline cannot fire after the reply is done.
    deadline_.stop();
    QNetworkReply* reply = reply_;
    // Cleared before anything else, so a second finished signal, or a timer firing late, finds no
    // reply and does nothing.
    reply_ = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    // Both abort reasons are tested before the status and the error code, because an aborted reply
    // carries a cancellation error that would otherwise hide them.
    if (timedOut_) {
        Finish(Failed(QStringLiteral("The update server did not answer within %1 seconds.").arg(Seconds(timeLimit_))));
        return;
    }
    if (tooLarge_) {
        Finish(Failed(QStringLiteral("The update feed is far larger than an appcast; it was not read.")));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the network error so that, for example, a 404 with reason "Not Found" reads
    // "HTTP 404 Not Found". The status is 0 when no HTTP answer came.
    if (status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        const QString code = reason.isEmpty() ? QString::number(status) : QString::number(status) % u' ' % reason;
        Finish(Failed(QStringLiteral("The update server answered with an error: HTTP %1.").arg(code)));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        Finish(Failed(NetworkErrorText(*reply)));
        return;
    }
    // reply->url() is the address after any redirects.
    const Appcast appcast = Appcast::Parse(reply->readAll(), reply->url());
    const Appcast::Item* newest = appcast.Newest();
    if (!newest) {
        Finish(Failed(appcast.Error()));
        return;
    }
    CheckResult result;
    result.appName = appName_;
    result.bundleVersion = bundleVersion_;
    result.foundVersion = newest->version;
    result.pageUrl = newest->pageUrl;
    // Only a strictly greater version counts as newer. An equal version, such as "1.0.0" against
    // "1.0", and an older one both give UpToDate.
    result.outcome = VersionComparator::Compare(newest->version, bundleVersion_) > 0 ? CheckResult::Outcome::Newer
                                                                                     : CheckResult::Outcome::UpToDate;
    Finish(result);
}

CheckResult UpdateChecker::Failed(const QString& errorText) const
{
    CheckResult result;
    result.outcome = CheckResult::Outcome::Failed;
    result.appName = appName_;
    result.bundleVersion = bundleVersion_;
    result.errorText = errorText;
    return result;
}

void UpdateChecker::Finish(CheckResult result)
{
    // Cleared first: the callback may start the next check.
    Callback done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(result);
}

void UpdateChecker::FinishLater(CheckResult result)
{
    // The result is captured by value. Because this is the timer's context object, the call is
    // dropped if the checker is destroyed before the zero-delay timer fires.
    QTimer::singleShot(0, this, [this, result = std::move(result)]() mutable { Finish(std::move(result)); });
}

} // namespace updater
