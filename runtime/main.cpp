// TFPLAY: the game run time. The editor starts it in the project folder with
//   TestPlay|BattleTest ShowTitle|HideTitle FullScreen|Window [troop ID]
// and a game installed from a disk is started without any word.
//
// Exit status: 0 when the player quits (Esc, "Salir", closing the window), 1 when a project
// file cannot be loaded (said on the error output and, when there is a display, in a message
// window) or there is no display, 2 for a command line it does not understand.
//
// With --headless the game runs without a window from an input file (see README, "Automated
// play"): exit 0 when played through, 1 when a file cannot be read or written, 3 after a
// script error (also written into the state file).
//
// For tests, each scene prints one line on stdout when it is ready; the first one is
//   TFPLAY: project "<folder>", map 0001 (20x15), hero at (4,5), 3 events
//   TFPLAY: project "<folder>", title screen
//   TFPLAY: project "<folder>", battle test, troop 0001
// Some environment variables are test hooks only (players never need them):
//   TFPLAY_EXIT_AFTER_MS=<ms>   ends the game by itself with status 0 after that time;
//   TFPLAY_SCREENSHOT=<file>    saves the window as a PNG once the first scene is drawn, or
//   TFPLAY_SCREENSHOT_MS=<ms>   that long after the start (when the time is up at the latest);
//   TFPLAY_KEYS=<file>          in test play, presses the keys of an automated play's input file
//                               at their logic frames, then prints where the hero ended:
//     TFPLAY: keys played, map 0001, hero at (5,9)
#include "AtomicFile.h"
#include "AudioCoordinator.h"
#include "DebugLink.h"
#include "DebugSocket.h"
#include "FailureWindow.h"
#include "GameProject.h"
#include "GameSession.h"
#include "GameWindow.h"
#include "HeadlessPlay.h"
#include "HeadlessProject.h"
#include "KeyScript.h"
#include "PlainIni.h"
#include "PlayArgs.h"
#include "PlayerWindow.h"
#include "Text.h"
#include "VudError.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {
namespace fs = std::filesystem;

void printLine(FILE* to, const std::string& line)
{
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

fs::path programFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

// The editor starts the game in the project folder. A shortcut may start it elsewhere: the
// folder the program lies in is then the game's.
std::string gameFolder()
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    if (fs::exists(current / "TFPLAY.ldb", ec))
        return current.string();
    const fs::path own = programFolder();
    return fs::exists(own / "TFPLAY.ldb", ec) ? own.string() : current.string();
}

