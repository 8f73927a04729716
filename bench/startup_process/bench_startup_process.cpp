// The editor as a user starts it: a new process (loading the program and Qt included), timed
// from the start until its main window is mapped on the X display with the last project open;
// then it is closed the way a window manager closes it. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup_process
// The editor runs from the program folder with its real run-time package; its settings, the
// projects and HOME live in a temporary folder.
#include "ProgramFolder.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

const char* const kMainTitle = "Taleforge StudioV";
constexpr int kMainMinWidth = 720; // smaller windows with that caption are message boxes

class TDisplay {
public:
    TDisplay() : C(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(C))
            return;
        Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(C, Root, XCB_CW_EVENT_MASK, &mask);
        NetWmName = atom("_NET_WM_NAME");
        Protocols = atom("WM_PROTOCOLS");
        Delete = atom("WM_DELETE_WINDOW");
        xcb_flush(C);
    }
    ~TDisplay() { xcb_disconnect(C); }
    bool Ok() const { return !xcb_connection_has_error(C); }

    // Waits until a main window of the editor is mapped; 0 when `ms` pass first.
    xcb_window_t WaitForMainWindow(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        std::set<xcb_window_t> mapped;
        while (clock.elapsed() < ms) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(xcb_poll_for_event(C),
                                                                         &std::free);
            if (!e) {
                if (xcb_connection_has_error(C))
                    return 0;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            xcb_window_t w = 0;
            switch (e->response_type & 0x7F) {
            case XCB_MAP_NOTIFY:
                w = reinterpret_cast<xcb_map_notify_event_t*>(e.get())->window;
                mapped.insert(w);
                watchProperties(w); // the caption may come after the mapping
                break;
            case XCB_UNMAP_NOTIFY:
                mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(e.get())->window);
                break;
            case XCB_PROPERTY_NOTIFY:
                w = reinterpret_cast<xcb_property_notify_event_t*>(e.get())->window;
                if (!mapped.count(w))
                    w = 0;
                break;
            default:
                break;
            }
            if (w && isMainWindow(w))
                return w;
        }
        return 0;
    }

    // WM_DELETE_WINDOW, as the close button of a window manager sends it.
    void Close(xcb_window_t w)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = Protocols;
        m.data.data32[0] = Delete;
        m.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(C, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(C);
    }

    // Drops what is left of a previous run's events.
    void Drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(C))
            std::free(e);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto cookie = xcb_intern_atom(C, 0, uint16_t(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(C, cookie, nullptr), &std::free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void watchProperties(xcb_window_t w)
    {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(C, w, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(C);
    }

    std::string text(xcb_window_t w, xcb_atom_t property)
    {
        auto cookie = xcb_get_property(C, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(C, cookie, nullptr), &std::free);
        if (!r || r->format != 8)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                           size_t(xcb_get_property_value_length(r.get())));
    }

    bool isMainWindow(xcb_window_t w)
    {
        if (text(w, NetWmName) != kMainTitle && text(w, XCB_ATOM_WM_NAME) != kMainTitle)
            return false;
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(C, xcb_get_geometry(C, w), nullptr), &std::free);
        return g && g->width >= kMainMinWidth;
    }

    xcb_connection_t* C;
    xcb_window_t Root = 0;
    xcb_atom_t NetWmName = XCB_ATOM_NONE, Protocols = XCB_ATOM_NONE, Delete = XCB_ATOM_NONE;
};

QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_ProcessStartToMainWindowWithProject(benchmark::State& state)
{
    TDisplay display;
    if (!display.Ok()) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const QString program = QStringLiteral(TF_PROGRAM_DIR "/");
    if (!QFile::exists(program + "Taleforge") || !QDir(program + "RTP").exists()) {
        state.SkipWithError("the program folder is incomplete: build everything first");
        return;
    }
    // The project is made from templates of a folder of this program's own, as the shell
    // tests make theirs; the editor then runs from the real program folder.
    const QString templates = home().path() + "/program/";
    if (!QFile::exists(templates + "TFPLAY.ldb.dat")) {
        WriteTemplates(templates);
        QFile::remove(templates + "TFPLAY.ldb.dat");
        QFile::copy(program + "TFPLAY.ldb.dat", templates + "TFPLAY.ldb.dat");
    }
    SetProgramFolderForTests(templates);
    SetScratchParentForTests(home().path());
    ResetScratchFolder();
    WriteRuntimePackagePathValue(program + "RTP");
    const QString projects = home().path() + "/projects/";
    QDir().mkpath(projects);
    WriteProjectBasePath(projects);
    if (!QDir(projects + "Proyecto1").exists())
        MakeProject("Proyecto1", "Juego");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // the editor draws on the display, as for a user
    env.insert("SDL_AUDIODRIVER", "dummy");
    double shutdownMs = 0;
    for (auto _ : state) {
        WriteOpenedProjectFolder("Proyecto1");
        display.Drain();
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.setProgram(program + "Taleforge");
        const auto start = std::chrono::steady_clock::now();
        editor.start();
        const xcb_window_t window = display.WaitForMainWindow(30000);
        const auto shown = std::chrono::steady_clock::now();
        if (!window) {
            editor.kill();
            editor.waitForFinished();
            state.SkipWithError("the main window did not appear");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        display.Close(window);
        if (!editor.waitForFinished(10000)) {
            editor.kill();
            editor.waitForFinished();
            state.SkipWithError("the editor did not quit when its window was closed");
            return;
        }
        shutdownMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shown)
                .count();
    }
    state.counters["quit_ms"] = shutdownMs / double(state.iterations());
}
BENCHMARK(BM_ProcessStartToMainWindowWithProject)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The settings the editor reads (registry files, the project base folder) and HOME are
    // the temporary folder's, for this program and the editors it starts alike.
    qputenv("HOME", home().path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home().path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home().path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home().path() + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home().path() + "/run").toUtf8());
    // The single-instance lock lives in the temporary folder: another editor on the machine
    // must not take this one's start for a second instance.
    qputenv("TMPDIR", (home().path() + "/tmp").toUtf8());
    QDir().mkpath(home().path() + "/tmp");
    QDir().mkpath(home().path() + "/run");
    QFile::setPermissions(home().path() + "/run",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen"); // this program itself shows nothing
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
