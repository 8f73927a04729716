/*
 * Tests the editor's start-up: the machine checks, run through injected probes in a fixed order
 * that stops at the first failure; the probes that look in the program folder; the editor started
 * without a display; and the single-instance handshake between two editors. Probes record each
 * call into a list, so both the result and the order in which probes were asked can be checked.
 * Message boxes go to a fake service that records what was shown.
 */
#include "MainUnit.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "TestSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
const char* const kScreen =
    "El programa debe iniciarse a una resolución mínima de 800 x 600 y de color "
    "de alta densidad (16 bits) como mínimo.";

struct Machine {
    // The defaults pass every check.
    QSize screen{1024, 768};
    int depth = 24;
    bool rtp = true, archiver = true, directX = true;
};

// Probes over a staged machine that note the order in which they are asked.
TStartupProbes probesOf(const Machine& m, QStringList& asked)
{
    TStartupProbes p;
    // `m` is copied into each probe, while `asked` is captured by reference and must outlive the
    // probes.
    p.ScreenSize = [&asked, m] {
        asked << "screen";
        return m.screen;
    };
    p.ColorDepth = [&asked, m] {
        asked << "depth";
        return m.depth;
    };
    p.RuntimePackageInstalled = [&asked, m] {
        asked << "rtp";
        return m.rtp;
    };
    p.ArchiverLoaded = [&asked, m] {
        asked << "archiver";
        return m.archiver;
    };
    p.DirectXPresent = [&asked, m] {
        asked << "directx";
        return m.directX;
    };
    return p;
}

using StartupTest = SandboxTest;

TEST_F(StartupTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    const struct {
        const char* what;
        Machine machine;
        TStartupCheck expected;
        const char* message;
        // How many probes run before the result: the screen check asks for both size and depth
        // before failing, so a screen failure shows 2.
        int probesAsked;
    } cases[] = {
        {"640 x 480, nothing installed",
         {{640, 480}, 24, false, false, false},
         TStartupCheck::Screen,
         kScreen,
         2},
        {"800 x 600 at 8 bits",
         {{800, 600}, 8, true, true, true},
         TStartupCheck::Screen,
         kScreen,
         2},
        {"799 wide", {{799, 600}, 32, true, true, true}, TStartupCheck::Screen, kScreen, 2},
        {"no run-time package",
         {{800, 600}, 16, false, false, true},
         TStartupCheck::RuntimePackage,
         "No está instalado el RTP de Taleforge Studio.",
         3},
        {"no archiver",
         {{1280, 800}, 24, true, false, false},
         TStartupCheck::Archiver,
         "No se ha encontrado Unlha32.dll.",
         4},
        {"no DirectX",
         {{1280, 800}, 24, true, true, false},
         TStartupCheck::DirectX,
         "Se necesita DirectX 8.0 o superior.",
         5},
        {"everything there", {}, TStartupCheck::Passed, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMessageService boxes;
        QStringList asked;
        EXPECT_EQ(RunStartupChecks(probesOf(c.machine, asked)), c.expected);
        EXPECT_EQ(asked, (QStringList{"screen", "depth", "rtp", "archiver", "directx"}.mid(
                             0, c.probesAsked)));
        if (c.expected == TStartupCheck::Passed) {
            EXPECT_TRUE(boxes.fake.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.fake.shown.size(), 1);
            // Each failure shows exactly one box with only an Ok button.
            EXPECT_EQ(boxes.fake.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.fake.shown[0].buttons, MessageButtons::Ok);
        }
    }
}

TEST_F(StartupTest, ArchiverAndRunTimePackageProbesLookInTheProgramFolder)
{
    // The sandbox's program folder has neither.
    EXPECT_FALSE(RuntimePackageInstalled());
    EXPECT_FALSE(LoadArchiverLibrary());
    QDir().mkpath(Path("program/RTP"));
    // The folder alone is not enough; a file inside one of its subfolders makes the package count.
    EXPECT_FALSE(RuntimePackageInstalled()) << "an empty package folder is no package";
    WriteFile("program/RTP/ChipSet/x.png");
    EXPECT_TRUE(RuntimePackageInstalled());
    // The real library beside the real program loads and exports Unlha.
    const QString real = QStringLiteral(TF_PROGRAM_DIR) + "/UNLHA32.DLL";
    // Skipped rather than failed when the library was not built beside the program.
    if (!QFile::exists(real))
        GTEST_SKIP() << "UNLHA32.DLL not built";
    ASSERT_TRUE(QFile::copy(real, Path("program/UNLHA32.DLL")));
    EXPECT_TRUE(LoadArchiverLibrary());
}

// The editor as started from a terminal, with the environment `set` over one without a display.
struct TEditorRun {
    int Status = -1;
    QString Out, Err;
};
// The display variables are removed so that the editor has no display unless `set` gives one; each
// "NAME=value" is split at its first '='.
TEditorRun runEditor(const QStringList& args, const QStringList& set = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    for (const QString& pair : set)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TF_PROGRAM_DIR) + "/Taleforge", args);
    TEditorRun r;
    // Killed after 20 seconds, leaving Status -1 and empty output; an abnormal exit gives -2.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST_F(StartupTest, WithoutADisplayOneClearLineAndHelpAndVersionStillWork)
{
    const struct {
        QStringList Args, Env;
        int Status;
        QString Out, Err;
    } cases[] = {
        {{}, {}, 1, "", "Taleforge: no hay pantalla"},
        // A display that is named but cannot be reached.
        {{}, {"DISPLAY=:987"}, 1, "", "Taleforge: no hay pantalla"},
        {{"--help"}, {}, 0, "uso: Taleforge [--help] [--version]", ""},
        {{"--version"}, {}, 0, QStringLiteral("Taleforge Studio versión 1.51\n"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Args + c.Env).join(' ').toStdString());
        const TEditorRun r = runEditor(c.Args, c.Env);
        EXPECT_EQ(r.Status, c.Status) << r.Err.toStdString();
        EXPECT_TRUE(c.Out.isEmpty() ? r.Out.isEmpty() : r.Out.startsWith(c.Out))
            << r.Out.toStdString();
        if (c.Err.isEmpty()) {
            EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
        } else {
            EXPECT_TRUE(r.Err.startsWith(c.Err)) << r.Err.toStdString();
            // The error must be a single line, newline included.
            EXPECT_EQ(r.Err.count('\n'), 1) << "one line: " << r.Err.toStdString();
        }
    }
}

