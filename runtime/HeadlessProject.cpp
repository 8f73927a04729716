/*
 * Plays a loaded project without a window. It builds a session from the project's database, map
 * loader and seed, then starts it at the title or at the start map. It attaches the optional
 * script debugger and debugging link, runs the headless frames, and turns the session into the
 * state text.
 */
#include "HeadlessProject.h"

#include "DebugLink.h"
#include "GameSession.h"
#include "ScriptDebug.h"

THeadlessProjectResult PlayProjectHeadless(const TGameProject& project,
                                           const THeadlessProjectPlay& play)
{
    THeadlessProjectResult r;
    const auto loader = GameMapLoader(project);
    TGameSession session(*project.DataBase, loader, play.Run.Seed);
    session.SetMapTree(&project.Tree);
    session.SetSaveSlots(play.Saves);
    if (play.ShowTitle) {
        session.SetNewGamePlace(project.MapID, project.StartX, project.StartY);
        session.GoToTitle();
    } else if (!session.Start(project.MapID, project.StartX, project.StartY)) {
        r.Error = session.Error();
        return r;
    }
    r.Started = true;
    // A debugger with no breakpoints and no watches is not attached at all.
    if (play.Debug && (!play.Debug->Breakpoints.empty() || !play.Debug->Watches.empty()))
        session.SetDebug(play.Debug);
    THeadlessRun run = play.Run;
    const std::unique_ptr<TDebugLink> link = play.OpenLink ? play.OpenLink(session) : nullptr;
    run.Link = link.get();
    r.Played = RunHeadless(session, run);
    if (link)
        link->Bye();
    r.Json = GameStateJson(session, r.Played);
    return r;
}
