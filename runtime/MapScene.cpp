#include "MapScene.h"

#include "BattleFlow.h"
#include "BattleView.h"
#include "MenuView.h"
#include "ScreenTransition.h"

#include "Cp1252.h"
#include "EventMap.h"
#include "GameMaterials.h"
#include "GameProject.h"
#include "LD_ChipSet.h"
#include "LD_Ground.h"
#include "LD_Player.h"
#include "MapDraw.h"
#include "ScenePainter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCell = TGameWorld::CellPixels;
// The upper-tile flag bit that moves a tile into the pass drawn after layer 0 and 1 sprites, so it
// covers them.
constexpr int kStarMark = 0x10;
constexpr int kCharWidth = 24, kCharHeight = 32;
// Event page animation types that the map shows without running scripts.
constexpr int kAnimStepping = 1, kAnimSpinning = 5;
// Walking frames in order with the middle frame between each foot; indexed by FCounter / 12 % 4, a
// full cycle lasts 48 frames.
constexpr int kStepCycle[4] = {0, 1, 2, 1};
// drawFade darkens by 255 * FFadeIn / kFadeFrames, so the map lights up over this many ticks.
constexpr int kFadeFrames = 16;

// Modulo that stays non-negative: wrapped(-3, 10) = ((-3 % 10) + 10) % 10 = 7. A size of zero or
// less returns v unchanged.
int wrapped(int v, int size)
{
    return size > 0 ? ((v % size) + size) % size : v;
}

} // namespace

namespace {
// Builds the session an owning scene plays and starts it on the project's start map and cell.
std::unique_ptr<TGameSession> sessionFor(const TGameProject& project)
{
    const auto loader = GameMapLoader(project);
    auto session = std::make_unique<TGameSession>(*project.DataBase, loader, 1);
    session->Start(project.MapID, project.StartX, project.StartY);
    return session;
}
} // namespace

// Returns false for any other key and leaves k untouched, so callers simply ignore that key.
bool GameKeyOf(TKey key, TGameKey& k)
{
    switch (key) {
    case TKey::Up:
        k = TGameKey::Up;
        return true;
    case TKey::Down:
        k = TGameKey::Down;
        return true;
    case TKey::Left:
        k = TGameKey::Left;
        return true;
    case TKey::Right:
        k = TGameKey::Right;
        return true;
    case TKey::Enter:
    case TKey::Space:
    case TKey::Z:
        k = TGameKey::Decision;
        return true;
    case TKey::X:
    case TKey::Backspace:
        k = TGameKey::Cancel;
        return true;
    case TKey::Shift:
        k = TGameKey::Shift;
        return true;
    default:
        return false;
    }
}

// FOwnSession is declared before FSession, so it already exists when FSession takes its pointer.
TMapScene::TMapScene(const TGameProject& project, bool fadeIn)
    : FProject(project), FOwnSession(sessionFor(project)), FSession(FOwnSession.get())
{
    FFadeIn = fadeIn ? kFadeFrames : 0;
    FBoard.SetSize(ScreenWidth, ScreenHeight);
    loadMapGraphics();
}

// FOwnSession stays null here, so the caller's session must outlive the scene.
TMapScene::TMapScene(const TGameProject& project, TGameSession& session, bool fadeIn)
    : FProject(project), FSession(&session)
{
    FFadeIn = fadeIn ? kFadeFrames : 0;
    FBoard.SetSize(ScreenWidth, ScreenHeight);
    loadMapGraphics();
}

TMapScene::~TMapScene() = default;

void TMapScene::loadMapGraphics()
{
    // Recording the generation lets Tick and render notice when the session has moved to another
    // map.
    FMapGeneration = FSession->MapGeneration();
    FChipRecord = FSession->ChipSet();
    FChips.SetChipSet(FChipRecord);
    // With no chip set record nothing is loaded, and the sheet keeps whatever size it had.
    if (FChipRecord)
        FChips.LoadChipSetImage(FChipRecord->ChipSetName);
    FPanorama = LoadPanorama(map());
    // Must come after the loads, because it paints over the sheets they filled.
    standInForMissing();
}

