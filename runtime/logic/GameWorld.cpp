/*
 * Holds the walking rules of one map without drawing anything: cell passability from the tile
 * set's lower and upper layers, a per-cell count of blocking events, the hero's step in progress
 * and each event's own movement. The constructor builds one actor for every event that has a page
 * and lies on the map. SetPage, PlaceActor, RestoreActor, startMotion and the through route
 * commands keep FBlocked balanced by taking an actor out of its cell before a change and counting
 * it back in after. Each frame the caller runs Tick for the hero and TickActors for events. A step
 * moves the cell at once, and StepLeft counts down the drawn offset.
 */
#include "GameWorld.h"

#include "GR_ChipSet.h"
#include "LD_ChipSet.h"
#include "LD_Map.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Bit in an upper tile's flags. When it is set, the upper tile narrows the lower tile's
// passability by AND instead of replacing it (see CellFlags).
constexpr int kStarMark = 0x10;

int wrapped(int v, int size)
{
    // Modulo that lands in 0..size-1 even for negative v, e.g. wrapped(-1, 20) is ((-1 % 20) + 20)
    // % 20 = 19. Size must be positive, which Normalise checks first.
    return ((v % size) + size) % size;
}

constexpr int kMessageCode = 10110, kMessageMoreCode = 20110;
// Values compared against a page's Trigger. kTriggerEventTouch also lets the event's own bump into
// the hero queue a touch.
constexpr int kTriggerDecisionKey = 0, kTriggerTouch = 1;
constexpr int kTeleportCode = 10810;
constexpr int kTriggerEventTouch = 2;
// Page MoveType values. Walks accepts kMoveRandom..kMoveRoute; TickActors sends route pages to
// tickRoute and the rest to walkOwn.
constexpr int kMoveRandom = 1, kMoveUpDown = 2, kMoveLeftRight = 3, kMoveFollow = 4, kMoveFlee = 5,
              kMoveRoute = 6;
constexpr int kAnimFixedDirection = 3;

// Frames between two steps of a walking event: frequency 1 waits longest, 8 hardly at all.
int waitOf(int frequency)
{
    // E.g. frequency 3 gives 12 * 6 + 4 = 76 frames, frequency 8 gives 16 and frequency 1 gives
    // 100. Out-of-range values are clamped first.
    return 12 * (9 - std::clamp<int>(frequency, 1, 8)) + 4;
}
// A jump lasts twice the frames of a step at the same speed (see startMotion).
constexpr int kJumpTicksFactor = 2;
constexpr int kJumpHeight = 12; // pixels at the top of the arc

// The cells one move command of a route goes by, for adding up a jump.
bool moveOffset(int code, TDir facing, int& dx, int& dy)
{
    // Indexed by route command code: 0..3 follow TDir order, 4..7 are diagonals, e.g. code 5 adds
    // (1, 1). Code 11 moves along the given facing. Any other code adds nothing and returns false,
    // so turns inside a jump do not change its landing.
    static constexpr int kDX[] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int kDY[] = {-1, 0, 1, 0, -1, 1, 1, -1};
    if (code >= 0 && code <= 7) {
        dx += kDX[code];
        dy += kDY[code];
        return true;
    }
    if (code == 11) {
        dx += DirDX(facing);
        dy += DirDY(facing);
        return true;
    }
    return false;
}
} // namespace

int StepTicksOf(int speed)
{
    // Below 4, each speed step doubles the frames; above 4, each one halves them. Speed 4 gives
    // 16, speed 2 gives 16 << 2 = 64 and speed 6 gives 16 >> 2 = 4.
    speed = std::clamp(speed, 1, 6);
    return speed <= 4 ? TGameWorld::StepTicks << (4 - speed) : TGameWorld::StepTicks >> (speed - 4);
}

int TStepMotion::OffsetX(int left) const
{
    // Pixels from the new cell back toward the old one. With DX 1, Total 16 and 4 frames left, the
    // result is -1 * 16 * 4 / 16 = -4, so the character is drawn 4 pixels short of its cell. A
    // Total of 0 yields no offset instead of dividing by zero.
    return Total > 0 ? -DX * TGameWorld::CellPixels * left / Total : 0;
}
int TStepMotion::OffsetY(int left) const
{
    return Total > 0 ? -DY * TGameWorld::CellPixels * left / Total : 0;
}
int TStepMotion::Lift(int left) const
{
    if (!Jump || Total <= 0 || left <= 0)
        return 0;
    const int done = Total - left;
    // A parabola over the frames that is zero at both ends and kJumpHeight at the middle, e.g.
    // Total 32 and left 16 give 4*12*16*16/1024 = 12.
    return 4 * kJumpHeight * done * left / (Total * Total);
}

