/*
 * Drives the real editor from outside and reads back what it shows. TDisplay holds one X
 * connection, opened when it is built. Its window lookups walk the root window's direct children
 * and keep those that are viewable and whose _NET_WM_WINDOW_TYPE names the wanted kind. Each faked
 * input is followed by an XSync and a short pause, so the editor reacts before the next step.
 * TEditorRun rebuilds a sandbox and points the test process's own HOME, XDG folders and TMPDIR at
 * it before writing settings or starting a program, so the editor inherits the settings the test
 * wrote.
 */
#include "EditorWindowDriver.h"

#include "LD_Map.h"
#include "LD_MapTree.h"
#include "Settings.h"
#include "VireoImageFile.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

// X's own names last: they clash with Qt's.
#include "ScreenGrab.h"
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- The display ---------------------------------------------------------------------------------

TDisplay::TDisplay() : FDpy(XOpenDisplay(nullptr)) {}

TDisplay::~TDisplay()
{
    // Only a connection the constructor managed to open is closed; Open() tells callers whether
    // there is one.
    if (FDpy)
        XCloseDisplay(FDpy);
}

void TDisplay::sync()
{
    // Waits until the server has handled every request sent so far, so faked input and window
    // changes are in effect before the pause that follows.
    XSync(FDpy, False);
}

std::string TDisplay::atomName(unsigned long atom)
{
    char* name = XGetAtomName(FDpy, atom);
    // XGetAtomName gives null for an unknown atom; the empty string that results matches no kind
    // name.
    std::string text = name ? name : "";
    if (name)
        XFree(name);
    return text;
}

namespace {
const char* kindAtom(TWindowKind kind)
{
    // Normal, and any value outside the listed cases, falls through to the normal window type.
    switch (kind) {
    case TWindowKind::Dialog:
        return "_NET_WM_WINDOW_TYPE_DIALOG";
    case TWindowKind::Splash:
        return "_NET_WM_WINDOW_TYPE_SPLASH";
    case TWindowKind::Normal:
        break;
    }
    return "_NET_WM_WINDOW_TYPE_NORMAL";
}

// The first value of a property of 32-bit items, or 0.
unsigned long property32(Display* dpy, Window w, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    // Only one 32-bit item at offset 0 is read, so a window listing several types is judged by its
    // first; a missing property, another format or no items yields 0.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data && count > 0 && format == 32)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    return value;
}

std::string windowTitle(Display* dpy, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Up to 1024 four-byte units (4096 bytes) of the title are read; with format 8, count is the
    // byte length, so the text is copied without relying on a terminating zero.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return title;
}
} // namespace

