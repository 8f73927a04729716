#include "GameRunTime.h"

#include "ProgramFolder.h"

#include <cstdio>

QString RunTimeProgram(const QString& projectFolder)
{
    return WithTrailingSeparator(projectFolder) + kRunTimeFileName;
}

QStringList TestPlayArguments(bool showTitle, bool fullScreen)
{
    return {QStringLiteral("TestPlay"),
            showTitle ? QStringLiteral("ShowTitle") : QStringLiteral("HideTitle"),
            fullScreen ? QStringLiteral("FullScreen") : QStringLiteral("Window")};
}

QStringList BattleTestArguments(bool fullScreen, int troopID)
{
    return {QStringLiteral("BattleTest"), QStringLiteral("HideTitle"),
            fullScreen ? QStringLiteral("FullScreen") : QStringLiteral("Window"),
            QString::number(troopID)};
}

namespace {
// Enough for the last few lines; a game that writes without end cannot grow the editor.
constexpr qsizetype kErrorTail = 16 * 1024;
} // namespace

TRunTimeProcess::TRunTimeProcess(QObject* parent) : QObject(parent)
{
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, &TRunTimeProcess::poll);
    connect(&process, &QProcess::readyReadStandardError, this, &TRunTimeProcess::passOnErrors);
}

TRunTimeProcess::~TRunTimeProcess()
{
    // The game outlives a closed editor window only as long as the process object does.
    timer.stop();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
}

bool TRunTimeProcess::Start(const QString& projectFolder, const QStringList& arguments)
{
    if (process.state() != QProcess::NotRunning)
        return false;
    process.setProgram(RunTimeProgram(projectFolder));
    process.setArguments(arguments);
    process.setWorkingDirectory(projectFolder);
    // The error output is read to learn why a game ended with status 1, and passed on.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    errorTail.clear();
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    timer.start();
    return true;
}

bool TRunTimeProcess::Running() const
{
    return process.state() != QProcess::NotRunning;
}

int TRunTimeProcess::ExitStatus() const
{
    if (Running() || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString TRunTimeProcess::LastErrorLine()
{
    passOnErrors();
    const QList<QByteArray> lines = errorTail.split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        QString line = QString::fromUtf8(*it).trimmed();
        if (line.startsWith(QLatin1String("TFPLAY:")))
            line = line.mid(7).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

void TRunTimeProcess::passOnErrors()
{
    const QByteArray chunk = process.readAllStandardError();
    if (chunk.isEmpty())
        return;
    std::fwrite(chunk.constData(), 1, size_t(chunk.size()), stderr);
    std::fflush(stderr);
    errorTail += chunk;
    if (errorTail.size() > kErrorTail)
        errorTail.remove(0, errorTail.size() - kErrorTail);
}

void TRunTimeProcess::poll()
{
    // QProcess learns of the end through the event loop; the poll only reports it.
    if (Running())
        return;
    timer.stop();
    passOnErrors();
    emit Finished();
}
