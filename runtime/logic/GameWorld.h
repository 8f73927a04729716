// The walking rules of the map scene, without any drawing: which cell edges the tile set lets
// the hero cross, which events stand in the way, the step in progress and where the camera looks.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "LD_MoveRoute.h"

class TVudMap;
class TVudChipSetItem;
class TVudEventItem;
class TVudEventPageItem;

// Facing in the order of a character sheet's rows.
enum class TDir : int { Up = 0, Right = 1, Down = 2, Left = 3 };

struct TCellPos {
    int X = 0, Y = 0;
    friend bool operator==(const TCellPos&, const TCellPos&) = default;
};

int DirDX(TDir d);
int DirDY(TDir d);
TDir Opposite(TDir d);
// The tile set's passability bit for a direction (down 1, left 2, right 4, up 8).
int DirFlag(TDir d);

// Top-left pixel of the screen along one axis: centred on the focus, held inside the map unless
// the axis wraps, and a map smaller than the screen is centred.
int CameraAxis(int focusPixel, int mapPixels, int screenPixels, bool wraps);

// The page an event shows: its first.
const TVudEventPageItem* FirstPage(const TVudEventItem& event);
// The messages of a page's script, each its lines (Windows-1252 bytes). No script runs yet, so
// only the messages outside any branch are taken, in order.
std::vector<std::vector<std::string>> EventMessages(const TVudEventPageItem& page);

struct TTeleport {
    int MapID = 0, X = 0, Y = 0;
    friend bool operator==(const TTeleport&, const TTeleport&) = default;
};
// The first teleport of a page's script outside any branch; false when there is none.
bool EventTeleport(const TVudEventPageItem& page, TTeleport& teleport);

// A move route being walked by a character: set by a script, or its page's own route.
struct TRouteRun {
    std::vector<TVudMoveRouteItem> Commands;
    int Index = 0;
    int Frequency = 3;
    bool Repeat = false, Skippable = false;
    bool Active = false;
    int Wait = 0; // frames before the next command
};

// What a character looks like and how it moves beyond its cell: shared by the hero and events.
struct TCharacterLook {
    std::string CharSet; // empty with a tile graphic (events only)
    int CharIndex = 0;
    bool FixedDirection = false;
    bool Through = false; // walks through walls and others
    bool AnimationStopped = false;
    int Transparency = 0; // 0 opaque .. 7 nearly invisible
    int Speed = 4;        // 1 (eight times slower) .. 4 (normal) .. 6 (four times faster)
    int Frequency = 3;    // 1 (long pauses between steps) .. 8 (hardly any)
};

// Frames one step takes at a move speed: the normal speed 4 takes a pixel a frame.
int StepTicksOf(int speed);

// A character tinted by a colour that fades over its frames.
struct TCharacterFlash {
    int Red = 0, Green = 0, Blue = 0; // 0..31
    int Strength = 0;                 // 0..31
    int Frames = 0, Left = 0;
    // The tint now, in 32nds (0 none .. 32 the colour alone).
    int Level() const;
};

// A step or jump under way: the cells it crosses and the frames it takes.
struct TStepMotion {
    int DX = 0, DY = 0;
    int Total = 16;
    bool Jump = false;
    // How far the character is drawn from its (new) cell, and how high a jump lifts it.
    int OffsetX(int left) const;
    int OffsetY(int left) const;
    int Lift(int left) const;
};

// An event on the map as the game moves it: where it stands now and the step under way.
struct TActor {
    const TVudEventItem* Event = nullptr;
    const TVudEventPageItem* Page = nullptr; // the page shown; null: the event is absent
    TCellPos Cell;
    TDir Facing = TDir::Down;
    int StepLeft = 0;
    TStepMotion Motion;
    TCharacterFlash Flash;
    int Steps = 0;
    int Wait = 0; // frames until it tries its next step
    TCharacterLook Look;
    TRouteRun Route; // a route set by a script
    TRouteRun Own;   // its page's route (movement type "follow a route")
    bool Blocks() const;
    bool Walks() const; // moves by itself: at random, up and down, or left and right
    int PixelX() const;
    int PixelY() const;
    int JumpLift() const { return Motion.Lift(StepLeft); }
};

class TGameWorld {
public:
    static constexpr int CellPixels = 16;
    static constexpr int StepTicks = 16; // one pixel per tick

    // The map and tile set record stay owned by the caller; no tile set means no passability
    // table, so every cell is open.
    TGameWorld(const TVudMap& map, const TVudChipSetItem* chipSet);

    bool WrapsX() const;
    bool WrapsY() const;
    // A cell brought into the map on wrapping axes; false when it lies outside otherwise.
    bool Normalise(TCellPos& cell) const;

