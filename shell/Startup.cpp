/*
 * Starts the editor. RunEditor answers --help, --version and a missing display before Qt starts.
 * It builds the application object under a message handler that turns a fatal window-system error
 * into one line. It then takes the single-instance lock, runs the start-up checks, shows the
 * splash and the main window, runs the event loop and releases the lock. The checks ask
 * TStartupProbes, so a test can supply its own. A second start signals the running editor, which
 * brings forward its modal box or its main window.
 */
#include "Startup.h"

#ifdef TF_HAVE_EVENTS
#include "EventDialogHooks.h"
#endif

#include "AboutBox.h"
#include "ArchiverLibrary.h"
#include "MainUnit.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "Splash.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
const char* const kStartupCaption = "Taleforge Studio";
const char* const kApplicationTitle = "Taleforge StudioV";
const char* const kNoDisplay =
    "Taleforge: no hay pantalla donde mostrar el editor (no se puede abrir la conexión con "
    "el sistema de ventanas; compruebe DISPLAY o WAYLAND_DISPLAY).";
const char* const kUsage =
    "uso: Taleforge [--help] [--version]\n"
    "Abre el editor de Taleforge Studio con el último proyecto abierto; necesita una\n"
    "pantalla.\n"
    "  --help     muestra esta ayuda y termina\n"
    "  --version  muestra la versión y termina\n";

void printLine(FILE* to, const char* text)
{
    std::fputs(text, to);
    std::fputc('\n', to);
    std::fflush(to);
}

bool hasArgument(int argc, char** argv, const char* wanted)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

// A display reachable or not, Qt decides when the application object is made; on Linux a
// session without any of these cannot have one.
bool displayNamed(int argc, char** argv)
{
#ifdef Q_OS_LINUX
    // On Linux a display is assumed when any of these variables is set or a -platform argument is
    // given.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || hasArgument(argc, argv, "-platform");
#else
    (void)argc, (void)argv;
    return true;
#endif
}

// While the application object is made: the window system's own complaints are held back and a
// fatal one becomes our single line (Qt would abort with a core dump).
QtMessageHandler gPreviousHandler = nullptr;
void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Ends at once with status 1, without running destructors or exit handlers.
        printLine(stderr, kNoDisplay);
        std::_Exit(1);
    }
    // Messages in categories starting with "qt.qpa" are dropped; all others go to the previous
    // handler.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (gPreviousHandler)
        gPreviousHandler(type, context, text);
}

// Errors that escape an event handler end up here: shown, and fatal only when memory ran out.
class TEditorApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            Messages().Error(QStringLiteral("Sin memoria"));
            QApplication::exit(1);
        } catch (const std::exception& e) {
            Messages().Error(QString::fromUtf8(e.what()));
        }
        return false;
    }
};
} // namespace

QString StartupMessage(TStartupCheck check)
{
    switch (check) {
    case TStartupCheck::Screen:
        return QStringLiteral(
            "El programa debe iniciarse a una resolución mínima de 800 x 600 y de color "
            "de alta densidad (16 bits) como mínimo.");
    case TStartupCheck::RuntimePackage:
        return QStringLiteral("No está instalado el RTP de Taleforge Studio.");
    case TStartupCheck::Archiver:
        return QStringLiteral("No se ha encontrado Unlha32.dll.");
    case TStartupCheck::DirectX:
        return QStringLiteral("Se necesita DirectX 8.0 o superior.");
    case TStartupCheck::Passed:
        break;
    }
    return QString();
}

TStartupCheck RunStartupChecks(const TStartupProbes& probes)
{
    TStartupCheck failed = TStartupCheck::Passed;
    const QSize screen = probes.ScreenSize ? probes.ScreenSize() : QSize();
    const int depth = probes.ColorDepth ? probes.ColorDepth() : 0;
    // The screen comes first: depth below 16 or size below 800 x 600 fails. 1024 x 768 at 24 bits
    // passes. A missing probe counts as a failure; a missing size probe gives an invalid QSize,
    // which fails the screen check.
    if (depth < 16 || screen.width() < 800 || screen.height() < 600)
        failed = TStartupCheck::Screen;
    else if (!probes.RuntimePackageInstalled || !probes.RuntimePackageInstalled())
        failed = TStartupCheck::RuntimePackage;
    else if (!probes.ArchiverLoaded || !probes.ArchiverLoaded())
        failed = TStartupCheck::Archiver;
    else if (!probes.DirectXPresent || !probes.DirectXPresent())
        failed = TStartupCheck::DirectX;
    if (failed != TStartupCheck::Passed) {
        // The start-up caption is used only for the message box, and the previous title is put
        // back afterwards.
        const QString title = ApplicationTitle();
        SetApplicationTitle(QLatin1String(kStartupCaption));
        Messages().Error(StartupMessage(failed));
        SetApplicationTitle(title);
    }
    return failed;
}

