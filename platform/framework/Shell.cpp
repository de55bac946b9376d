/*
 * Runs a command line through /bin/sh -c, blocking under a BusyScope until it ends, and keeps its
 * merged output and exit status for Result and ErrorCode. A leading /usr/bin/ditto is rewritten to
 * the tool DittoPath picks: the test override, the system tool when it is present, or else a ditto
 * beside the executable.
 */
#include "platform/framework/Shell.h"

#include "platform/framework/BusyScope.h"
#include "platform/framework/FolderItem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace fw {

namespace {
const QString& SystemDitto()
{
    static const QString path = QStringLiteral("/usr/bin/ditto");
    return path;
}

QString& DittoOverride()
{
    static QString path;
    return path;
}
} // namespace

void Shell::Execute(const QString& command)
{
    QString line = command;
    const QString ditto = DittoPath();
    if (ditto != SystemDitto() && line.startsWith(SystemDitto()) &&
        (line.size() == SystemDitto().size() || line.at(SystemDitto().size()).isSpace())) {
        const FolderItemRef tool = FolderItem::FromPosix(ditto);
        if (tool)
            line.replace(0, SystemDitto().size(), tool->ShellPath());
    }

    // The program is meant to wait for the tool, however long it takes, and
    // shows meanwhile that it is busy.
    const BusyScope busy;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // A shell that cannot start gives 127, the status a shell reports for a command it cannot
    // find, and no output.
    if (!process.waitForStarted(-1)) {
        exitCode_ = 127;
        output_.clear();
        return;
    }
    process.waitForFinished(-1);
    output_ = QString::fromLocal8Bit(process.readAll());
    // A crashed or killed process reports -1 rather than an exit code.
    exitCode_ = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString Shell::DittoPath()
{
    if (!DittoOverride().isEmpty())
        return DittoOverride();
    const QFileInfo system(SystemDitto());
    if (system.isFile() && system.isExecutable())
        return SystemDitto();
    // Without a QCoreApplication, the executable's folder comes from Linux's /proc/self/exe.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return dir + u"/ditto";
}

void Shell::SetDittoPathForTesting(const QString& path) { DittoOverride() = path; }

} // namespace fw