const TVudEventPageItem* FirstPage(const TVudEventItem& event)
{
    // Looked up by 1 first. It falls back to the first stored page, and gives null only when the
    // event has none.
    if (const TVudEventPageItem* page = event.Pages.Find(1))
        return page;
    return event.Pages.Count() > 0 ? event.Pages.At(0) : nullptr;
}

std::vector<std::vector<std::string>> EventMessages(const TVudEventPageItem& page)
{
    std::vector<std::vector<std::string>> messages;
    // Only lines at indent 0 count. A message line starts a new message and each continuation line
    // appends to the last one; a continuation before any message is dropped.
    for (const TVudEventScriptLine& line : page.Script.Lines) {
        if (line.Indent != 0)
            continue;
        if (line.Code == kMessageCode)
            messages.push_back({line.Text});
        else if (line.Code == kMessageMoreCode && !messages.empty())
            messages.back().push_back(line.Text);
    }
    return messages;
}

int DirDX(TDir d)
{
    return d == TDir::Right ? 1 : d == TDir::Left ? -1 : 0;
}
int DirDY(TDir d)
{
    return d == TDir::Down ? 1 : d == TDir::Up ? -1 : 0;
}

TDir Opposite(TDir d)
{
    // TDir values run clockwise, so adding 2 modulo 4 reverses, e.g. Right (1) becomes Left (3).
    return TDir((int(d) + 2) % 4);
}

int DirFlag(TDir d)
{
    // Up and any value other than Down, Left or Right map to cpUp.
    switch (d) {
    case TDir::Down:
        return cpDown;
    case TDir::Left:
        return cpLeft;
    case TDir::Right:
        return cpRight;
    default:
        return cpUp;
    }
}

int CameraAxis(int focusPixel, int mapPixels, int screenPixels, bool wraps)
{
    // E.g. focus 200 and screen 320 give centred 40. A wrapping axis returns it unclamped,
    // possibly negative. A map smaller than the screen gets a negative offset that centres it: map
    // 256 on screen 320 gives -32. Otherwise the result stays within 0..map-screen.
    const int centred = focusPixel - screenPixels / 2;
    if (wraps)
        return centred;
    if (mapPixels <= screenPixels)
        return (mapPixels - screenPixels) / 2;
    return std::clamp(centred, 0, mapPixels - screenPixels);
}

// Only events at the hero's own level stand in his way; those below or above are walked under or
// over. An absent event or one walking through others stands in nobody's way.
bool TActor::Blocks() const
{
    return Page && Page->Priority == 1 && !Look.Through;
}
bool TActor::Walks() const
{
    // Any page whose MoveType is in the movement range counts, the route type included.
    return Page && Page->MoveType >= kMoveRandom && Page->MoveType <= kMoveRoute;
}
int TActor::PixelX() const
{
    // During a step Cell already holds the target; the motion offset draws the actor behind it by
    // the frames left.
    return Cell.X * TGameWorld::CellPixels + Motion.OffsetX(StepLeft);
}
int TActor::PixelY() const
{
    return Cell.Y * TGameWorld::CellPixels + Motion.OffsetY(StepLeft);
}

// FBlocked gets one counter per cell, and negative dimensions give an empty table.
TGameWorld::TGameWorld(const TVudMap& map, const TVudChipSetItem* chipSet)
    : FMap(map), FChipSet(chipSet), FBlocked(std::size_t(std::max(0, map.Width * map.Height)), 0)
{
    for (int i = 0; i < map.Events.Count(); ++i) {
        const TVudEventItem& event = *map.Events.At(i);
        const TVudEventPageItem* page = FirstPage(event);
        if (!page)
            continue;
        TActor actor;
        actor.Event = &event;
        actor.Page = page;
        actor.Cell = {event.X, event.Y};
        // One stored off the map is brought in on wrapping axes; otherwise it can never be met.
        if (!Normalise(actor.Cell))
            continue;
        FActors.push_back(actor);
        // Page is cleared so SetPage does not return early on an equal page. SetPage then sets the
        // look, facing, wait and route and counts the cell in FBlocked exactly once.
        FActors.back().Page = nullptr;
        SetPage(int(FActors.size()) - 1, page);
    }
}

int TGameWorld::ActorIndex(int eventID) const
{
    // Linear search in actor order; with duplicate IDs the first one wins.
    for (size_t i = 0; i < FActors.size(); ++i)
        if (FActors[i].Event->ID == eventID)
            return int(i);
    return -1;
}

