// What the editor fixes about the game run time TFPLAY.exe: where it is, how it is started for a
// test play or a battle test, and that it is waited for by polling. The editor never talks to the
// running game; once it has ended, a status of 1 (a project file it could not load) and the
// reason it wrote last are there for the editor to show.
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

inline const QString kRunTimeFileName = QStringLiteral("TFPLAY.exe");

// <project folder>TFPLAY.exe
QString RunTimeProgram(const QString& projectFolder);
// "TestPlay", "ShowTitle"|"HideTitle", "FullScreen"|"Window".
QStringList TestPlayArguments(bool showTitle, bool fullScreen);
// "BattleTest", "HideTitle", "FullScreen"|"Window", the troop ID in decimal.
QStringList BattleTestArguments(bool fullScreen, int troopID);

// One started run time. Start fails at once or succeeds; Finished is emitted when a 50 ms poll
// finds the process gone.
class TRunTimeProcess : public QObject {
    Q_OBJECT
public:
    explicit TRunTimeProcess(QObject* parent = nullptr);
    ~TRunTimeProcess() override;

    // The program runs with the project folder as its current folder.
    bool Start(const QString& projectFolder, const QStringList& arguments);
    bool Running() const;
    // The exit status of a game that has ended by itself; -1 while it runs or after a crash.
    int ExitStatus() const;
    // The last line of the game's error output, without the program's "TFPLAY: " prefix: why a
    // game that ended with status 1 could not play. The output itself still reaches the
    // editor's own error output as it comes.
    QString LastErrorLine();

signals:
    void Finished();

private:
    void poll();
    void passOnErrors();

    QProcess process;
    QTimer timer;
    QByteArray errorTail; // the end of the error output, at most kErrorTail bytes
};
