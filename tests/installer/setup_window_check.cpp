// The real Setup on a display, used from the keyboard alone as a player would: a two-floppy game
// disk made here, Setup started on it, the start dialog, the folder chooser and its question, the
// prompt for the second disk and the closing message answered by keys sent to its window, and the
// game found installed afterwards. Each screen is saved as a picture when an output folder is
// given; the copy progress too, drawn by Setup's own screen code. Run under Xvfb:
//   setup_window_check <program folder> <work folder> [output folder]
// For a Setup started by someone else on the same display (tools/player-machine.sh), Enter on
// each of its screens in turn: the offered folder and options, each disk prompt, the last message:
//   setup_window_check --answer
#include "ArchiverLibrary.h"
#include "SetupMain.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef None // a name of ours below

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    writeFile(work / "Response.lst", "\"" + project.string() +
                                         "/\"\r\nCharSet\r\nChipSet\r\nMusic\r\nSystem\r\nTFPLAY.exe\r\n"
                                         "TFPLAY.ldb\r\nTFPLAY.ini\r\nTFPLAY.lmt\r\nMap????.lmu\r\n");
    const TUnlhaFunction unlha = LoadUnlha(programs);
    const fs::path archive = work / "Cueva.lzh";
    const std::string command = "a -+ -r2 -d -jsl \"" + archive.string() + "\" @" + (work / "Response.lst").string();
    if (!unlha || unlha(nullptr, command.c_str(), nullptr, 0) != 0)
        return false;
    const std::string data = readFile(archive);
    const std::size_t half = data.size() / 2;
    fs::create_directories(disk);
    writeFile(disk / "Cueva.001", data.substr(0, half));
    writeFile(disk / "Cueva.002", data.substr(half));
    writeFile(disk / "Setup.ini", "[Setup]\r\nProjectName=Cueva\r\nGameTitle=La Cueva del Drag\xF3n\r\nDiskNumber=2\r\n");
    fs::copy_file(programs / "Setup.exe.dat", disk / "Setup.exe");
    fs::copy_file(programs / "UNLHA32.DLL", disk / "UNLHA32.DLL");
    fs::permissions(disk / "Setup.exe", fs::perms(0755));
    return true;
}

// Setup's top window, found by its name.
Window findSetup(Display* dpy)
{
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(dpy, children[i], &name) && name) {
                if (std::string(name) == "Setup")
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}

// What the X server shows: the whole screen read back.
TCanvas grabScreen(Display* dpy)
{
    const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
    TCanvas shot(w, h);
    if (XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shot.SetPixel(x, y, TArgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
    }
    return shot;
}

void key(Display* dpy, Window target, KeySym sym, bool shift = false)
{
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy;
    ev.xkey.window = target;
    ev.xkey.root = DefaultRootWindow(dpy);
    ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
    ev.xkey.state = shift ? ShiftMask : 0;
    ev.xkey.same_screen = True;
    XSendEvent(dpy, target, False, KeyPressMask, &ev);
    XFlush(dpy);
    pause(250);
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
            Ok = SaveCanvasPng(grabScreen(Dpy), Out / name) && Ok;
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
// Enter until Setup's window is gone: false when it never came or would not go.
int answerWithEnter()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    Window setup = 0;
    for (int i = 0; i < 200 && !(setup = findSetup(dpy)); ++i)
        pause(100);
    if (!setup) {
        std::fprintf(stderr, "Setup showed no window\n");
        return 1;
    }
    for (int i = 0; i < 60 && findSetup(dpy); ++i) {
        pause(1500);
        if (findSetup(dpy))
            key(dpy, setup, XK_Return);
    }
    const bool gone = !findSetup(dpy);
    XCloseDisplay(dpy);
    return gone ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--answer")
        return answerWithEnter();
    if (argc < 3) {
        std::fprintf(stderr, "usage: setup_window_check <program folder> <work folder> [output folder]\n");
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
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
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
    // From "Iniciar la instalación" back to the path box, which opens the folder chooser.
    for (int i = 0; i < 3; ++i)
        key(dpy, setup, XK_ISO_Left_Tab, true);
    key(dpy, setup, XK_Return);
    shots.Take("installer-install-path.png");
    // The chooser offers the default games folder, which does not exist yet: OK asks to make it.
    key(dpy, setup, XK_Tab);
    key(dpy, setup, XK_Tab);
    key(dpy, setup, XK_Return);
    shots.Take("installer-message.png");
    key(dpy, setup, XK_Return); // "Sí"
    // Both options on, with Space on each check box, then start.
    for (int i = 0; i < 2; ++i) {
        key(dpy, setup, XK_Tab);
        key(dpy, setup, XK_space);
    }
    key(dpy, setup, XK_Tab);
    key(dpy, setup, XK_Return); // "Iniciar la instalación"
    // A key during a copy goes to its progress (Enter would cancel): the first volume must be in.
    waitFor(work / ("TF_WORK-" + std::to_string(getuid()) + "-" + std::to_string(child)) / "GameDisk" / "Cueva.001");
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
    const fs::path game = home / "Taleforge" / "Juegos" / "Cueva";
    const fs::path menu = home / ".local/share/applications/Taleforge Studio/Juegos";
    const bool installed = readFile(game / "Map0001.lmu") == std::string(60000, 'm') &&
                           (fs::status(game / "TFPLAY.exe").permissions() & fs::perms::owner_exec) != fs::perms::none &&
                           fs::is_regular_file(game / "TFPLAY.ind") && fs::is_regular_file(home / ".local/bin/sweeper.exe") &&
                           fs::is_regular_file(menu / "La Cueva del Dragón.desktop") &&
                           fs::is_regular_file(menu / "Desinstalar La Cueva del Dragón.desktop");
    if (!out.empty())
        shots.Ok = progressShot(out) && shots.Ok;
    std::printf("Setup ended with %d; game %s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                installed ? "installed" : "missing");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && installed && shots.Ok ? 0 : 1;
}
