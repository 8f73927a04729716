// TFPLAY for the browser. The page (index.html, written by `tfdata web`) puts the game's data
// file at /game.data before main runs; it is unpacked into /game/ and played from there.
//
// Without words the game is played from the keyboard at 60 logic frames a second, drawn into the
// page's canvas (--no-title: straight onto the map), with sound through Web Audio. The page's test hook starts it with
//   --input FILE [--seed N] [--frames N] [--title]
// and the input is played at full speed with no sound, the state's JSON (the same text the
// desktop run time's --headless writes) put into the page's element with id "state" and the time
// one logic frame took on average into "frame-ms" (and on the console: under a virtual time
// budget the clock stands still, so timing needs a run in real time).
//
// Saves are kept in the browser's IndexedDB, one folder (and database) per game under /saves:
// it is read in before the game starts and written back after every save.
#include "BoundedRead.h"
#include "GameBundle.h"
#include "GameProject.h"
#include "GameWindow.h"
#include "HeadlessProject.h"
#include "AudioCoordinator.h"
#include "PlainIni.h"
#include "PlayerWindow.h"
#include "SaveSlots.h"
#include "VudError.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const char* const kDataFile = "/game.data";
const char* const kGameFolder = "/game/";
const char* const kSavesFolder = "/saves";
constexpr std::uint64_t kMaxDataFile = std::uint64_t(1) << 30;
constexpr std::uint64_t kMaxInputFile = std::uint64_t(8) << 20;

// Text for an element of the page, set as its text (never parsed as HTML).
void setElementText(const char* id, const std::string& text)
{
    EM_ASM(
        {
            var e = document.getElementById(UTF8ToString($0));
            if (e)
                e.textContent = UTF8ToString($1);
        },
        id, text.c_str());
}

void fail(const std::string& reason)
{
    std::fprintf(stderr, "TFPLAY: %s\n", reason.c_str());
    setElementText("error", reason);
}

bool unpackGame(std::string& error)
{
    std::vector<uint8_t> bytes;
    const TReadFault fault = ReadFileBounded(kDataFile, kMaxDataFile, bytes);
    if (fault != TReadFault::None) {
        error = std::string("game.data ") + ReadFaultReason(fault, kMaxDataFile);
        return false;
    }
    std::vector<TBundleFile> files;
    if (!ReadGameBundle(bytes.data(), bytes.size(), files, error)) {
        error = "game.data: " + error;
        return false;
    }
    fs::remove(kDataFile);
    for (const TBundleFile& f : files) {
        const fs::path to = fs::path(kGameFolder) / f.Path;
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        std::ofstream out(to, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.Data.data()), std::streamsize(f.Data.size()));
        if (!out) {
            error = "no se puede escribir " + f.Path;
            return false;
        }
    }
    return true;
}

