// The real run time on a project made the way the editor makes one: the program the project got
// as TFPLAY.exe, started like the editor starts it, and its map scene driven in process.
#include "AudioCoordinator.h"
#include "BoundedRun.h"
#include "DataBase.h"
#include "DebugLink.h"
#include "GameProject.h"
#include "GameWindow.h"
#include "LD_ChipSet.h"
#include "LD_Ground.h"
#include "LD_Map.h"
#include "LD_Player.h"
#include "LoadProblems.h"
#include "MapScene.h"
#include "MissingMaterials.h"
#include "PlainIni.h"
#include "ProgramFolder.h"
#include "RegistryStore.h"
#include "SampleProject.h"
#include "SaveFile.h"
#include "SaveSlots.h"
#include "Settings.h"
#include "TestPlayControls.h"
#include "TestSandbox.h"
#include "TitleScreen.h"
#include "VudError.h"
#include "Widgets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {
// The result of one child run. Status stays -1 when the child was killed after the timeout, is -2
// after a crash, and otherwise holds the exit code.
struct TRun {
    int Status = -1;
    QString Out, Err;
};

// Each test gets a fresh sample project inside the sandbox, in a folder whose name has a space,
// with the registry roots pointed into the sandbox. This keeps both the child and this process
// away from real settings.
class TfplayTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The trailing slash lets callers append file names directly, as in project +
        // "TFPLAY.exe".
        project = Path("Mi Proyecto") + '/';
        QString error;
        ASSERT_TRUE(MakeSampleProject(project, TF_PROGRAM_DIR, error)) << error.toStdString();
        // The game reads the editor's settings from the config folder it is given.
        RegistryStore::SetRootForTests(Path("childconfig/Taleforge/registry"));
        // The run-time package path is written twice. The first write goes under childconfig, the
        // folder XDG_CONFIG_HOME later hands to the child. The second goes under this process's
        // own root, for the scenes built in process.
        WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
        RegistryStore::SetRootForTests(Path("registry"));
        // Both this process's registry readers are pointed at the same sandbox folder before the
        // second write, so both see that value.
        SetPlainRegistryRoot(Path("registry").toStdString());
        WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
    }

    // Starts TFPLAY.exe from the project and waits up to 60 s for it. exitAfterMs travels as
    // TFPLAY_EXIT_AFTER_MS so that a windowed run ends by itself; headless tests pass a large
    // value so the keys, not the timer, end the run.
    TRun run(const QStringList& args, const QString& exitAfterMs = QStringLiteral("400"),
             bool display = true, const QString& workingFolder = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The game needs no display server in tests: SDL's own off-screen driver stands in.
        env.insert("SDL_VIDEODRIVER", "dummy");
        // The driver is inserted above and removed here, so with display false the child has no
        // video driver and no display variable at all.
        if (!display)
            for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(name);
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("XDG_CONFIG_HOME", Path("childconfig"));
        env.insert("TFPLAY_EXIT_AFTER_MS", exitAfterMs);
        // extraEnv is applied last, so a variable a test sets overrides the defaults above.
        for (const QString& name : extraEnv.keys())
            env.insert(name, extraEnv.value(name));
        p.setProcessEnvironment(env);
        // An empty working folder means the project folder, where the editor starts the game.
        p.setWorkingDirectory(workingFolder.isEmpty() ? project : workingFolder);
        p.start(project + "TFPLAY.exe", args);
        TRun r;
        // On timeout the child is killed and reaped, and the returned TRun keeps Status -1 with
        // empty output.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A crash becomes -2, so it can never match an exit code that a test expects.
        r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString line(const QString& rest) const
    {
        // The single stdout line the game prints once a scene is ready. For example, "title
        // screen" gives TFPLAY: project "<project>/", title screen, followed by a newline.
        return QStringLiteral("TFPLAY: project \"%1\", %2\n").arg(project, rest);
    }

    // The program under a time and memory limit, without sound, on SDL's off-screen display.
    TBoundedRun runBounded(const QStringList& args, std::vector<std::string> env = {})
    {
        // argv[0] is the program path, followed by the arguments as UTF-8 strings.
        std::vector<std::string> argv = {(project + "TFPLAY.exe").toStdString()};
        for (const QString& a : args)
            argv.push_back(a.toStdString());
        // The caller's extra variables come first and the SDL and config values are appended after
        // them.
        env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                               "XDG_CONFIG_HOME=" + Path("childconfig").toStdString()});
        // The child is bounded to 30 s and to the memory that TestMemoryLimitKb gives for 150 MB,
        // and runs with the project as its working folder.
        return RunBounded(argv, {30000, TestMemoryLimitKb(150 * 1024)}, env, project.toStdString());
    }

    // The sample project's path, always ending in a slash.
    QString project;
    // Variables added to every later run() call of the same test; inserting a name again replaces
    // its value.
    QProcessEnvironment extraEnv;
};
} // namespace

TEST_F(TfplayTest, ThePlayedProjectReportsItsStartAndEndsWithStatusZero)
{
    const struct {
        QStringList Args;
        QString Line;
    } cases[] = {
        {{"TestPlay", "HideTitle", "Window"}, "map 0001 (30x20), hero at (8,11), 4 events"},
        {{"TestPlay", "ShowTitle", "Window"}, "title screen"},
        {{"BattleTest", "HideTitle", "Window", "1"}, "battle test, troop 0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun r = run(c.Args);
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        // The whole of stdout is compared, so any extra line fails the case.
        EXPECT_EQ(r.Out, line(c.Line));
    }
}

TEST_F(TfplayTest, StartedElsewhereByAShortcutItPlaysTheFolderItLiesIn)
{
    QDir().mkpath(Path("elsewhere"));
    // No arguments and a working folder outside the project: the game must find the project next
    // to the program itself and, given no words, start on the title.
    const TRun r = run({}, "400", true, Path("elsewhere"));
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, line("title screen"));
}

TEST_F(TfplayTest, AFileThatCannotBeLoadedIsNamedAndEndsWithStatusOne)
{
    // Missing files, plus short byte strings that cannot be parsed; the map tree is only tried as
    // missing.
    const struct {
        const char* File;
        QByteArray Content; // empty: the file is removed
    } cases[] = {
        {"TFPLAY.ldb", {}},  {"TFPLAY.ldb", "\x0aVudDataBase\x0b\x7f"}, {"TFPLAY.lmt", {}},
        {"Map0001.lmu", {}}, {"Map0001.lmu", "\x0aVudMapUnit\x01"},
    };
    // The three files are copied aside once, so each case can break one file and put the original
    // back at its end.
    QDir().mkpath(Path("keep"));
    for (const char* f : {"TFPLAY.ldb", "TFPLAY.lmt", "Map0001.lmu"})
        ASSERT_TRUE(QFile::copy(project + f, Path("keep/") + f));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.Content.isEmpty() ? " missing" : " broken"));
        // The file is removed first, so a broken case leaves only its own bytes on disk.
        QFile::remove(project + c.File);
        if (!c.Content.isEmpty()) {
            QFile f(project + c.File);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Content);
        }
        // The message window ends by itself soon after.
        const TRun r = run({"TestPlay", "HideTitle", "Window"}, "300");
        // Status 1 for a load failure. Stdout stays empty because no scene ever became ready, and
        // stderr must name the file.
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
        EXPECT_TRUE(r.Err.contains(QStringLiteral("No se puede cargar el archivo %1").arg(c.File)))
            << r.Err.toStdString();
        // The editor opens the same file leniently and names the same file and reason.
        if (QString(c.File) != "TFPLAY.lmt") {
            SetLenientMode(true);
            const std::filesystem::path file = ToStoragePath(project + c.File);
            if (QString(c.File) == "TFPLAY.ldb") {
                TVudDataBase db;
                db.LoadFromFile(file);
            } else {
                TVudMap map;
                map.LoadFromFile(file);
            }
            // Lenient mode is switched off before any assertion, so a failing check cannot leave
            // it on for later tests.
            SetLenientMode(false);
            const auto problems = TakeLoadProblems();
            // Exactly one problem is expected, and its description must start with the file name
            // and a colon.
            ASSERT_EQ(problems.size(), 1u);
            const QString reason = QString::fromStdString(problems[0].Reason);
            EXPECT_TRUE(QString::fromStdString(DescribeLoadProblem(problems[0]))
                            .startsWith(QString(c.File) + ": "));
            EXPECT_TRUE(r.Err.contains(
                QStringLiteral("No se puede cargar el archivo %1: %2").arg(c.File, reason)))
                << r.Err.toStdString() << " / " << reason.toStdString();
        }
        // The broken or missing file is replaced by the kept copy, so the next case starts from a
        // whole project.
        QFile::remove(project + c.File);
        ASSERT_TRUE(QFile::copy(Path("keep/") + c.File, project + c.File));
    }
}

