/*
 * Exercises the editor's platform services inside the SandboxTest fixture, whose WriteFile and
 * Path place files in a per-test sandbox folder. Message tests swap in a scripted fake that
 * records each dialog and answers from a queue. Help tests resolve context numbers to pages and
 * check the built-in viewer by pointing PATH at folders of small xdg-open shell scripts.
 * Single-instance tests pair objects on one lock name, and the run-time tests start a shell script
 * named like the game program. PATH is restored afterwards, and the help opener is left as a
 * no-op.
 */
#include "HelpService.h"
#include "Hourglass.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "SingleInstance.h"
#include "TestSandbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <stdexcept>

#include <chrono>
#include <future>

namespace {
using ServicesTest = SandboxTest;

TEST_F(ServicesTest, ScriptedMessagesRecordAndAnswer)
{
    // The fake is installed only for this scope, and its answers are consumed front to back, one
    // per question.
    ScopedMessageService scoped;
    scoped.fake.answers = {MessageAnswer::Yes, MessageAnswer::Cancel};
    EXPECT_TRUE(Messages().Question("¿Seguro?"));
    EXPECT_EQ(Messages().YesNoCancel("¿Guardar?"), MessageAnswer::Cancel);
    EXPECT_FALSE(Messages().WarningYesNo("¿Eliminar?")) << "empty queue answers No";
    Messages().Error("Mal");
    // Error asks nothing but is still recorded, so there are four entries in call order.
    ASSERT_EQ(scoped.fake.shown.size(), 4);
    EXPECT_EQ(scoped.fake.shown[2].icon, MessageIcon::Warning);
    EXPECT_EQ(scoped.fake.shown[3].icon, MessageIcon::Error);
    EXPECT_EQ(scoped.fake.shown[3].text, "Mal");
    EXPECT_EQ(ApplicationTitle(), "Taleforge StudioV");
}

TEST_F(ServicesTest, HourglassIsRestoredWhenAnErrorEscapes)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        HourglassGuard outer;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            HourglassGuard inner;
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "nested guard keeps the outer one";
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    // Unwinding ran the outer guard's destructor, so the error leaves no override cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ServicesTest, HelpPagesByContextNumber)
{
    WriteFile("program/Taleforge-help/index.html");
    WriteFile("program/Taleforge-help/171.html");
    EXPECT_EQ(HelpUrl(171).toLocalFile(), ProgramFolder() + "Taleforge-help/171.html");
    // No page was written for 190, and its URL carries the context as the fragment ctx190; the
    // contents page gets no fragment.
    EXPECT_EQ(HelpUrl(190).fragment(), "ctx190");
    EXPECT_EQ(HelpUrl(kHelpContents).fragment(), "");
    QUrl opened;
    // The hook receives the URL instead of a desktop launch, so ShowHelp can be checked without
    // opening anything.
    SetHelpOpenerForTests([&](const QUrl& u) { opened = u; });
    ShowHelp(171);
    EXPECT_EQ(opened, HelpUrl(171));
}

// A desktop without a program for HTML pages: the launcher is missing, or it finds no program.
TEST_F(ServicesTest, HelpOpensInOurOwnViewerWhenTheDesktopCannotShowIt)
{
    WriteFile("program/Taleforge-help/index.html", "<html><body><h1>Contenido</h1></body></html>");
    WriteFile("program/Taleforge-help/171.html",
              "<html><body><h1>Propiedades del mapa</h1></body></html>");
    // An empty hook removes the test opener, so ShowHelp goes through whatever launcher PATH
    // finds.
    SetHelpOpenerForTests({});
    const QByteArray path = qgetenv("PATH");
    QDir().mkpath(Path("bin-failing"));
    QDir().mkpath(Path("bin-none"));
    QDir().mkpath(Path("bin-working"));
    // bin-failing holds a launcher that exits 3, bin-working one that exits 0, and bin-none has
    // none: the failing, missing and working desktop cases.
    WriteFile("bin-failing/xdg-open", "#!/bin/sh\nexit 3\n");
    WriteFile("bin-working/xdg-open", "#!/bin/sh\nexit 0\n");
    for (const char* script : {"bin-failing/xdg-open", "bin-working/xdg-open"})
        QFile::setPermissions(Path(script), QFile::ReadOwner | QFile::ExeOwner);
    // Yields the viewer's page only when the window exists, holds a QTextBrowser named HelpBrowser
    // and is visible; otherwise an empty URL, so the wait below keeps polling.
    auto browserSource = [] {
        QWidget* window = HelpViewerWindow();
        const auto* browser = window ? window->findChild<QTextBrowser*>("HelpBrowser") : nullptr;
        return browser && window->isVisible() ? browser->source() : QUrl();
    };
    for (const char* bin : {"bin-failing", "bin-none"}) {
        SCOPED_TRACE(bin);
        qputenv("PATH", Path(bin).toLocal8Bit());
        ShowHelp(171);
        EXPECT_TRUE(QTest::qWaitFor([&] { return browserSource() == HelpUrl(171); }, 5000));
        EXPECT_TRUE(HelpViewerWindow()->findChild<QTextBrowser*>()->toPlainText().contains(
            "Propiedades del mapa"));
        HelpViewerWindow()->close();
        // Flushes deferred deletions so a viewer deleted on close is gone before the next pass and
        // before the null check at the end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The desktop shows it: no viewer of ours.
    qputenv("PATH", Path("bin-working").toLocal8Bit());
    ShowHelp(kHelpContents);
    // Half a second gives a viewer time to appear if ShowHelp were going to open one.
    QTest::qWait(500);
    EXPECT_EQ(HelpViewerWindow(), nullptr);
    qputenv("PATH", path);
    SetHelpOpenerForTests([](const QUrl&) {});
}

TEST_F(ServicesTest, SecondInstanceWakesTheFirst)
{
    SingleInstance first("VudMutex");
    SingleInstance second("VudMutex");
    ASSERT_TRUE(first.Acquire());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });
    EXPECT_FALSE(second.Acquire()) << "the lock is held";
    // The second asks from a thread of its own: the first answers from its event loop.
    std::future<bool> answered =
        std::async(std::launch::async, [&] { return second.NotifyRunning(); });
    // Polls the future without blocking and pumps this thread's events in slices of up to 20 ms,
    // for at most 5 s. Blocking on get() here would stop the first object from answering.
    QElapsedTimer t;
    t.start();
    while (answered.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(answered.get()) << "the first answered that it came forward";
    EXPECT_EQ(activations, 1);
    first.Release();
    EXPECT_TRUE(second.Acquire()) << "free again once the first has gone";
}
} // namespace

