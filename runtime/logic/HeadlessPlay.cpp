/*
 * Reads a text list of timed key presses, drives a game session frame by frame with them (or with
 * seeded random keys), and writes the state the game ends in as JSON. ParseKeyPresses returns the
 * presses sorted by frame, and RunHeadless walks them with a single cursor. RunHeadless returns
 * the number of frames run and any script error, and GameStateJson adds both to the session's
 * state. An optional debugging link is called before and after every frame, and once more after
 * the loop.
 */
#include "HeadlessPlay.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

#include "Cp1252.h"
#include "DebugLink.h"
#include "JsonText.h"

namespace {
// Play kept going after the last held key is released, when no frame limit is given.
constexpr long kTailFrames = 600;
// Length of a random-input run that has no frame limit.
constexpr long kRandomFrames = 3600;
constexpr long kFrameCeiling = 100000000; // about 19 days of play

// ParseKeyPresses turns a name's index in this list straight into a TGameKey, so the order here
// must match that enum.
const char* const kKeyNames[] = {"up", "down", "left", "right", "decision", "cancel", "shift"};

// Accepts only 1 to 9 decimal digits, so std::stol can neither throw nor overflow; "0600" gives
// 600, while "-5", "+5" and "1234567890" are rejected.
bool number(const std::string& word, long& value)
{
    if (word.empty() || word.size() > 9 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(word);
    return true;
}

std::string quoted(const std::string& utf8)
{
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

// Joins each item's each() text with ", " into a JSON array; an empty container gives "[]".
template <class C, class F> std::string list(const C& items, F each)
{
    std::string out = "[";
    bool first = true;
    for (const auto& item : items) {
        out += first ? "" : ", ";
        out += each(item);
        first = false;
    }
    return out + "]";
}

// JSON object keys must be strings, so the numeric keys are written in quotes; the order is the
// container's iteration order.
template <class M, class F> std::string object(const M& items, F each)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : items) {
        out += first ? "" : ", ";
        out += "\"" + std::to_string(key) + "\": " + each(value);
        first = false;
    }
    return out + "}";
}
} // namespace

bool ParseKeyPresses(const std::string& text, std::vector<TKeyPress>& presses, std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    // Blank and comment lines are counted too, so the line in an error matches the file.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Words are split on whitespace, so an indented "  # note" is also skipped.
        if (w.empty() || w[0][0] == '#')
            continue;
        TKeyPress p;
        // A line with a single word looks up "", which matches no name, so it fails below.
        const auto key =
            std::find(std::begin(kKeyNames), std::end(kKeyNames), w.size() > 1 ? w[1] : "");
        // Only two or four words are allowed, and a hold must be positive: "120 decision hold 0"
        // is rejected. Because of short-circuiting, p.Hold is parsed only for four-word lines.
        const bool ok = (w.size() == 2 ||
                         (w.size() == 4 && w[2] == "hold" && number(w[3], p.Hold) && p.Hold > 0)) &&
                        number(w[0], p.Frame) && key != std::end(kKeyNames);
        if (!ok) {
            error = "line " + std::to_string(lineNo) +
                    ": expected \"FRAME KEY\" or \"FRAME KEY hold N\"";
            return false;
        }
        p.Key = TGameKey(key - std::begin(kKeyNames));
        presses.push_back(p);
    }
    // RunHeadless consumes presses by advancing a single index, so they must be in frame order;
    // stable_sort keeps presses on the same frame in file order.
    std::stable_sort(presses.begin(), presses.end(),
                     [](const TKeyPress& a, const TKeyPress& b) { return a.Frame < b.Frame; });
    return true;
}

THeadlessResult RunHeadless(TGameSession& session, const THeadlessRun& run)
{
    // The last frame on which any listed key is still down: a press at 100 with hold 30 gives 129,
    // and no presses give -1.
    long last = -1;
    for (const TKeyPress& p : run.Presses)
        last = std::max(last, p.Frame + p.Hold - 1);
    // An explicit limit wins; otherwise random input gets 3600, and listed input gets the last
    // held frame plus 601. For example, 129 gives 730, and no presses give 600.
    long limit = run.FrameLimit >= 0 ? run.FrameLimit
                 : run.RandomInput   ? kRandomFrames
                                     : last + 1 + kTailFrames;
    if (run.FrameLimit < 0 && !run.RandomInput)
        limit = std::min(limit, last + 1 + kTailFrames);
    // The ceiling also caps an explicit FrameLimit.
    limit = std::min(limit, kFrameCeiling);
    // Random keys come from their own generator, so the game's draws stay as they are.
    std::mt19937 keys(run.Seed ^ 0x9E3779B9u);
    // The last frame each key is held; -1 means the key is not held on frame 0.
    std::vector<long> holdUntil(size_t(TGameKey::Count), -1);
    // Back at the title, play goes on while keys remain to be pressed.
    auto keysAfter = [&](long frame) { return !run.RandomInput && last > frame; };
    size_t next = 0;
    THeadlessResult result;
    session.StopOnError = true;
    for (long frame = 0; frame < limit; ++frame) {
        // Per the header, while the link holds the game paused, play waits in these calls.
        if (run.Link)
            run.Link->BeforeFrame(true);
        TFrameInput in;
        // Pressed is set only on a press's own frame, while Held lasts for its whole hold.
        for (; next < run.Presses.size() && run.Presses[next].Frame == frame; ++next) {
            const TKeyPress& p = run.Presses[next];
            in.Pressed[size_t(p.Key)] = true;
            // "hold N" keeps the key down through frame + N - 1; when two presses of one key
            // overlap, the later end wins.
            holdUntil[size_t(p.Key)] = std::max(holdUntil[size_t(p.Key)], frame + p.Hold - 1);
        }
        // On about one frame in six a random key is pressed and held 0 to 23 more frames. The
        // three draws come in a fixed order, so the same seed gives the same keys.
        if (run.RandomInput && keys() % 6 == 0) {
            const size_t k = keys() % size_t(TGameKey::Count);
            in.Pressed[k] = true;
            holdUntil[k] = std::max(holdUntil[k], frame + long(keys() % 24));
        }
        // Held is rebuilt for every key each frame, so a key pressed this frame also counts as
        // held.
        for (size_t k = 0; k < holdUntil.size(); ++k)
            in.Held[k] = holdUntil[k] >= frame;
        session.Frame(in);
        if (run.Link)
            run.Link->AfterFrame();
        // Counts the frames actually run, including the one that ended the run.
        result.Frames = frame + 1;
        if (!session.Error().empty()) {
            result.Error = session.Error();
            break;
        }
        // A return to the title with presses still ahead reopens the title and skips the end
        // checks below.
        if (session.ToTitle() && keysAfter(frame)) {
            session.GoToTitle();
            continue;
        }
        if (session.GameOver() || session.ToTitle() || session.QuitRequested())
            break;
        // With a link, a debugger stop is left to the link instead of ending the run.
        if (!run.Link && session.Debug() && session.Debug()->Stopped())
            break;
    }
    // A stop in the last frame is looked at before the game ends.
    if (run.Link)
        run.Link->BeforeFrame(true);
    return result;
}

