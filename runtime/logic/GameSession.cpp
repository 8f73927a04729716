/*
 * Runs one game session logic frame by logic frame, with no drawing. Frame() gives the title, a
 * screen transition, a battle and the menus first claim on each frame. Otherwise it handles input,
 * moves the world, fires touch triggers, refreshes event pages, runs the parallel interpreters and
 * then the main one, and starts any teleport a script asked for. enterMap builds a fresh world for
 * each map and resets per-map state. FPagesGeneration against the state's generation decides when
 * pages are chosen again, and FMapGeneration is bumped whenever the map's tiles or looks change.
 */
#include "GameSession.h"

#include "BattleFlow.h"
#include "LD_Animation.h"
#include "LD_MapTree.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "EventPages.h"
#include "LD_ChipSet.h"
#include "LD_CmnEvent.h"
#include "LD_Map.h"
#include "MainMenu.h"
#include "SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// Page and common-event trigger codes compared in refreshPages, runMain and startEvent; startEvent
// treats every trigger below kTriggerAutoStart as one started by the player.
constexpr int kTriggerAutoStart = 3, kTriggerParallel = 4;
constexpr int kAnimFixedDirection = 3, kAnimFixedGraphic = 4, kAnimSpinning = 5;

// Maps a direction key to its TDir; for any other key it returns false and leaves d as it was.
bool dirOfKey(TGameKey k, TDir& d)
{
    switch (k) {
    case TGameKey::Up:
        d = TDir::Up;
        return true;
    case TGameKey::Right:
        d = TDir::Right;
        return true;
    case TGameKey::Down:
        d = TDir::Down;
        return true;
    case TGameKey::Left:
        d = TDir::Left;
        return true;
    default:
        return false;
    }
}
} // namespace

// The main interpreter is built with `true`, each parallel one in refreshPages with `false`; the
// state takes the seed that later seeds each map's actors.
TGameSession::TGameSession(const TVudDataBase& db, TMapLoader loader, uint32_t seed)
    : FDb(db), FLoader(std::move(loader)), FState(db, seed), FMain(*this, true)
{
}

TGameSession::~TGameSession()
{
    // The debugger may be gone before the scripts are.
    FDebug = nullptr;
}