std::vector<TFoundWindow> TDisplay::Windows(TWindowKind kind)
{
    std::vector<TFoundWindow> found;
    if (!FDpy)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists the root's children from bottom to top of the stacking order, so later
    // matches in `found` are stacked higher.
    if (!XQueryTree(FDpy, DefaultRootWindow(FDpy), &root, &parent, &children, &count))
        return found;
    const std::string wanted = kindAtom(kind);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Windows whose attributes cannot be read, and unmapped or unviewable ones such as a
        // splash that has gone, are skipped.
        if (!XGetWindowAttributes(FDpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        const unsigned long type = property32(FDpy, children[i], "_NET_WM_WINDOW_TYPE");
        // A window without the type property gives 0 and is skipped, so plain windows such as
        // those Cover makes never count as any kind.
        if (!type || atomName(type) != wanted)
            continue;
        found.push_back({children[i], a.x, a.y, a.width, a.height, windowTitle(FDpy, children[i])});
    }
    if (children)
        XFree(children);
    return found;
}

TFoundWindow TDisplay::WaitWindow(TWindowKind kind, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The list is checked at least once even when `ms` is 0; with 50 ms pauses a 30000 ms wait
    // makes at most about 600 checks.
    do {
        std::vector<TFoundWindow> windows = Windows(kind);
        // With several windows of the kind, the one stacked highest is returned.
        if (!windows.empty())
            return windows.back();
        Pause(50);
    } while (clock.elapsed() < ms);
    return {};
}

TCanvas TDisplay::Grab()
{
    // Syncs first so the picture includes the effect of every request already sent.
    sync();
    return GrabScreen(FDpy);
}

void TDisplay::MoveMouse(int x, int y)
{
    // Screen -1 means the current screen; the coordinates are absolute on the root window.
    XTestFakeMotionEvent(FDpy, -1, x, y, CurrentTime);
    sync();
    Pause(60);
}

void TDisplay::Click(int x, int y)
{
    MoveMouse(x, y);
    XTestFakeButtonEvent(FDpy, 1, True, CurrentTime);
    sync();
    Pause(60);
    // Button 1 is pressed and released 60 ms apart, then a longer pause lets the editor act on the
    // click.
    XTestFakeButtonEvent(FDpy, 1, False, CurrentTime);
    sync();
    Pause(150);
}

void TDisplay::Drag(int fromX, int fromY, int toX, int toY)
{
    MoveMouse(fromX, fromY);
    XTestFakeButtonEvent(FDpy, 1, True, CurrentTime);
    sync();
    Pause(80);
    // The pointer moves in 8 equal steps while button 1 is held, each a motion event the editor
    // sees; from x=100 to x=196 the points are 112, 124, … 196, and the last step lands exactly on
    // the target because i/steps is then 1.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        MoveMouse(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    XTestFakeButtonEvent(FDpy, 1, False, CurrentTime);
    sync();
    Pause(150);
}

void TDisplay::Key(unsigned long keysym, std::vector<unsigned long> modifiers)
{
    // Modifiers go down in the given order and come up in reverse, around a single press and
    // release of the key.
    for (unsigned long m : modifiers)
        XTestFakeKeyEvent(FDpy, XKeysymToKeycode(FDpy, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(FDpy, keysym);
    XTestFakeKeyEvent(FDpy, code, True, CurrentTime);
    XTestFakeKeyEvent(FDpy, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(FDpy, XKeysymToKeycode(FDpy, *m), False, CurrentTime);
    sync();
    Pause(150);
}

void TDisplay::Focus(const TFoundWindow& window)
{
    XRaiseWindow(FDpy, window.Id);
    // Raised before focusing so it is also on top; RevertToParent sends the focus to the parent if
    // the window goes away.
    XSetInputFocus(FDpy, window.Id, RevertToParent, CurrentTime);
    sync();
    Pause(100);
}

void TDisplay::MoveResize(const TFoundWindow& window, int x, int y, int w, int h)
{
    XMoveResizeWindow(FDpy, window.Id, x, y, unsigned(w), unsigned(h));
    sync();
    Pause(300);
}

void TDisplay::RequestClose(const TFoundWindow& window)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window.Id;
    ev.xclient.message_type = XInternAtom(FDpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(FDpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // A WM_PROTOCOLS/WM_DELETE_WINDOW client message is what a window manager sends, so the editor
    // runs its own close handling; with no event mask the event goes to the client that created
    // the window.
    XSendEvent(FDpy, window.Id, False, NoEventMask, &ev);
    sync();
}

unsigned long TDisplay::Cover(int x, int y, int w, int h)
{
    // A bordered-less white window with no window type: Windows never reports it, but TopWindow
    // does, since it counts any viewable child, and XMapRaised puts it above all others.
    const Window w0 = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), x, y, unsigned(w),
                                          unsigned(h), 0, 0, WhitePixel(FDpy, DefaultScreen(FDpy)));
    XMapRaised(FDpy, w0);
    sync();
    Pause(200);
    return w0;
}

unsigned long TDisplay::TopWindow()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    unsigned long top = 0;
    if (!XQueryTree(FDpy, DefaultRootWindow(FDpy), &root, &parent, &children, &count))
        return 0;
    // Bottom to top.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // The last viewable child in bottom-to-top order is the highest; 0 when none is viewable
        // or the query fails.
        if (XGetWindowAttributes(FDpy, children[i], &a) && a.map_state == IsViewable)
            top = children[i];
    }
    if (children)
        XFree(children);
    return top;
}

// --- Programs ------------------------------------------------------------------------------------

fs::path ProgramFolder()
{
    return TF_PROGRAM_DIR;
}

int RunProgram(const std::string& program, const QStringList& args, std::string* output)
{
    QProcess p;
    p.start(QString::fromStdString((ProgramFolder() / program).string()), args);
    // A program still running after a minute is killed and reported as -1; a crash is reported as
    // -2.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const int status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Only one stream comes back: standard output on success, standard error otherwise.
    if (output)
        *output = (status == 0 ? p.readAllStandardOutput() : p.readAllStandardError()).toStdString();
    return status;
}

// --- The editor ----------------------------------------------------------------------------------

TEditorRun::TEditorRun(const fs::path& sandbox) : FSandbox(sandbox)
{
    // Whatever an earlier run left is removed first, so every run starts from empty folders.
    fs::remove_all(FSandbox);
    for (const char* sub : {"home", "config", "data", "tmp", "runtime", "projects"})
        fs::create_directories(FSandbox / sub);
    // Owner-only access (0700), as the XDG base directory rules require of the runtime folder.
    fs::permissions(FSandbox / "runtime", fs::perms::owner_all);
    // Must come before the settings writes below so they land in this sandbox's configuration.
    enterSandbox();
    WriteProjectBasePath(QString::fromStdString(ProjectBase().string()));
    // As on a machine where the editor ran before: `tfdata render` finds the same materials.
    WriteRuntimePackagePathValue(QString::fromStdString((ProgramFolder() / "RTP").string()));
}

TEditorRun::~TEditorRun()
{
    if (Running())
        Kill();
}

void TEditorRun::enterSandbox()
{
    const auto set = [this](const char* name, const char* sub) {
        // setenv changes the whole test process's environment; QProcess picks it up later through
        // systemEnvironment.
        setenv(name, (FSandbox / sub).c_str(), 1);
    };
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "config");
    set("XDG_DATA_HOME", "data");
    set("XDG_RUNTIME_DIR", "runtime");
    set("TMPDIR", "tmp");
    // SDL's dummy audio driver, so the editor needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Leaves Qt's platform choice to its default, so an inherited setting does not carry over to
    // the editor.
    unsetenv("QT_QPA_PLATFORM");
}

