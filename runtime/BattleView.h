// How a battle being fought looks: the backdrop and the shown enemies on the field, the message
// line, the command windows with the vocabulary's texts and their cursors, the target cursor and
// the party window (name, HP, MP, condition per hero). One view per battle: it loads the pictures
// once and draws a TBattleRun onto the 320 x 240 frame.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleField.h"
#include "Canvas.h"
#include "GR_Animation.h"
#include "MissingMaterials.h"

class TBattleRun;
struct TBattleAnimation;
class TVudDataBase;
class TVudAnimationItem;

// Sets a graphic up for an animation record; false (nothing to draw) when its picture cannot
// be read. Shared by the battle and the map.
bool LoadAnimationGraphic(TVudAnimationGraphic& graphic, const TVudAnimationItem& record);
// Draws a frame of an animation over a target's rectangle, placed as the record says.
void DrawAnimationOver(TVudAnimationGraphic& graphic, TVireoBoard& board,
                       const TVudAnimationItem& record, const TPRect& target, int frame);

class TBattleView {
public:
    // Pictures come through the game's material look-up; those it cannot find are named once on
    // standard error and drawn as a checkerboard.
    TBattleView(const TVudDataBase& db, const TBattleRun& run);
    void Draw(TCanvas& frame, const TBattleRun& run, int tick);
    const std::vector<TGameMaterialRef>& Missing() const { return FMissing; }

private:
    void missing(const char* folder, const std::string& name);
    // Each troop member has its own picture: the target flash tints one and not its twin.
    std::shared_ptr<TVireoSheet> enemySheet(int member, int monsterID);
    // Sets the graphic up for the animation playing now; null when none is shown.
    const TVudAnimationItem* playingAnimation(const TBattleRun& run);
    void flashTarget(TVireoSheet& sheet, const TBattleRun& run, int member, bool& flashed);
    void drawField(TCanvas& frame, const TBattleRun& run, int tick);
    void drawAnimation(TVireoBoard& board, const TBattleRun& run,
                       const std::vector<TFieldEnemy>& field);
    void drawMessage(TCanvas& frame, const TBattleRun& run);
    void drawCommands(TCanvas& frame, const TBattleRun& run, int tick);
    void drawList(TCanvas& frame, const TBattleRun& run, int tick);
    void drawParty(TCanvas& frame, const TBattleRun& run, int tick);

    const TVudDataBase& FDb;
    TVireoSheet FBackdrop;
    std::string FBackdropName;
    bool FBackdropLoaded = false;
    std::map<std::pair<int, int>, std::shared_ptr<TVireoSheet>> FSheets;
    std::vector<TGameMaterialRef> FMissing;
    // A hit enemy flashes as its blow's animation says; one hit by a blow whose animation had
    // no flash for it blinks once the blow lands. A fallen one fades.
    struct TEnemyLook {
        int LastHp = -1;
        int Blink = 0, Fade = 0; // frames left
        bool Flashed = false;    // by the animation of the blow about to land
    };
    void follow(const TBattleRun& run, int tick);
    std::vector<TEnemyLook> FLooks;
    int FLastTick = -1;
    TVudAnimationGraphic FGraphic;
    const void* FPlaying = nullptr; // the animation the graphic was set up for
};
