#include "TestPlay.h"

#include "AudioCoordinator.h"
#include "DebugPanel.h"
#include "GameRunTime.h"
#include "MessageService.h"
#include "ProcessWait.h"
#include "ScratchFolder.h"
#include "SoundPickerSupport.h"

#include <QTimer>
#include <cstdio>

namespace {
class TSystemPreviewSound : public TPreviewSound {
public:
    void Release() override
    {
        NowPlayingMusic() = TMusicSetting{};
        CloseAudio();
    }
    // Back with the wave output open, as the battle test leaves it too.
    void Recreate() override
    {
        OpenAudio();
        OpenWaveVoices();
    }
};
} // namespace

TPreviewSound& SystemPreviewSound()
{
    static TSystemPreviewSound sound;
    return sound;
}

namespace {
// The debugging panel over a link at the scratch folder's socket, while the game runs.
void runWithPanel(QWidget* owner, TDebugLink& link, TRunTimeProcess& game,
                  const TTestPlayDebug& debug)
{
    TFormDebugPanel panel(link, owner);
    panel.SetNames(debug.SwitchNames, debug.VariableNames);
    panel.SetProcess([&game] { return game.Running(); });
    panel.OnOpenPlace = debug.OpenPlace;
    int listening = 0;
    if (debug.Breakpoints) {
        link.SetBreakpoints(debug.Breakpoints->Places());
        // Set or cleared while the game runs (in an event opened at a breakpoint): sent on.
        listening = debug.Breakpoints->Changed.Connect(
            [&link, &debug] { link.SetBreakpoints(debug.Breakpoints->Places()); });
    }
    if (debug.PanelShown)
        QTimer::singleShot(0, &panel, [&panel, &debug] { debug.PanelShown(panel); });
    panel.exec();
    if (debug.Breakpoints)
        debug.Breakpoints->Changed.Disconnect(listening);
}
} // namespace

bool RunGameAndWait(QWidget* owner, const QString& projectFolder, const QStringList& arguments,
                    const QString& caption, const TTestPlayDebug* debug)
{
    TDebugLink link;
    QStringList args = arguments;
    // Without a place for the socket the game still plays, without the debugger.
    const bool linked = debug && EnsureScratchFolder() &&
                        link.Listen(ScratchFolderPath() + QStringLiteral("debug.sock"));
    if (linked)
        args << QStringLiteral("--debug-link") << link.Path();
    else if (debug)
        std::fprintf(stderr, "Taleforge: la prueba sigue sin depurador: %s\n",
                     qPrintable(link.ErrorText()));
    TRunTimeProcess game;
    if (!game.Start(projectFolder, args))
        return false;
    if (linked) {
        runWithPanel(owner, link, game, *debug);
    } else {
        TFormProcessWait wait(owner);
        wait.setWindowTitle(caption);
        wait.SetProcess(game);
        wait.exec();
    }
    // The game has said so in its own window too, but the author should not have to guess
    // why the test ended at once.
    if (game.ExitStatus() == 1) {
        const QString reason = game.LastErrorLine();
        Messages().Error(reason.isEmpty() ? QString::fromUtf8(kTestPlayGameFailedNoReason)
                                          : QString::fromUtf8(kTestPlayGameFailed).arg(reason));
    }
    return true;
}

TTestPlayResult StartTestPlay(const TTestPlayHost& host)
{
    // Said here, in words the author can act on, rather than by the game once it has started.
    // Starting from a chosen cell needs no start position.
    if (host.StartMapID <= 0 && host.HasPartyStart && !host.HasPartyStart()) {
        Messages().Information(QString::fromUtf8(kTestPlayNoPartyStart));
        return TTestPlayResult::NoPartyStart;
    }
    if (host.MapsChanged && host.MapsChanged()) {
        if (!Messages().WarningYesNo(QString::fromUtf8(kTestPlaySaveQuestion)))
            return TTestPlayResult::Declined;
        host.SaveAllMaps();
        if (host.MapsChanged())
            return TTestPlayResult::NotSaved;
    }
    if (host.UpdateActions)
        host.UpdateActions();

    TPreviewSoundPause pause(host.Sound ? *host.Sound : SystemPreviewSound());
    QStringList arguments = TestPlayArguments(host.ShowTitle, host.FullScreen);
    if (host.StartMapID > 0)
        arguments
            << QStringLiteral("--start")
            << QStringLiteral("%1,%2,%3").arg(host.StartMapID).arg(host.StartX).arg(host.StartY);
    if (!RunGameAndWait(host.Owner, host.ProjectFolder, arguments,
                        QStringLiteral("Prueba del juego"), host.Debug)) {
        Messages().Error(QString::fromUtf8(kTestPlayStartError));
        return TTestPlayResult::StartFailed;
    }
    return TTestPlayResult::Played;
}