void TGameWorld::SetPage(int index, const TVudEventPageItem* page)
{
    if (index < 0 || index >= int(FActors.size()))
        return;
    TActor& actor = FActors[size_t(index)];
    // Setting the same page again leaves the look, own route and wait untouched.
    if (actor.Page == page)
        return;
    // Uncount under the old page before it changes what Blocks returns, then count again under the
    // new one, so FBlocked stays balanced.
    if (actor.Blocks())
        block(actor.Cell, -1);
    actor.Page = page;
    // Look and own route are reset, so speed, graphic or through set by earlier route commands are
    // lost on a page change. The script route and the flash are kept.
    actor.Look = {};
    actor.Own = {};
    if (page) {
        actor.Facing = TDir(std::clamp<int>(page->Direction, 0, 3));
        actor.Look.Speed = std::clamp<int>(page->MoveSpeed, 1, 6);
        actor.Look.Frequency = std::clamp<int>(page->MoveFrequency, 1, 8);
        actor.Wait = waitOf(actor.Look.Frequency);
        actor.Look.CharSet = page->CharSetName;
        actor.Look.CharIndex = page->CharSetIndex;
        actor.Look.FixedDirection = page->AnimationType == kAnimFixedDirection;
        actor.Look.Through = page->NoOverlap != 0;
        // A transparent page starts at level 3 of 0..7.
        actor.Look.Transparency = page->Transparent ? 3 : 0;
        // Only route-type pages load an own route, and an empty command list leaves it inactive.
        if (page->MoveType == kMoveRoute) {
            actor.Own.Commands = page->MoveRoute.Commands;
            actor.Own.Repeat = page->MoveRoute.Repeat != 0;
            actor.Own.Skippable = page->MoveRoute.Skippable != 0;
            actor.Own.Frequency = page->MoveFrequency;
            actor.Own.Active = !actor.Own.Commands.empty();
        }
    }
    if (actor.Blocks())
        block(actor.Cell, 1);
}

void TGameWorld::PlaceActor(int index, TCellPos cell)
{
    // An out-of-range index or a cell off a non-wrapping map leaves the actor where it is.
    if (index < 0 || index >= int(FActors.size()) || !Normalise(cell))
        return;
    TActor& actor = FActors[size_t(index)];
    if (actor.Blocks())
        block(actor.Cell, -1);
    actor.Cell = cell;
    // Any step under way is dropped, so the actor appears at once at the new cell.
    actor.StepLeft = 0;
    if (actor.Blocks())
        block(actor.Cell, 1);
}

void TGameWorld::RestoreActor(int index, TCellPos cell, TDir facing, const TCharacterLook& look)
{
    if (index < 0 || index >= int(FActors.size()) || !Normalise(cell))
        return;
    TActor& actor = FActors[size_t(index)];
    // The look may change whether it blocks: out of the way first, then in with the new one.
    if (actor.Blocks())
        block(actor.Cell, -1);
    actor.Look = look;
    actor.Facing = facing;
    if (actor.Blocks())
        block(actor.Cell, 1);
    // PlaceActor uncounts and recounts again, this time moving the count to the new cell.
    PlaceActor(index, cell);
}

std::vector<int> TGameWorld::TakeEventTouches()
{
    // Returns the queued IDs and leaves the queue empty, so each touch is handed out once.
    return std::exchange(FEventTouches, {});
}

void TGameWorld::block(TCellPos cell, int delta)
{
    if (cell.X >= 0 && cell.Y >= 0 && cell.X < FMap.Width && cell.Y < FMap.Height) {
        uint8_t& count = FBlocked[std::size_t(cell.X + cell.Y * FMap.Width)];
        // The sum is computed as int, so -1 on a zero count floors to 0 instead of wrapping the
        // uint8_t. Cells off the map are ignored.
        count = uint8_t(std::max(0, count + delta));
    }
}

bool TGameWorld::actorMayStep(const TActor& actor, TDir d) const
{
    // Checks in order: the map edge, then through (which skips everything else), then the hero or
    // a blocking event, then both sides of the shared edge.
    TCellPos from = actor.Cell, to{actor.Cell.X + DirDX(d), actor.Cell.Y + DirDY(d)};
    if (!Normalise(from) || !Normalise(to))
        return false;
    if (actor.Look.Through)
        return true;
    // Events never step onto the hero's cell, whatever the tiles allow.
    if (to == FHero || EventBlocks(to.X, to.Y))
        return false;
    return (CellFlags(from.X, from.Y) & DirFlag(d)) &&
           (CellFlags(to.X, to.Y) & DirFlag(Opposite(d)));
}

bool TGameWorld::stepActor(TActor& actor, TDir d)
{
    // The actor turns even when the step then fails.
    if (!actor.Look.FixedDirection)
        actor.Facing = d;
    if (!actorMayStep(actor, d)) {
        TCellPos to{actor.Cell.X + DirDX(d), actor.Cell.Y + DirDY(d)};
        // A failed step into the hero by an event-touch page queues its ID; a step blocked by
        // anything else just fails.
        if (Normalise(to) && to == FHero && actor.Page->Trigger == kTriggerEventTouch)
            FEventTouches.push_back(actor.Event->ID);
        return false;
    }
    TCellPos to{actor.Cell.X + DirDX(d), actor.Cell.Y + DirDY(d)};
    // actorMayStep has already normalised this cell successfully.
    Normalise(to);
    startMotion(&actor, to, DirDX(d), DirDY(d), false);
    return true;
}