TEST_F(TfplayTest, AProjectItCannotLoadIsExplainedInAMessageWindowBeforeItEnds)
{
    QFile::remove(project + "TFPLAY.ldb");
    // A folder now stands where the database file should be, so its path exists but cannot be read
    // as a file.
    ASSERT_TRUE(QDir().mkpath(project + "TFPLAY.ldb"));
    const std::string shot = Path("refused.png").toStdString();
    // One line: the file the game could not load, the file that was read, and why.
    auto isTheReason = [](const std::string& err) {
        const std::string start = "TFPLAY: No se puede cargar el archivo TFPLAY.ldb: No se pudo "
                                  "leer el archivo ",
                          end = "/TFPLAY.ldb: es una carpeta, no un archivo.\n";
        return err.rfind(start, 0) == 0 && err.size() > start.size() + end.size() &&
               err.compare(err.size() - end.size(), end.size(), end) == 0 &&
               std::count(err.begin(), err.end(), '\n') == 1;
    };
    // The screenshot is taken at 200 ms while the message shows. The 1500 ms exit timer ends the
    // windowed run that the message keeps open.
    const TBoundedRun shown = runBounded(
        {"TestPlay", "HideTitle", "Window"},
        {"TFPLAY_SCREENSHOT=" + shot, "TFPLAY_SCREENSHOT_MS=200", "TFPLAY_EXIT_AFTER_MS=1500"});
    EXPECT_TRUE(shown.Finished()) << shown.Describe();
    EXPECT_EQ(shown.Status, 1);
    EXPECT_TRUE(isTheReason(shown.Err)) << shown.Err;
    EXPECT_TRUE(shown.Out.empty()) << shown.Out;
    // The window showed a message box in the middle of a black screen.
    const QImage picture(QString::fromStdString(shot));
    ASSERT_FALSE(picture.isNull()) << "no picture of the window";
    // The window is 640x480, twice the 320x240 frame. A black corner with a non-black centre shows
    // a box drawn on a black screen.
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_NE(picture.pixel(320, 240), qRgb(0, 0, 0));
    // Ended by its message at once, without waiting: nothing else was about to happen.
    QFile::remove(QString::fromStdString(shot));
    // This run sets no exit timer and uses random input, so it must end with status 1 on its own.
    // The absent screenshot shows that no window was drawn.
    const TBoundedRun headless = runBounded({"TestPlay", "HideTitle", "Window", "--headless",
                                             "--random-input", "--state", Path("s.json")},
                                            {"TFPLAY_SCREENSHOT=" + shot});
    EXPECT_EQ(headless.Status, 1) << headless.Describe();
    EXPECT_TRUE(isTheReason(headless.Err)) << headless.Err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(shot))) << "headless play shows no window";
}

TEST_F(TfplayTest, InputThatIsNotAKeyFileIsRefusedWithoutGrowingOrWaiting)
{
    const std::string folder = Path("keys").toStdString(), pipe = Path("pipe").toStdString(),
                      huge = Path("huge.txt").toStdString();
    ASSERT_TRUE(QDir().mkpath(Path("keys")));
    // A named pipe with no writer: opening it to read would block, so the game has to refuse it by
    // its type before reading.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    {
        // One line of 50 MB: no press ends before the bound does.
        std::ofstream out(huge, std::ios::binary);
        // Fifty 1 MiB blocks of digits with no newline, well over the 8 MB limit named in the
        // reason.
        const std::string block(1 << 20, '7');
        for (int i = 0; i < 50; ++i)
            out << block;
    }
    const std::string device = "no es un archivo normal (es un dispositivo o una tubería)";
    const struct {
        std::string File, Reason;
    } cases[] = {
        {"/dev/zero", device},
        {pipe, device},
        {folder, "es una carpeta, no un archivo"},
        {huge, "es demasiado grande (el máximo es 8 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // The same file is given first through --input in headless play and then through
        // TFPLAY_KEYS in the windowed game. Both must end with status 1 and the same single stderr
        // line.
        const TBoundedRun headless =
            runBounded({"TestPlay", "HideTitle", "Window", "--headless", "--input",
                        QString::fromStdString(c.File), "--state", Path("s.json")});
        EXPECT_TRUE(headless.Finished()) << headless.Describe();
        EXPECT_EQ(headless.Status, 1);
        EXPECT_EQ(headless.Err, "TFPLAY: " + c.File + ": " + c.Reason + "\n");
        // A refused input never gets as far as writing the state file.
        EXPECT_FALSE(QFile::exists(Path("s.json")));
        // The same file as the windowed game's keys.
        const TBoundedRun windowed =
            runBounded({"TestPlay", "HideTitle", "Window"},
                       {"TFPLAY_KEYS=" + c.File, "TFPLAY_EXIT_AFTER_MS=3000"});
        EXPECT_TRUE(windowed.Finished()) << windowed.Describe();
        EXPECT_EQ(windowed.Status, 1);
        EXPECT_EQ(windowed.Err, "TFPLAY: " + c.File + ": " + c.Reason + "\n");
    }
}

TEST_F(TfplayTest, ProjectFilesThatAreNotRegularFilesAreRefusedAndTheIniFileIsPassedOver)
{
    const std::string device = "no es un archivo normal (es un dispositivo o una tubería)";
    // Each project file in turn is moved aside to .keep, replaced by a pipe, and restored after
    // the run.
    for (const char* file : {"TFPLAY.ldb", "TFPLAY.lmt", "Map0001.lmu"}) {
        SCOPED_TRACE(file);
        const std::string path = (project + file).toStdString();
        ASSERT_TRUE(QFile::rename(project + file, project + file + ".keep"));
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const TBoundedRun r = runBounded({"TestPlay", "HideTitle", "Window", "--headless",
                                          "--random-input", "--state", Path("s.json")});
        EXPECT_TRUE(r.Finished()) << r.Describe();
        EXPECT_EQ(r.Status, 1);
        // The reason must come after the usual load-failure prefix for that file, as with a
        // missing or broken file.
        EXPECT_NE(r.Err.find(std::string("No se puede cargar el archivo ") + file + ": "),
                  std::string::npos)
            << r.Err;
        EXPECT_NE(r.Err.find(device), std::string::npos) << r.Err;
        QFile::remove(project + file);
        ASSERT_TRUE(QFile::rename(project + file + ".keep", project + file));
    }
    // The settings file only names the game: as a pipe it is not read, and the game plays.
    QFile::remove(project + "TFPLAY.ini");
    // The pipe replaces the ini file; the run below must still end with status 0 under its 300 ms
    // timer.
    ASSERT_EQ(::mkfifo((project + "TFPLAY.ini").toStdString().c_str(), 0600), 0);
    const TBoundedRun r =
        runBounded({"TestPlay", "HideTitle", "Window"}, {"TFPLAY_EXIT_AFTER_MS=300"});
    EXPECT_TRUE(r.Finished()) << r.Describe();
    EXPECT_EQ(r.Status, 0) << r.Describe();
}

