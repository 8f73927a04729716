// Test play: runs the open project in its own copy of the game run time and keeps the editor
// waiting until the game ends. The battle test runs the game the same way (RunGameAndWait).
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "Breakpoints.h"

class QWidget;

inline const char kTestPlaySaveQuestion[] =
    "Se guardarán todos los cambios efectuados en los mapas. ¿Continuar?";
inline const char kTestPlayNoPartyStart[] =
    "No hay posición inicial del grupo: el juego no sabría dónde empezar.\n\n"
    "Para fijarla, pase al modo de edición de eventos, haga clic con el botón derecho en la celda "
    "del mapa donde debe empezar el grupo y elija \"Configurar como posición inicial del grupo\".";
inline const char kTestPlayStartError[] =
    "No se pudo iniciar el proceso. No se puede ejecutar la prueba del juego.";
// The game ended with status 1: it could not load a file of the project (%1: its reason).
inline const char kTestPlayGameFailed[] = "El juego no pudo empezar:\n\n%1";
inline const char kTestPlayGameFailedNoReason[] =
    "El juego no pudo empezar: no pudo cargar un archivo del proyecto.";

// The editor's sound preview objects. They hold the sound devices, so they are freed while the
// game runs and made again afterwards.
class TPreviewSound {
public:
    virtual ~TPreviewSound() = default;
    // Forgets the music now playing ("(OFF)") and frees the players.
    virtual void Release() = 0;
    // Makes them again, with the wave output open.
    virtual void Recreate() = 0;
};
// The real one, over the process-wide audio coordinator.
TPreviewSound& SystemPreviewSound();

// Frees the sound preview objects for the lifetime of the guard; recreates them however the
// scope is left.
class TPreviewSoundPause {
public:
    explicit TPreviewSoundPause(TPreviewSound& sound) : FSound(sound) { FSound.Release(); }
    ~TPreviewSoundPause() { FSound.Recreate(); }
    TPreviewSoundPause(const TPreviewSoundPause&) = delete;
    TPreviewSoundPause& operator=(const TPreviewSoundPause&) = delete;

private:
    TPreviewSound& FSound;
};

// Starts the project's TFPLAY.exe with `arguments` in the project folder and shows the wait box
// with `caption`, centred on `owner`, until the game ends. A game that ends with status 1 could
// not load the project: its reason is shown in an error box. False: the process could not start.
// With `debug`, the game is started with a debugging link and the "Depurador" panel is shown
// instead of the wait box.
struct TTestPlayDebug;
bool RunGameAndWait(QWidget* owner, const QString& projectFolder, const QStringList& arguments,
                    const QString& caption, const TTestPlayDebug* debug = nullptr);

// What the "Depurador" panel needs from the editor.
struct TTestPlayDebug {
    // The project's breakpoints: sent when the game connects, and again as they change.
    TBreakpoints* Breakpoints = nullptr;
    // Names of switches and variables 1, 2, …
    QStringList SwitchNames, VariableNames;
    // Opens the script line where a breakpoint or a watch stopped the game.
    std::function<void(const TScriptPlace&)> OpenPlace;
    // Tests look at the panel while it runs.
    std::function<void(class TFormDebugPanel&)> PanelShown;
};

// What test play needs from the main window.
struct TTestPlayHost {
    QWidget* Owner = nullptr;
    QString ProjectFolder;
    bool ShowTitle = false;
    bool FullScreen = false;
    // "Probar desde aquí": the party starts on this cell of this map (0: the start position).
    int StartMapID = 0, StartX = 0, StartY = 0;
    // False when the game could not begin (no party start position); none: not checked.
    std::function<bool()> HasPartyStart;
    std::function<bool()> MapsChanged;
    std::function<void()> SaveAllMaps;
    std::function<void()> UpdateActions;
    // None: SystemPreviewSound().
    TPreviewSound* Sound = nullptr;
    // The game runs with the debugging link and the "Depurador" panel; none: the wait box.
    const TTestPlayDebug* Debug = nullptr;
};

enum class TTestPlayResult { NoPartyStart, Declined, NotSaved, StartFailed, Played };

// The "Prueba" command (F9).
TTestPlayResult StartTestPlay(const TTestPlayHost& host);