void TGameWorld::startMotion(TActor* actor, TCellPos to, int dx, int dy, bool jump)
{
    const TCharacterLook& look = actor ? actor->Look : FHeroLook;
    // Duration comes from the mover's speed and is doubled for jumps: at speed 4 a step takes 16
    // frames and a jump 32.
    TStepMotion motion{dx, dy, StepTicksOf(look.Speed) * (jump ? kJumpTicksFactor : 1), jump};
    // A null actor means the hero. The hero has no FBlocked entry, so only its cell, motion and
    // step counter change.
    if (!actor) {
        FHero = to;
        FMotion = motion;
        FStepLeft = motion.Total;
        ++FSteps;
        return;
    }
    // The count moves from the old cell to the new one before Cell changes. A non-blocking actor
    // leaves FBlocked alone.
    if (actor->Blocks()) {
        block(actor->Cell, -1);
        block(to, 1);
    }
    actor->Cell = to;
    actor->Motion = motion;
    actor->StepLeft = motion.Total;
    ++actor->Steps;
}

bool TGameWorld::mayMoveDiagonal(TCellPos from, int dx, int dy, bool through) const
{
    if (through)
        return true;
    // Open if the corner can be rounded either way: horizontal then vertical via side1, or
    // vertical then horizontal via side2. E.g. dx 1, dy -1 checks from to the right and (x+1, y)
    // upward, or from upward and (x, y-1) to the right. Events on the side cells are not checked.
    const TDir h = dx > 0 ? TDir::Right : TDir::Left, v = dy > 0 ? TDir::Down : TDir::Up;
    auto edgeOpen = [&](TCellPos a, TDir d) {
        TCellPos b{a.X + DirDX(d), a.Y + DirDY(d)};
        return Normalise(a) && Normalise(b) && (CellFlags(a.X, a.Y) & DirFlag(d)) &&
               (CellFlags(b.X, b.Y) & DirFlag(Opposite(d)));
    };
    const TCellPos side1{from.X + dx, from.Y}, side2{from.X, from.Y + dy};
    return (edgeOpen(from, h) && edgeOpen(side1, v)) || (edgeOpen(from, v) && edgeOpen(side2, h));
}

bool TGameWorld::moveDiagonal(TActor* actor, int dx, int dy)
{
    TCharacterLook& look = actor ? actor->Look : FHeroLook;
    TDir& facing = actor ? actor->Facing : FFacing;
    const TDir h = dx > 0 ? TDir::Right : TDir::Left, v = dy > 0 ? TDir::Down : TDir::Up;
    // Keep looking along one of the two ways when already doing so; else look sideways.
    if (!look.FixedDirection && facing != h && facing != v)
        facing = h;
    const TCellPos from = actor ? actor->Cell : FHero;
    TCellPos to{from.X + dx, from.Y + dy};
    if (!Normalise(to))
        return false;
    // Without through the target must be free. An actor refuses the hero's cell and blocking
    // events; the hero uses HeroStepRule when set, else blocking events. The corner test is
    // skipped for the hero under a step rule.
    if (!look.Through) {
        if (actor          ? to == FHero || EventBlocks(to.X, to.Y)
            : HeroStepRule ? !HeroStepRule(to)
                           : EventBlocks(to.X, to.Y))
            return false;
        if ((actor || !HeroStepRule) && !mayMoveDiagonal(from, dx, dy, false))
            return false;
    }
    startMotion(actor, to, dx, dy, false);
    return true;
}

bool TGameWorld::mayLand(const TActor* actor, TCellPos to) const
{
    const TCharacterLook& look = actor ? actor->Look : FHeroLook;
    // Through always lands, and so does landing on one's own cell. Otherwise the target must be
    // free of the hero and of blocking events and must have at least one open direction bit,
    // unless HeroStepRule decides for the hero.
    if (look.Through)
        return true;
    if (actor) {
        if (to == actor->Cell)
            return true;
        return !(to == FHero) && !EventBlocks(to.X, to.Y) && CellFlags(to.X, to.Y) != 0;
    }
    if (to == FHero)
        return true;
    if (HeroStepRule)
        return HeroStepRule(to);
    return !EventBlocks(to.X, to.Y) && CellFlags(to.X, to.Y) != 0;
}