TEST_F(TfplayTest, WithoutADisplayItSaysSoInsteadOfFailingToOpenAWindow)
{
    // display false removes every video driver and display variable, so the child must say there
    // is no screen and exit 1.
    const TRun r = run({"TestPlay", "HideTitle", "Window"}, "5000", false);
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains("no hay pantalla")) << r.Err.toStdString();
    // With the database also gone, the load error must still reach stderr when there is no
    // display.
    QFile::remove(project + "TFPLAY.ldb");
    const TRun broken = run({"TestPlay", "HideTitle", "Window"}, "5000", false);
    EXPECT_EQ(broken.Status, 1);
    EXPECT_TRUE(broken.Err.contains("No se puede cargar el archivo TFPLAY.ldb"))
        << broken.Err.toStdString();
}

TEST_F(TfplayTest, ACommandLineItDoesNotUnderstandEndsWithStatusTwo)
{
    // Play is not a word the command line accepts; that mode comes only from an empty line. A
    // battle test without a troop is refused as well. Each refusal exits 2 with the usage text on
    // stderr.
    for (const QStringList& args :
         {QStringList{"TestPlay"}, QStringList{"Play", "HideTitle", "Window"},
          QStringList{"BattleTest", "HideTitle", "Window"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const TRun r = run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains("uso: TFPLAY.exe")) << r.Err.toStdString();
    }
}

// Automated play: the program without a window, keys from a file, the state as JSON.
// Headless play from the title: "load game" takes slot 2 of --saves, "new game" the start.
TEST_F(TfplayTest, HeadlessPlayStartsOnTheTitleAndLoadsASave)
{
    // A save on map 1 at (9,10), with variable 3 set to 77 and 5000 of play time, written as slot
    // 2 of the saves folder.
    TSaveGame save;
    save.GameID = "La Pradera";
    save.MapID = 1;
    save.X = 9;
    save.Y = 10;
    save.Party = {1};
    save.Variables = {{3, 77}};
    save.PlayTime = 5000;
    ASSERT_TRUE(QDir().mkpath(Path("saves")));
    WriteSaveFile(Path("saves/Save02.tfsave").toStdString(), save);
    // Writes the key file, plays headless from the title with --saves, and returns the state JSON,
    // or an empty string if none was written.
    auto play = [&](const char* keys) {
        QFile input(Path("keys.txt"));
        EXPECT_TRUE(input.open(QIODevice::WriteOnly));
        input.write(keys);
        input.close();
        const TRun r = run({"TestPlay", "ShowTitle", "Window", "--headless", "--input",
                            Path("keys.txt"), "--state", Path("s.json"), "--saves", Path("saves")},
                           "60000", false);
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        QFile f(Path("s.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    // Down to "load game", confirm, down to slot 2, confirm. The loaded playTime of 5600 is the
    // save's 5000 plus the same 600 that the fresh game below shows.
    const std::string loaded = play("5 down\n10 decision\n20 down\n30 decision\n");
    for (const char* part : {"\"map\": 1,\n  \"x\": 9,\n  \"y\": 10,", "\"variables\": {\"3\": 77}",
                             "\"saves\": [2]", "\"playTime\": 5600"})
        EXPECT_NE(loaded.find(part), std::string::npos) << part << "\n" << loaded;
    // Confirming at once picks "new game", so no variable is set yet.
    const std::string fresh = play("5 decision\n");
    for (const char* part : {"\"variables\": {}", "\"playTime\": 600"})
        EXPECT_NE(fresh.find(part), std::string::npos) << part << "\n" << fresh;
}

TEST_F(TfplayTest, HeadlessPlayFollowsTheInputFileAndWritesTheStateItEndsIn)
{
    // Up one cell, right until the villager at (10, 10) stands in front, then read both messages.
    QFile input(Path("keys.txt"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    // Each line is a frame number and a key; the frames rise from line to line.
    input.write("0 up\n30 right\n60 right\n90 decision\n100 decision\n110 decision\n");
    input.close();
    auto play = [&](const QStringList& more, const QString& state) {
        return run(QStringList{"TestPlay", "HideTitle", "Window", "--headless", "--state", state} +
                       more,
                   "60000", false);
    };
    auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The seed is given so that the second run below can be compared byte for byte.
    const TRun r = play({"--input", Path("keys.txt"), "--seed", "3"}, Path("a.json"));
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QByteArray state = read(Path("a.json"));
    for (const char* part :
         {"\"map\": 1,\n", "\"x\": 9,\n", "\"y\": 10,\n", "\"facing\": \"right\"",
          "\"messages\": [\"¡Hola, viajero!\\nEl faro está al otro lado del lago.\", \"Buen "
          "viaje.\"]",
          "\"frames\": 711,\n", "\"party\": [1, 2, 3, 4]"})
        EXPECT_TRUE(state.contains(part)) << part << "\n" << state.toStdString();
    EXPECT_EQ(play({"--input", Path("keys.txt"), "--seed", "3"}, Path("b.json")).Status, 0);
    // The same keys and seed must give identical state bytes, so nothing in the run depends on
    // time or chance outside the seed.
    EXPECT_EQ(read(Path("b.json")), state) << "the same input and seed, the same bytes";

    // Elsewhere with --start, random keys for a while.
    const TRun elsewhere = play(
        {"--random-input", "--seed", "9", "--frames", "300", "--start", "2,5,7"}, Path("c.json"));
    ASSERT_EQ(elsewhere.Status, 0) << elsewhere.Err.toStdString();
    EXPECT_TRUE(read(Path("c.json")).contains("\"frames\": 300,"))
        << read(Path("c.json")).toStdString();
    EXPECT_TRUE(read(Path("c.json")).startsWith("{\n  \"map\": 2,"));

    // What cannot be played: a missing input file, a line it does not understand, a start
    // outside the map, and a command line without its state file.
    input.open(QIODevice::WriteOnly);
    input.write("5 jump\n");
    input.close();
    EXPECT_EQ(play({"--input", Path("none.txt")}, Path("d.json")).Status, 1);
    const TRun bad = play({"--input", Path("keys.txt")}, Path("d.json"));
    EXPECT_EQ(bad.Status, 1);
    EXPECT_TRUE(bad.Err.contains("line 1:")) << bad.Err.toStdString();
    EXPECT_EQ(play({"--random-input", "--start", "1,99,99"}, Path("d.json")).Status, 1);
    // None of the failing runs may write the state file.
    EXPECT_FALSE(QFile::exists(Path("d.json")));
    // Headless play without --state is a usage error, status 2, rather than a play failure.
    EXPECT_EQ(
        run({"TestPlay", "HideTitle", "Window", "--headless", "--random-input"}, "5000", false)
            .Status,
        2);
}

TEST_F(TfplayTest, InTestPlayAKeyFileWalksTheWindowedGame)
{
    // The headless play's walk: up, right, and right again against the villager.
    QFile walk(Path("walk.txt"));
    ASSERT_TRUE(walk.open(QIODevice::WriteOnly));
    walk.write("0 up\n30 right\n60 right\n");
    walk.close();
    QFile bad(Path("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("5 jump\n");
    bad.close();
    const struct {
        QStringList Args;
        QString Keys;
        int Status;
        QString Out, Err;
    } cases[] = {
        {{"TestPlay", "HideTitle", "Window"},
         Path("walk.txt"),
         0,
         "TFPLAY: keys played, map 0001, hero at (9,10)",
         ""},
        {{"TestPlay", "HideTitle", "Window"}, Path("bad.txt"), 1, "", "line 1:"},
        {{"TestPlay", "HideTitle", "Window"}, Path("none.txt"), 1, "", "none.txt"},
        // Still on the title when the time is up: no new game was begun.
        {{"TestPlay", "ShowTitle", "Window"},
         Path("walk.txt"),
         0,
         "TFPLAY: keys played, no map shown",
         ""},
        // Only test play takes keys from a file.
        {{"BattleTest", "HideTitle", "Window", "1"}, Path("bad.txt"), 0, "battle test", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys.toStdString());
        // extraEnv persists between cases, and each insert replaces the previous TFPLAY_KEYS
        // value.
        extraEnv.insert("TFPLAY_KEYS", c.Keys);
        const TRun r = run(c.Args, "3000");
        EXPECT_EQ(r.Status, c.Status) << r.Err.toStdString();
        // QString::contains of an empty string is true, so an empty Out or Err in a case leaves
        // that stream unchecked.
        EXPECT_TRUE(r.Out.contains(c.Out)) << r.Out.toStdString();
        EXPECT_TRUE(r.Err.contains(c.Err)) << r.Err.toStdString();
    }
}

TEST_F(TfplayTest, AScriptErrorEndsHeadlessPlayWithStatusThreeAndTheErrorInTheState)
{
    // An event that starts by itself and calls itself without end.
    TVudMap map;
    // The map is edited on disk, so the child started below plays the changed file.
    map.LoadFromFile((project + "Map0001.lmu").toStdString());
    // Event 9 is placed at (1,1) with page trigger 3 and a one-line script, which the comment
    // above describes as an event that calls itself.
    TVudEventItem* loop = map.Events.Obtain(9);
    loop->X = 1;
    loop->Y = 1;
    loop->Pages.At(0)->Trigger = 3;
    loop->Pages.At(0)->Script.Lines = {{12330, 0, "", {1, 10005, 1}}, {0, 0}};
    map.SaveToFile((project + "Map0001.lmu").toStdString());
    const TRun r = run({"TestPlay", "HideTitle", "Window", "--headless", "--random-input",
                        "--state", Path("e.json")},
                       "60000", false);
    // Status 3 sets a script error apart from a load failure (1) and a usage error (2).
    EXPECT_EQ(r.Status, 3);
    EXPECT_TRUE(r.Err.contains("script error: map 1, event 9, page 1, line 1: call depth over 100"))
        << r.Err.toStdString();
    QFile state(Path("e.json"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The state file carries the same place and reason as stderr, under "error".
    EXPECT_TRUE(state.readAll().contains(
        "\"error\": \"map 1, event 9, page 1, line 1: call depth over 100\""));
}

// Records what the game asks of the sound library.
class TRecordingAudio : public TAudioControl {
public:
    explicit TRecordingAudio(QStringList& log) : FLog(log) {}
    void OpenMidi() override {}
    void CloseMidi() override {}
    void OpenWaveVoices() override {}
    void PlayMusic(const std::string& file) override { FLog << QString::fromStdString(file); }
    void StopMusic() override { FLog << "stop"; }
    void FadeInMusic(int) override {}
    void FadeOutMusic(int) override {}
    void SetMusicVolume(int v) override { FLog << QStringLiteral("volume %1").arg(v); }
    void SetMusicTempo(int) override {}
    void SetMusicBalance(int) override {}
    void PlaySoundEffect(const std::string&, int, int, int) override {}
    void StopSoundEffects() override {}

private:
    // A reference to a list the test owns, so the list must outlive this object's installation,
    // which TRecordingScope ensures.
    QStringList& FLog;
};

// The recording for one test, taken away however the test ends: a later test must never reach
// a log that is gone.
class TRecordingScope {
public:
    explicit TRecordingScope(QStringList& log)
    {
        // Whatever was installed before is replaced, and the destructor installs nothing in its
        // place.
        InstallAudio(std::make_unique<TRecordingAudio>(log));
    }
    ~TRecordingScope() { InstallAudio(nullptr); }
    // Copying is deleted, so exactly one destructor uninstalls the recorder.
    TRecordingScope(const TRecordingScope&) = delete;
    TRecordingScope& operator=(const TRecordingScope&) = delete;
};

// Loads the sample project into this process and installs its materials, so that scenes and
// windows can be built and ticked directly without the child program.
class MapSceneTest : public TfplayTest {
protected:
    void SetUp() override
    {
        TfplayTest::SetUp();
        LoadGameProject(game, project.toStdString(), false);
        InstallGameMaterials(project.toStdString());
    }
    TGameProject game;
};

// Frames go by one tick at a time: a wait is a number of frames, never wall-clock time.
template <class TTicker>
bool tickUntil(TTicker& ticker, const std::function<bool()>& done, int maxTicks = 200)
{
    // done() is checked before each tick and once more after the last one. The function returns
    // true without ticking when the condition already holds, and false after maxTicks ticks
    // otherwise.
    for (int i = 0; i < maxTicks; ++i) {
        if (done())
            return true;
        ticker.Tick();
    }
    return done();
}

template <class TTicker> void tickFor(TTicker& ticker, int ticks)
{
    // Ticks a fixed count regardless of state, for checks that something stays unchanged.
    for (int i = 0; i < ticks; ++i)
        ticker.Tick();
}

// A key pressed for one frame.
void press(TScene& scene, TKey key)
{
    // The key is held across exactly one Tick and released afterwards, so one frame sees it down.
    scene.KeyDown(key, false);
    scene.Tick();
    scene.KeyUp(key);
}

TInputEvent keyEvent(TKey key, bool down = true)
{
    TInputEvent e;
    // A plain key event as the window's input loop would deliver it.
    e.Kind = down ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
    e.Key = key;
    return e;
}

void press(TGameWindow& window, TKey key)
{
    // The same down, tick, up sequence as for a scene, but through the window's event handling, so
    // the test-play keys are seen too.
    window.Handle(keyEvent(key));
    window.Tick();
    window.Handle(keyEvent(key, false));
}

TEST_F(MapSceneTest, ShowsThePaintedMapAndTheHeroWithTheCameraHeldAtTheEdge)
{
    TMapScene scene(game);
    EXPECT_TRUE(scene.ChipSetLoaded());
    EXPECT_EQ(scene.World().Hero(), (TCellPos{TSampleProject::StartX, TSampleProject::StartY}));
    EXPECT_EQ(scene.EventCount(), TSampleProject::EventCount);
    const TCanvas before = scene.Frame();
    ASSERT_EQ(before.Width(), 320);
    ASSERT_EQ(before.Height(), 240);
    EXPECT_EQ(scene.CameraX(), 0);  // hero at 8: the left edge holds
    EXPECT_EQ(scene.CameraY(), 64); // hero at 11 of 20 rows: centred
    // The hero's picture stands on its cell: move it away and those pixels change.
    const TPRect heroRect{8 * 16 - 4, 11 * 16 - 16 - 64, 24, 32};
    // (20,17) lies far enough right that the camera leaves the left edge.
    scene.World().PlaceHero({20, 17});
    const TCanvas after = scene.Frame();
    EXPECT_NE(before.Copy(heroRect), after.Copy(heroRect));
    EXPECT_GT(scene.CameraX(), 0);
}

TEST_F(MapSceneTest, OnAWrappingMapSmallerThanTheScreenTheHeroStandsWhereTheCameraLooks)
{
    // A hand-made file may hold a map smaller than the screen; wrapped, it repeats across it.
    game.Map.SetWidth(10);
    game.Map.SetHeight(8);
    game.Map.SetScrollType(3);
    // A fresh scene is built after each change of the leading hero's sheet; an empty sheet name
    // draws no hero at all.
    auto frameWithHero = [&](const std::string& charSet) {
        game.DataBase->Players().Find(LeadingHeroID(*game.DataBase))->CharSetName = charSet;
        TMapScene scene(game);
        scene.World().PlaceHero({5, 4});
        return scene.Frame();
    };
    const std::string heroSheet =
        game.DataBase->Players().Find(LeadingHeroID(*game.DataBase))->CharSetName;
    ASSERT_FALSE(heroSheet.empty());
    const TCanvas without = frameWithHero("");
    const TCanvas with = frameWithHero(heroSheet);
    // The camera is centred on the hero on both axes.
    const TPRect heroRect{160 - 8 - 4, 120 - 8 - 16, 24, 32};
    EXPECT_NE(without.Copy(heroRect), with.Copy(heroRect));
}

TEST_F(MapSceneTest, DeepGroundHidesTheLowerThirdOfTheHero)
{
    // Lower tile index 10 of the field tile set is forest (terrain 2).
    game.Map.SetCell(0, TSampleProject::StartX, TSampleProject::StartY, 4200);
    TVudGroundItem* forest = game.DataBase->Grounds().Find(2);
    ASSERT_NE(forest, nullptr);
    // The frame is drawn once with the ground's value at 0 and once at 1, and the two are
    // compared.
    forest->CharTransparency = 0;
    const TCanvas plain = TMapScene(game).Frame();
    forest->CharTransparency = 1;
    const TCanvas covered = TMapScene(game).Frame();
    // The same rectangle as the hero's cell: x 8*16-4 = 124, y 11*16-16-64 = 96.
    const int left = TSampleProject::StartX * 16 - 4, top = TSampleProject::StartY * 16 - 16 - 64;
    // The top 21 rows of the 32 px sprite must match and the lower 11 must differ, so about a
    // third is hidden.
    EXPECT_EQ(plain.Copy({left, top, 24, 21}), covered.Copy({left, top, 24, 21}));
    EXPECT_NE(plain.Copy({left, top + 21, 24, 11}), covered.Copy({left, top + 21, 24, 11}));
}

TEST_F(MapSceneTest, ArrowKeysWalkCellByCellAndEventsWithTheHeroBlock)
{
    TMapScene scene(game);
    auto still = [&] { return !scene.World().Moving(); };
    // A one-frame press starts the step at once, so the hero's cell is already (7,11) while it is
    // still moving.
    press(scene, TKey::Left);
    EXPECT_EQ(scene.World().Hero(), (TCellPos{7, 11}));
    ASSERT_TRUE(tickUntil(scene, still));
    // The chest (event 2) stands at (6, 11) "with the hero".
    press(scene, TKey::Left);
    // A blocked step still turns the hero to face the way pressed.
    EXPECT_EQ(scene.World().Hero(), (TCellPos{7, 11}));
    EXPECT_EQ(scene.World().Facing(), TDir::Left);
    // A held key keeps walking: up three cells and no further than released.
    scene.KeyDown(TKey::Up, false);
    // The hero is held up until Y reaches 9, then released. The step under way finishes, and the
    // ten extra ticks show no further movement.
    ASSERT_TRUE(tickUntil(scene, [&] { return scene.World().Hero().Y <= 9; }));
    scene.KeyUp(TKey::Up);
    ASSERT_TRUE(tickUntil(scene, still));
    const int y = scene.World().Hero().Y;
    tickFor(scene, 10);
    EXPECT_EQ(scene.World().Hero().Y, y);
    EXPECT_EQ(scene.World().Hero().X, 7);
    // Keys held while the window lost the keyboard stop counting.
    scene.KeyDown(TKey::Down, false);
    // FocusLost while Down is held: once the step settles, thirty more ticks move nothing.
    scene.FocusLost();
    ASSERT_TRUE(tickUntil(scene, still));
    const TCellPos stopped = scene.World().Hero();
    tickFor(scene, 30);
    EXPECT_EQ(scene.World().Hero(), stopped);
}

TEST_F(MapSceneTest, TheDecisionKeyShowsTheMessagesOfTheEventInFront)
{
    using TLines = std::vector<std::string>;
    TMapScene scene(game);
    auto walk = [&](TKey key) {
        press(scene, key);
        ASSERT_TRUE(tickUntil(scene, [&] { return !scene.World().Moving(); }));
    };
    press(scene, TKey::Enter);
    EXPECT_FALSE(scene.Talking()) << "nobody in front of the hero";
    walk(TKey::Up);
    walk(TKey::Right);
    walk(TKey::Right); // the villager at (10, 10) stands in the way
    ASSERT_EQ(scene.World().Hero(), (TCellPos{9, 10}));
    // A frame taken before talking, to compare against the message window.
    const TCanvas quiet = scene.Frame();
    press(scene, TKey::Enter);
    EXPECT_EQ(scene.MessageLines(),
              (TLines{"¡Hola, viajero!", "El faro está al otro lado del lago."}));
    // The message box: 6 px in from each side, 78 px above the bottom, 72 px tall.
    const TPRect window{6, 240 - 78, 320 - 12, 72};
    EXPECT_NE(scene.Frame().Copy(window), quiet.Copy(window)) << "the message window is drawn";
    press(scene, TKey::Left);
    EXPECT_EQ(scene.World().Hero(), (TCellPos{9, 10})) << "no walking while a message shows";
    // Space moves on to the next message just as Enter does.
    press(scene, TKey::Space);
    EXPECT_EQ(scene.MessageLines(), TLines{"Buen viaje."});
    press(scene, TKey::Enter);
    EXPECT_FALSE(scene.Talking());
    walk(TKey::Left);
    EXPECT_EQ(scene.World().Hero(), (TCellPos{8, 10}));
}

TEST_F(MapSceneTest, ATeleportUnderfootTakesThePartyToItsMapAndABrokenOneLeavesItThere)
{
    // A teleport to a map the project does not have, on the road just below the hero, and a
    // copy of the sample's own teleport (made like the editor makes one) to the right of it.
    TVudEventItem* broken = game.Map.Events.Insert(5);
    // The broken teleport sits one cell below the hero's start (8,11), so a single Down lands on
    // it.
    broken->X = 8;
    broken->Y = 12;
    broken->Pages.At(0)->Trigger = 1;
    broken->Pages.At(0)->Script.Lines = {{10810, 0, "", {77, 1, 1}}, {0, 0}};
    TVudEventItem* door = game.Map.Events.Insert(6);
    door->X = 9;
    door->Y = 12;
    // The door's page is copied from event 4, the sample's own teleport.
    door->Pages.At(0)->Assign(*game.Map.Events.Find(4)->Pages.At(0));
    // Maps 1 and 2 both name "Campo", so the log can tell music that plays on from music that
    // starts again.
    for (int id : {1, 2}) {
        game.Tree.Find(id)->MusicType = 2;
        game.Tree.Find(id)->Music.Name = "Campo";
    }
    QStringList played;
    TRecordingScope recording(played);
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    TGameWindow window(game, args);
    std::vector<std::string> ready;
    window.OnSceneReady = [&](const std::string& line) { ready.push_back(line); };
    window.Start();
    TMapScene* first = window.MapScene();
    auto walk = [&](TKey key) {
        press(window, key);
        ASSERT_TRUE(tickUntil(window, [&] { return !window.MapScene()->World().Moving(); }));
        tickFor(window, 3);
    };
    // Stepping onto the broken teleport leaves the same scene in place, with the hero still
    // standing at (8,12).
    walk(TKey::Down);
    EXPECT_EQ(window.MapScene(), first);
    EXPECT_EQ(first->World().Hero(), (TCellPos{8, 12}));
    // The broken teleport darkens the screen before it fails; only then does the party go on.
    ASSERT_TRUE(tickUntil(window, [&] {
        press(window, TKey::Right);
        return first->World().Hero().X == 9;
    }));
    // game.MapID is shared with the window, so it shows the change to map 2 as soon as the door
    // takes effect.
    ASSERT_TRUE(tickUntil(window, [&] { return game.MapID == 2; }));
    ASSERT_NE(window.MapScene(), nullptr);
    EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{5, 7}));
    EXPECT_EQ(window.MapScene()->World().Facing(), TDir::Right) << "arriving the way it went";
    ASSERT_FALSE(ready.empty());
    // OnSceneReady lines lack the newline that line() adds, hence the appended character 10.
    EXPECT_EQ(QString::fromStdString(ready.back()) + QChar(10),
              line("map 0002 (20x15), hero at (5,7), 1 events"))
        << ready.back();
    // The recorder is uninstalled before the log is read, so nothing more is added to it; the
    // scope uninstalls again when it ends.
    InstallAudio(nullptr);
    // Only one .mid file name is logged: entering map 2 with the same music did not start it
    // again.
    EXPECT_EQ(played.filter(".mid").size(), 1) << "the same music plays on across the teleport";
}

// The test-play tools: F9 lists switches and variables and edits them, Ctrl walks through what
// stands in the way, F4 asks for full screen, F12 goes back to the title; a player's game has none.
TEST_F(MapSceneTest, TestPlayToolsEditTheStateWalkThroughWallsAndGoBackToTheTitle)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    TGameWindow window(game, args);
    int fullScreen = 0;
    window.OnToggleFullScreen = [&] { ++fullScreen; };
    window.Start();
    ASSERT_NE(window.MapScene(), nullptr);
    TGameState& state = window.Session()->State();
    press(window, TKey::F9);
    EXPECT_TRUE(window.MapScene()->OverlayShown());
    // The overlay's first row is switch 1, and Enter toggles it on.
    press(window, TKey::Enter); // the first row: switch 1
    EXPECT_TRUE(state.Switch(1));
    const int switches = game.DataBase->Switches().Count();
    // Down once per switch moves past every switch row; Right then moves to the first variable,
    // and PageUp must leave it at 101.
    for (int i = 0; i < switches; ++i)
        press(window, TKey::Down);
    press(window, TKey::Right); // the first variable
    press(window, TKey::PageUp);
    EXPECT_EQ(state.Variable(game.DataBase->Variables().At(0)->ID), 101);
    press(window, TKey::Left); // not a walk while the overlay shows
    EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{8, 11}));
    press(window, TKey::F9);
    EXPECT_FALSE(window.MapScene()->OverlayShown());

    // The chest (event 2) stands at (6, 11): with Ctrl held the hero walks through it.
    window.Handle(keyEvent(TKey::Control));
    for (int step = 0; step < 2; ++step) {
        press(window, TKey::Left);
        ASSERT_TRUE(tickUntil(window, [&] { return !window.MapScene()->World().Moving(); }));
    }
    window.Handle(keyEvent(TKey::Control, false));
    EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{6, 11}));
    press(window, TKey::Left);
    ASSERT_TRUE(tickUntil(window, [&] { return !window.MapScene()->World().Moving(); }));
    // Without Ctrl the hero can still step off the chest's cell, to (5,11).
    EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{5, 11})) << "and walks off it again";

    press(window, TKey::F4);
    EXPECT_EQ(fullScreen, 1);
    press(window, TKey::F12);
    // F12 replaces the map scene with the title scene.
    EXPECT_STREQ(window.Scene()->Name(), "TitleScene");

    // A player's game: none of it.
    args.Mode = TPlayArgs::TMode::Play;
    TGameWindow player(game, args);
    player.OnToggleFullScreen = [&] { ++fullScreen; };
    player.Start();
    for (TKey key : {TKey::F9, TKey::F4, TKey::F12})
        press(player, key);
    EXPECT_FALSE(player.MapScene()->OverlayShown());
    EXPECT_EQ(fullScreen, 1);
}

// The test-play keys: P pauses and F10 plays one frame, Tab plays four a tick, F7 and F8 keep and
// bring back the quick slot, F6 mutes, F5 starts again; each with its notice over the game.
TEST_F(MapSceneTest, TestPlayKeysPauseStepHurrySaveLoadMuteAndRestart)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    TGameWindow window(game, args);
    // Quick saves go to the sandbox "saves" folder under this game's name.
    window.SetSaveSlots({Path("saves").toStdString(), "La Pradera"});
    window.Start();
    ASSERT_NE(window.Controls(), nullptr);
    const TGameSession& session = *window.Session();
    auto notice = [&] { return window.Controls()->NoticeText(); };
    // The session's frame count is the baseline for every frame check below.
    const long start = session.Frames();
    press(window, TKey::P);
    EXPECT_EQ(notice(), "Pausa");
    tickFor(window, 5);
    EXPECT_EQ(session.Frames(), start) << "paused, no frame is played";
    const TCanvas paused = window.Frame();
    EXPECT_FALSE(paused.Pixel(8, 8) == window.MapScene()->Frame().Pixel(8, 8))
        << "the notice shows over the frozen frame";
    // With TF_SCREENSHOT_DIR the picture is kept (docs/screenshots/runtime-testplay-pause.png).
    if (const QByteArray out = qgetenv("TF_SCREENSHOT_DIR"); !out.isEmpty()) {
        EXPECT_TRUE(SaveCanvasPng(paused, out.toStdString() + "/runtime-testplay-pause.png"));
    }
    // While paused, F10 plays exactly one frame.
    press(window, TKey::F10);
    EXPECT_EQ(session.Frames(), start + 1);
    // The P press that unpauses is followed by a tick that plays a frame, hence start + 2.
    press(window, TKey::P);
    EXPECT_EQ(notice(), "Sigue");
    EXPECT_EQ(session.Frames(), start + 2);
    // Tab is held over two ticks of four frames each: start + 2 + 8 = start + 10.
    window.Handle(keyEvent(TKey::Tab));
    tickFor(window, 2);
    window.Handle(keyEvent(TKey::Tab, false));
    EXPECT_EQ(notice(), "×4");
    EXPECT_EQ(session.Frames(), start + 10);
    tickFor(window, 1);
    EXPECT_EQ(session.Frames(), start + 11) << "Tab let go, one frame a tick again";

    press(window, TKey::F7);
    EXPECT_EQ(notice(), "Estado guardado");
    // The quick save file must exist and lie directly inside the saves folder.
    EXPECT_TRUE(std::filesystem::exists(window.QuickSaveFile()));
    EXPECT_EQ(window.QuickSaveFile().parent_path().string(), Path("saves").toStdString());
    auto walkDown = [&] {
        press(window, TKey::Down);
        ASSERT_TRUE(tickUntil(window, [&] { return !window.MapScene()->World().Moving(); }));
        EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{8, 12}));
    };
    // The hero walks to (8,12) after the save, so loading has to bring it back to (8,11).
    walkDown();
    press(window, TKey::F8);
    EXPECT_EQ(notice(), "Estado cargado");
    // The map scene may be missing for some ticks while the load runs, so the condition checks it
    // for null first.
    ASSERT_TRUE(tickUntil(window, [&] {
        return window.MapScene() && window.MapScene()->World().Hero() == TCellPos{8, 11};
    }));

    press(window, TKey::F6);
    EXPECT_EQ(notice(), "Silencio");
    EXPECT_TRUE(window.Controls()->Muted());
    press(window, TKey::F6);
    EXPECT_EQ(notice(), "Sonido");

    walkDown();
    press(window, TKey::F5);
    // F5 starts a new game, so the hero goes back to the start cell.
    ASSERT_TRUE(tickUntil(window, [&] {
        return window.MapScene() && window.MapScene()->World().Hero() == TCellPos{8, 11};
    }));
    EXPECT_EQ(window.Session()->PlayTime(), 1) << "a new game";

    // Nothing saved yet in another folder: the load says so and the game goes on.
    TGameWindow other(game, args);
    other.SetSaveSlots({Path("none").toStdString(), "La Pradera"});
    other.Start();
    press(other, TKey::F8);
    EXPECT_TRUE(other.Controls()->NoticeText().starts_with("No se cargó el estado"))
        << other.Controls()->NoticeText();

    args.Mode = TPlayArgs::TMode::Play;
    TGameWindow player(game, args);
    // A player's game is built without test-play controls at all, not merely with the keys
    // ignored.
    EXPECT_EQ(player.Controls(), nullptr) << "a player's game has none of it";
}