    // Direction bits the cell lets through: the lower tile's, replaced by a solid upper tile's
    // and narrowed by an upper tile drawn above the characters (the star mark).
    int CellFlags(int x, int y) const;
    // Terrain ID of a cell's lower tile (0 without a tile set or outside the map).
    int TerrainAt(TCellPos cell) const;
    // An event the hero cannot share a cell with (its page not below the hero).
    bool EventBlocks(int x, int y) const;
    // Events that walk by themselves take their next frame; `paused` holds them (a message
    // is on screen); routes set by scripts run even then. The seed makes their choices
    // repeatable.
    void TickActors(bool paused);
    void SeedActors(unsigned seed) { FRandom.seed(seed); }
    const std::vector<TActor>& Actors() const { return FActors; }
    std::vector<TActor>& Actors() { return FActors; }
    // Index of the actor of an event ID, -1 when the map has none.
    int ActorIndex(int eventID) const;
    // Shows another page of an actor (null: the event is absent); its graphic and movement
    // follow the page.
    void SetPage(int index, const TVudEventPageItem* page);
    void PlaceActor(int index, TCellPos cell);
    // An actor as a saved game left it: its cell, facing and look.
    void RestoreActor(int index, TCellPos cell, TDir facing, const TCharacterLook& look);
    // Routes set by scripts: index -1 is the hero.
    void SetRoute(int index, const TRouteRun& route);
    bool RoutePending(int index) const;
    // Whether a route that ends by itself is still running (repeating ones never end).
    bool AnyEndingRouteRunning() const;
    void StopRoutes();
    // Switches a route turns; the game's state keeps them.
    std::function<void(int id, bool on)> OnRouteSwitch;
    // Tints a character (index -1: the hero) for a while.
    void FlashCharacter(int index, const TCharacterFlash& flash);
    const TCharacterFlash& HeroFlash() const { return FHeroFlash; }
    // Sound effects a route plays.
    std::function<void(const TVudMoveRouteItem& sound)> OnRouteSound;
    // Events started by touching the hero (their own step into him), in order, taken once.
    std::vector<int> TakeEventTouches();
    TCharacterLook& HeroLook() { return FHeroLook; }
    const TCharacterLook& HeroLook() const { return FHeroLook; }
    // Walking through walls for the test-play tools (Ctrl held).
    void SetHeroThrough(bool through) { FHeroThroughKey = through; }
    // Whether one step from `from` in direction d is allowed: the target exists, both cells let
    // the shared edge through and no event stands on the target.
    bool CanStep(TCellPos from, TDir d) const;

    // While the party rides a vehicle its rules replace the tile set's for the hero's steps:
    // whether it may move into `to` (already wrapped).
    std::function<bool(TCellPos to)> HeroStepRule;

    TCellPos Hero() const { return FHero; }
    TDir Facing() const { return FFacing; }
    void PlaceHero(TCellPos cell, TDir facing = TDir::Down);
    bool Moving() const { return FStepLeft > 0; }
    // Turns the hero; starts a step when it is free to go. False when it only turned (or is
    // still moving).
    bool TryStep(TDir d);
    // One frame of the step in progress.
    void Tick();
    // Sheet column 0..2 for the hero now: the middle one when standing, the feet in turn while
    // walking.
    int WalkPattern() const;
    // Hero's top-left pixel on the map, between cells while walking (may lie outside the map on
    // wrapping axes just after crossing the edge).
    int HeroPixelX() const;
    int HeroPixelY() const;
    // Pixels a jump lifts the hero above his place now (0 when not jumping).
    int HeroJumpLift() const { return FMotion.Lift(FStepLeft); }
    const TStepMotion& HeroMotion() const { return FMotion; }
    int Steps() const { return FSteps; }
    // The cell in front of the hero (wrapped); false when it lies off the map.
    bool FacingCell(TCellPos& cell) const;
    // The event the decision key speaks to: one standing with the hero in the cell in front,
    // else one under or over the hero's own cell; only pages started by the decision key.
    const TVudEventItem* TalkTarget() const;
    // An event started by touch: one under or over the hero's own cell after a step
    // (`bumped` false), or one standing with the hero in the cell the hero walked into (true).
    const TVudEventItem* TouchTarget(bool bumped) const;

private:
    const TVudMap& FMap;
    const TVudChipSetItem* FChipSet;
    bool actorMayStep(const TActor& actor, TDir d) const;
    bool stepActor(TActor& actor, TDir d);
    // Diagonal moves: dx, dy of -1 or 1; open when one of the two ways round the corner is.
    bool mayMoveDiagonal(TCellPos from, int dx, int dy, bool through) const;
    bool moveDiagonal(TActor* actor, int dx, int dy);
    // The jump starting at the route's index: lands by the moves up to its end, or not at all.
    bool jump(TActor* actor, TRouteRun& route);
    bool mayLand(const TActor* actor, TCellPos to) const;
    void startMotion(TActor* actor, TCellPos to, int dx, int dy, bool jump);
    void block(TCellPos cell, int delta);
    void walkOwn(TActor& actor);
    // One route command for the actor (null: the hero); false when it must be tried again.
    bool routeCommand(TActor* actor, TRouteRun& route);
    void tickRoute(TActor* actor, TRouteRun& route);
    TDir towardHero(const TActor& actor, bool away);
    bool heroStep(TDir d);
    bool heroMayStep(TDir d, TCellPos to) const;

    std::vector<TActor> FActors;
    std::vector<uint8_t> FBlocked; // per cell: how many events stand in the way
    std::minstd_rand FRandom{1};
    TCellPos FHero;
    TCharacterLook FHeroLook;
    TRouteRun FHeroRoute;
    bool FHeroThroughKey = false;
    std::vector<int> FEventTouches;
    TDir FFacing = TDir::Down;
    int FStepLeft = 0;
    TStepMotion FMotion;
    TCharacterFlash FHeroFlash;
    int FSteps = 0;
};
