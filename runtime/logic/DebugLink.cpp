/*
 * Connects a running game session to an external debugger over a line channel, using a text
 * protocol with one command or reply per line. While the link lives, its TScriptDebug is installed
 * on the session. BeforeFrame reads commands, blocking while paused if asked to. AfterFrame
 * reports a breakpoint, step, watch or requested pause with a "paused" line followed by a full
 * state dump. When sending or receiving fails, lost() drops the channel, clears breakpoints and
 * watches and lets the game run on.
 */
#include "DebugLink.h"

#include "DataBase.h"
#include "GameSession.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"
#include "LD_MonGroup.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace {
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    size_t from = 0;
    // Splits on single spaces and keeps empty words: "a  b" gives "a", "", "b", and an empty line
    // gives one empty word, so the result is never empty.
    while (from <= line.size()) {
        const size_t end = std::min(line.find(' ', from), line.size());
        out.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

bool number(const std::string& text, long long lo, long long hi, long long& out)
{
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, out);
    // The whole text must parse, so "12x" and " 12" fail, as does any value outside lo..hi.
    return !text.empty() && ec == std::errc() && ptr == last && out >= lo && out <= hi;
}

// A line quoted back in an error: short, and only printable ASCII (it may not be UTF-8).
std::string shown(const std::string& line)
{
    std::string out;
    for (char c : line.substr(0, 60))
        out += c >= 0x20 && c < 0x7f ? c : '?';
    // At most 60 characters, followed by "..." when the line was longer.
    return line.size() > 60 ? out + "..." : out;
}

// A script of `count` lines holds line `line`.
bool holds(int count, int line, std::string& why)
{
    // Only the upper bound is checked; on failure `why` gets the script's length.
    if (line <= count)
        return true;
    why = "la lista tiene " + std::to_string(count) + " líneas";
    return false;
}
} // namespace

TDebugLink::TDebugLink(TGameSession& session, std::unique_ptr<TLineChannel> channel)
    : FSession(session), FChannel(std::move(channel))
{
    // While a link is up, watches stop the game by default.
    FDebug.StopOnWatch = true;
    FSession.SetDebug(&FDebug);
}

TDebugLink::~TDebugLink()
{
    // Unhooks only if the session still holds this link's debug state.
    if (FSession.Debug() == &FDebug)
        FSession.SetDebug(nullptr);
}

void TDebugLink::Hello(const std::string& title, int startWaitMs)
{
    send("hello " + std::to_string(ProtocolVersion) + " " + title);
    // The deadline is fixed once, and each receive waits only for the time left until it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(startWaitMs);
    FPaused = true;
    std::vector<TReceivedLine> lines;
    while (FPaused && Connected()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        lines.clear();
        // Hello stays paused until a command resumes play, the deadline passes or the link is
        // lost.
        const bool open = FChannel->Receive(lines, int(left.count()));
        answer(lines);
        // Lines received before the channel closed are answered first; only then is the link
        // dropped.
        if (!open)
            lost();
    }
    // Play starts unpaused whether the wait timed out, the link was lost or the debugger resumed.
    FPaused = false;
}

void TDebugLink::answer(const std::vector<TReceivedLine>& lines)
{
    for (const TReceivedLine& l : lines) {
        // An over-long line is refused with an error and none of it is handled.
        if (l.TooLong)
            send("error línea de más de 64 KiB");
        else
            handle(l.Text);
    }
}

void TDebugLink::Bye()
{
    send("bye");
}

void TDebugLink::send(const std::string& line)
{
    // A failed send drops the link; without a link, sends are skipped.
    if (Connected() && !FChannel->Send(line))
        lost();
}

void TDebugLink::lost()
{
    // The guard lets the cleanup run once per link.
    if (!FChannel)
        return;
    FChannel.reset();
    // The game plays on as if no link had been asked for.
    FDebug.Breakpoints.clear();
    FDebug.Watches.clear();
    FDebug.StopOnWatch = false;
    // Releases any script held at a breakpoint, step or watch.
    FDebug.Continue();
    if (FSession.Debug() == &FDebug)
        FSession.SetDebug(&FDebug);
    FPaused = FPauseAsked = FFrameAsked = false;
    const std::string note = "TFPLAY: se perdió el enlace de depuración; el juego sigue sin él";
    if (OnLost)
        OnLost(note);
    else
        std::fprintf(stderr, "%s\n", note.c_str());
}

bool TDebugLink::BeforeFrame(bool wait)
{
    // While running, the channel is read only every ReadEvery frames; while paused, on every call.
    if (!FPaused && ++FUnread < ReadEvery)
        return true;
    FUnread = 0;
    std::vector<TReceivedLine> lines;
    do {
        if (!Connected())
            break;
        lines.clear();
        // A timeout of -1 blocks while paused with `wait` set, and 0 only polls. The loop reads
        // until a command unpauses or the link is lost.
        const bool open = FChannel->Receive(lines, FPaused && wait ? -1 : 0);
        answer(lines);
        if (!open)
            lost();
    } while (FPaused && wait);
    // True when the game is no longer paused.
    return !FPaused;
}