bool loadProject(TGameProject& project, const TPlayArgs& args, std::string& error)
{
    try {
        LoadGameProject(project, gameFolder(), args.Mode == TPlayArgs::TMode::BattleTest);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

long envNumber(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return *end || n < 0 ? fallback : n;
}

TWindowHooks windowHooks()
{
    TWindowHooks hooks;
    hooks.ExitAfterMs = envNumber("TFPLAY_EXIT_AFTER_MS", -1);
    hooks.ShotAfterMs = envNumber("TFPLAY_SCREENSHOT_MS", 300);
    const char* shot = std::getenv("TFPLAY_SCREENSHOT");
    hooks.Shot = shot ? shot : "";
    return hooks;
}

// A project file that cannot be loaded ends the game with status 1. The reason goes to the error
// output, and to a message on the screen for whoever started the game without a terminal; with
// --headless the error output is the only channel.
int refuseProject(const TPlayArgs& args, const std::string& reason)
{
    printLine(stderr, "TFPLAY: " + reason);
    if (!args.Headless && PlayerDisplayConfigured())
        ShowFailureWindow(PlainGameTitle(gameFolder()), reason, windowHooks());
    return 1;
}

// Sound is a nicety: each part that cannot be opened leaves the game silent in that part. The
// game folder carries its soundfont in lib/.
void openSound()
{
    std::error_code ec;
    for (const fs::path& font : {programFolder() / "lib" / "soundfont.sf2",
                                 fs::current_path(ec) / "lib" / "soundfont.sf2"})
        if (fs::is_regular_file(font, ec)) {
            SetMidiSoundFont(font.string());
            break;
        }
    if (OpenAudio()) {
        OpenMidi();
        OpenWaveVoices();
    }
}

// Saves go where the command line says, else beside the game when its folder is writable, else
// under the player's data folder; test play keeps them in a folder of their own. The game's
// title tells its saves from another game's.
TSaveSlots saveSlots(const TPlayArgs& args)
{
    const std::string folder = gameFolder();
    TSaveFolderInputs in;
    in.Explicit = args.SavesFolder;
    in.GameFolder = folder;
    in.TestPlay = args.Mode != TPlayArgs::TMode::Play;
    for (auto [name, to] : {std::pair{"XDG_DATA_HOME", &in.DataHome}, std::pair{"HOME", &in.Home}})
        if (const char* v = std::getenv(name))
            *to = v;
    in.GameID = PlainGameTitle(folder);
    if (in.GameID.empty())
        in.GameID = fs::path(folder).filename().string();
    return {ChooseSaveFolder(in, FolderWritable), in.GameID};
}

uint32_t seedOf(const TPlayArgs& args)
{
    if (args.HasSeed)
        return args.Seed;
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool readKeyPresses(const std::string& file, std::vector<TKeyPress>& presses)
{
    std::string error;
    if (ReadKeyPressFile(file, presses, error))
        return true;
    printLine(stderr, "TFPLAY: " + error);
    return false;
}

// Test play's debugging link, when the command line asks for one; a socket that cannot be
// reached is said once and the game plays without it.
std::unique_ptr<TDebugLink> openDebugLink(const TGameProject& project, const TPlayArgs& args,
                                          TGameSession& session)
{
    if (args.DebugLink.empty())
        return nullptr;
    std::string error;
    std::unique_ptr<TLineChannel> channel = ConnectDebugSocket(args.DebugLink, error);
    if (!channel) {
        printLine(stderr, "TFPLAY: sin enlace de depuración: " + error);
        return nullptr;
    }
    auto link = std::make_unique<TDebugLink>(session, std::move(channel));
    // Breakpoints name maps as their files hold them.
    auto maps = std::make_shared<std::map<int, std::shared_ptr<const TVudMap>>>();
    link->MapOf = [&project, maps](int id) -> std::shared_ptr<const TVudMap> {
        auto& map = (*maps)[id];
        if (!map)
            try {
                map = GameMapCopy(project, id, 0, 0);
            } catch (const std::exception&) {
            }
        return map;
    };
    link->Hello(PlainGameTitle(project.Folder));
    return link;
}

int playHeadless(TGameProject& project, const TPlayArgs& args)
{
    THeadlessProjectPlay play;
    play.Run.RandomInput = args.RandomInput;
    play.Run.Seed = seedOf(args);
    play.Run.FrameLimit = args.Frames;
    if (!args.RandomInput && !readKeyPresses(args.InputFile, play.Run.Presses))
        return 1;
    play.ShowTitle = args.ShowTitle;
    play.Saves = saveSlots(args);
    TScriptDebug debug;
    debug.Breakpoints = args.Breakpoints;
    debug.Watches = args.Watches;
    play.Debug = &debug;
    play.OpenLink = [&](TGameSession& session) { return openDebugLink(project, args, session); };
    const THeadlessProjectResult r = PlayProjectHeadless(project, play);
    if (!r.Started) {
        printLine(stderr, "TFPLAY: " + r.Error);
        return 1;
    }
    try {
        SaveFileAtomic(args.StateFile, std::span<const uint8_t>(
                                           reinterpret_cast<const uint8_t*>(r.Json.data()),
                                           r.Json.size()));
    } catch (const std::exception& e) {
        printLine(stderr, "TFPLAY: " + args.StateFile + ": " + e.what());
        return 1;
    }
    if (!r.Played.Error.empty())
        return 3;
    return debug.Stopped() ? 4 : 0;
}

void printHero(const TGameWindow& game)
{
    const TGameSession* session = game.Session();
    if (!session || !session->HasMap()) {
        printLine(stdout, "TFPLAY: keys played, no map shown");
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "TFPLAY: keys played, map %04d, hero at (%d,%d)",
                  session->MapID(), session->World().Hero().X, session->World().Hero().Y);
    printLine(stdout, line);
}

int play(TGameProject& project, const TPlayArgs& args, const std::optional<TKeyScript>& keys)
{
    TPlayerWindow window;
    std::string error;
    TGameWindow game(project, args);
    game.SetSeed(seedOf(args));
    game.SetSaveSlots(saveSlots(args));
    game.OnToggleFullScreen = [&window] { window.ToggleFullScreen(); };
    if (!window.Open(game.Title(), TScene::FrameWidth * 2, TScene::FrameHeight * 2, args.FullScreen,
                     true, error)) {
        printLine(stderr, "TFPLAY: no hay pantalla donde mostrar el juego (" + error + ").");
        return 1;
    }
    if (std::string fontError; !FontsAvailable(&fontError))
        printLine(stderr, "TFPLAY: " + fontError);
    game.OnSceneReady = [](const std::string& line) { printLine(stdout, line); };
    game.Start();
    const std::unique_ptr<TDebugLink> link =
        game.Session() ? openDebugLink(project, args, *game.Session()) : nullptr;
    game.SetDebugLink(link.get());

    // Test hooks: an end after some time, and a picture of the window a little after the first
    // frame or when asked.
    const TWindowHooks hooks = windowHooks();
    const long exitAfter = hooks.ExitAfterMs;
    const long shotAfter = hooks.ShotAfterMs;
    const std::string& shot = hooks.Shot;
    const std::uint64_t start = TPlayerWindow::Ticks();
    std::uint64_t next = start;
    long frame = 0;
    bool shotTaken = shot.empty();
    while (!game.Closed()) {
        TInputEvent e;
        while (window.Poll(e))
            game.Handle(e);
        const std::uint64_t now = TPlayerWindow::Ticks();
        // Catch up on missed frames, but never by more than a few after a stall.
        if (now > next + 10 * TScene::FrameMs)
            next = now;
        while (next <= now && !game.Closed()) {
            if (keys)
                for (const TInputEvent& k : keys->At(frame))
                    game.Handle(k);
            ++frame;
            game.Tick();
            next += TScene::FrameMs;
        }
        window.Present(game.Frame());
        const bool timeUp = exitAfter >= 0 && now - start >= std::uint64_t(exitAfter);
        // The picture is taken even when a slow start leaves less time than asked.
        if (!shotTaken && (now - start >= std::uint64_t(shotAfter) || timeUp)) {
            shotTaken = true;
            if (!SaveCanvasPng(window.Shown(), shot))
                printLine(stderr, "TFPLAY: no se pudo guardar la captura " + shot);
        }
        if (timeUp)
            break;
        const std::uint64_t after = TPlayerWindow::Ticks();
        if (next > after)
            window.Wait(int(next - after));
    }
    if (keys)
        printHero(game);
    if (link)
        link->Bye();
    game.SetDebugLink(nullptr);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    const TPlayArgsResult parsed = ParsePlayArgs(words);
    if (!parsed.Ok) {
        printLine(stderr, "TFPLAY: " + parsed.Error + "\n" + PlayArgsUsage());
        return 2;
    }
    const TPlayArgs& args = parsed.Args;

    TGameProject project;
    std::string error;
    if (!loadProject(project, args, error))
        return refuseProject(args, error);
    if (args.HasStart) {
        try {
            LoadGameMap(project, args.StartMap, args.StartX, args.StartY);
        } catch (const std::exception& e) {
            return refuseProject(args, e.what());
        }
    }
    if (args.Headless)
        return playHeadless(project, args);
    if (!PlayerDisplayConfigured()) {
        printLine(stderr, "TFPLAY: no hay pantalla donde mostrar el juego.");
        return 1;
    }
    // The data is in; a picture that cannot be read from now on is drawn empty.
    SetLenientMode(true);
    InstallGameMaterials(project.Folder);
    std::optional<TKeyScript> keys;
    if (const char* file = std::getenv("TFPLAY_KEYS");
        file && *file && args.Mode == TPlayArgs::TMode::TestPlay) {
        std::vector<TKeyPress> presses;
        if (!readKeyPresses(file, presses))
            return 1;
        keys.emplace(std::move(presses));
    }
    openSound();
    const int status = play(project, args, keys);
    CloseAudio();
    return status;
}