// The debugging link in the window: paused, the game stands still and keeps drawing.
TEST_F(MapSceneTest, TheDebuggingLinkPausesTheWindowedGame)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    TGameWindow window(game, args);
    window.Start();
    int fds[2];
    // A connected socket pair stands in for the game's end and the editor's end of the link
    // without any file on disk.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    TDebugLink link(*window.Session(), std::make_unique<TSocketLineChannel>(fds[0]));
    TSocketLineChannel editor(fds[1]);
    link.Hello("La Pradera", 0);
    // The window ticks the link from now on; the pointer stays borrowed and is cleared at the end.
    window.SetDebugLink(&link);
    editor.Send("pause");
    // The test waits ReadEvery + 1 ticks so the link has read the editor's "pause" before the
    // check.
    tickFor(window, TDebugLink::ReadEvery + 1);
    EXPECT_TRUE(link.Paused());
    const long frames = window.Session()->Frames();
    tickFor(window, 10);
    EXPECT_EQ(window.Session()->Frames(), frames);
    // While paused the window still draws a full-width frame.
    EXPECT_EQ(window.Frame().Width(), TScene::FrameWidth);
    editor.Send("frame");
    tickFor(window, 3);
    // "frame" plays exactly one frame over the three ticks.
    EXPECT_EQ(window.Session()->Frames(), frames + 1);
    editor.Send("continue");
    tickFor(window, 3);
    // frames + 4: the one stepped frame plus three ticks after "continue".
    EXPECT_EQ(window.Session()->Frames(), frames + 4);
    // The link is declared after the window and is destroyed first, so the window's pointer to it
    // is cleared before then.
    window.SetDebugLink(nullptr);
}