// Keys come in a fixed order; "break", "watchLog" and "error" are appended at the end, and only
// when present.
std::string GameStateJson(const TGameSession& session, const THeadlessResult& result)
{
    const TGameState& s = session.State();
    // Without a map, the position is a default TCellPos and the facing is down.
    const TCellPos hero = session.HasMap() ? session.World().Hero() : TCellPos{};
    const TDir facing = session.HasMap() ? session.World().Facing() : TDir::Down;
    static const char* const kFacing[] = {"up", "right", "down", "left"};
    auto num = [](auto v) { return std::to_string(v); };
    auto text = [](const std::string& utf8) { return quoted(utf8); };
    std::string j = "{\n";
    j += "  \"map\": " + num(session.MapID()) + ",\n";
    j += "  \"x\": " + num(hero.X) + ",\n";
    j += "  \"y\": " + num(hero.Y) + ",\n";
    // Indexes the table by TDir's value masked to 0..3, in the order up, right, down, left.
    j += "  \"facing\": \"" + std::string(kFacing[int(facing) & 3]) + "\",\n";
    j += "  \"switches\": " + list(s.SwitchesOn(), num) + ",\n";
    j += "  \"variables\": " + object(s.Variables(), num) + ",\n";
    j += "  \"money\": " + num(s.Money()) + ",\n";
    j += "  \"items\": " + object(s.Items(), num) + ",\n";
    j += "  \"party\": " + list(s.Party(), num) + ",\n";
    j += "  \"heroes\": " +
         object(s.Heroes(),
                [&](const TGameHero& h) {
                    // Hero names are stored as Windows-1252 and converted so the JSON stays UTF-8.
                    return "{\"name\": " + quoted(Cp1252ToUtf8(h.Name)) +
                           ", \"level\": " + num(h.Level) + ", \"hp\": " + num(h.Hp) +
                           ", \"mp\": " + num(h.Mp) + ", \"exp\": " + num(h.Exp) +
                           ", \"attack\": " + num(s.Stat(h, TGameHero::stAttack)) +
                           ", \"equipment\": " + list(h.Equipment, num) + "}";
                }) +
         ",\n";
    j += "  \"messages\": " + list(session.ShownMessages(), text) + ",\n";
    j += "  \"choices\": " + list(session.ChosenChoices(), num) + ",\n";
    j += "  \"frames\": " + num(result.Frames) + ",\n";
    j += "  \"skipped\": " + object(session.Skipped(), num) + ",\n";
    j += "  \"battles\": " +
         list(session.Battles(),
              [&](const TBattleRecord& b) {
                  return "{\"troop\": " + num(b.Troop) + ", \"result\": \"" +
                         BattleResultName(b.Result) + "\", \"turns\": " + num(b.Turns) + "}";
              }) +
         ",\n";
    j += "  \"battleMessages\": " + list(session.BattleMessages(), text) + ",\n";
    // Lists only the slots FilledSlots reports as filled.
    j += "  \"saves\": " + list(FilledSlots(session.SaveSlots()), num) + ",\n";
    j += "  \"playTime\": " + num(session.PlayTime()) + ",\n";
    static const char* const vehicles[] = {"none", "boat", "ship", "airship"};
    // Boarded() is shifted by one, so -1 maps to "none" and 0..2 map to boat, ship and airship.
    j += "  \"vehicle\": \"" + std::string(vehicles[session.Boarded() + 1]) + "\",\n";
    j += "  \"gameOver\": " + std::string(session.GameOver() ? "true" : "false");
    if (const TScriptDebug* debug = session.Debug()) {
        if (debug->Hit())
            j += ",\n  \"break\": " + quoted(ScriptPlaceText(*debug->Hit()));
        // The watch log is written only when watches are set.
        if (!debug->Watches.empty())
            j += ",\n  \"watchLog\": " + list(debug->Log(), [&](const TWatchEntry& e) {
                     return "{\"frame\": " + num(e.Frame) + ", \"" +
                            (e.Switch ? "switch" : "variable") + "\": " + num(e.ID) +
                            ", \"from\": " + num(e.From) + ", \"to\": " + num(e.To) +
                            ", \"line\": " + quoted(e.Line) + "}";
                 });
    }
    if (!result.Error.empty())
        j += ",\n  \"error\": " + quoted(result.Error);
    return j + "\n}\n";
}