void TDebugLink::AfterFrame()
{
    // At most one pause is reported per frame, in this priority: script stop, then frame request,
    // then pause request.
    if (!Connected() || FPaused)
        return;
    if (FDebug.Stopped()) {
        const auto& hit = FDebug.Hit();
        const std::string place = hit ? ScriptPlaceText(*hit) : "-";
        switch (FDebug.Reason()) {
        case TScriptDebug::TReason::Break:
            pausedAt("break", place, "");
            break;
        case TScriptDebug::TReason::Step:
            pausedAt("step", place, "");
            break;
        default: {
            const TWatchEntry& e = FDebug.WatchHit();
            // A watch report adds "switch:" or "variable:" with the ID, then the old and new
            // values.
            pausedAt("watch", place,
                     std::string(e.Switch ? "switch:" : "variable:") + std::to_string(e.ID) + " " +
                         std::to_string(e.From) + " " + std::to_string(e.To));
        }
        }
    } else if (FFrameAsked) {
        pausedAt("frame", mainPlace(), "");
    } else if (FPauseAsked) {
        pausedAt("pause", mainPlace(), "");
    }
}

std::string TDebugLink::mainPlace() const
{
    // The place of the interpreter named "main", or "-" when none is running.
    for (const auto& s : FSession.RunningScripts())
        if (s.Name == "main")
            return ScriptPlaceText(s.Place);
    return "-";
}

void TDebugLink::pausedAt(const std::string& reason, const std::string& place,
                          const std::string& detail)
{
    FPaused = true;
    // Any pause satisfies a pending pause or frame request.
    FPauseAsked = FFrameAsked = false;
    send("paused " + reason + " " + place + (detail.empty() ? "" : " " + detail));
    sendState();
}

void TDebugLink::sendState()
{
    send(std::string("state begin ") + (FPaused ? "paused" : "running"));
    for (const auto& s : FSession.RunningScripts())
        send("interp " + s.Name + " " + ScriptPlaceText(s.Place));
    if (FSession.HasMap() && !FSession.AtTitle()) {
        const TCellPos hero = FSession.World().Hero();
        send("party " + std::to_string(FSession.MapID()) + " " + std::to_string(hero.X) + " " +
             std::to_string(hero.Y));
    } else {
        send("party - - -");
    }
    // As many as the database names, or up to the highest one in use.
    const TGameState& state = FSession.State();
    int switches = FSession.DataBase().Switches().Count();
    for (int id : state.SwitchesOn())
        switches = std::max(switches, id);
    std::string bits;
    // One character per switch from ID 1 up, so three switches give "switches 3 101".
    for (int id = 1; id <= switches; ++id)
        bits += state.Switch(id) ? '1' : '0';
    send("switches " + std::to_string(switches) + " " + bits);
    int variables = FSession.DataBase().Variables().Count();
    // The last key of Variables() is taken as the highest variable ID in use.
    if (!state.Variables().empty())
        variables = std::max(variables, state.Variables().rbegin()->first);
    std::string values;
    // Each value follows as a space-separated decimal, as in "variables 2 5 -1".
    for (int id = 1; id <= variables; ++id)
        values += " " + std::to_string(state.Variable(id));
    send("variables " + std::to_string(variables) + values);
    send("state end");
}

void TDebugLink::go(const std::string& how)
{
    // "over" steps over; any other verb that reaches here, in practice "step", steps in.
    if (how == "continue")
        FDebug.Continue();
    else
        FDebug.Step(how == "over");
    FPaused = false;
    send("running");
}

void TDebugLink::handle(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    // w[0] always exists, because words returns at least one element.
    const std::string& verb = w[0];
    // Only break, watch and set take arguments; every other verb must stand alone.
    if (verb == "break" && w.size() >= 2)
        breakCommand(w);
    else if (verb == "watch" && w.size() >= 2)
        watchCommand(w);
    else if (verb == "set")
        setCommand(w);
    else if (w.size() > 1)
        send("error \"" + shown(line) + "\": sobran palabras");
    else if (verb == "pause")
        FPauseAsked = !FPaused;
    else if (verb == "continue" || verb == "step" || verb == "over")
        go(verb);
    else if (verb == "frame") {
        if (!FPaused) {
            send("error frame: el juego no está en pausa");
            return;
        }
        // frame lets exactly one frame run: AfterFrame sees FFrameAsked and pauses again.
        FDebug.Continue();
        FFrameAsked = true;
        FPaused = false;
        send("running");
    } else if (verb == "snapshot")
        sendState();
    else
        send("error \"" + shown(line) + "\": orden desconocida");
}