bool TGameWorld::jump(TActor* actor, TRouteRun& route)
{
    TDir& facing = actor ? actor->Facing : FFacing;
    const TCharacterLook& look = actor ? actor->Look : FHeroLook;
    int dx = 0, dy = 0;
    // Sums the moves from the command after the jump start up to the next code-25 command or the
    // end of the list. All moves use the facing at the jump's start.
    size_t end = size_t(route.Index) + 1;
    for (; end < route.Commands.size() && route.Commands[end].Code != 25; ++end)
        moveOffset(route.Commands[end].Code, facing, dx, dy);
    const TCellPos from = actor ? actor->Cell : FHero;
    TCellPos to{from.X + dx, from.Y + dy};
    const bool lands = Normalise(to) && mayLand(actor, to);
    // A failed landing on a non-skippable route leaves Index on the jump, so tickRoute retries it
    // next time.
    if (!lands && !route.Skippable)
        return false;
    // The moves inside belong to the jump: go on after its end either way.
    route.Index = int(std::min(end, route.Commands.size() - 1));
    if (!lands)
        return false;
    if (!look.FixedDirection && (dx || dy))
        facing = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? TDir::Right : TDir::Left)
                                              : (dy > 0 ? TDir::Down : TDir::Up);
    startMotion(actor, to, dx, dy, true);
    return true;
}

int TCharacterFlash::Level() const
{
    if (Frames <= 0 || Left <= 0)
        return 0;
    // Strength scales the peak: strength 31 with all frames left gives 31*32*F/(31*F) = 32. The
    // level then falls linearly to 0 as Left runs out.
    return std::clamp(Strength, 0, 31) * 32 * Left / (31 * Frames);
}

void TGameWorld::FlashCharacter(int index, const TCharacterFlash& flash)
{
    // A negative index means the hero; an index past the actors is ignored.
    if (index < 0)
        FHeroFlash = flash;
    else if (index < int(FActors.size()))
        FActors[size_t(index)].Flash = flash;
}

void TGameWorld::TickActors(bool paused)
{
    // Flashes fade even while everything else waits for a message.
    if (FHeroFlash.Left > 0)
        --FHeroFlash.Left;
    for (TActor& actor : FActors)
        if (actor.Flash.Left > 0)
            --actor.Flash.Left;
    // The hero's script route only advances between steps. A route step sets FStepLeft, which Tick
    // counts down.
    if (FHeroRoute.Active && FStepLeft == 0)
        tickRoute(nullptr, FHeroRoute);
    // A step in progress only counts down, and absent actors do nothing. A script route takes
    // precedence over the page's movement and runs even while paused; paused stops only
    // page-driven movement.
    for (TActor& actor : FActors) {
        if (actor.StepLeft > 0) {
            --actor.StepLeft;
            continue;
        }
        if (!actor.Page)
            continue;
        if (actor.Route.Active) {
            tickRoute(&actor, actor.Route);
            continue;
        }
        if (paused || !actor.Walks())
            continue;
        if (actor.Page->MoveType == kMoveRoute) {
            tickRoute(&actor, actor.Own);
            continue;
        }
        // Frames between built-in steps. The wait is refilled from the frequency whether or not
        // the step succeeds.
        if (--actor.Wait > 0)
            continue;
        actor.Wait = waitOf(actor.Look.Frequency);
        walkOwn(actor);
    }
}

void TGameWorld::walkOwn(TActor& actor)
{
    switch (actor.Page->MoveType) {
    case kMoveRandom:
        // Random direction from FRandom; a blocked step still turns the actor (see stepActor).
        stepActor(actor, TDir(FRandom() % 4));
        break;
    case kMoveUpDown:
    case kMoveLeftRight: {
        // Back and forth: on along its way, turning round where it cannot go on.
        TDir d = actor.Facing;
        // Facing across the axis restarts it Down or Right. If that way is blocked it turns round;
        // if the reverse is blocked too, the step fails but the facing still changes.
        if (actor.Page->MoveType == kMoveUpDown ? DirDY(d) == 0 : DirDX(d) == 0)
            d = actor.Page->MoveType == kMoveUpDown ? TDir::Down : TDir::Right;
        if (!actorMayStep(actor, d))
            d = Opposite(d);
        stepActor(actor, d);
        break;
    }
    case kMoveFollow:
    case kMoveFlee:
        stepActor(actor, towardHero(actor, actor.Page->MoveType == kMoveFlee));
        break;
    default:
        break;
    }
}

TDir TGameWorld::towardHero(const TActor& actor, bool away)
{
    // Takes the axis with the larger distance, horizontal on a tie, ignoring wrapping; e.g. dx 3,
    // dy -3 gives Right. On the hero's own cell it yields Up.
    const int dx = FHero.X - actor.Cell.X, dy = FHero.Y - actor.Cell.Y;
    TDir d;
    if (std::abs(dx) >= std::abs(dy) && dx != 0)
        d = dx > 0 ? TDir::Right : TDir::Left;
    else
        d = dy > 0 ? TDir::Down : TDir::Up;
    return away ? Opposite(d) : d;
}

void TGameWorld::SetRoute(int index, const TRouteRun& route)
{
    // Any negative index targets the hero's route; an index past the actors is ignored.
    TRouteRun* target = index < 0                     ? &FHeroRoute
                        : index < int(FActors.size()) ? &FActors[size_t(index)].Route
                                                      : nullptr;
    if (!target)
        return;
    *target = route;
    // The route restarts at its first command with no wait, and is active only if it has commands.
    target->Index = 0;
    target->Wait = 0;
    target->Active = !route.Commands.empty();
}