bool loadProject(TGameProject& project, std::string& error)
{
    try {
        LoadGameProject(project, kGameFolder, false);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The game's own saves folder, named from its title as the desktop names one under the user's
// data folder, so two games on one web host keep apart.
fs::path savesFolder()
{
    TSaveFolderInputs in;
    in.DataHome = kSavesFolder;
    in.GameID = PlainGameTitle(kGameFolder);
    return ChooseSaveFolder(in, [](const fs::path&) { return false; });
}

TSaveSlots saveSlots()
{
    TSaveSlots slots;
    slots.Folder = savesFolder();
    slots.GameID = PlainGameTitle(kGameFolder);
    slots.Written = [] {
        EM_ASM({ Module.tfSyncSaves(); });
    };
    return slots;
}

// Mounts the browser's lasting storage at the saves folder and reads it in; `then` runs once it
// is in (or could not be: the game then saves for this page only, and says so on the console).
std::function<void()> afterSavesLoaded;

extern "C" EMSCRIPTEN_KEEPALIVE void tf_saves_loaded()
{
    if (auto then = std::move(afterSavesLoaded))
        then();
}

void loadSaves(std::function<void()> then)
{
    const fs::path folder = savesFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    afterSavesLoaded = std::move(then);
    EM_ASM(
        {
            var folder = UTF8ToString($0);
            // A browser under a virtual time budget (headless tests) skips ahead while only
            // IndexedDB is busy and may stop the page before the saves are in or out. Tasks
            // posted meanwhile keep its clock still; now and then a short timer lets it (and a
            // real browser's other work) move on.
            var busy = 0;
            var ticks = 0;
            var channel = new MessageChannel();
            function beat() {
                if (busy > 0) {
                    if (++ticks % 50)
                        channel.port2.postMessage(0);
                    else
                        setTimeout(beat, 1);
                }
            }
            channel.port1.onmessage = beat;
            function hold() {
                if (busy++ == 0)
                    beat();
            }
            function release() { busy--; }
            // One write-back at a time; a save during one is written by another after it.
            Module.tfSyncSaves = function() {
                if (Module.tfSyncing) {
                    Module.tfSyncAgain = true;
                    return;
                }
                Module.tfSyncing = true;
                hold();
                FS.syncfs(false, function(err) {
                    release();
                    Module.tfSyncing = false;
                    if (err)
                        console.error("TFPLAY: no se pudo guardar la partida en el navegador: " + err);
                    if (Module.tfSyncAgain) {
                        Module.tfSyncAgain = false;
                        Module.tfSyncSaves();
                    }
                });
            };
            try {
                FS.mount(IDBFS, {}, folder);
            } catch (e) {
                console.error("TFPLAY: las partidas no se guardan en este navegador: " + e);
                Module.tfSyncSaves = function() {};
                _tf_saves_loaded();
                return;
            }
            hold();
            FS.syncfs(true, function(err) {
                release();
                if (err)
                    console.error("TFPLAY: no se pudieron leer las partidas guardadas: " + err);
                _tf_saves_loaded();
            });
        },
        folder.c_str());
}

struct THookArgs {
    bool Hook = false;
    std::string Input;
    uint32_t Seed = 0;
    long Frames = -1;
    bool ShowTitle = false;
    bool NoTitle = false; // interactive play straight onto the map, as test play without title
};

bool parseNumber(const char* text, unsigned long max, unsigned long& value)
{
    char* end = nullptr;
    if (!*text || *text == '-')
        return false;
    value = std::strtoul(text, &end, 10);
    return !*end && value <= max;
}

bool parseArgs(int argc, char** argv, THookArgs& a, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long n = 0;
        if (w == "--title") {
            a.ShowTitle = true;
        } else if (w == "--no-title") {
            a.NoTitle = true;
        } else if (w == "--input" && next) {
            a.Hook = true;
            a.Input = argv[++i];
        } else if (w == "--seed" && next && parseNumber(next, 0xFFFFFFFFul, n)) {
            a.Seed = uint32_t(n);
            ++i;
        } else if (w == "--frames" && next && parseNumber(next, 100000000ul, n)) {
            a.Frames = long(n);
            ++i;
        } else {
            error = "parámetro no válido: " + w;
            return false;
        }
    }
    return true;
}

int playHook(const TGameProject& project, const THookArgs& a)
{
    THeadlessProjectPlay play;
    std::string text, error;
    const TReadFault fault = ReadTextBounded(a.Input, kMaxInputFile, text);
    if (fault != TReadFault::None) {
        fail(a.Input + " " + ReadFaultReason(fault, kMaxInputFile));
        return 1;
    }
    if (!ParseKeyPresses(text, play.Run.Presses, error)) {
        fail(a.Input + ": " + error);
        return 1;
    }
    play.Run.Seed = a.Seed;
    play.Run.FrameLimit = a.Frames;
    play.ShowTitle = a.ShowTitle;
    play.Saves = saveSlots();
    const auto start = std::chrono::steady_clock::now();
    const THeadlessProjectResult r = PlayProjectHeadless(project, play);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    if (!r.Started) {
        fail(r.Error);
        return 1;
    }
    char perFrame[32];
    std::snprintf(perFrame, sizeof perFrame, "%.4f", r.Played.Frames ? ms / r.Played.Frames : 0.0);
    setElementText("frame-ms", perFrame);
    std::printf("TFPLAY: %ld frames, %s ms a logic frame\n", r.Played.Frames, perFrame);
    setElementText("state", r.Json);
    return r.Played.Error.empty() ? 0 : 3;
}

// Interactive play: the game window's scenes at 60 frames a second, each frame copied into the
// page's canvas.
struct TWebGame {
    TGameProject Project;
    std::unique_ptr<TGameWindow> Window;
    std::vector<uint8_t> Rgba;
};
TWebGame* game = nullptr;

TKey keyOf(const EmscriptenKeyboardEvent& e)
{
    static const std::pair<const char*, TKey> keys[] = {
        {"ArrowUp", TKey::Up},       {"ArrowDown", TKey::Down}, {"ArrowLeft", TKey::Left},
        {"ArrowRight", TKey::Right}, {"Enter", TKey::Enter},    {" ", TKey::Space},
        {"z", TKey::Z},              {"Z", TKey::Z},            {"Escape", TKey::Escape},
        {"x", TKey::X},              {"X", TKey::X},            {"Backspace", TKey::Backspace},
        {"Shift", TKey::Shift}};
    for (const auto& [name, key] : keys)
        if (std::strcmp(e.key, name) == 0)
            return key;
    return TKey::None;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    const TKey key = keyOf(*e);
    if (key == TKey::None || !game)
        return EM_FALSE;
    TInputEvent event;
    event.Kind =
        type == EMSCRIPTEN_EVENT_KEYDOWN ? TInputEvent::TKind::KeyDown : TInputEvent::TKind::KeyUp;
    event.Key = key;
    event.Repeat = e->repeat;
    event.Shift = e->shiftKey;
    game->Window->Handle(event);
    return EM_TRUE; // the page must not scroll with the arrow keys
}

void present(const TCanvas& frame)
{
    const int w = frame.Width(), h = frame.Height();
    game->Rgba.resize(size_t(w) * size_t(h) * 4);
    uint8_t* out = game->Rgba.data();
    for (int y = 0; y < h; ++y)
        for (const TArgb* p = frame.Line(y); p != frame.Line(y) + w; ++p) {
            *out++ = uint8_t(*p >> 16);
            *out++ = uint8_t(*p >> 8);
            *out++ = uint8_t(*p);
            *out++ = 255;
        }
    EM_ASM(
        {
            var c = Module.canvas;
            if (c.width != $1 || c.height != $2) {
                c.width = $1;
                c.height = $2;
            }
            var ctx = c.getContext("2d");
            var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4);
            ctx.putImageData(new ImageData(pixels, $1, $2), 0, 0);
        },
        game->Rgba.data(), w, h);
}

