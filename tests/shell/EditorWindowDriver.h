// The real editor on the test's own display (Xvfb), used as a person uses it: started from the
// program folder in a home of its own, its windows found on the screen, the mouse and the
// keyboard moved through the X server's test extension, what it shows read back as pixels.
#pragma once
#include "Canvas.h"

#include <QProcess>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

// Kinds of top-level window, as the program names them to the window system.
enum class TWindowKind { Normal, Dialog, Splash };

struct _XDisplay;

struct TFoundWindow {
    unsigned long Id = 0; // the X window
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::string Title;
    explicit operator bool() const { return Id != 0; }
};

class TDisplay {
public:
    TDisplay();
    ~TDisplay();
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;
    bool Open() const { return FDpy != nullptr; }

    // The mapped top-level windows of that kind, newest last.
    std::vector<TFoundWindow> Windows(TWindowKind kind);
    // Waits up to `ms` for such a window; an empty result when none came.
    TFoundWindow WaitWindow(TWindowKind kind, int ms);
    TCanvas Grab();

    // Input through the test extension: it reaches the program as a real device's would.
    void MoveMouse(int x, int y);
    void Click(int x, int y);
    void Drag(int fromX, int fromY, int toX, int toY);
    // `modifiers` of XK_Control_L, XK_Alt_L, XK_Shift_L held around the key.
    void Key(unsigned long keysym, std::vector<unsigned long> modifiers = {});
    void Focus(const TFoundWindow& window);
    void MoveResize(const TFoundWindow& window, int x, int y, int w, int h);
    // Asks the window to close, as a window manager's close button would.
    void RequestClose(const TFoundWindow& window);
    // Another program's plain window over that area, mapped on top of all; 0 when none was made.
    unsigned long Cover(int x, int y, int w, int h);
    // The mapped top-level window stacked highest.
    unsigned long TopWindow();

private:
    void sync();
    std::string atomName(unsigned long atom);
    _XDisplay* FDpy;
};

// The program folder with the editor, the templates and the run-time package.
std::filesystem::path ProgramFolder();
// `program` of the program folder on `args`; 0 and its standard output, or its exit status and
// standard error.
int RunProgram(const std::string& program, const QStringList& args, std::string* output = nullptr);

// One editor process with a home, a configuration and a temporary folder of its own under
// `sandbox`. The settings it starts with are written through the editor's own settings code.
class TEditorRun {
public:
    explicit TEditorRun(const std::filesystem::path& sandbox);
    ~TEditorRun();

    const std::filesystem::path& Sandbox() const { return FSandbox; }
    // Where "Nuevo Proyecto" puts projects.
    std::filesystem::path ProjectBase() const { return FSandbox / "projects"; }
    // The project the editor opens on start (a folder in the project base).
    void SetLastProject(const std::filesystem::path& folder);

    void Start();
    // Another editor started as `Start` starts one, in the same home (the first keeps running).
    void StartAnother(QProcess& process);
    qint64 ProcessId() const { return FProcess.processId(); }
    bool Running() const;
    // The exit status, -1 while it still runs after `ms`, -2 after a crash.
    int WaitExit(int ms);
    void Kill();
    std::string ErrorOutput();

private:
    // The test's own process reads and writes the same settings as the editor it starts.
    void enterSandbox();
    std::filesystem::path FSandbox;
    QProcess FProcess;
};

// A project made as the editor makes one: the templates of the program folder, a map tree whose
// map 1 is `width` x `height` cells of `tile` on the lower layer, and the title.
void MakeProject(const std::filesystem::path& folder, const std::string& title, int width,
                 int height, int tile);

// Sleeps while the Qt-free parts of the test wait for the editor.
void Pause(int ms);
// Saves a screen picture as PNG.
void SavePicture(const TCanvas& picture, const std::filesystem::path& file);