void TMapScene::standInForMissing()
{
    const TGameState& state = FSession->State();
    // The lead party member's id, or 0 with an empty party, is passed along with a predicate that
    // counts a material as present when its CP1252 name resolves to a file.
    FMissing = MissingMapMaterials(
        *FProject.DataBase, map(), state.Party().empty() ? 0 : state.Party().front(),
        [](const std::string& folder, const std::string& name) {
            return !ResolveGameMaterial(folder, Cp1252ToUtf8(name)).empty();
        });
    for (const TGameMaterialRef& m : FMissing) {
        if (m.Folder == "ChipSet") {
            for (TVireoSheet* sheet : {&FChips.Sheet(), &FChips.DimmedSheet()}) {
                // A sheet that failed to load has no size and is given the full chip set size
                // before painting.
                if (sheet->Width() <= 0)
                    sheet->SetSize(TVudChipSetGraphic::ImageWidth, TVudChipSetGraphic::ImageHeight);
                PaintMissingStandIn(*sheet);
                // The first upper tile is the empty one: left clear, the lower layer shows.
                const TVireoPoint o = UpperTileOrigin(0);
                // Clipped to the sheet in both directions, so a sheet smaller than expected is not
                // written past.
                for (int y = o.Y; y < o.Y + kCell && y < sheet->Height(); ++y)
                    std::fill_n(sheet->ScanLine(y) + o.X, std::min(kCell, sheet->Width() - o.X), 0);
            }
            // Recomputed because the sheets' pixels were just replaced.
            FChips.ComputeProperties();
        } else if (m.Folder == "CharSet") {
            PaintMissingStandIn(FChars.CharSetSheet(FChars.AcquireCharSet(m.Name)), 4,
                                kCharacterStandIn);
        }
    }
}

int TMapScene::EventCount() const
{
    return map().Events.Count();
}
bool TMapScene::ChipSetLoaded()
{
    return FChips.Sheet().Width() > 0;
}
int TMapScene::CameraX() const
{
    return FCamX;
}
int TMapScene::CameraY() const
{
    return FCamY;
}

const TCanvas& TMapScene::Frame()
{
    // Renders on every call, so two calls in the same tick draw twice.
    render();
    return FFrame;
}

std::vector<std::string> TMapScene::MessageLines() const
{
    std::vector<std::string> lines;
    // With no open window the result is empty. Each line is converted from CP1252 to UTF-8.
    if (FSession->Window().Open)
        for (const std::string& line : FSession->Window().Lines)
            lines.push_back(Cp1252ToUtf8(line));
    return lines;
}

void TMapScene::LightUp()
{
    FFadeIn = kFadeFrames;
}

bool TMapScene::Talking() const
{
    return FSession->Window().Open;
}

void TMapScene::Tick()
{
    ++FCounter;
    // The counter and the fade advance even while the overlay is open, but the game itself is
    // frozen.
    if (FFadeIn > 0)
        --FFadeIn;
    if (FOverlay) {
        // Presses are dropped while the overlay is open so they do not fire once it closes.
        FKeys.Pressed = {};
        return;
    }
    // Walking through walls needs test play and Ctrl held at the moment of the frame.
    FKeys.Through = FTestPlay && FCtrl;
    FSession->Frame(FKeys);
    // Pressed holds one frame's presses only. Held lasts until KeyUp or FocusLost.
    FKeys.Pressed = {};
    // The session may change maps during Frame, so graphics are reloaded before the next render.
    if (FSession->MapGeneration() != FMapGeneration)
        loadMapGraphics();
}

void TMapScene::KeyDown(TKey key, bool repeat)
{
    // Ctrl is tracked before anything else so its state stays right while the overlay is open.
    if (key == TKey::Control) {
        FCtrl = true;
        return;
    }
    // Auto-repeat is ignored so that holding F9 does not flicker the overlay.
    if (FTestPlay && key == TKey::F9 && !repeat) {
        FOverlay = !FOverlay;
        return;
    }
    if (FOverlay) {
        overlayKey(key);
        return;
    }
    TGameKey k;
    // Repeats are dropped because Held is already set and a repeated press would count as a new
    // decision.
    if (repeat || !GameKeyOf(key, k))
        return;
    FKeys.Pressed[size_t(k)] = true;
    FKeys.Held[size_t(k)] = true;
}

