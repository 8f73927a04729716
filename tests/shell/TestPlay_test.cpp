// Test play through StartTestPlay with the stand-in game: the command line, the working folder,
// the save question, the failure message, and the sound objects freed and made again.
#include "AudioCoordinator.h"
#include "MessageService.h"
#include "ProcessWait.h"
#include "SoundPickerSupport.h"
#include "TestPlayFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <stdexcept>

namespace {
// The main window's side of test play, scripted.
struct FakeEditor {
    // What MapsChanged reports.
    bool changed = false;
    // Whether SaveAllMaps clears changed; false models a save after which the maps still count as
    // changed.
    bool saveClears = true;
    // Counts SaveAllMaps calls.
    int saves = 0;
    // Counts the UpdateActions calls test play makes.
    int refreshes = 0;
};

TTestPlayHost hostFor(const QString& project, FakeEditor& editor, CountingSound& sound)
{
    // The lambdas capture editor by reference, so the editor must outlive every use of the
    // returned host.
    TTestPlayHost host;
    host.ProjectFolder = project;
    host.MapsChanged = [&editor] { return editor.changed; };
    host.SaveAllMaps = [&editor] {
        ++editor.saves;
        if (editor.saveClears)
            editor.changed = false;
    };
    host.UpdateActions = [&editor] { ++editor.refreshes; };
    host.Sound = &sound;
    return host;
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

TEST_F(TestPlayTest, CommandLineForEachFlagCombination)
{
    InstallFakeGame();
    // Each combination of the two flags, with the three words after the program that it must
    // produce.
    const struct {
        bool showTitle, fullScreen;
        QStringList words;
    } cases[] = {
        {false, false, {"TestPlay", "HideTitle", "Window"}},
        {true, false, {"TestPlay", "ShowTitle", "Window"}},
        {false, true, {"TestPlay", "HideTitle", "FullScreen"}},
        {true, true, {"TestPlay", "ShowTitle", "FullScreen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        // The record is removed so that a previous pass's run cannot pass for this one.
        QFile::remove(recordPath);
        ScopedMessageService boxes;
        FakeEditor editor;
        CountingSound sound;
        TTestPlayHost host = hostFor(project, editor, sound);
        host.ShowTitle = c.showTitle;
        host.FullScreen = c.fullScreen;

        EXPECT_EQ(StartTestPlay(host), TTestPlayResult::Played);
        const TFakeGameRecord record = Record();
        ASSERT_TRUE(record.Ran);
        // The folder has spaces in its name and is still one argument, the program itself.
        ASSERT_EQ(record.Arguments.size(), 4);
        EXPECT_EQ(record.Arguments[0], project + "TFPLAY.exe");
        EXPECT_EQ(record.Arguments.mid(1), c.words);
        EXPECT_EQ(canonical(record.WorkingFolder), canonical(project));
        EXPECT_TRUE(boxes.fake.shown.isEmpty()) << "no question without changed maps";
        EXPECT_EQ(editor.saves, 0);
        // One refresh of the actions after the game, and the sound freed and made again exactly
        // once each.
        EXPECT_EQ(editor.refreshes, 1);
        EXPECT_EQ(sound.Released, 1);
        EXPECT_EQ(sound.Recreated, 1);
    }
}

TEST_F(TestPlayTest, PlayingFromACellStartsThePartyThere)
{
    InstallFakeGame();
    ScopedMessageService boxes;
    FakeEditor editor;
    CountingSound sound;
    TTestPlayHost host = hostFor(project, editor, sound);
    host.StartMapID = 3;
    host.StartX = 12;
    // A zero coordinate is still passed: map 3, x 12, y 0 must come out as "3,12,0".
    host.StartY = 0;
    EXPECT_EQ(StartTestPlay(host), TTestPlayResult::Played);
    const TFakeGameRecord record = Record();
    ASSERT_TRUE(record.Ran);
    EXPECT_EQ(record.Arguments.mid(1),
              QStringList({"TestPlay", "HideTitle", "Window", "--start", "3,12,0"}));
}

TEST_F(TestPlayTest, SoundIsFreedBeforeTheGameStartsAndMadeAgainAfterItEnds)
{
    InstallFakeGame();
    ScopedMessageService boxes;
    FakeEditor editor;
    CountingSound sound;
    // Each flag starts at the value that fails the test, so a hook that never runs is caught.
    bool gameRanBeforeRelease = true, gameRanBeforeRecreate = false;
    // Each hook reads the record at its own moment, which shows whether the game had run by then.
    sound.OnRelease = [&] { gameRanBeforeRelease = Record().Ran; };
    sound.OnRecreate = [&] { gameRanBeforeRecreate = Record().Ran; };

    EXPECT_EQ(StartTestPlay(hostFor(project, editor, sound)), TTestPlayResult::Played);
    // Release came before the game wrote its record, and Recreate after it.
    EXPECT_FALSE(gameRanBeforeRelease);
    EXPECT_TRUE(gameRanBeforeRecreate);
}

TEST_F(TestPlayTest, SaveQuestionOnlyWhenMapsChanged)
{
    InstallFakeGame();
    // In the case "still changed after saving", Yes is answered and the save runs once, but
    // MapsChanged stays true, so the result is NotSaved and the game never runs.
    const struct {
        const char* name;
        bool changed;
        QList<MessageAnswer> answers;
        bool saveClears;
        TTestPlayResult result;
        int saves;
    } cases[] = {
        {"unchanged", false, {}, true, TTestPlayResult::Played, 0},
        {"declined", true, {MessageAnswer::No}, true, TTestPlayResult::Declined, 0},
        {"saved", true, {MessageAnswer::Yes}, true, TTestPlayResult::Played, 1},
        {"still changed after saving",
         true,
         {MessageAnswer::Yes},
         false,
         TTestPlayResult::NotSaved,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath);
        ScopedMessageService boxes;
        // The unchanged case gives no answers, since no question is to be asked.
        boxes.fake.answers = c.answers;
        FakeEditor editor;
        editor.changed = c.changed;
        editor.saveClears = c.saveClears;
        CountingSound sound;

        EXPECT_EQ(StartTestPlay(hostFor(project, editor, sound)), c.result);
        EXPECT_EQ(editor.saves, c.saves);
        if (c.changed) {
            ASSERT_EQ(boxes.fake.shown.size(), 1);
            EXPECT_EQ(boxes.fake.shown[0].text,
                      QStringLiteral(
                          "Se guardarán todos los cambios efectuados en los mapas. ¿Continuar?"));
            EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Warning);
            EXPECT_EQ(boxes.fake.shown[0].buttons, MessageButtons::YesNo);
        } else {
            EXPECT_TRUE(boxes.fake.shown.isEmpty());
        }
        // Only Played runs the game; Declined and NotSaved stop before it.
        const bool played = c.result == TTestPlayResult::Played;
        EXPECT_EQ(Record().Ran, played);
        // Stopping before the start leaves the sound alone.
        EXPECT_EQ(sound.Released, played ? 1 : 0);
        // The sound is freed and made again the same number of times: 1 when the game is played, 0
        // otherwise.
        EXPECT_EQ(sound.Recreated, sound.Released);
        EXPECT_EQ(editor.refreshes, played ? 1 : 0);
    }
}

TEST_F(TestPlayTest, GameThatCannotStartIsReportedAndSoundComesBack)
{
    // Each case puts something at the game's path that cannot be run.
    const QString game = project + "TFPLAY.exe";
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"not executable",
         [&] {
             ASSERT_TRUE(QFile::copy(QStringLiteral(TF_FAKE_GAME), game));
             QFile::setPermissions(game, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(game)); }},
        {"not a program",
         [&] {
             QFile file(game);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("\x01\x02garbage");
             file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both a file and a folder left by the previous case are cleared, since either would be in
        // make's way.
        QFile::remove(game);
        QDir(game).removeRecursively();
        c.make();
        ScopedMessageService boxes;
        FakeEditor editor;
        CountingSound sound;

        // The failure comes back as a result with one error box.
        EXPECT_EQ(StartTestPlay(hostFor(project, editor, sound)), TTestPlayResult::StartFailed);
        ASSERT_EQ(boxes.fake.shown.size(), 1);
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(boxes.fake.shown[0].text,
                  QStringLiteral(
                      "No se pudo iniciar el proceso. No se puede ejecutar la prueba del juego."));
        // The sound is freed before the start is tried, so it is made again even though nothing
        // ran.
        EXPECT_EQ(sound.Released, 1);
        EXPECT_EQ(sound.Recreated, 1);
    }
}

TEST_F(TestPlayTest, AGameThatEndsWithStatusOneHasItsReasonShown)
{
    InstallFakeGame();
    const QString reason =
        QStringLiteral("No se puede cargar el archivo TFPLAY.ldb: es una carpeta, no un archivo");
    const struct {
        const char* Status;
        QByteArray Errors;
        QString Shown; // empty: no box
    } cases[] = {
        // The last line is the reason; earlier ones (missing pictures) are not.
        {"1", "TFPLAY: falta el material ChipSet/Campo\nTFPLAY: " + reason.toUtf8() + "\n",
         "El juego no pudo empezar:\n\n" + reason},
        {"1", "", "El juego no pudo empezar: no pudo cargar un archivo del proyecto."},
        {"0", "TFPLAY: falta el material ChipSet/Campo\n", ""},
        {"2", "TFPLAY: palabra desconocida\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Status) + " " + c.Errors.toStdString());
        // Set on each pass; TearDown clears them again.
        qputenv("TF_FAKE_GAME_STATUS", c.Status);
        qputenv("TF_FAKE_GAME_STDERR", c.Errors);
        ScopedMessageService boxes;
        FakeEditor editor;
        CountingSound sound;
        // A game that started and then ended counts as Played whatever its exit status; only the
        // message differs.
        EXPECT_EQ(StartTestPlay(hostFor(project, editor, sound)), TTestPlayResult::Played);
        // Exit status 0 and 2 both show no box, even when there is error output.
        if (c.Shown.isEmpty()) {
            EXPECT_TRUE(boxes.fake.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.fake.shown.size(), 1);
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Error);
        // For status 1 the last line of error output, without its "TFPLAY: " prefix, follows the
        // fixed opening; with no output a fixed sentence is shown instead.
        EXPECT_EQ(boxes.fake.shown[0].text, c.Shown);
        EXPECT_EQ(sound.Recreated, 1);
    }
}

TEST_F(TestPlayTest, WaitBoxHoldsTheEditorUntilTheGameEnds)
{
    InstallFakeGame();
    HoldGame();
    ScopedMessageService boxes;
    FakeEditor editor;
    CountingSound sound;
    QWidget owner;
    // The owner's geometry lets the box's centre be compared with the editor's.
    owner.setGeometry(100, 80, 500, 400);
    owner.show();
    TTestPlayHost host = hostFor(project, editor, sound);
    host.Owner = &owner;

    QString caption;
    QPoint offCentre;
    bool stayedOpen = false;
    WhenModalShows([&](QWidget* box) {
        caption = box->windowTitle();
        offCentre = box->geometry().center() - owner.geometry().center();
        // Three ways to close the box, close(), Escape and Alt+F4; none of them may end the wait
        // while the game runs.
        box->close();
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
        // Several polls later, with the game still running, the box is still there.
        QTest::qWait(200);
        stayedOpen = box->isVisible() && QApplication::activeModalWidget() == box;
        // Lets the game end, after which StartTestPlay returns and the box goes.
        ReleaseGame();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(StartTestPlay(host), TTestPlayResult::Played);
    EXPECT_EQ(caption, QStringLiteral("Prueba del juego"));
    // Within 2 pixels, which allows for rounding of the centre.
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the editor";
    EXPECT_TRUE(stayedOpen);
    // At least the 200 ms the step waited, which shows that StartTestPlay blocked until the game
    // was released.
    EXPECT_GE(clock.elapsed(), 200);
    // No modal box is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(sound.Recreated, 1);
}

TEST_F(TestPlayTest, SystemSoundForgetsTheMusicAndFreesThePlayers)
{
    // SDL's file output stands in for the sound card, so the wave output really opens.
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", Path("audio.raw").toLocal8Bit());
    // Both the audio and the wave voices are opened, so that Release has players to free.
    ASSERT_TRUE(OpenAudio());
    ASSERT_TRUE(OpenWaveVoices());
    // Music is set as if it were playing, to see that Release forgets it.
    NowPlayingMusic() = TMusicSetting{QStringLiteral("Batalla"), 1000, 80, 120, 30};

    // Release drops the audio object and resets the music to its default, whose name is "(OFF)".
    SystemPreviewSound().Release();
    EXPECT_EQ(Audio(), nullptr);
    EXPECT_EQ(NowPlayingMusic(), TMusicSetting{});
    EXPECT_EQ(NowPlayingMusic().Name, QStringLiteral("(OFF)"));

    // Recreate builds a TAudioCoordinator whose wave player is open again.
    SystemPreviewSound().Recreate();
    auto* coordinator = dynamic_cast<TAudioCoordinator*>(Audio());
    ASSERT_NE(coordinator, nullptr);
    EXPECT_NE(coordinator->WavePlayer(), nullptr) << "the wave output is open again";
    // Closes the audio and puts back the driver setting for later tests.
    CloseAudio();
    qputenv("SDL_AUDIODRIVER", driver);
}