#include "GameRunTime.h"

#include <QFile>
#include <QSignalSpy>

namespace {
// The first flag picks ShowTitle or HideTitle and the second FullScreen or Window;
// BattleTestArguments puts its number last.
TEST(GameRunTime, CommandLines)
{
    EXPECT_EQ(TestPlayArguments(true, false), QStringList({"TestPlay", "ShowTitle", "Window"}));
    EXPECT_EQ(TestPlayArguments(false, true), QStringList({"TestPlay", "HideTitle", "FullScreen"}));
    EXPECT_EQ(BattleTestArguments(false, 12),
              QStringList({"BattleTest", "HideTitle", "Window", "12"}));
    EXPECT_EQ(RunTimeProgram("/p/Juego"), "/p/Juego/TFPLAY.exe");
}

TEST_F(ServicesTest, RunTimeStartsInTheProjectFolderAndIsWaitedFor)
{
    // The script writes its working folder on the first line and its arguments, joined with spaces
    // by echo, on the second.
    WriteFile("Juego/TFPLAY.exe", "#!/bin/sh\npwd > started.txt\necho \"$@\" >> started.txt\n");
    QFile::setPermissions(Path("Juego/TFPLAY.exe"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TRunTimeProcess game;
    QSignalSpy finished(&game, &TRunTimeProcess::Finished);
    ASSERT_TRUE(game.Start(Path("Juego"), TestPlayArguments(false, true)));
    ASSERT_TRUE(finished.wait(5000));
    QFile out(Path("Juego/started.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    // canonicalPath on both sides, so a symbolic link in the temporary folder cannot make one
    // folder look like two.
    EXPECT_EQ(QDir(QString::fromLocal8Bit(lines[0])).canonicalPath(),
              QDir(Path("Juego")).canonicalPath());
    EXPECT_EQ(lines[1], "TestPlay HideTitle FullScreen");
    TRunTimeProcess missing;
    EXPECT_FALSE(missing.Start(Path("NoGame"), TestPlayArguments(false, false)));
}
} // namespace

#include <QProcess>
#include <QSysInfo>

namespace {
TEST_F(ServicesTest, LockOfAnEditorThatDiedIsTakenOver)
{
    // A lock left behind by a process that no longer runs.
    QProcess gone;
    // The shell exits at once, and its id is kept after it is gone, giving a process number that
    // no longer runs.
    gone.start("/bin/sh", {"-c", "exit 0"});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    SingleInstance probe("VudMutex");
    // Acquiring once reveals the lock file's name in the sandbox's scratch folder, matching
    // VudMutex-*.lock.
    ASSERT_TRUE(probe.Acquire());
    const QStringList locks = QDir(Path("scratch")).entryList({"VudMutex-*.lock"});
    probe.Release();
    ASSERT_EQ(locks.size(), 1);
    // Rewrites the lock as if it were held: the dead process number, the program name and this
    // machine's host name, one per line.
    WriteFile("scratch/" + locks[0], QByteArray::number(pid) + "\nTaleforge\n" +
                                         QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance next("VudMutex");
    // The recorded process is not running on this host, so the lock is taken over.
    EXPECT_TRUE(next.Acquire());
}
} // namespace