bool TGameWorld::RoutePending(int index) const
{
    // A step still under way counts too, so a caller waiting for a route also waits for its last
    // step.
    if (index < 0)
        return FHeroRoute.Active || FStepLeft > 0;
    return index < int(FActors.size()) &&
           (FActors[size_t(index)].Route.Active || FActors[size_t(index)].StepLeft > 0);
}

bool TGameWorld::AnyEndingRouteRunning() const
{
    // Only script routes are checked; page routes never count.
    if (FHeroRoute.Active && !FHeroRoute.Repeat)
        return true;
    for (const TActor& a : FActors)
        if (a.Route.Active && !a.Route.Repeat)
            return true;
    return false;
}

void TGameWorld::StopRoutes()
{
    // Only deactivates script routes. Index and commands stay as they are, and page routes keep
    // running.
    FHeroRoute.Active = false;
    for (TActor& a : FActors)
        a.Route.Active = false;
}

void TGameWorld::tickRoute(TActor* actor, TRouteRun& route)
{
    // The wait counts down first, and commands resume the frame after it reaches zero.
    if (route.Wait > 0) {
        --route.Wait;
        return;
    }
    // A few instant commands (turns, switches) may follow each other in one frame; a step or a
    // wait ends the frame. The bound keeps a route of nothing but turns from spinning for ever.
    for (int n = 0; n < 64 && route.Active && route.Wait == 0; ++n) {
        // Past the end, a repeating route wraps to 0 and goes on in the same frame; any other
        // route ends.
        if (route.Index >= int(route.Commands.size())) {
            route.Index = 0;
            if (!route.Repeat) {
                route.Active = false;
                return;
            }
        }
        // A failed command stays at Index to be retried next frame, unless the route is skippable,
        // in which case it is passed over.
        if (!routeCommand(actor, route)) {
            if (!route.Skippable)
                return;
        }
        ++route.Index;
        // A command that started a step ends the frame, and the next command waits until the
        // step's frames are used up.
        if ((actor ? actor->StepLeft : FStepLeft) > 0)
            return;
    }
}

bool TGameWorld::heroStep(TDir d)
{
    // Route steps only. Unlike TryStep it ignores FHeroThroughKey and Moving, since tickRoute
    // calls it only between steps.
    if (!FHeroLook.FixedDirection)
        FFacing = d;
    TCellPos to{FHero.X + DirDX(d), FHero.Y + DirDY(d)};
    if (!Normalise(to) || (!FHeroLook.Through && !heroMayStep(d, to)))
        return false;
    startMotion(nullptr, to, DirDX(d), DirDY(d), false);
    return true;
}

