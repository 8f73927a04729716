// Test play's debugging link, the game's side: lines from the editor's debugger (breakpoints,
// watches, pause, step, values to set) answered with stops and state blocks, over any line
// channel (a Unix socket in the game, a socket pair in tests). docs/debug-link.md is the
// protocol. Only test play makes one; a lost link leaves the game playing as if it never had one.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LineChannel.h"
#include "ScriptDebug.h"

class TGameSession;
class TVudMap;

class TDebugLink {
public:
    static constexpr int ProtocolVersion = 1;
    // Running, the link is read every few frames (well within the editor's 100 ms): a read
    // each frame would cost a busy map more than all the rest of the link. Paused, at once.
    static constexpr int ReadEvery = 4;

    // Attaches its debugger to the session until destroyed.
    TDebugLink(TGameSession& session, std::unique_ptr<TLineChannel> channel);
    ~TDebugLink();
    TDebugLink(const TDebugLink&) = delete;
    TDebugLink& operator=(const TDebugLink&) = delete;

    // The maps a breakpoint may name, read when asked (null: no such map); without it only
    // common events and troop pages can hold breakpoints.
    std::function<std::shared_ptr<const TVudMap>(int mapID)> MapOf;
    // Said once when the link is lost (stderr unless set).
    std::function<void(const std::string&)> OnLost;

    // The first line, with the game's title (UTF-8); then, so that breakpoints on the first
    // lines the game runs hold, nothing is played until the editor says `continue` (or `step`,
    // `over`, `frame`) or `startWaitMs` pass.
    static constexpr int StartWaitMs = 2000;
    void Hello(const std::string& title, int startWaitMs = StartWaitMs);
    // Before a frame: reads and answers what came. While paused it then waits on the link when
    // `wait` (headless play), else returns at once. True when the frame is to be played.
    bool BeforeFrame(bool wait);
    // After a frame: a stop made in it (breakpoint, watch, step) or asked for at its end (pause,
    // frame) is reported with the state.
    void AfterFrame();
    bool Paused() const { return FPaused; }
    bool Connected() const { return FChannel && FChannel->Open(); }
    // The game is ending.
    void Bye();
    const TScriptDebug& Debug() const { return FDebug; }

private:
    void answer(const std::vector<TReceivedLine>& lines);
    void handle(const std::string& line);
    void breakCommand(const std::vector<std::string>& w);
    void watchCommand(const std::vector<std::string>& w);
    void setCommand(const std::vector<std::string>& w);
    void go(const std::string& how);
    bool lineExists(const TScriptPlace& place, std::string& why) const;
    void pausedAt(const std::string& reason, const std::string& place, const std::string& detail);
    std::string mainPlace() const;
    void sendState();
    void send(const std::string& line);
    void lost();

    TGameSession& FSession;
    std::unique_ptr<TLineChannel> FChannel;
    TScriptDebug FDebug;
    bool FPaused = false;
    bool FPauseAsked = false; // at the end of this frame
    bool FFrameAsked = false; // one frame, then paused again
    int FUnread = 0;          // frames since the link was last read
};