TEST_F(MapSceneTest, TheWindowGoesFromTheTitleToTheMapAndEscCloses)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.FullScreen = false;
    TGameWindow window(game, args);
    std::vector<std::string> ready;
    window.OnSceneReady = [&](const std::string& line) { ready.push_back(line); };
    window.Start();
    // Start reports exactly one ready line: the title.
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(QString::fromStdString(ready[0]) + '\n', line("title screen"));
    EXPECT_STREQ(window.Scene()->Name(), "TitleScene");
    EXPECT_EQ(window.Title(), "La Pradera");
    press(window, TKey::Enter);
    ASSERT_NE(window.MapScene(), nullptr);
    EXPECT_EQ(QString::fromStdString(ready.back()) + '\n',
              line("map 0001 (30x20), hero at (8,11), 4 events"));
    EXPECT_FALSE(window.Closed());
    press(window, TKey::Escape);
    EXPECT_TRUE(window.Closed());

    // "End game" on the title ends the game as well (the greyed "load game" before it does
    // nothing), and so does closing the window.
    TGameWindow again(game, args);
    again.Start();
    // On the title, the first Down reaches "load game", which does nothing here because no save
    // exists; the second Down reaches "end game".
    press(again, TKey::Down);
    press(again, TKey::Enter);
    EXPECT_FALSE(again.Closed());
    press(again, TKey::Down);
    press(again, TKey::Enter);
    EXPECT_TRUE(again.Closed());
    EXPECT_EQ(again.MapScene(), nullptr);
    TGameWindow closing(game, args);
    closing.Start();
    // A Close event, as from the window manager, closes the game just as Esc does.
    TInputEvent close;
    close.Kind = TInputEvent::TKind::Close;
    closing.Handle(close);
    EXPECT_TRUE(closing.Closed());
}