bool TGameWorld::routeCommand(TActor* actor, TRouteRun& route)
{
    // Codes without a case fall to default and count as done.
    const TVudMoveRouteItem& c = route.Commands[size_t(route.Index)];
    TDir facing = actor ? actor->Facing : FFacing;
    TCharacterLook& look = actor ? actor->Look : FHeroLook;
    auto step = [&](TDir d) { return actor ? stepActor(*actor, d) : heroStep(d); };
    auto face = [&](TDir d) {
        if (look.FixedDirection)
            return;
        (actor ? actor->Facing : FFacing) = d;
    };
    // Pause after a straight or diagonal move: frequency 3 gives (76 - 4) / 4 = 18 frames,
    // frequency 8 gives 3.
    const int betweenSteps = std::max(0, waitOf(route.Frequency) - 4) / 4;
    switch (c.Code) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Codes 0..3 equal the TDir values, so the code is the direction.
        if (!step(TDir(c.Code)))
            return false;
        route.Wait = betweenSteps;
        return true;
    case 4:
    case 5:
    case 6:
    case 7: {
        static constexpr int kDX[] = {1, 1, -1, -1}, kDY[] = {-1, 1, 1, -1};
        if (!moveDiagonal(actor, kDX[c.Code - 4], kDY[c.Code - 4]))
            return false;
        route.Wait = betweenSteps;
        return true;
    }
    case 8:
        // A blocked random step still counts as done, so it never holds up the route.
        step(TDir(FRandom() % 4));
        return true;
    case 9:
    case 10:
        // For the hero there is no one to follow or flee, so these codes are no-ops for it.
        if (actor)
            return step(towardHero(*actor, c.Code == 10));
        return true;
    case 11:
        // Uses the facing read before the command, so the move goes the way the character already
        // faced.
        return step(facing);
    case 12:
    case 13:
    case 14:
    case 15:
        // Codes 12..15 minus 12 give a TDir. Every turn is skipped while the direction is fixed.
        face(TDir(c.Code - 12));
        return true;
    case 16:
        // +1 turns clockwise, +3 anticlockwise, and code 19 picks one of the two at random.
        face(TDir((int(facing) + 1) % 4));
        return true;
    case 17:
        face(TDir((int(facing) + 3) % 4));
        return true;
    case 18:
        face(Opposite(facing));
        return true;
    case 19:
        face(TDir((int(facing) + (FRandom() % 2 ? 1 : 3)) % 4));
        return true;
    case 20:
        face(TDir(FRandom() % 4));
        return true;
    case 21:
    case 22:
        if (actor) {
            const TDir d = towardHero(*actor, false);
            face(c.Code == 21 ? d : Opposite(d));
        }
        return true;
    case 23:
        // Pauses the route for 20 frames.
        route.Wait = 20;
        return true;
    case 24:
        // jump moves Index to the jump's end itself, before tickRoute advances it.
        return jump(actor, route);
    case 25: // an end without a start
        return true;
    case 26:
        look.FixedDirection = true;
        return true;
    case 27:
        look.FixedDirection = false;
        return true;
    case 28:
    case 29:
        look.Speed = std::clamp(look.Speed + (c.Code == 28 ? 1 : -1), 1, 6);
        return true;
    case 30:
    case 31:
        // The character keeps the new frequency for its own walking after the route.
        route.Frequency = std::clamp(route.Frequency + (c.Code == 30 ? 1 : -1), 1, 8);
        look.Frequency = route.Frequency;
        return true;
    case mrPlaySound:
        if (OnRouteSound)
            OnRouteSound(c);
        return true;
    case mrSwitchOn:
    case mrSwitchOff:
        if (OnRouteSwitch)
            OnRouteSwitch(c.Value, c.Code == mrSwitchOn);
        return true;
    case mrChangeGraphic:
        look.CharSet = c.CharSetName;
        look.CharIndex = c.CharSetIndex;
        return true;
    case 36:
    case 37:
        // Through changes whether the actor blocks, so it is uncounted before and recounted after;
        // the hero has no count.
        if (actor && actor->Blocks())
            block(actor->Cell, -1);
        look.Through = c.Code == 36;
        if (actor && actor->Blocks())
            block(actor->Cell, 1);
        return true;
    case 38:
        look.AnimationStopped = true;
        return true;
    case 39:
        look.AnimationStopped = false;
        return true;
    case 40:
        // Transparency steps by one within 0..7.
        look.Transparency = std::min(7, look.Transparency + 1);
        return true;
    case 41:
        look.Transparency = std::max(0, look.Transparency - 1);
        return true;
    default:
        return true;
    }
}

bool TGameWorld::WrapsX() const
{
    // Scroll types 2 and 3 wrap horizontally, and 1 and 3 wrap vertically.
    return FMap.ScrollType == 2 || FMap.ScrollType == 3;
}
bool TGameWorld::WrapsY() const
{
    return FMap.ScrollType == 1 || FMap.ScrollType == 3;
}

bool TGameWorld::Normalise(TCellPos& c) const
{
    // On a map with no cells every cell fails, which also keeps wrapped from dividing by zero.
    if (FMap.Width <= 0 || FMap.Height <= 0)
        return false;
    if (WrapsX())
        c.X = wrapped(c.X, FMap.Width);
    if (WrapsY())
        c.Y = wrapped(c.Y, FMap.Height);
    return c.X >= 0 && c.Y >= 0 && c.X < FMap.Width && c.Y < FMap.Height;
}

int TGameWorld::CellFlags(int x, int y) const
{
    TCellPos c{x, y};
    if (!Normalise(c))
        return 0;
    // Without a tile set every direction is open on any cell of the map.
    if (!FChipSet)
        return cpAll;
    const int lower = FMap.LowerLayer().Get(c.X, c.Y);
    const int index = LowerTileIndex(lower);
    // Lower flags come from the lower layer's tile, masked to the four direction bits; a cell
    // without an index gives 0.
    int flags = index >= 0 ? FChipSet->LowerFlag(index) & cpAll : 0;
    const int upper = FMap.UpperLayer().Get(c.X, c.Y);
    if (TileKindOf(upper) == TTileKind::Upper) {
        // Upper tile IDs are taken relative to kUpperFirst and capped at the last plain tile; tile
        // 0 keeps the lower flags.
        const int tile = std::min(upper - kUpperFirst, kPlainTileCount - 1);
        if (tile != 0) {
            const int upperFlags = FChipSet->UpperFlag(tile);
            // With the star bit the upper tile only narrows: lower 15 and upper 0x15 give 15 &
            // 0x15 = 5. Without it, the upper tile's direction bits replace the lower's.
            flags = upperFlags & kStarMark ? flags & upperFlags : upperFlags & cpAll;
        }
    }
    return flags;
}

int TGameWorld::TerrainAt(TCellPos c) const
{
    if (!FChipSet || !Normalise(c))
        return 0;
    const int index = LowerTileIndex(FMap.LowerLayer().Get(c.X, c.Y));
    return index >= 0 ? FChipSet->TerrainID(index) : 0;
}