// Without an OnLog handler, lines go to stderr.
void TGameSession::Log(const std::string& line)
{
    if (OnLog)
        OnLog(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Only the first start records the new-game place, so a place set earlier through SetNewGamePlace
// wins.
bool TGameSession::Start(int mapID, int x, int y, TDir facing)
{
    if (FNewGamePlace.MapID == 0)
        FNewGamePlace = {mapID, x, y};
    return enterMap(mapID, x, y, facing);
}

// On failure FError is set and the old map, world and parallels stay untouched; on success every
// per-map table is rebuilt and pages are chosen at once.
bool TGameSession::enterMap(int mapID, int x, int y, TDir facing)
{
    std::string error;
    // An empty loader counts as a map that cannot be read.
    std::shared_ptr<TVudMap> map = FLoader ? FLoader(mapID, x, y, error) : nullptr;
    if (!map) {
        FError = "map " + std::to_string(mapID) + ": " + (error.empty() ? "cannot be read" : error);
        return false;
    }
    // Scripts of the old map that still run (a teleport mid-script) keep it alive.
    FMap = std::move(map);
    FMapID = mapID;
    FChipSet = FDb.ChipSets().Find(FMap->ChipSetID);
    // The hero's look is taken from the old world before it is replaced, so it carries over to the
    // new map.
    TCharacterLook heroLook = FWorld ? FWorld->HeroLook() : TCharacterLook{};
    FWorld = std::make_unique<TGameWorld>(*FMap, FChipSet);
    // One draw from the state's generator seeds the actors, so the same session seed gives the
    // same actor behaviour.
    FWorld->SeedActors(FState.Generator()());
    FWorld->HeroLook() = heroLook;
    FWorld->PlaceHero({x, y}, facing);
    FWorld->OnRouteSwitch = [this](int id, bool on) { FState.SetSwitch(id, on); };
    FWorld->OnRouteSound = [this](const TVudMoveRouteItem& c) {
        if (!c.SoundName.empty() && c.SoundName != "(OFF)")
            PlaySound(c.SoundName, c.Volume, c.Tempo, c.Balance);
    };
    FErased.clear();
    FParallels.clear();
    FScreen.PanX = FScreen.PanY = FScreen.PanTargetX = FScreen.PanTargetY = 0;
    ++FMapGeneration;
    ++FArrivals;
    // A value the state's generation should not have, so refreshPages sees a mismatch and assigns
    // every page of the new world.
    FPagesGeneration = ~uint64_t(0);
    const TVudMapTreeItem* node = FTree ? FTree->Find(mapID) : nullptr;
    // Maps missing from the tree, or no tree at all, get no encounters; negative step counts are
    // clamped to 0.
    FEncounterRate = node ? std::max(0, node->EncounterSteps) : 0;
    FEncounterThreshold = -1;
    applyVehicleRule();
    refreshPages();
    return true;
}

const TVudCommonEventItem* TGameSession::CommonEvent(int id) const
{
    return FDb.CommonEvents().Find(id);
}

// Runs only when the state's generation differs from the one seen last time. Each actor gets its
// active page, or none when erased, and the parallel list is rebuilt by matching event, common
// event and page.
void TGameSession::refreshPages()
{
    if (FPagesGeneration == FState.Generation())
        return;
    FPagesGeneration = FState.Generation();
    std::vector<TActor>& actors = FWorld->Actors();
    for (size_t i = 0; i < actors.size(); ++i) {
        const TVudEventItem& event = *actors[i].Event;
        const TVudEventPageItem* page =
            FErased.count(event.ID) ? nullptr : ActivePage(event, FState);
        FWorld->SetPage(int(i), page);
    }
    // One parallel interpreter per parallel page and per running parallel common event; one
    // whose page turned is dropped, a new one starts from the first line.
    std::vector<TParallel> next;
    // A matched entry is moved out and its Run becomes null, so the `p.Run` test stops it from
    // being matched twice. Example: event 7 switching from parallel page 1 to page 2 has a
    // different page pointer, so it gets a new interpreter starting at line one.
    auto keep = [&](int eventID, int commonID, const void* page) {
        for (TParallel& p : FParallels)
            if (p.Run && p.EventID == eventID && p.CommonID == commonID && p.Page == page) {
                next.push_back(std::move(p));
                return;
            }
        TParallel p;
        p.Run = std::make_unique<TInterpreter>(*this, false);
        p.EventID = eventID;
        p.CommonID = commonID;
        p.Page = page;
        next.push_back(std::move(p));
    };
    for (const TActor& a : actors)
        if (a.Page && a.Page->Trigger == kTriggerParallel)
            keep(a.Event->ID, 0, a.Page);
    // Parallel common events use event ID 0 and their own record as the page, which is how
    // runParallels tells them apart.
    for (int i = 0; i < FDb.CommonEvents().Count(); ++i) {
        const TVudCommonEventItem& c = *FDb.CommonEvents().At(i);
        if (c.Trigger == TVudCommonEventItem::ctParallel && CommonEventActive(c, FState))
            keep(0, c.ID, &c);
    }
    FParallels = std::move(next);
}

bool TGameSession::PlayerFree() const
{
    return !FMain.Running() && !FWindow.Open && !FTeleport.Pending && !FGameOver && !FToTitle &&
           !FAtTitle && FMenus.empty();
}

void TGameSession::OpenMenu(std::unique_ptr<TGameMenu> menu)
{
    if (menu)
        FMenus.push_back(std::move(menu));
}

// Needs at least one menu open. Frame() returning true means the menu stays open. The closing menu
// is found by pointer rather than popped, because a menu opened over it during that frame would
// otherwise be removed instead.
void TGameSession::menuFrame(const TFrameInput& in)
{
    TGameMenu* top = FMenus.back().get();
    if (top->Frame(in))
        return;
    // The menu may have opened another over itself before closing.
    for (auto it = FMenus.begin(); it != FMenus.end(); ++it)
        if (it->get() == top) {
            FMenuResult = top->Result();
            FMenus.erase(it);
            break;
        }
}

int TGameSession::TalkingTo() const
{
    return FMain.Running() ? FTalkingTo : 0;
}

// Frames and play time do not advance at the title, after game over, on the way to the title or
// before a map exists. A transition holds everything else still until it counts down to zero.
void TGameSession::Frame(const TFrameInput& in)
{
    applyPending();
    if (FAtTitle) {
        if (!FMenus.empty())
            menuFrame(in);
        applyPending();
        return;
    }
    if (FGameOver || FToTitle || !FWorld)
        return;
    ++FFrames;
    ++FPlayTime;
    FInput = in;
    if (FTransition.Active()) {
        if (--FTransition.Left == 0)
            transitionDone();
        return;
    }
    if (FBattle) {
        battleFrame(in);
        return;
    }
    if (!FMenus.empty()) {
        menuFrame(in);
        applyPending();
        return;
    }
    FWorld->SetHeroThrough(in.Through);
    if (FWindow.Open)
        windowInput(in);
    else if (PlayerFree())
        playerInput(in);

    // The touch check and the encounter step happen only on the frame a hero's step finishes, and
    // never while flying.
    const bool wasMoving = FWorld->Moving();
    FWorld->Tick();
    followParty();
    const bool flying = Boarded() == kVehicleAirship;
    if (wasMoving && !FWorld->Moving() && PlayerFree() && !flying) {
        if (const TVudEventItem* e = FWorld->TouchTarget(false))
            startEvent(e->ID, false);
        else
            encounterStep();
    }
    // Events are held still while a window is open, unless the message look lets them walk.
    FWorld->TickActors(FWindow.Open && !FLook.EventsMove);
    for (int id : FWorld->TakeEventTouches())
        if (PlayerFree() && !flying)
            startEvent(id, false);
    // Pages are refreshed before the scripts run and again after them, so switches set by this
    // frame's scripts are reflected before the next frame.
    refreshPages();
    runParallels();
    runMain();
    refreshPages();
    if (FTeleport.Pending)
        beginTeleport();
    FState.TickTimer();
    tickScreen();
}

// Nothing is read while the hero is mid-step. Decision tries, in order: leave the vehicle, talk,
// board a vehicle.
void TGameSession::playerInput(const TFrameInput& in)
{
    if (FWorld->Moving())
        return;
    const int boarded = Boarded();
    if (in.pressed(TGameKey::Decision)) {
        // Aboard, the key lands or goes ashore first; from the airship nobody is spoken to.
        if (boarded != kVehicleNone && (leaveVehicle() || boarded == kVehicleAirship))
            return;
        if (const TVudEventItem* e = FWorld->TalkTarget()) {
            startEvent(e->ID, true);
            return;
        }
        // Boarding is tried only when nobody was in front to talk to.
        if (boarded == kVehicleNone && boardVehicle())
            return;
    }
    // A forbidden menu only keeps the key from opening it: a script may still call it.
    if (in.pressed(TGameKey::Cancel) && FState.Permissions().Menu) {
        if (auto menu = MakeMainMenu(*this)) {
            OpenMenu(std::move(menu));
            return;
        }
    }
    // The latest direction pressed wins, then any held one.
    for (int pass = 0; pass < 2; ++pass)
        for (TGameKey k : {TGameKey::Up, TGameKey::Down, TGameKey::Left, TGameKey::Right}) {
            TDir d = TDir::Down;
            dirOfKey(k, d);
            if (pass == 0 ? !in.pressed(k) : !in.held(k))
                continue;
            // A blocked step onto a touch event starts it only on the fresh press (pass 0), so
            // holding the key against it does not restart it. The first direction found ends the
            // input either way.
            if (!FWorld->TryStep(d) && boarded != kVehicleAirship)
                if (const TVudEventItem* e = FWorld->TouchTarget(true))
                    if (pass == 0)
                        startEvent(e->ID, false);
            return;
        }
}

// Number entry: the cursor picks a digit, and cursor 0 is the leftmost.
void TGameSession::windowInput(const TFrameInput& in)
{
    TMessageWindow& w = FWindow;
    const int choices = int(w.Choices.size());
    if (w.Digits > 0) {
        // limit is 10^Digits; place is the value of the digit under the cursor.
        int limit = 1;
        for (int i = 0; i < w.Digits; ++i)
            limit *= 10;
        int place = 1;
        for (int i = 0; i < w.Digits - 1 - w.Cursor; ++i)
            place *= 10;
        // Example: Digits 3, Cursor 1, Number 295 gives place 10 and digit 9; Up adds -90, so 205,
        // and the digit wraps without touching its neighbours.
        const int digit = w.Number / place % 10;
        if (in.pressed(TGameKey::Up))
            w.Number += (digit == 9 ? -9 : 1) * place;
        if (in.pressed(TGameKey::Down))
            w.Number += (digit == 0 ? 9 : -1) * place;
        if (in.pressed(TGameKey::Left))
            w.Cursor = std::max(0, w.Cursor - 1);
        if (in.pressed(TGameKey::Right))
            w.Cursor = std::min(w.Digits - 1, w.Cursor + 1);
        // Keeps the number within the digits shown, from 0 to limit-1.
        w.Number = std::clamp(w.Number, 0, limit - 1);
        if (in.pressed(TGameKey::Decision)) {
            w.Result = w.Number;
            w.Open = false;
        }
        return;
    }
    if (choices > 0) {
        if (in.pressed(TGameKey::Up))
            w.Cursor = (w.Cursor + choices - 1) % choices;
        if (in.pressed(TGameKey::Down))
            w.Cursor = (w.Cursor + 1) % choices;
        if (in.pressed(TGameKey::Decision))
            w.Result = w.Cursor;
        else if (in.pressed(TGameKey::Cancel) && w.CancelType > 0)
            w.Result = w.CancelType == 5 ? 4 : std::min(w.CancelType - 1, choices - 1);
        // Result is still -1 when nothing was taken, since OpenWindow resets it; a taken choice is
        // recorded for automated play.
        if (w.Result >= 0) {
            FChosen.push_back(w.Result);
            w.Open = false;
        }
        return;
    }
    // A plain message closes on Decision with Result left at -1.
    if (in.pressed(TGameKey::Decision))
        w.Open = false;
}

// Only windows with lines are recorded in FShownMessages; a window with choices alone leaves no
// entry.
void TGameSession::OpenWindow(TMessageWindow window)
{
    FWindow = std::move(window);
    FWindow.Open = true;
    FWindow.Result = -1;
    if (!FWindow.Lines.empty()) {
        std::string text;
        for (size_t i = 0; i < FWindow.Lines.size(); ++i)
            text += (i ? "\n" : "") + Cp1252ToUtf8(FWindow.Lines[i]);
        FShownMessages.push_back(text);
    }
}

// Gives the result once and resets it to -1.
int TGameSession::TakeWindowResult()
{
    return std::exchange(FWindow.Result, -1);
}

// Ignored for an unknown event, an event without a page, or while the main interpreter is busy.
void TGameSession::startEvent(int eventID, bool byDecisionKey)
{
    const int index = FWorld->ActorIndex(eventID);
    if (index < 0 || FMain.Running())
        return;
    TActor& actor = FWorld->Actors()[size_t(index)];
    if (!actor.Page)
        return;
    FTalkingTo = 0;
    // FTalkingTo is set only when the actor turns, so TalkingTo() stays 0 for autostart and
    // parallel pages and for fixed-look pages.
    const int anim = actor.Page->AnimationType;
    // The one spoken to turns to the hero, unless its page keeps its direction or picture.
    if (anim != kAnimFixedDirection && anim != kAnimFixedGraphic && anim != kAnimSpinning &&
        actor.Page->Trigger < kTriggerAutoStart) {
        actor.Facing = Opposite(FWorld->Facing());
        FTalkingTo = eventID;
    }
    // Passing FMap keeps this map alive for the script even if a teleport replaces it.
    FMain.Start(actor.Page->Script, FMap, {eventID, actor.Page->ID, 0}, byDecisionKey);
}

void TGameSession::StartScript(const TVudEventScriptList& script, int eventID)
{
    FMain.Start(script, FMap, {eventID, 0, 0});
}

// Each finished parallel is started again from its first line, so parallel pages and common events
// loop every frame.
void TGameSession::runParallels()
{
    for (size_t i = 0; i < FParallels.size(); ++i) {
        TParallel& p = FParallels[i];
        if (!p.Run->Running()) {
            if (p.CommonID) {
                const TVudCommonEventItem* c = CommonEvent(p.CommonID);
                if (!c)
                    continue;
                // Common events run without a map handle.
                p.Run->Start(c->Script, nullptr, {0, 0, c->ID});
            } else {
                // Safe to cast only because entries with CommonID 0 came from event pages in
                // refreshPages.
                const auto* page = static_cast<const TVudEventPageItem*>(p.Page);
                p.Run->Start(page->Script, FMap, {p.EventID, page->ID, 0});
            }
        }
        p.Run->Update();
        // Once a teleport, an ending or an error is requested, the remaining parallels wait until
        // the next frame.
        if (FTeleport.Pending || FGameOver || FToTitle || !FError.empty())
            return;
    }
}

// Starts a new script only when idle: the first autostart event in actor order, otherwise the
// first active autostart common event.
void TGameSession::runMain()
{
    if (!FMain.Running() && !FWindow.Open && !FTeleport.Pending) {
        for (const TActor& a : FWorld->Actors())
            if (a.Page && a.Page->Trigger == kTriggerAutoStart) {
                startEvent(a.Event->ID, false);
                break;
            }
        if (!FMain.Running())
            for (int i = 0; i < FDb.CommonEvents().Count(); ++i) {
                const TVudCommonEventItem& c = *FDb.CommonEvents().At(i);
                if (c.Trigger == TVudCommonEventItem::ctAutoStart && CommonEventActive(c, FState)) {
                    FMain.Start(c.Script, nullptr, {0, 0, c.ID});
                    break;
                }
            }
    }
    if (FMain.Running())
        FMain.Update();
}

// Only recorded; Frame starts the teleport after the scripts have run.
void TGameSession::RequestTeleport(int mapID, int x, int y, int facing)
{
    FTeleport = {true, mapID, x, y, facing};
}

void TGameSession::doTeleport()
{
    FTeleport.Pending = false;
    // A negative facing keeps the hero's own direction; others are taken modulo 4.
    const TDir facing = FTeleport.Facing >= 0 ? TDir(FTeleport.Facing % 4) : FWorld->Facing();
    // On the same map the world is kept, and the hero is only moved if Normalise accepts the cell.
    if (FTeleport.MapID == FMapID) {
        TCellPos cell{FTeleport.X, FTeleport.Y};
        if (FWorld->Normalise(cell))
            FWorld->PlaceHero(cell, facing);
        else
            Log("TFPLAY: map " + std::to_string(FMapID) + ": (" + std::to_string(FTeleport.X) +
                "," + std::to_string(FTeleport.Y) + ") lies outside the map");
        return;
    }
    // A failed map load is logged and FError cleared, so the game carries on rather than ending.
    if (!enterMap(FTeleport.MapID, FTeleport.X, FTeleport.Y, facing)) {
        // The party stays where it is; the script goes on.
        Log("TFPLAY: " + FError);
        FError.clear();
    }
}

// Zero and negative IDs are ignored. The ID stays in FErased until another map is entered, so
// refreshPages keeps giving the event no page.
void TGameSession::EraseEvent(int eventID)
{
    if (eventID <= 0)
        return;
    FErased.insert(eventID);
    FWorld->SetPage(FWorld->ActorIndex(eventID), nullptr);
    for (TParallel& p : FParallels)
        if (p.EventID == eventID && p.Run.get() != nullptr)
            p.Run->Clear();
    FState.Touch();
}

// Only the first error is kept in FError, and only when StopOnError is set; every error is logged.
void TGameSession::ScriptError(const std::string& where, const std::string& what)
{
    Log("TFPLAY: script error: " + where + ": " + what);
    if (StopOnError && FError.empty())
        FError = where + ": " + what;
}

// Every occurrence is counted, but each code is logged once.
void TGameSession::CountSkipped(int code, bool unsupported)
{
    if (FSkipped[code]++ == 0)
        Log(std::to_string(code) +
            (unsupported ? ": not supported yet" : ": unknown command, skipped"));
}

// Codes are tried from 1 to 7, so the lowest accepted code wins. Example: accepted {5, 6} with
// both keys pressed gives 5.
int TGameSession::KeyCode(const std::vector<int>& accepted, bool pressedOnly) const
{
    static constexpr TGameKey kKeys[] = {TGameKey::Down, TGameKey::Left,     TGameKey::Right,
                                         TGameKey::Up,   TGameKey::Decision, TGameKey::Cancel,
                                         TGameKey::Shift};
    for (int code = 1; code <= 7; ++code) {
        const TGameKey k = kKeys[code - 1];
        const bool down = FInput.pressed(k) || (!pressedOnly && FInput.held(k));
        if (down && std::find(accepted.begin(), accepted.end(), code) != accepted.end())
            return code;
    }
    return 0;
}

// Returns 0 for an unknown event and for an unknown `what`.
int TGameSession::EventValue(int eventID, int what) const
{
    TCellPos cell;
    TDir facing;
    if (eventID >= kEventBoat && eventID <= kEventAirship) {
        const TGameVehicle& v = FState.Vehicles().List[size_t(eventID - kEventBoat)];
        // For a vehicle, `what` 0 is its own map; its cell is reported even when that map is not
        // the current one.
        if (what == 0)
            return v.MapID;
        cell = {v.X, v.Y};
        facing = TDir(v.Facing & 3);
    } else if (eventID == kEventHero) {
        cell = FWorld->Hero();
        facing = FWorld->Facing();
    } else {
        const int index = FWorld->ActorIndex(eventID);
        if (index < 0)
            return 0;
        cell = FWorld->Actors()[size_t(index)].Cell;
        facing = FWorld->Actors()[size_t(index)].Facing;
    }
    switch (what) {
    case 0:
        return FMapID;
    case 1:
        return cell.X;
    case 2:
        return cell.Y;
    case 3:
        return int(facing);
    // Where the cell lies on the 320 x 240 screen, as the camera follows the hero.
    case 4: {
        const int camera =
            CameraAxis(FWorld->HeroPixelX() + TGameWorld::CellPixels / 2 + FScreen.PanX,
                       FMap->Width * TGameWorld::CellPixels, 320, FWorld->WrapsX());
        return cell.X * TGameWorld::CellPixels - camera;
    }
    case 5: {
        const int camera =
            CameraAxis(FWorld->HeroPixelY() + TGameWorld::CellPixels / 2 + FScreen.PanY,
                       FMap->Height * TGameWorld::CellPixels, 240, FWorld->WrapsY());
        return cell.Y * TGameWorld::CellPixels - camera;
    }
    default:
        return 0;
    }
}

// Unknown chipset IDs are ignored. The change is made to the loaded map only.
void TGameSession::SetChipSet(int id)
{
    if (!FDb.ChipSets().Find(id))
        return;
    FMap->ChipSetID = id;
    FChipSet = FDb.ChipSets().Find(id);
    ++FMapGeneration;
}

void TGameSession::ReplaceTile(int layer, int from, int to)
{
    // Swaps every cell of one tile for another on the map being played (not in its file).
    TVudMap& map = *FMap;
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x) {
            const int id = (layer == 0 ? map.LowerLayer() : map.UpperLayer()).Get(x, y);
            // `from` and `to` are offsets from the layer's base. Example: layer 0, from 3, to 7
            // turns every 5003 into 5007.
            const int base = layer == 0 ? 5000 : 10000;
            if (id == base + from)
                map.SetCell(layer, x, y, base + to);
        }
    ++FMapGeneration;
}

// Missing parameters count as 0, scroll speeds are clamped to -8..8, and an empty name turns the
// panorama off.
void TGameSession::SetPanorama(const std::string& name, const std::vector<int32_t>& p)
{
    auto param = [&](size_t i) { return i < p.size() ? p[i] : 0; };
    FMap->PanoramaName = name;
    FMap->UsePanorama = !name.empty();
    FMap->PanoramaHScroll = param(0) != 0;
    FMap->PanoramaVScroll = param(1) != 0;
    FMap->PanoramaHAuto = param(2) != 0;
    FMap->PanoramaHSpeed = std::clamp(param(3), -8, 8);
    FMap->PanoramaVAuto = param(4) != 0;
    FMap->PanoramaVSpeed = std::clamp(param(5), -8, 8);
    ++FMapGeneration;
}

// FMusic is recorded even with no OnMusic handler, so Music() and MemorizeMusic() work headless.
void TGameSession::PlayMusic(const std::string& name, int fadeIn, int volume, int tempo,
                             int balance)
{
    FMusic = {name, fadeIn, volume, tempo, balance};
    if (OnMusic)
        OnMusic(name, fadeIn, volume, tempo, balance);
}

// Plays what MemorizeMusic() stored last, or the TMusic defaults if nothing was memorized.
void TGameSession::PlayMemorizedMusic()
{
    const TMusic m = FMemorizedMusic;
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
}

void TGameSession::PlaySound(const std::string& name, int volume, int tempo, int balance)
{
    if (OnSound)
        OnSound(name, volume, tempo, balance);
}

// Every call drops the old watches and handler first; a handler is installed only when there are
// watches, and it stamps changes with FFrames.
void TGameSession::SetDebug(TScriptDebug* debug)
{
    FDebug = debug;
    FState.OnChange = nullptr;
    FState.NotifyNone();
    if (!debug || debug->Watches.empty())
        return;
    for (const TWatch& w : debug->Watches)
        FState.Notify(w.Switch, w.ID);
    FState.OnChange = [this](bool isSwitch, int id, int32_t from, int32_t to) {
        FDebug->Changed(FFrames, isSwitch, id, from, to);
    };
}

void TGameSession::NoteMovie(const std::string& name)
{
    if (FMoviesNamed.insert(name).second)
        Log("TFPLAY: movie not shown: " + Cp1252ToUtf8(name));
}

void TGameSession::FadeMusic(int ms)
{
    if (OnFadeMusic)
        OnFadeMusic(ms);
}

// Advances every screen effect by one frame.
void TGameSession::tickScreen()
{
    TScreenState& s = FScreen;
    if (s.ToneLeft > 0) {
        --s.ToneLeft;
        for (size_t i = 0; i < 4; ++i)
            s.Tone[i] = s.ToneTo[i] +
                        (s.ToneFrom[i] - s.ToneTo[i]) * s.ToneLeft / std::max(1, s.ToneFrames);
    }
    if (s.FlashLeft > 0)
        --s.FlashLeft;
    if (s.ShakeLeft > 0) {
        --s.ShakeLeft;
        // A sway left and right, as wide as the strength and as quick as the speed.
        const int period = std::max(2, 24 / s.ShakeSpeed);
        const int phase = int(FFrames % period);
        const int tri = phase < period / 2 ? phase : period - phase;
        s.ShakeOffset = (tri * 4 / std::max(1, period / 2) - 2) * s.ShakeStrength;
    } else {
        s.ShakeOffset = 0;
    }
    auto approach = [](int& v, int target, int speed) {
        v = v < target ? std::min(target, v + speed) : std::max(target, v - speed);
    };
    // Pan moves at a quarter of PanSpeed pixels a frame, at least 1, and stops exactly on the
    // target.
    approach(s.PanX, s.PanTargetX, std::max(1, s.PanSpeed / 4));
    approach(s.PanY, s.PanTargetY, std::max(1, s.PanSpeed / 4));
    for (TPicture& p : s.Pictures) {
        if (!p.Shown || p.FramesLeft <= 0)
            continue;
        // Each frame covers 1/FramesLeft of what remains, so a picture lands exactly on its
        // targets on its last frame.
        const double k = 1.0 / p.FramesLeft;
        p.X += (p.TargetX - p.X) * k;
        p.Y += (p.TargetY - p.Y) * k;
        p.Zoom += (p.TargetZoom - p.Zoom) * k;
        p.Transparency += (p.TargetTransparency - p.Transparency) * k;
        --p.FramesLeft;
    }
    if (s.AnimationLeft > 0) {
        // The animation frame is the elapsed ticks divided by AnimationTicks, and its sounds play
        // on the first tick of each frame.
        const int tick = s.AnimationTotal - s.AnimationLeft;
        s.AnimationFrame = tick / TBattleRun::AnimationTicks;
        const TVudAnimationItem* record = FDb.Animations().Find(s.Animation);
        if (record && tick % TBattleRun::AnimationTicks == 0)
            TBattleRun::PlayFrameSounds(*this, *record, s.AnimationFrame);
        --s.AnimationLeft;
        s.AnimationShown = true;
    } else {
        s.AnimationShown = false;
    }
}