void TMapScene::KeyUp(TKey key)
{
    // Releases pass the overlay check, so a key let go while the overlay is open is not left held.
    if (key == TKey::Control)
        FCtrl = false;
    TGameKey k;
    if (GameKeyOf(key, k))
        FKeys.Held[size_t(k)] = false;
}

void TMapScene::FocusLost()
{
    // A key released in another window never reaches us: stop walking.
    FKeys = {};
    // Dropping Ctrl as well ends through-walking in test play.
    FCtrl = false;
}

int TMapScene::screenX(int mapX) const
{
    // On a wrapping axis the result lies in [-2 * kCell, span - 2 * kCell). A sprite one cell left
    // of the camera stays at -kCell. A sprite three cells left becomes span - 3 * kCell, its copy
    // from the right.
    int x = mapX - FCamX;
    if (World().WrapsX()) {
        const int span = map().Width * kCell;
        x = wrapped(x + kCell * 2, span) - kCell * 2;
    }
    return x;
}

int TMapScene::screenY(int mapY) const
{
    int y = mapY - FCamY;
    if (World().WrapsY()) {
        const int span = map().Height * kCell;
        y = wrapped(y + kCell * 2, span) - kCell * 2;
    }
    return y;
}

void TMapScene::render()
{
    // A battle takes the whole screen until it ends.
    const TBattleRun* run = FSession->Battle();
    if (run && FSession->BattleShown()) {
        // A new view is made when there is none or when the count of finished battles has changed
        // since it was made, which means a different battle.
        if (!FBattleView || FBattleViewOf != FSession->Battles().size()) {
            FBattleView = std::make_unique<TBattleView>(FSession->DataBase(), *run);
            FBattleViewOf = FSession->Battles().size();
        }
        FBattleView->Draw(FFrame, *run, FCounter);
        if (Talking())
            drawMessage();
        drawFade();
        DrawScreenTransition(FFrame, FSession->Transition());
        return;
    }
    // The view is kept while a battle exists but is not shown, and dropped only once no battle
    // runs.
    if (!run)
        FBattleView.reset();
    const TVudMap& map = this->map();
    // Frame can be called without a Tick after a map change, so the check is repeated here.
    if (FSession->MapGeneration() != FMapGeneration)
        loadMapGraphics();
    const TScreenState& screen = FSession->Screen();
    // A script may scroll the view away from the hero; a shake sways it sideways.
    FCamX = CameraAxis(World().HeroPixelX() + kCell / 2 + screen.PanX, map.Width * kCell,
                       ScreenWidth, World().WrapsX()) -
            screen.ShakeOffset;
    FCamY = CameraAxis(World().HeroPixelY() + kCell / 2 + screen.PanY, map.Height * kCell,
                       ScreenHeight, World().WrapsY());
    drawBackground();
    drawTiles(false);
    std::vector<TSprite> sprites;
    // Actors without an active page are not drawn. Priorities above 2 are drawn in the top layer.
    for (const TActor& actor : World().Actors())
        if (actor.Page)
            sprites.push_back(
                {actor.PixelX(), actor.PixelY(), std::min<int>(actor.Page->Priority, 2), &actor});
    // The hero, or the vehicle he rides; the airship flies above everything.
    const int boarded = FSession->Boarded();
    sprites.push_back({World().HeroPixelX(), World().HeroPixelY(),
                       boarded == kVehicleAirship ? 2 : 1, nullptr, boarded});
    const TVehicleState& vehicles = FSession->Vehicles();
    for (int k = 0; k < kVehicleCount; ++k) {
        const TGameVehicle& v = vehicles.List[size_t(k)];
        // Vehicles parked on this map are drawn at their cell, except the one being ridden, which
        // the hero sprite stands for.
        if (k != boarded && v.MapID == FSession->MapID())
            sprites.push_back({v.X * kCell, v.Y * kCell, 1, nullptr, k});
    }
    // Characters further down stand in front.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const TSprite& a, const TSprite& b) { return a.Y < b.Y; });
    // Layers 0 and 1 go under star tiles, and layer 2 goes over them.
    drawSprites(sprites, 0);
    drawSprites(sprites, 1);
    drawTiles(true);
    drawSprites(sprites, 2);
    drawMapAnimation();
    // Everything after this point draws on the canvas, not the board.
    FFrame = CanvasFromBoard(FBoard);
    drawPictures();
    drawScreenEffects();
    if (Talking())
        drawMessage();
    if (const TGameMenu* menu = FSession->TopMenu())
        DrawGameMenu(FFrame, *menu, {*FSession, FCounter});
    drawFade();
    DrawScreenTransition(FFrame, FSession->Transition());
    if (FOverlay)
        drawOverlay();
}

