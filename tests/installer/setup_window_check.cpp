// The real Setup on a display, used as a player would: a two-floppy game disk made here, Setup
// started on it, the path box clicked while no window has the keyboard, a folder typed over the
// offered one in the chooser (after Tab, and again after Ctrl+A) through the X server's test
// extension, the chooser's question, the prompt for the second disk and the closing message
// answered by keys sent to its window, and the game found installed in the typed folder. Each screen is saved as a picture when an output folder is
// given; the copy progress too, drawn by Setup's own screen code. Run under Xvfb:
//   setup_window_check <program folder> <work folder> [output folder]
// For a Setup started by someone else on the same display (tools/player-machine.sh), Enter on
// each of its screens in turn: the offered folder with both options ticked, each disk prompt, the
// last message; with a folder, each screen is saved before its answer as setup-1.png,
// setup-2.png... (Setup remembers the options: it must start from its own, both off):
//   setup_window_check --answer [output folder]
// Likewise for the one question of any other window, found by its title (the uninstaller's),
// saved as PICTURE-1.png before Enter answers it:
//   setup_window_check --answer-window TITLE [PICTURE]
#include "ArchiverLibrary.h"
#include "ScreenGrab.h"
#include "SetupMain.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None // a name of ours below

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool writeFile(const fs::path& file, const std::string& data)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << data;
    return bool(out);
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small game packed by the archiver and cut into two volumes, with Setup beside them.
bool makeDisk(const fs::path& programs, const fs::path& work, const fs::path& disk)
{
    const fs::path project = work / "projects" / "Cueva";
    for (const char* folder : {"CharSet", "ChipSet", "Music", "System"})
        fs::create_directories(project / folder);
    writeFile(project / "TFPLAY.exe", "#!/bin/sh\nexit 0\n");
    writeFile(project / "TFPLAY.ldb", std::string(30000, 'd'));
    writeFile(project / "TFPLAY.lmt", std::string(400, 't'));
    writeFile(project / "TFPLAY.ini", "[TFPLAY]\r\nGameTitle=La Cueva del Dragón\r\n");
    writeFile(project / "Map0001.lmu", std::string(60000, 'm'));
    writeFile(project / "CharSet" / "Heroe.png", std::string(5000, 'c'));
    writeFile(work / "Response.lst",
              "\"" + project.string() +
                  "/\"\r\nCharSet\r\nChipSet\r\nMusic\r\nSystem\r\nTFPLAY.exe\r\n"
                  "TFPLAY.ldb\r\nTFPLAY.ini\r\nTFPLAY.lmt\r\nMap????.lmu\r\n");
    const TUnlhaFunction unlha = LoadUnlha(programs);
    const fs::path archive = work / "Cueva.lzh";
    const std::string command =
        "a -+ -r2 -d -jsl \"" + archive.string() + "\" @" + (work / "Response.lst").string();
    if (!unlha || unlha(nullptr, command.c_str(), nullptr, 0) != 0)
        return false;
    const std::string data = readFile(archive);
    const std::size_t half = data.size() / 2;
    fs::create_directories(disk);
    writeFile(disk / "Cueva.001", data.substr(0, half));
    writeFile(disk / "Cueva.002", data.substr(half));
    writeFile(
        disk / "Setup.ini",
        "[Setup]\r\nProjectName=Cueva\r\nGameTitle=La Cueva del Drag\xF3n\r\nDiskNumber=2\r\n");
    fs::copy_file(programs / "Setup.exe.dat", disk / "Setup.exe");
    fs::copy_file(programs / "UNLHA32.DLL", disk / "UNLHA32.DLL");
    fs::permissions(disk / "Setup.exe", fs::perms(0755));
    return true;
}

// A top window, found by its name.
Window findWindow(Display* dpy, const std::string& title)
{
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(dpy, children[i], &name) && name) {
                if (name == title)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}

Window findSetup(Display* dpy)
{
    return findWindow(dpy, "Setup");
}

void key(Display* dpy, Window target, KeySym sym, bool shift = false)
{
    XEvent ev = KeyPressEvent(dpy, target, sym, shift ? ShiftMask : 0);
    XSendEvent(dpy, target, False, KeyPressMask, &ev);
    XFlush(dpy);
    pause(250);
}

// Keys and clicks through the test extension: they reach whichever window the server gives the
// keyboard or the pointer to, as a real device's do.
void deviceKey(Display* dpy, KeySym sym, bool control = false)
{
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    const bool shift = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    const KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L),
                  shiftKey = XKeysymToKeycode(dpy, XK_Shift_L);
    if (control)
        XTestFakeKeyEvent(dpy, ctrl, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shiftKey, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(dpy, ctrl, False, CurrentTime);
    XSync(dpy, False);
    pause(30);
}

// Printable ASCII: its keysyms are its codes.
void typeText(Display* dpy, const std::string& text)
{
    for (char c : text)
        deviceKey(dpy, c == ' ' ? XK_space : KeySym(static_cast<unsigned char>(c)));
    pause(300);
}