bool LoadArchiverLibrary()
{
    return LoadUnlha(ProgramFolder().toStdString()) != nullptr;
}

bool RuntimePackageInstalled()
{
    const QString folder = RuntimePackagePath();
    // An empty path fails, and so does a folder that lists no entries, including one that does not
    // exist.
    return !folder.isEmpty() &&
           !QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

TStartupProbes SystemStartupProbes()
{
    TStartupProbes p;
    p.ScreenSize = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->size() : QSize();
    };
    p.ColorDepth = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->depth() : 0;
    };
    p.RuntimePackageInstalled = [] { return RuntimePackageInstalled(); };
    p.ArchiverLoaded = [] { return LoadArchiverLibrary(); };
    // Nothing on this platform stands for DirectX; the check keeps its place and passes.
    p.DirectXPresent = [] { return true; };
    return p;
}

void AnnounceRunningEditor(SingleInstance& instance, int timeoutMs)
{
    // A message is shown only when the running editor does not confirm within the timeout.
    if (!instance.NotifyRunning(timeoutMs))
        Messages().Information(QStringLiteral("Taleforge ya se está ejecutando."));
}

void BringEditorForward(QWidget* window)
{
    // A modal box the running editor shows wins over its main window, so the window that needs an
    // answer comes forward.
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = window;
    if (!target)
        return;
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    // Help is checked before version, so both arguments together print only the usage.
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        printLine(stdout, kVersionText);
        return 0;
    }
    if (!displayNamed(argc, argv)) {
        printLine(stderr, kNoDisplay);
        return 1;
    }
    return std::nullopt;
}

int RunEditor(int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv))
        return *answered;
    // The handler is in place only while the application object is built; the previous one is
    // restored right after.
    gPreviousHandler = qInstallMessageHandler(startupMessageHandler);
    TEditorApplication app(argc, argv);
    qInstallMessageHandler(gPreviousHandler);
    QApplication::setApplicationName(QStringLiteral("Taleforge"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    SetApplicationTitle(QLatin1String(kStartupCaption));

    SingleInstance instance(QStringLiteral("VudMutex"));
    // A second start ends with status 0 after telling the running editor.
    if (!instance.Acquire()) {
        AnnounceRunningEditor(instance);
        return 0;
    }
    // Asked before the main window exists, a start-up message is what comes forward.
    QPointer<QWidget> mainWindow;
    // The pointer is captured by reference and stays null until the main window exists, so earlier
    // requests bring forward only a modal box.
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &instance,
                     [&mainWindow] { BringEditorForward(mainWindow); });
    if (RunStartupChecks(SystemStartupProbes()) != TStartupCheck::Passed)
        return 1;

    SetApplicationTitle(QLatin1String(kApplicationTitle));
    // The splash deletes itself when its time is up, which may come while a start-up message
    // waits for an answer: only a guarded pointer may reach it afterwards.
    const QPointer<TFormSplash> splash = new TFormSplash;
    splash->ShowFor();
    // Processing events here lets the splash paint before the main window is built.
    QApplication::processEvents();

    TFormVudMain window;
#ifdef TF_HAVE_EVENTS
    InstallEventDialogHooks(window);
#endif
    mainWindow = &window;
    window.show();
    // A placement saved on a larger screen must not leave the window partly out of reach.
    if (!window.isMaximized() && window.screen()) {
        const QRect area = window.screen()->availableGeometry();
        QRect frame = window.frameGeometry();
        // Keeps the frame inside the available area. With an area from 0 to 1279 and a 900-wide
        // frame at left 600, min(600, 380) gives 380. A frame wider than the area is put at the
        // area's left edge.
        frame.moveLeft(
            std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(
            std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
        window.move(frame.topLeft());
    }
    if (splash)
        splash->raise();
    const int result = app.exec();
    // The lock is released only after the event loop ends.
    instance.Release();
    return result;
}