void TMapScene::drawFade()
{
    // Light again as a map comes up.
    if (FFadeIn > 0)
        FFrame.Fill(Argb(0, 0, 0, std::min(255, 255 * FFadeIn / kFadeFrames)));
}

void TMapScene::drawBackground()
{
    // Cleared to 0 first, so with no panorama the map shows over a blank board.
    FillBoardRect(FBoard, {0, 0, ScreenWidth, ScreenHeight}, 0);
    const TVudMap& map = this->map();
    TVireoSheet* pano = FPanorama.get();
    if (!map.UsePanorama || !pano || pano->Width() <= 0 || pano->Height() <= 0)
        return;
    // A scrolling panorama moves at half the map's pace, plus its own drift when automatic.
    int ox = map.PanoramaHScroll ? FCamX / 2 : FCamX;
    int oy = map.PanoramaVScroll ? FCamY / 2 : FCamY;
    if (map.PanoramaHScroll && map.PanoramaHAuto)
        ox += FCounter * map.PanoramaHSpeed / 8;
    if (map.PanoramaVScroll && map.PanoramaVAuto)
        oy += FCounter * map.PanoramaVSpeed / 8;
    const int w = pano->Width(), h = pano->Height();
    // Drawn opaque, because it is the bottom layer.
    pano->Transparent = false;
    // Tiles start at -wrapped(offset, size) so the first copy covers the left and top edges. With
    // ox 50 and width 40, copies are drawn at -10, 30, 70 and so on.
    for (int y = -wrapped(oy, h); y < ScreenHeight; y += h)
        for (int x = -wrapped(ox, w); x < ScreenWidth; x += w)
            FBoard.DrawSheet(x, y, pano->BoundsRect(), *pano);
}

bool TMapScene::isStarTile(int upperID) const
{
    if (!FChipRecord || TileKindOf(upperID) != TTileKind::Upper)
        return false;
    // IDs past the plain tiles use the last plain tile's flags. Tile 0, the empty tile, is never a
    // star tile.
    const int tile = std::min(upperID - kUpperFirst, kPlainTileCount - 1);
    return tile != 0 && (FChipRecord->UpperFlag(tile) & kStarMark);
}

void TMapScene::drawTiles(bool starTiles)
{
    const TVudMap& map = this->map();
    // Lower tiles are drawn transparent only when a panorama exists to show through them.
    const bool panorama = map.UsePanorama && FPanorama && FPanorama->Width() > 0;
    // Rounds down for a negative camera too: FCamX = -1 gives column -1, not 0.
    const int firstCol = FCamX >= 0 ? FCamX / kCell : -((-FCamX + kCell - 1) / kCell);
    const int firstRow = FCamY >= 0 ? FCamY / kCell : -((-FCamY + kCell - 1) / kCell);
    for (int row = firstRow; row * kCell < FCamY + ScreenHeight; ++row) {
        for (int col = firstCol; col * kCell < FCamX + ScreenWidth; ++col) {
            TCellPos cell{col, row};
            // Cells the world does not normalise to a map cell are skipped and left as background.
            if (!World().Normalise(cell))
                continue;
            const int x = col * kCell - FCamX, y = row * kCell - FCamY;
            const int upper = map.UpperLayer().Get(cell.X, cell.Y);
            // Lower tiles are drawn only in the first pass. Each pass draws only the upper tiles
            // whose star flag matches it.
            if (!starTiles) {
                const int lower = map.LowerLayer().Get(cell.X, cell.Y);
                FChips.SetTransparentMode(panorama);
                FChips.DrawTile(FBoard, x, y, lower, FCounter, false, kCell);
            }
            if (isStarTile(upper) != starTiles)
                continue;
            FChips.SetTransparentMode(true);
            if (!FChips.SkipsTile(upper))
                FChips.DrawTile(FBoard, x, y, upper, FCounter, false, kCell);
        }
    }
}