void TDebugLink::breakCommand(const std::vector<std::string>& w)
{
    if (w[1] == "clear" && w.size() == 2) {
        FDebug.Breakpoints.clear();
        return;
    }
    std::string why;
    const bool known = (w[1] == "add" || w[1] == "remove") && w.size() == 3;
    const auto place = known ? ParseScriptPlace(w[2], why) : std::nullopt;
    if (!place) {
        send("error break: " + (known ? why : "se espera add LUGAR, remove LUGAR o clear"));
        return;
    }
    auto& list = FDebug.Breakpoints;
    // Any existing copy of the place is removed first, so add never duplicates it and removing an
    // absent place is silent.
    list.erase(std::remove(list.begin(), list.end(), *place), list.end());
    if (w[1] == "remove")
        return;
    // A place whose script line does not exist is answered with "dropped" rather than an error,
    // and stays removed.
    if (!lineExists(*place, why)) {
        send("dropped " + w[2] + " " + why);
        return;
    }
    list.push_back(*place);
}

void TDebugLink::watchCommand(const std::vector<std::string>& w)
{
    auto& list = FDebug.Watches;
    if (w[1] == "clear" && w.size() == 2) {
        list.clear();
        // The session is handed the debug state again after every change to the watch list.
        FSession.SetDebug(&FDebug);
        return;
    }
    std::string why;
    const bool known = (w[1] == "add" || w[1] == "remove") && w.size() == 3;
    const auto watch = known ? ParseWatch(w[2], why) : std::nullopt;
    if (!watch) {
        send("error watch: " + (known ? why : "se espera add QUÉ, remove QUÉ o clear"));
        return;
    }
    // Watches match by kind and ID only, so adding one again replaces the earlier entry.
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](const TWatch& x) { return x.Switch == watch->Switch && x.ID == watch->ID; }),
               list.end());
    if (w[1] == "add")
        list.push_back(*watch);
    // The state tells of the watched values only.
    FSession.SetDebug(&FDebug);
}

void TDebugLink::setCommand(const std::vector<std::string>& w)
{
    long long id = 0, value = 0;
    const bool isSwitch = w.size() == 4 && w[1] == "switch";
    // IDs must lie in 1..kStateIDLimit, switch values must be 0 or 1, and variable values must be
    // within ±kVariableLimit.
    const bool ok =
        w.size() == 4 && (isSwitch || w[1] == "variable") && number(w[2], 1, kStateIDLimit, id) &&
        number(w[3], isSwitch ? 0 : -kVariableLimit, isSwitch ? 1 : kVariableLimit, value);
    if (!ok) {
        send("error set: se espera switch ID 0|1 o variable ID N (ID 1-" +
             std::to_string(kStateIDLimit) + ", N ±" + std::to_string(kVariableLimit) + ")");
        return;
    }
    // The debugger's own change stops nothing.
    FDebug.Quiet = true;
    if (isSwitch)
        FSession.State().SetSwitch(int(id), value != 0);
    else
        FSession.State().SetVariable(int(id), value);
    // Quiet is lowered right after, so later changes made by scripts still trigger watches.
    FDebug.Quiet = false;
    // The new state goes back at once to confirm the change.
    sendState();
}

bool TDebugLink::lineExists(const TScriptPlace& p, std::string& why) const
{
    const TVudDataBase& db = FSession.DataBase();
    switch (p.Kind) {
    // Each kind of place first checks that its script exists, then that the line falls within the
    // script's length.
    case TScriptPlace::TKind::Common: {
        const TVudCommonEventItem* c = db.CommonEvents().Find(p.CommonID);
        if (!c) {
            why = "no hay evento común " + std::to_string(p.CommonID);
            return false;
        }
        return holds(c->Script.Count(), p.Line, why);
    }
    case TScriptPlace::TKind::Troop: {
        const TVudMonGroupItem* t = db.MonGroups().Find(p.TroopID);
        const auto* page = t ? t->Pages.Find(p.PageID) : nullptr;
        if (!page) {
            why = "no hay tropa " + std::to_string(p.TroopID) + " con página " +
                  std::to_string(p.PageID);
            return false;
        }
        return holds(page->Script.Count(), p.Line, why);
    }
    default: {
        // Map scripts need MapOf to load the map; without it, every map place is reported missing.
        const std::shared_ptr<const TVudMap> map = MapOf ? MapOf(p.MapID) : nullptr;
        const TVudEventItem* e = map ? map->Events.Find(p.EventID) : nullptr;
        const TVudEventPageItem* page = e ? e->Pages.Find(p.PageID) : nullptr;
        if (!page) {
            why = "no hay mapa " + std::to_string(p.MapID) + " con evento " +
                  std::to_string(p.EventID) + " y página " + std::to_string(p.PageID);
            return false;
        }
        return holds(page->Script.Count(), p.Line, why);
    }
    }
}
