// The map scene: the map being played drawn at 320 x 240 with both layers, animated water, the
// panorama behind and the events' graphics, with what the scripts show over it (message windows,
// pictures, tone, flash, shake, weather). The game itself runs in a TGameSession, one frame per
// tick; the keys of the frame come from here.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <map>

#include "GR_Animation.h"
#include "GR_CharSet.h"
#include "GR_ChipSet.h"
#include "GameSession.h"
#include "GameWorld.h"
#include "MissingMaterials.h"
#include "Scene.h"
#include "VireoSheet.h"

struct TGameProject;
class TVudEventPageItem;
class TVudEventItem;
class TBattleView;

// The game key a keyboard key stands for (arrows; Enter, Space, Z decide; X, Backspace cancel).
bool GameKeyOf(TKey key, TGameKey& k);

class TMapScene : public TScene {
public:
    static constexpr int ScreenWidth = FrameWidth;
    static constexpr int ScreenHeight = FrameHeight;

    // The project must outlive the scene, which plays it in a session of its own from the
    // project's map and start. `fadeIn` lights the map up from black.
    explicit TMapScene(const TGameProject& project, bool fadeIn = false);
    // Shows a session the caller keeps (it goes on across maps, one scene per map).
    TMapScene(const TGameProject& project, TGameSession& session, bool fadeIn = false);
    ~TMapScene() override;

    TGameSession& Session() { return *FSession; }
    // The test-play tools: the switch and variable overlay (F9), walking through walls (Ctrl).
    void SetTestPlay(bool on) { FTestPlay = on; }
    bool OverlayShown() const { return FOverlay; }

    const char* Name() const override { return "MapScene"; }
    TGameWorld& World() { return FSession->World(); }
    const TGameWorld& World() const { return FSession->World(); }
    // The frame as it stands now, drawn on demand.
    const TCanvas& Frame() override;
    int CameraX() const;
    int CameraY() const;
    // How many events the map has (what the summary line reports).
    int EventCount() const;
    bool ChipSetLoaded();
    // The pictures of this map the game cannot find; each is drawn as a checkerboard.
    const std::vector<TGameMaterialRef>& MissingMaterials() const { return FMissing; }

    // A message window is open.
    bool Talking() const;
    // Lights the map up from black.
    void LightUp();
    // The message on screen, one UTF-8 entry per line; empty when none.
    std::vector<std::string> MessageLines() const;

    void KeyDown(TKey key, bool repeat) override;
    void KeyUp(TKey key) override;
    void FocusLost() override;
    void Tick() override;

private:
    struct TSprite {
        int X = 0, Y = 0;              // top-left of its cell on the map, in pixels
        int Layer = 1;                 // 0 below the hero, 1 with the hero, 2 above
        const TActor* Actor = nullptr; // null: the hero or a vehicle
        int Vehicle = -1;              // a vehicle waiting, or the one ridden in the hero's place
    };

    const TVudMap& map() const { return FSession->Map(); }
    void loadMapGraphics();
    void render();
    void drawBackground();
    void drawTiles(bool starTiles);
    void drawSprites(std::vector<TSprite>& sprites, int layer);
    void drawSprite(const TSprite& sprite, int screenX, int screenY);
    void drawVehicle(int kind, int x, int y);
    void drawShadow(int x, int y);
    void drawCharacter(int screenX, int screenY, const std::string& name, int index, int dir,
                       int pattern, bool seeThrough, int cover, const TCharacterFlash& flash = {});
    // How much of a character standing on the cell its ground hides (0 none .. 3 all).
    int groundCover(TCellPos cell) const;
    void drawTileGraphic(int screenX, int screenY, int tile);
    // Over the map: MapOverlays.cpp.
    void drawPictures();
    void drawScreenEffects();
    void drawMessage();
    void drawFace(const TPRect& window);
    void drawOverlay();
    void overlayKey(TKey key);
    void drawFade();
    // A battle animation a script plays over a character or the whole screen.
    void drawMapAnimation();
    // The colour of message text: the first text colour of the system graphic the game uses
    // now (scripts change it), white without one.
    TArgb messageColour();
    bool isStarTile(int upperID) const;
    void standInForMissing();
    // A map pixel position relative to the camera; on wrapping axes the first copy from the
    // screen's top-left edge.
    int screenX(int mapX) const;
    int screenY(int mapY) const;

    const TGameProject& FProject;
    std::unique_ptr<TGameSession> FOwnSession;
    TGameSession* FSession;
    int FMapGeneration = -1;
    const TVudChipSetItem* FChipRecord = nullptr;
    TVudChipSetGraphic FChips;
    TVudCharSetGraphic FChars;
    std::unique_ptr<TVireoSheet> FPanorama;
    std::vector<TGameMaterialRef> FMissing;
    TVireoBoard FBoard;
    TFrameInput FKeys; // pressed since the last frame, and held
    bool FCtrl = false;
    bool FTestPlay = false;
    bool FOverlay = false;
    int FOverlayRow = 0, FOverlayTop = 0;
    std::map<std::string, TCanvas> FPictureCache;
    std::map<std::string, TCanvas> FFaceCache;
    int FCounter = 0;
    std::unique_ptr<TBattleView> FBattleView;
    size_t FBattleViewOf = 0; // battles ended when the view was made
    int FCamX = 0, FCamY = 0;
    int FFadeIn = 0; // frames until the map is fully lit
    TVudAnimationGraphic FAnimation;
    int FAnimationID = 0;              // the record FAnimation holds; -1 one that cannot be drawn
    std::string FSystemGraphic = "\n"; // the one FTextColour was taken from (none yet)
    TArgb FTextColour = 0;
};