// The title picture fills the frame under the menu; without one, the game's name shows on a
// plain screen.
TEST_F(MapSceneTest, TheTitleShowsItsPictureOrTheGamesNameUnderTheMenu)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.FullScreen = false;
    TGameWindow window(game, args);
    window.Start();
    TGameSession& session = *window.Session();
    TTitleScreen withPicture(session, TCanvas(320, 240, Argb(200, 40, 40)), "Mi Juego");
    EXPECT_EQ(withPicture.Frame().Pixel(10, 10), Argb(200, 40, 40));
    // The menu is drawn over the picture near the bottom centre, so that pixel is not the
    // picture's colour.
    EXPECT_NE(withPicture.Frame().Pixel(160, 200), Argb(200, 40, 40)) << "the menu over it";
    TTitleScreen plain(session, TCanvas(), "Mi Juego");
    TTitleScreen other(session, TCanvas(), "Otro");
    EXPECT_NE(plain.Frame().Pixel(2, 2), Argb(200, 40, 40));
    // Two plain titles that differ only in name must give different frames, which shows the name
    // is drawn.
    EXPECT_NE(plain.Frame(), other.Frame()) << "the name is drawn";
}

// Game over shows its screen, then the title; "return to title" goes there at once; a new game
// from it starts afresh at the start.
TEST_F(MapSceneTest, GameOverAndReturnToTitleLeadToTheSameTitle)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    // Each code runs as a one-line script. The test expects 12420 to lead through the game-over
    // scene (left with Enter) and 12510 to go straight to the title.
    for (int code : {12420, 12510}) {
        SCOPED_TRACE(code);
        TGameWindow window(game, args);
        window.Start();
        // Variable 1 is set before the script and must read 0 after the new game, so no state
        // carries over from the ended game.
        window.Session()->State().SetVariable(1, 5);
        TVudEventScriptList script;
        script.Lines = {{code, 0}, {0, 0}};
        window.Session()->StartScript(script);
        tickFor(window, 2);
        if (code == 12420) {
            EXPECT_STREQ(window.Scene()->Name(), "GameOverScene");
            press(window, TKey::Enter);
        }
        ASSERT_STREQ(window.Scene()->Name(), "TitleScene");
        EXPECT_STREQ(window.Session()->TopMenu()->Kind(), "title");
        press(window, TKey::Enter);
        ASSERT_NE(window.MapScene(), nullptr);
        EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{8, 11}));
        EXPECT_EQ(window.Session()->State().Variable(1), 0);
    }
}