void TMapScene::drawSprites(std::vector<TSprite>& sprites, int layer)
{
    // A wrapping axis shorter than the screen shows the map more than once: everyone on it too.
    const int spanX = World().WrapsX() ? map().Width * kCell : 0;
    const int spanY = World().WrapsY() ? map().Height * kCell : 0;
    for (const TSprite& s : sprites) {
        if (s.Layer != layer)
            continue;
        // Copies are spaced one map span apart. A span of 0 on a non-wrapping axis breaks after
        // one copy. The bounds reach one character height or cell past the screen so that partly
        // visible sprites are still drawn.
        for (int y = screenY(s.Y); y < ScreenHeight + kCharHeight; y += spanY) {
            for (int x = screenX(s.X); x < ScreenWidth + kCell; x += spanX) {
                drawSprite(s, x, y);
                if (spanX <= 0)
                    break;
            }
            if (spanY <= 0)
                break;
        }
    }
}

void TMapScene::drawSprite(const TSprite& s, int x, int y)
{
    // A jump lifts the character off its place along an arc.
    if (s.Vehicle < 0)
        y -= s.Actor ? s.Actor->JumpLift() : World().HeroJumpLift();
    // Culled once wholly off screen, allowing for the character being wider and taller than a
    // cell.
    if (x <= -kCharWidth || y <= -kCell || x >= ScreenWidth + kCell ||
        y >= ScreenHeight + kCharHeight)
        return;
    if (s.Vehicle >= 0) {
        drawVehicle(s.Vehicle, x, y);
    } else if (!s.Actor) {
        const TGameState& state = FSession->State();
        // The hero is drawn from the lead party member. Nothing is drawn with an empty party, no
        // charset, or a hidden hero.
        const TGameHero* hero = state.Party().empty() ? nullptr : state.Hero(state.Party().front());
        if (hero && !hero->CharSet.empty() && !FSession->Screen().HeroTransparent)
            drawCharacter(x, y, hero->CharSet, hero->CharIndex, int(World().Facing()),
                          World().WalkPattern(), hero->Transparent, groundCover(World().Hero()),
                          World().HeroFlash());
    } else if (s.Actor->Look.CharSet.empty()) {
        // An event without a charset shows an upper chip set tile instead.
        drawTileGraphic(x, y, s.Actor->Look.CharIndex);
    } else {
        const TActor& actor = *s.Actor;
        const TVudEventPageItem& page = *actor.Page;
        int dir = int(actor.Facing), pattern = page.Pattern;
        // Walkers walk, steppers step in place and spinners turn.
        if (actor.Look.AnimationStopped)
            ;
        else if (actor.StepLeft > actor.Motion.Total / 4)
            pattern = actor.Steps % 2 ? 0 : 2;
        else if (actor.Walks())
            pattern = 1;
        else if (page.AnimationType == kAnimStepping)
            pattern = kStepCycle[FCounter / 12 % 4];
        else if (page.AnimationType == kAnimSpinning)
            dir = (dir + FCounter / 16) % 4;
        drawCharacter(x, y, actor.Look.CharSet, actor.Look.CharIndex, dir, pattern,
                      actor.Look.Transparency > 0, groundCover(actor.Cell), actor.Flash);
    }
}

void TMapScene::drawVehicle(int kind, int x, int y)
{
    const TGameVehicle& v = FSession->Vehicles().List[size_t(kind)];
    if (v.CharSet.empty())
        return;
    const bool ridden = kind == FSession->Boarded();
    // A ridden vehicle faces the way the hero does. A parked one uses the low two bits of its
    // stored facing.
    const int dir = ridden ? int(World().Facing()) : v.Facing & 3;
    // Vehicles rock or turn their propellers all the time, faster while they move.
    const int pattern = kStepCycle[FCounter / (ridden && World().Moving() ? 6 : 12) % 4];
    int lift = 0;
    // The shadow stays on the ground while the airship is drawn one cell higher.
    if (kind == kVehicleAirship && ridden) {
        drawShadow(x, y);
        lift = kCell;
    }
    drawCharacter(x, y - lift, v.CharSet, v.CharIndex, dir, pattern, false, 0);
}

