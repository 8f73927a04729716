// TFPLAY for the browser. The page (index.html, written by `tfdata web`) puts the game's data
// file at /game.data before main runs; it is unpacked into /game/ and played from there.
//
// Without words the game is played from the keyboard at 60 logic frames a second. The page's
// test hook starts it with
//   --input FILE [--seed N] [--frames N] [--title]
// and the input is played at full speed with no sound, the state's JSON (the same text the
// desktop run time's --headless writes) put into the page's element with id "state" and the time
// one logic frame took on average into "frame-ms" (and on the console: under a virtual time
// budget the clock stands still, so timing needs a run in real time).
#include "BoundedRead.h"
#include "GameBundle.h"
#include "GameProject.h"
#include "HeadlessProject.h"
#include "PlainIni.h"
#include "SaveSlots.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

TSaveSlots saveSlots()
{
    std::error_code ec;
    fs::create_directories(kSavesFolder, ec);
    return {kSavesFolder, PlainGameTitle(kGameFolder)};
}

struct THookArgs {
    bool Hook = false;
    std::string Input;
    uint32_t Seed = 0;
    long Frames = -1;
    bool ShowTitle = false;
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

// Interactive play: the keyboard's state, sampled once a logic frame.
struct TWebGame {
    TGameProject Project;
    std::unique_ptr<TGameSession> Session;
    std::array<bool, size_t(TGameKey::Count)> Down{}, WentDown{};
};
TWebGame* game = nullptr;

int keyOf(const EmscriptenKeyboardEvent& e)
{
    const std::string key = e.key;
    if (key == "ArrowUp")
        return int(TGameKey::Up);
    if (key == "ArrowDown")
        return int(TGameKey::Down);
    if (key == "ArrowLeft")
        return int(TGameKey::Left);
    if (key == "ArrowRight")
        return int(TGameKey::Right);
    if (key == "Enter" || key == " " || key == "z" || key == "Z")
        return int(TGameKey::Decision);
    if (key == "Escape" || key == "x" || key == "X" || key == "Backspace")
        return int(TGameKey::Cancel);
    if (key == "Shift")
        return int(TGameKey::Shift);
    return -1;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    const int k = keyOf(*e);
    if (k < 0 || !game)
        return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && !e->repeat)
        game->WentDown[size_t(k)] = true;
    game->Down[size_t(k)] = down;
    return EM_TRUE; // the page must not scroll with the arrow keys
}

void showPlace(const TGameSession& s)
{
    char line[96];
    if (s.HasMap())
        std::snprintf(line, sizeof line, "map %d, hero at (%d,%d)", s.MapID(), s.World().Hero().X,
                      s.World().Hero().Y);
    else
        std::snprintf(line, sizeof line, "title");
    setElementText("place", line);
}

void frame()
{
    TFrameInput in;
    in.Pressed = game->WentDown;
    for (size_t k = 0; k < in.Held.size(); ++k)
        in.Held[k] = game->Down[k] || game->WentDown[k];
    game->WentDown = {};
    TGameSession& s = *game->Session;
    s.Frame(in);
    if (!s.Error().empty()) {
        fail(s.Error());
        emscripten_cancel_main_loop();
        return;
    }
    if (s.ToTitle() || s.GameOver())
        s.GoToTitle();
    if (s.QuitRequested())
        emscripten_cancel_main_loop();
    showPlace(s);
}

void playInteractive(std::unique_ptr<TWebGame> owned)
{
    game = owned.release(); // lives as long as the page
    const TGameProject& project = game->Project;
    auto loader = [&project](int id, int x, int y, std::string& error) -> std::shared_ptr<TVudMap> {
        try {
            return GameMapCopy(project, id, x, y);
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    };
    const uint32_t seed = uint32_t(emscripten_get_now());
    game->Session = std::make_unique<TGameSession>(*project.DataBase, loader, seed);
    game->Session->SetMapTree(&project.Tree);
    game->Session->SetSaveSlots(saveSlots());
    game->Session->SetNewGamePlace(project.MapID, project.StartX, project.StartY);
    game->Session->GoToTitle();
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
    if (args.Hook)
        return playHook(owned->Project, args);
    playInteractive(std::move(owned));
    return 0;
}