TEST_F(StartupTest, ASecondEditorRaisesTheFirstAndEnds)
{
    // Both processes must meet in the same temporary folder: the sandbox's.
    SingleInstance::SetFolderForTests(QString());
    SingleInstance first(QStringLiteral("VudMutex"));
    ASSERT_TRUE(first.Acquire());
    int raised = 0;
    // Counts activation requests that reach the first instance.
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&raised] { ++raised; });

    QProcess second;
    second.start(QStringLiteral(TF_PROGRAM_DIR) + "/Taleforge", {});
    ASSERT_TRUE(second.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, so the first instance can accept the second's request while
    // waiting.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 15000)
        QTest::qWait(20);
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        FAIL() << "the second editor did not end";
    }
    // Gives the activation signal a last chance to arrive after the second process has ended.
    QTest::qWait(50);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Exactly one request: the second editor asked once and then ended with status 0.
    EXPECT_EQ(raised, 1);
    first.Release();
}

TEST_F(StartupTest, ASecondStartThatIsNotAnsweredSaysTheEditorRuns)
{
    SingleInstance first(QStringLiteral("VudMutex"));
    ASSERT_TRUE(first.Acquire());
    // The first instance is busy: it accepts the connection but its loop never gets to answer.
    SingleInstance second(QStringLiteral("VudMutex"));
    // The name is held by `first`, so a second acquisition in this process fails.
    ASSERT_FALSE(second.Acquire());
    {
        ScopedMessageService boxes;
        QElapsedTimer clock;
        clock.start();
        // Waits at most 600 for an answer; the elapsed-time check allows up to 3000 before
        // treating the wait as stuck.
        AnnounceRunningEditor(second, 600);
        EXPECT_LT(clock.elapsed(), 3000);
        ASSERT_EQ(boxes.fake.shown.size(), 1);
        EXPECT_EQ(boxes.fake.shown[0].text, QStringLiteral("Taleforge ya se está ejecutando."));
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Information);
    }
    first.Release();
}
} // namespace