void TEditorRun::SetLastProject(const fs::path& folder)
{
    // Set again before writing, so the setting goes to this sandbox even if the environment
    // changed since construction.
    enterSandbox();
    // The editor remembers the folder's name inside the project base.
    WriteOpenedProjectFolder(QString::fromStdString(folder.filename().string()));
}

void TEditorRun::Start()
{
    enterSandbox();
    // systemEnvironment is read at start time, so it carries the variables enterSandbox has just
    // set.
    FProcess.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    FProcess.setWorkingDirectory(QString::fromStdString(FSandbox.string()));
    FProcess.start(QString::fromStdString((ProgramFolder() / "Taleforge").string()), {});
    // The result is not checked; a failed start shows up later as Running() being false.
    FProcess.waitForStarted(10000);
}

void TEditorRun::StartAnother(QProcess& process)
{
    enterSandbox();
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setWorkingDirectory(QString::fromStdString(FSandbox.string()));
    process.start(QString::fromStdString((ProgramFolder() / "Taleforge").string()), {});
    process.waitForStarted(10000);
}

bool TEditorRun::Running() const
{
    return FProcess.state() != QProcess::NotRunning;
}

int TEditorRun::WaitExit(int ms)
{
    // With `ms` 0 this returns at once: -1 only if the editor still runs, otherwise its exit code,
    // or -2 after a crash.
    if (!FProcess.waitForFinished(ms) && Running())
        return -1;
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -2;
}

void TEditorRun::Kill()
{
    FProcess.kill();
    // Waits up to 10 s after the kill so the process has ended before anything reuses the sandbox.
    FProcess.waitForFinished(10000);
}

std::string TEditorRun::ErrorOutput()
{
    // Reading drains the buffer, so a second call returns only what was written after the first.
    return FProcess.readAllStandardError().toStdString();
}

// --- Projects ------------------------------------------------------------------------------------

void MakeProject(const fs::path& folder, const std::string& title, int width, int height, int tile)
{
    fs::create_directories(folder);
    for (const char* m : {"Backdrop", "Battle", "CharSet", "ChipSet", "FaceSet", "GameOver",
                          "Monster", "Movie", "Music", "Panorama", "Picture", "Sound", "System",
                          "Title"})
        fs::create_directories(folder / m);
    fs::copy_file(ProgramFolder() / "TFPLAY.exe.dat", folder / "TFPLAY.exe",
                  fs::copy_options::overwrite_existing);
    // The copied player is made executable for its owner; the other permission bits are kept.
    fs::permissions(folder / "TFPLAY.exe", fs::perms::owner_exec, fs::perm_options::add);
    fs::copy_file(ProgramFolder() / "TFPLAY.ldb.dat", folder / "TFPLAY.ldb",
                  fs::copy_options::overwrite_existing);
    // Written with CRLF line ends in binary mode, so no newline translation changes them.
    std::ofstream(folder / "TFPLAY.ini", std::ios::binary)
        << "[TFPLAY]\r\nGameTitle=" << title << "\r\n";

    TVudMapTree tree;
    tree.Folders.Project = folder;
    TVudMapTreeItem* root = tree.AddMap(0, 0);
    root->NodeType = ntRoot;
    root->Name = title;
    TVudMapTreeItem* first = tree.AddMap(0, 1);
    first->NodeType = ntMap;
    first->Name = "MAP0001";
    // 1 is also the number the map file is saved under below.
    tree.ActiveMapID = 1;
    tree.SaveToFile();

    TVudMap map;
    map.Clear();
    map.SetWidth(width);
    map.SetHeight(height);
    // Layer 0 gets `tile` in every cell; 20 x 15 gives the 300 cells the tests expect to match.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map.SetCell(0, x, y, std::uint16_t(tile));
    map.SaveToProject(tree.Folders, 1);
}

void SavePicture(const TCanvas& picture, const fs::path& file)
{
    TVireoBitmap out(picture.Width(), picture.Height(), 24);
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* o = out.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const TArgb c = picture.Pixel(x, y);
            // Bytes are written low byte of the pixel value first; loadPicture in the fixture
            // reads them back in the reverse order.
            o[3 * x] = std::uint8_t(c);
            o[3 * x + 1] = std::uint8_t(c >> 8);
            o[3 * x + 2] = std::uint8_t(c >> 16);
        }
    }
    // The folder is created, so a screenshot folder that does not exist yet still works.
    fs::create_directories(file.parent_path());
    SaveImageFile(out, file);
}