void deviceClick(Display* dpy, int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
    pause(100);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    pause(300);
}

// Waits (10 s at most) until `file` exists.
bool waitFor(const fs::path& file)
{
    std::error_code ec;
    for (int i = 0; i < 100 && !fs::exists(file, ec); ++i)
        pause(100);
    return fs::exists(file, ec);
}

struct TShots {
    Display* Dpy;
    fs::path Out;
    bool Ok = true;
    void Take(const char* name, int settleMs = 600)
    {
        pause(settleMs);
        if (!Out.empty())
            Ok = SaveCanvasPng(GrabScreen(Dpy), Out / name) && Ok;
    }
};

// The copy progress as Setup's screen draws it, in a window of this program.
bool progressShot(const fs::path& out)
{
    TPlayerWindow window;
    std::string error;
    if (!window.Open("Setup", 800, 600, true, false, error))
        return false;
    TSetupScreen screen(window);
    screen.Progress(400, 1000);
    pause(300);
    return SaveCanvasPng(window.Shown(), out / "installer-progress.png");
}
// A dialog stands in the middle of the screen, over a background that only changes from top to
// bottom (Setup's) or not at all (the root window's).
bool dialogShown(const TCanvas& screen)
{
    const int y = screen.Height() / 2;
    return screen.Width() > 2 && screen.Pixel(screen.Width() / 2, y) != screen.Pixel(1, y);
}

// Waits (a minute at most) for the window's next question: the screen has changed since the last
// answer, a dialog shows, and it stays still for a moment (a copy's progress keeps moving, and a
// key pressed on it would cancel). Nothing when the window is gone.
std::optional<TCanvas> nextQuestion(Display* dpy, const std::string& title, const TCanvas& answered)
{
    bool moved = answered.Width() == 0;
    TCanvas last;
    for (int i = 0; i < 150 && findWindow(dpy, title); ++i) {
        pause(400);
        TCanvas now = GrabScreen(dpy);
        moved = moved || !(now == answered);
        if (moved && dialogShown(now) && now == last)
            return now;
        last = std::move(now);
    }
    return std::nullopt;
}

// How a window is answered from outside: Enter until it is gone.
struct TAnswering {
    std::string Title;
    fs::path Out;       // pictures go here when not empty
    std::string Prefix; // of their names: Prefix-1.png, Prefix-2.png...
    int Answers = 1;
    std::function<void(Display*, Window)> First; // keys before the first Enter
};

// Each question is saved before its answer: 1 when the window never came or would not go.
int answerWithEnter(const TAnswering& a)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    Window target = 0;
    for (int i = 0; i < 200 && !(target = findWindow(dpy, a.Title)); ++i)
        pause(100);
    if (!target) {
        std::fprintf(stderr, "%s showed no window\n", a.Title.c_str());
        return 1;
    }
    bool saved = true;
    int shots = 0;
    TCanvas answered;
    for (int n = 1; n <= a.Answers; ++n) {
        const std::optional<TCanvas> screen = nextQuestion(dpy, a.Title, answered);
        if (!screen)
            break;
        if (n == 1 && a.First) {
            a.First(dpy, target);
            pause(400);
        }
        answered = n == 1 && a.First ? GrabScreen(dpy) : *screen;
        if (!a.Out.empty()) {
            const fs::path shot = a.Out / (a.Prefix + "-" + std::to_string(++shots) + ".png");
            saved = SaveCanvasPng(answered, shot) && saved;
            std::printf("%s\n", shot.c_str());
        }
        key(dpy, target, XK_Return);
    }
    for (int i = 0; i < 50 && findWindow(dpy, a.Title); ++i)
        pause(100);
    const bool gone = !findWindow(dpy, a.Title);
    XCloseDisplay(dpy);
    if (!saved)
        std::fprintf(stderr, "a picture could not be saved\n");
    return gone && saved ? 0 : 1;
}