// A game saved in the window comes back through the title: "load game", then the slot.
TEST_F(MapSceneTest, TheTitleLoadsASavedGameIntoTheMap)
{
    const TSaveSlots saveSlots{Path("saves").toStdString(), "La Pradera"};
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    {
        TGameWindow first(game, args);
        first.SetSaveSlots(saveSlots);
        first.Start();
        // One step down to (8,12), with variable 1 set to 42, is saved to slot 2.
        press(first, TKey::Down);
        ASSERT_TRUE(tickUntil(first, [&] { return !first.MapScene()->World().Moving(); }));
        first.Session()->State().SetVariable(1, 42);
        std::string error;
        ASSERT_TRUE(first.Session()->SaveToSlot(2, error)) << error;
    }
    args.ShowTitle = true;
    TGameWindow window(game, args);
    window.SetSaveSlots(saveSlots);
    window.Start();
    EXPECT_STREQ(window.Scene()->Name(), "TitleScene");
    press(window, TKey::Down);
    press(window, TKey::Enter);
    ASSERT_TRUE(window.Session()->MenuOpen());
    EXPECT_STREQ(window.Session()->TopMenu()->Kind(), "load");
    // On the load menu, one Down moves from slot 1 to slot 2.
    press(window, TKey::Down);
    press(window, TKey::Enter);
    // Two ticks let the loaded map scene appear before it is checked.
    tickFor(window, 2);
    ASSERT_NE(window.MapScene(), nullptr);
    EXPECT_EQ(window.MapScene()->World().Hero(), (TCellPos{8, 12}));
    EXPECT_EQ(window.Session()->State().Variable(1), 42);
}

