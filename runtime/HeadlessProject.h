// Headless play of a loaded project, set up as the game sets up a session: the desktop run time's
// --headless and the browser build's test hook share it, so both write the same state.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "GameProject.h"
#include "HeadlessPlay.h"
#include "SaveSlots.h"

class TDebugLink;
class TGameSession;
class TScriptDebug;

struct THeadlessProjectPlay {
    THeadlessRun Run;
    bool ShowTitle = false;
    TSaveSlots Saves;
    TScriptDebug* Debug = nullptr; // breakpoints and watches, when any
    // Test play's debugging link (the desktop's): made once the session is set up, told goodbye
    // after the last frame, before the state is taken.
    std::function<std::unique_ptr<TDebugLink>(TGameSession&)> OpenLink;
};

struct THeadlessProjectResult {
    bool Started = false;  // false: the start map could not be entered (`Error` says why)
    std::string Error;
    THeadlessResult Played;
    std::string Json; // the state file's text
};

THeadlessProjectResult PlayProjectHeadless(const TGameProject& project,
                                           const THeadlessProjectPlay& play);