// On Setup's first screen, from "Iniciar la instalación": both options, off by default, ticked,
// and back to the button.
void tickBothOptions(Display* dpy, Window setup)
{
    for (int i = 0; i < 2; ++i) {
        key(dpy, setup, XK_ISO_Left_Tab, true);
        key(dpy, setup, XK_space);
    }
    key(dpy, setup, XK_Tab);
    key(dpy, setup, XK_Tab);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--answer" && argc <= 3) {
        TAnswering a{"Setup", argc > 2 ? fs::absolute(argv[2]) : fs::path(), "setup", 60,
                     tickBothOptions};
        if (!a.Out.empty())
            fs::create_directories(a.Out);
        return answerWithEnter(a);
    }
    if (mode == "--answer-window" && (argc == 3 || argc == 4)) {
        const fs::path shot = argc > 3 ? fs::absolute(argv[3]) : fs::path();
        return answerWithEnter({argv[2], shot.parent_path(), shot.stem().string(), 1, nullptr});
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: setup_window_check <program folder> <work folder> [output folder]\n"
                     "       setup_window_check --answer [output folder]\n"
                     "       setup_window_check --answer-window TITLE [picture]\n");
        return 2;
    }
    const fs::path programs = fs::absolute(argv[1]), work = fs::absolute(argv[2]);
    const fs::path out = argc > 3 ? fs::absolute(argv[3]) : fs::path();
    fs::remove_all(work);
    if (!out.empty())
        fs::create_directories(out);
    const fs::path disk = work / "disk", home = work / "home";
    // A home with a few folders of its own for the chooser to list.
    for (const char* folder : {"Descargas", "Documentos", "Imágenes", "Música"})
        fs::create_directories(home / folder);
    if (!makeDisk(programs, work, disk)) {
        std::fprintf(stderr, "the game disk could not be made\n");
        return 1;
    }
    // Setup's traces stay inside the work folder.
    setenv("HOME", home.c_str(), 1);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        unsetenv(name);
    setenv("TMPDIR", work.c_str(), 1);

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(disk.c_str()) != 0)
            _exit(126);
        execl((disk / "Setup.exe").c_str(), "Setup.exe", static_cast<char*>(nullptr));
        _exit(127);
    }
    Window setup = 0;
    for (int i = 0; i < 100 && !(setup = findSetup(dpy)); ++i)
        pause(100);
    if (!setup) {
        kill(child, SIGKILL);
        std::fprintf(stderr, "Setup showed no window\n");
        return 1;
    }
    TShots shots{dpy, out};
    shots.Take("installer-setup-start.png");
    // No window has the keyboard: a click on the path box must open the chooser and give Setup
    // the keyboard, with no window manager to do it.
    XSetInputFocus(dpy, 0, RevertToParent, CurrentTime);
    XSync(dpy, False);
    const TStartDialog layout("La Cueva del Dragón", "Cueva", {"/", false, false},
                              DisplayWidth(dpy, DefaultScreen(dpy)),
                              DisplayHeight(dpy, DefaultScreen(dpy)));
    const TPRect box = layout.PathBox->Rect;
    deviceClick(dpy, box.X + box.W / 2, box.Y + box.H / 2);
    shots.Take("installer-install-path.png");
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    bool typedOk = focus == setup;
    if (!typedOk)
        std::fprintf(stderr, "a click did not give Setup the keyboard\n");
    // Tab from the folder list to the path: the offered text is selected and typing replaces
    // it; Ctrl+A selects it all again for the folder that counts.
    const fs::path typed = home / "Mis Juegos";
    deviceKey(dpy, XK_Tab);
    typeText(dpy, (home / "Otra carpeta").string() + "/");
    deviceKey(dpy, XK_a, true);
    typeText(dpy, typed.string() + "/");
    shots.Take("installer-typed-path.png", 300);
    // The folder does not exist yet: OK asks to make it.
    deviceKey(dpy, XK_Return);
    shots.Take("installer-message.png");
    deviceKey(dpy, XK_Return); // "Sí"
    // Both options on, with Space on each check box, then start.
    for (int i = 0; i < 2; ++i) {
        key(dpy, setup, XK_Tab);
        key(dpy, setup, XK_space);
    }
    key(dpy, setup, XK_Tab);
    key(dpy, setup, XK_Return); // "Iniciar la instalación"
    // A key during a copy goes to its progress (Enter would cancel): the first volume must be in.
    waitFor(work / ("TF_WORK-" + std::to_string(getuid()) + "-" + std::to_string(child)) /
            "GameDisk" / "Cueva.001");
    shots.Take("installer-disk-prompt.png");
    key(dpy, setup, XK_Return); // the second disk is in the drive
    // Each menu entry is followed by a pause of a little over a second.
    waitFor(home / ".local/share/applications/Taleforge Studio/Juegos/La Cueva del Dragón.desktop");
    shots.Take("installer-done.png", 1800);
    key(dpy, setup, XK_Return);

    int status = -1;
    for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i)
        pause(100);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        std::fprintf(stderr, "Setup did not end\n");
        return 1;
    }
    XCloseDisplay(dpy);
    const fs::path game = typed / "Cueva";
    if (fs::exists(home / "Otra carpeta") || fs::exists(home / "Juegos")) {
        std::fprintf(stderr, "a folder other than the typed one was made\n");
        typedOk = false;
    }
    const fs::path menu = home / ".local/share/applications/Taleforge Studio/Juegos";
    const bool installed = readFile(game / "Map0001.lmu") == std::string(60000, 'm') &&
                           (fs::status(game / "TFPLAY.exe").permissions() &
                            fs::perms::owner_exec) != fs::perms::none &&
                           fs::is_regular_file(game / "TFPLAY.ind") &&
                           fs::is_regular_file(home / ".local/bin/sweeper.exe") &&
                           fs::is_regular_file(menu / "La Cueva del Dragón.desktop") &&
                           fs::is_regular_file(menu / "Desinstalar La Cueva del Dragón.desktop");
    if (!out.empty())
        shots.Ok = progressShot(out) && shots.Ok;
    std::printf("Setup ended with %d; game %s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                installed ? "installed" : "missing");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && installed && typedOk && shots.Ok ? 0
                                                                                           : 1;
}