void frame()
{
    TGameWindow& window = *game->Window;
    window.Tick();
    if (window.Closed()) {
        emscripten_cancel_main_loop();
        return;
    }
    present(window.Frame());
}

void playInteractive(std::unique_ptr<TWebGame> owned, bool showTitle)
{
    game = owned.release(); // lives as long as the page
    // The data is in; a picture that cannot be read from now on is drawn empty.
    SetLenientMode(true);
    InstallGameMaterials(game->Project.Folder);
    // Sound is a nicety here as on the desktop: a browser without Web Audio plays silently.
    OpenAudio();
    TPlayArgs args;
    args.FullScreen = false;
    args.ShowTitle = showTitle;
    game->Window = std::make_unique<TGameWindow>(game->Project, args);
    game->Window->SetSeed(uint32_t(emscripten_get_now()));
    game->Window->SetSaveSlots(saveSlots());
    game->Window->OnSceneReady = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    game->Window->Start();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
    // A fixed rate: a loop driven by the screen's refresh stands still in a headless browser.
    emscripten_set_main_loop(frame, 60, 0);
}
} // namespace

int main(int argc, char** argv)
{
    THookArgs args;
    std::string error;
    if (!parseArgs(argc, argv, args, error) || !unpackGame(error)) {
        fail(error);
        return 1;
    }
    auto owned = std::make_unique<TWebGame>();
    if (!loadProject(owned->Project, error)) {
        fail(error);
        return 1;
    }
    // The runtime stays after main returns (EXIT_RUNTIME=0): the game starts once the saves are in.
    static THookArgs started;
    started = args;
    loadSaves([project = owned.release()] {
        std::unique_ptr<TWebGame> game(project);
        if (started.Hook)
            playHook(game->Project, started);
        else
            playInteractive(std::move(game), !started.NoTitle);
    });
    return 0;
}