bool TGameWorld::EventBlocks(int x, int y) const
{
    TCellPos c{x, y};
    // Any nonzero count blocks, and off-map cells never do.
    return Normalise(c) && FBlocked[std::size_t(c.X + c.Y * FMap.Width)];
}

bool TGameWorld::CanStep(TCellPos from, TDir d) const
{
    TCellPos to{from.X + DirDX(d), from.Y + DirDY(d)};
    if (!Normalise(from) || !Normalise(to))
        return false;
    // Unlike actorMayStep, this has no through and no check for the hero's cell.
    return (CellFlags(from.X, from.Y) & DirFlag(d)) &&
           (CellFlags(to.X, to.Y) & DirFlag(Opposite(d))) && !EventBlocks(to.X, to.Y);
}

bool TGameWorld::heroMayStep(TDir d, TCellPos to) const
{
    // A vehicle rule replaces the tile and event test entirely.
    return HeroStepRule ? HeroStepRule(to) : CanStep(FHero, d);
}

void TGameWorld::PlaceHero(TCellPos cell, TDir facing)
{
    // Wrapping axes bring the cell in; on other axes it is stored as given.
    Normalise(cell);
    FHero = cell;
    FFacing = facing;
    // Cancels any step; with no frames left the motion offsets are zero.
    FStepLeft = 0;
}

bool TGameWorld::TryStep(TDir d)
{
    // No new step until the current one has finished.
    if (Moving())
        return false;
    // The hero turns even under FixedDirection and even when the step fails, unlike heroStep.
    FFacing = d;
    TCellPos to{FHero.X + DirDX(d), FHero.Y + DirDY(d)};
    // The test-play key or a through look skips every passability test, but not the map edge.
    const bool through = FHeroLook.Through || FHeroThroughKey;
    if (!Normalise(to) || (!through && !heroMayStep(d, to)))
        return false;
    startMotion(nullptr, to, DirDX(d), DirDY(d), false);
    return true;
}

void TGameWorld::Tick()
{
    // Only the hero is counted down here; events are counted in TickActors.
    if (FStepLeft > 0)
        --FStepLeft;
}

int TGameWorld::WalkPattern() const
{
    // Each step lifts one foot for its first three quarters; the feet take turns.
    if (FStepLeft <= FMotion.Total / 4)
        return 1;
    return FSteps % 2 ? 0 : 2;
}

// The hero's cell is already the target while stepping: draw it behind by the distance left.
int TGameWorld::HeroPixelX() const
{
    return FHero.X * CellPixels + FMotion.OffsetX(FStepLeft);
}

int TGameWorld::HeroPixelY() const
{
    return FHero.Y * CellPixels + FMotion.OffsetY(FStepLeft);
}

bool EventTeleport(const TVudEventPageItem& page, TTeleport& teleport)
{
    for (const TVudEventScriptLine& line : page.Script.Lines) {
        // Params 0..2 fill the map ID, X and Y in that order.
        if (line.Indent == 0 && line.Code == kTeleportCode) {
            teleport = {line.Param(0), line.Param(1), line.Param(2)};
            return true;
        }
    }
    return false;
}

bool TGameWorld::FacingCell(TCellPos& cell) const
{
    // Computed from FFacing, so it may lie off a non-wrapping map.
    cell = {FHero.X + DirDX(FFacing), FHero.Y + DirDY(FFacing)};
    return Normalise(cell);
}

const TVudEventItem* TGameWorld::TalkTarget() const
{
    TCellPos front;
    const bool hasFront = FacingCell(front);
    const TVudEventItem* under = nullptr;
    // A priority-1 page in front wins at once. Otherwise the first other-priority page on the
    // hero's own cell, in actor order, is kept.
    for (const TActor& actor : FActors) {
        const TVudEventPageItem* page = actor.Page;
        if (!page || page->Trigger != kTriggerDecisionKey)
            continue;
        if (page->Priority == 1 && hasFront && actor.Cell == front)
            return actor.Event;
        if (page->Priority != 1 && actor.Cell == FHero && !under)
            under = actor.Event;
    }
    return under;
}

const TVudEventItem* TGameWorld::TouchTarget(bool bumped) const
{
    TCellPos cell = FHero;
    // A bump looks at the cell in front; otherwise the hero's own cell is used.
    if (bumped && !FacingCell(cell))
        return nullptr;
    for (const TActor& actor : FActors) {
        const TVudEventPageItem* page = actor.Page;
        // Touch and event-touch triggers both count. Priority-1 pages match only a bump, and all
        // other priorities match only standing on them.
        if (!page || (page->Trigger != kTriggerTouch && page->Trigger != kTriggerEventTouch) ||
            (page->Priority == 1) != bumped)
            continue;
        if (actor.Cell == cell)
            return actor.Event;
    }
    return nullptr;
}