// A dark oval on the ground under the airship in flight.
void TMapScene::drawShadow(int x, int y)
{
    constexpr int w = 14, h = 6;
    const int cx = x + kCell / 2, cy = y + kCell - 3;
    // Each row's half width is 7 * sqrt(1 - fy^2), taken at the row centre. For dy = -3, fy is
    // about -0.83 and half is 3; for dy = 0, fy is about 0.17 and half is 6.
    for (int dy = -h / 2; dy < h / 2; ++dy) {
        const int row = cy + dy;
        // Rows and columns are clipped to the board, so a shadow at the edge is cut off rather
        // than written outside it.
        if (row < 0 || row >= FBoard.Height())
            continue;
        const double fy = (dy + 0.5) / (h / 2.0);
        const int half = int(w / 2.0 * std::sqrt(std::max(0.0, 1 - fy * fy)));
        uint16_t* line = FBoard.ScanLine(row);
        for (int px = std::max(0, cx - half); px < std::min(FBoard.Width(), cx + half); ++px) {
            const uint16_t c = line[px]; // RGB 5-6-5 at half brightness
            // Shifting right halves every channel. The mask clears the bit each channel received
            // from its neighbour above.
            line[px] = uint16_t(((c >> 1) & 0x7BEF));
        }
    }
}

int TMapScene::groundCover(TCellPos cell) const
{
    const TVudGroundItem* ground = FProject.DataBase->Grounds().Find(World().TerrainAt(cell));
    // Terrain not found in the database hides nothing. The value is kept within 0 to 3.
    return ground ? std::clamp<int>(ground->CharTransparency, 0, 3) : 0;
}

void TMapScene::drawCharacter(int x, int y, const std::string& name, int index, int dir,
                              int pattern, bool seeThrough, int cover, const TCharacterFlash& flash)
{
    TVireoSheet& sheet = FChars.CharSetSheet(FChars.AcquireCharSet(name));
    if (sheet.Width() <= 0)
        return;
    const TVireoPoint o = TVudCharSetGraphic::CharacterOrigin(index);
    // The pattern picks a column from 0 to 2 and the direction a row from 0 to 3, so bad values
    // show an edge frame instead of reading another character.
    const int sx = o.X + kCharWidth * std::clamp(pattern, 0, 2);
    const int sy = o.Y + kCharHeight * std::clamp(dir, 0, 3);
    sheet.Transparent = true;
    const int opacity = seeThrough ? 160 : 255;
    // Characters are taller than a cell: feet on the cell, head above it. Deep grass or a swamp
    // hides the lower third or half of the body, and some ground all of it.
    const int left = x - (kCharWidth - kCell) / 2, top = y - (kCharHeight - kCell);
    // With cover 1 the top 21 of 32 rows are drawn normally and the rest at opacity 128 or less.
    // Cover 3 draws the whole body that way.
    const int cut = cover == 1   ? kCharHeight * 2 / 3
                    : cover == 2 ? kCharHeight / 2
                    : cover == 3 ? 0
                                 : kCharHeight;
    sheet.Opacity = opacity;
    // The sheet is shared by every character drawn from it: tinted for this one only.
    const int tint = flash.Level();
    if (tint > 0)
        sheet.ColorControl1.SetTint(flash.Red, flash.Green, flash.Blue, tint, true);
    if (cut > 0)
        FBoard.DrawSheet(left, top, {sx, sy, sx + kCharWidth, sy + cut}, sheet);
    sheet.Opacity = std::min(opacity, 128);
    if (cut < kCharHeight)
        FBoard.DrawSheet(left, top + cut, {sx, sy + cut, sx + kCharWidth, sy + kCharHeight}, sheet);
    // Opacity is restored so the next character drawn from this shared sheet starts opaque.
    sheet.Opacity = 255;
    if (tint > 0)
        sheet.ColorControl1.Reset(true);
}

void TMapScene::drawTileGraphic(int x, int y, int tile)
{
    FChips.SetTransparentMode(true);
    // The index is kept within the plain tiles and taken from the upper tile range, so animated or
    // out-of-range values still draw one tile.
    FChips.DrawTile(FBoard, x, y, kUpperFirst + std::clamp(tile, 0, kPlainTileCount - 1), FCounter,
                    false, kCell);
}
