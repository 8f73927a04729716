// The editor's end of the test-play debugging link (docs/debug-link.md): a local socket in this
// process's scratch folder that one game connects to. Lines the game sends become signals; the
// commands go back as lines. A lost game is told once, and nothing here ever blocks the editor.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "ScriptPlace.h"

class QLocalServer;
class QLocalSocket;

// One running script: "main", "parallel:MAP:EVENT", "common:ID" or "battle", and its line.
struct TDebugInterp {
    QString Name;
    QString PlaceText; // "-" when it has none
    std::optional<TScriptPlace> Place;
};

// The state block: what the panel shows.
struct TDebugState {
    bool Paused = false;
    std::vector<TDebugInterp> Interps;
    bool PartyKnown = false; // false at the title
    int PartyMap = 0, PartyX = 0, PartyY = 0;
    std::vector<bool> Switches;     // switch ID = index + 1
    std::vector<int32_t> Variables; // variable ID = index + 1
};

// Reads one state block's inner lines (between "state begin" and "state end"); nullopt when a
// line is not one of the block's.
std::optional<TDebugState> ParseDebugState(bool paused, const std::vector<QByteArray>& lines);

class TDebugLink : public QObject {
    Q_OBJECT
public:
    explicit TDebugLink(QObject* parent = nullptr);
    ~TDebugLink() override;

    // Listens at `path` (a socket file left there is replaced). False: ErrorText says why.
    bool Listen(const QString& path);
    QString Path() const { return FPath; }
    QString ErrorText() const { return FError; }
    // A game is connected and has not gone.
    bool Connected() const;
    // The game's title from its hello; empty before.
    QString Title() const { return FTitle; }
    // The last state block read.
    const TDebugState& State() const { return FState; }
    bool IsPaused() const { return FPaused; }

    // Breakpoints sent as soon as the game connects, before it is told to start playing (and at
    // once when it already has).
    void SetBreakpoints(const std::vector<TScriptPlace>& places);

    // Commands; lines for a game not (or no longer) connected go nowhere.
    void AddBreakpoint(const TScriptPlace& place);
    void RemoveBreakpoint(const TScriptPlace& place);
    void Watch(bool isSwitch, int id, bool on);
    void Pause();
    void Continue();
    void Step();
    void StepOver();
    void Snapshot();
    void NextFrame();
    void SetSwitch(int id, bool on);
    void SetVariable(int id, int32_t value);
    // Any line of the protocol (without its end of line).
    void Send(const QByteArray& line);

    static constexpr int kProtocolVersion = 1;
    // The longest line read; a longer one is answered as the game would, never stored whole.
    static constexpr qsizetype kMaxLine = 64 * 1024;

signals:
    void Hello(int version, const QString& title);
    // REASON (break, watch, pause, step, frame), the place ("-": none) and the detail.
    void Paused(const QString& reason, const QString& placeText, const QString& detail);
    void Running();
    void StateChanged(const TDebugState& state);
    // A breakpoint the game dropped: its line does not exist in the game's data.
    void Dropped(const QString& placeText, const QString& text);
    // The game could not read a line we sent, or sent one we cannot read.
    void Error(const QString& text);
    // The game said it is ending.
    void Bye();
    // The link broke without a bye (the game was killed or crashed): said once.
    void Lost();

private:
    void accept();
    void read();
    void line(const QByteArray& text);
    void gone();
    void sendBreakpoints();

    QLocalServer* FServer = nullptr;
    QLocalSocket* FSocket = nullptr;
    QString FPath, FError, FTitle;
    QByteArray FBuffer;
    bool FSkipping = false; // inside a line too long to keep
    bool FHello = false, FBye = false, FLost = false, FPaused = false;
    std::optional<std::vector<QByteArray>> FBlock; // inside "state begin"
    bool FBlockPaused = false;
    TDebugState FState;
    std::vector<TScriptPlace> FBreakpoints;
};