TEST(MapMusic, AMapPlaysItsOwnMusicOrItsParentsUpTheTree)
{
    TVudMapTree tree;
    tree.AddMap(0, 0)->NodeType = ntRoot;
    auto add = [&](int parent, int id, int type, const char* name) {
        TVudMapTreeItem* node = tree.AddMap(parent, id);
        node->NodeType = ntMap;
        node->MusicType = uint8_t(type);
        node->Music.Name = name;
    };
    add(0, 1, 2, "Campo");
    add(1, 2, 0, "");
    add(2, 3, 1, "Campo");
    add(3, 4, 0, "");
    add(1, 5, 2, "(OFF)");
    add(0, 6, 0, "");
    // Together the expected values show the rules: type 0 takes its parent's answer, type 2 plays
    // its own name unless that name is "(OFF)", and type 1 gives none whatever name it holds. A
    // map not in the tree gives null.
    const struct {
        int Map;
        const char* Music; // empty: none
    } cases[] = {{1, "Campo"}, {2, "Campo"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {99, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Map);
        const TVudMusic* music = MapMusic(tree, c.Map);
        EXPECT_EQ(music ? music->Name : std::string(), c.Music);
    }
}

TEST_F(MapSceneTest, TheTitleAndTheMapPlayTheirMusicFromTheRunTimePackage)
{
    QStringList played;
    TRecordingScope recording(played);
    TVudMapTreeItem* node = game.Tree.Find(1);
    node->MusicType = 2;
    node->Music.Name = "Campo";
    node->Music.Volume = 80;
    {
        // Default arguments start on the title, so Titulo.mid is logged before the map's music.
        TPlayArgs args;
        TGameWindow window(game, args);
        window.Start();
        press(window, TKey::Enter);
        ASSERT_NE(window.MapScene(), nullptr);
    }
    // The window is already gone when the recorder is removed, so its last entry is the stop sent
    // when the game ended.
    InstallAudio(nullptr);
    const QString rtp = QStringLiteral(TF_PROGRAM_DIR "/RTP/Music/");
    // Both names resolve into the run-time package's Music folder, the path SetUp wrote.
    EXPECT_EQ(played.filter(".mid"), (QStringList{rtp + "Titulo.mid", rtp + "Campo.mid"}));
    EXPECT_TRUE(played.contains("volume 80"));
    EXPECT_EQ(played.last(), "stop") << "the music ends with the game";
}

TEST_F(MapSceneTest, WaterMovesAndThePanoramaShowsWhereTilesLeaveRoom)
{
    // The lake's left part is on screen at rows 4..8 (camera at 0, 64).
    const TPRect lake{14 * 16, 0, 96, 80};
    {
        TMapScene scene(game);
        const TCanvas first = scene.Frame();
        // 700 ms worth of ticks, at FrameMs per tick.
        tickFor(scene, 700 / TScene::FrameMs);
        EXPECT_NE(first.Copy(lake), scene.Frame().Copy(lake));
    }
    // The centre of cell (9,14): 9*16+8 = 152 and 14*16+8-64 = 168, after the camera's 64.
    const int gapX = 9 * 16 + 8, gapY = 14 * 16 + 8 - 64;
    game.Map.SetCell(0, 9, 14, 4600); // an ID that draws nothing
    TMapScene plain(game);
    // With no panorama the empty cell shows black.
    EXPECT_EQ(plain.Frame().Pixel(gapX, gapY), Argb(0, 0, 0));
    game.Map.UsePanorama = 1;
    game.Map.PanoramaName = "Cielo";
    TMapScene withSky(game);
    EXPECT_NE(withSky.Frame().Pixel(gapX, gapY), Argb(0, 0, 0));
}

TEST_F(MapSceneTest, MessagesTakeTheirTextColourFromTheSystemGraphicScriptsChoose)
{
    // A system graphic of our own whose first text colour is pure red.
    QImage graphic(160, 80, QImage::Format_Indexed8);
    graphic.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    graphic.fill(0);
    // A 16x16 block at (0,56) is set to palette entry 1, the red one.
    for (int y = 56; y < 72; ++y)
        for (int x = 0; x < 16; ++x)
            graphic.setPixel(x, y, 1);
    QDir(project).mkpath("System");
    ASSERT_TRUE(graphic.save(project + "/System/Rojo.png"));
    const TPRect window{6, 240 - 78, 320 - 12, 72};
    auto redPixels = [&](const char* systemGraphic) {
        TMapScene scene(game);
        TVudEventScriptList script;
        // The script chooses the system graphic named by the argument before showing its message.
        script.Lines = {{10680, 0, systemGraphic, {0, 0}}, {10110, 0, "Hola, hola"}, {0, 0}};
        scene.Session().StartScript(script);
        tickFor(scene, 3);
        int red = 0;
        TCanvas shown = scene.Frame().Copy(window);
        // Counts pixels that are near pure red inside the message window.
        for (TArgb p : shown.Pixels())
            red += RedOf(p) > 200 && GreenOf(p) < 60 && BlueOf(p) < 60;
        return red;
    };
    // With an empty name no red text appears; with our graphic there must be more than 20 red
    // pixels.
    EXPECT_EQ(redPixels(""), 0);
    EXPECT_GT(redPixels("Rojo"), 20);
}

// A machine without the run-time package, playing a game packed without it.
class MissingMaterialTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        QDir().mkpath(Path("no-rtp"));
        // Both registry roots point at an empty no-rtp folder, so neither this process nor the
        // child finds the run-time package.
        for (const char* root : {"childconfig/Taleforge/registry", "registry"}) {
            RegistryStore::SetRootForTests(Path(root));
            WriteRuntimePackagePathValue(Path("no-rtp"));
        }
        // The materials are installed again so that the new, empty package path is the one used.
        InstallGameMaterials(project.toStdString());
        // As the program plays: a picture that cannot be read is drawn empty, not an error.
        SetLenientMode(true);
        // The tile set and hero sheet names are kept for the message checks below.
        chipSet = game.DataBase->ChipSets().Find(game.Map.ChipSetID)->ChipSetName;
        heroSheet = game.DataBase->Players().Find(LeadingHeroID(*game.DataBase))->CharSetName;
        ASSERT_FALSE(chipSet.empty());
        ASSERT_FALSE(heroSheet.empty());
    }
    void TearDown() override
    {
        SetLenientMode(false);
        MapSceneTest::TearDown();
    }
    // The frame is drawn in 16-bit colour: near the stand-in's colour counts.
    static int pixelsOf(const TCanvas& frame, TStandInColour colour)
    {
        auto near = [](int a, int b) { return std::abs(a - b) < 16; };
        int n = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x) {
                const TArgb c = frame.Pixel(x, y);
                n += near(RedOf(c), colour.Red) && near(GreenOf(c), colour.Green) &&
                     near(BlueOf(c), colour.Blue);
            }
        return n;
    }
    static bool mentions(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string chipSet, heroSheet;
};

TEST_F(MissingMaterialTest, TheSceneDrawsACheckerboardForTheTileSetAndTheHero)
{
    TMapScene scene(game);
    const TCanvas frame = scene.Frame();
    EXPECT_GT(pixelsOf(frame, kTileStandIn), frame.Width() * frame.Height() / 4)
        << "the map is not left black";
    // The hero's cell shows the character stand-in above the tile one.
    const TPRect heroRect{8 * 16 - 4, 11 * 16 - 16 - 64, 24, 32};
    // The same hero rectangle as in the map tests: {124, 96, 24, 32}.
    EXPECT_GT(pixelsOf(frame.Copy(heroRect), kCharacterStandIn), 0);
}

TEST_F(MissingMaterialTest, TheWindowNamesThemOnceInOneMessageOverTheGame)
{
    TPlayArgs args;
    args.Mode = TPlayArgs::TMode::TestPlay;
    args.ShowTitle = args.FullScreen = false;
    TGameWindow window(game, args);
    window.Start();
    ASSERT_NE(window.MessageBox(), nullptr);
    const std::vector<std::string> lines = window.MessageBox()->Describe();
    EXPECT_TRUE(mentions(lines, "ChipSet/" + chipSet));
    EXPECT_TRUE(mentions(lines, "CharSet/" + heroSheet));
    // Drawn over the game at twice its size, so the words stay readable.
    EXPECT_EQ(window.Frame().Width(), 2 * TScene::FrameWidth);
    press(window, TKey::Enter);
    EXPECT_EQ(window.MessageBox(), nullptr);
    EXPECT_FALSE(window.Closed()) << "the game goes on behind the message";
    EXPECT_EQ(window.Frame().Width(), TScene::FrameWidth);
    // Showing the map again must not bring back a message for materials already named.
    window.ShowMap();
    EXPECT_EQ(window.MessageBox(), nullptr) << "the same materials are not named twice";
}

TEST_F(MissingMaterialTest, TheProgramNamesThemOnStderrAndPlaysOn)
{
    // The child reads the no-rtp path from its config folder, written there in SetUp. It must play
    // on with status 0 and name each missing material on stderr.
    const TRun r = run({"TestPlay", "HideTitle", "Window"});
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, line("map 0001 (30x20), hero at (8,11), 4 events"));
    EXPECT_TRUE(r.Err.contains(QString::fromStdString("falta el material ChipSet/" + chipSet)))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QString::fromStdString("falta el material CharSet/" + heroSheet)))
        << r.Err.toStdString();
}
