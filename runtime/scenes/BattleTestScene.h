// The battle test screen: the test backdrop, the troop's enemies where the troop editor placed
// them, the troop's name and the test party with names and levels. There are no battle rules
// yet, and the screen says so. Esc or Enter leaves.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "BattleField.h"
#include "DataBase.h"
#include "Scene.h"

class TBattleTestScene : public TScene {
public:
    // (material folder, bare name, both UTF-8) -> file path, empty when there is none.
    using TMaterialResolver =
        std::function<std::string(const std::string& folder, const std::string& name)>;

    struct TEnemyShown {
        int MemberIndex = 0;
        int MonsterID = 0;
        std::string Name; // UTF-8
        TPRect Rect;      // on the screen; empty when the picture could not be loaded
    };
    struct THeroShown {
        int HeroID = 0;
        std::string Name;
        int Level = 1;
        int MaxHp = 0, MaxMp = 0;
    };

    // Everything needed is read here; the database is not kept.
    TBattleTestScene(const TVudDataBase& db, int troopID, TMaterialResolver resolveMaterial);

    const char* Name() const override { return "BattleTestScene"; }

    bool TroopFound() const { return FTroopFound; }
    const std::string& TroopName() const { return FTroopName; }
    // Visible members whose enemy exists, in member order.
    const std::vector<TEnemyShown>& Enemies() const { return FShown; }
    const std::vector<THeroShown>& Party() const { return FParty; }
    bool BackdropLoaded() const { return FBackdropLoaded; }
    // The notice shown instead of a battle (unknown troop); empty otherwise.
    const std::string& Message() const { return FMessage; }

    std::function<void()> OnQuit;

    void KeyDown(TKey key, bool repeat) override;

private:
    void LoadParty(const TVudDataBase& db);
    void LoadEnemies(const TVudDataBase& db, const TVudMonGroupItem& troop,
                     const TMaterialResolver& resolve);
    void Render();
    void RenderTopWindow();
    void RenderEnemyWindow();
    std::string enemyWindowTitle() const;
    void RenderPartyWindow();
    void RenderMessage();

    TVireoSheet FBackdrop;
    bool FBackdropLoaded = false;
    int FTroopID = 0;
    bool FTroopFound = false;
    std::string FTroopName;
    std::string FMessage;
    std::string FLevelWord, FHpWord, FMpWord;
    std::vector<TFieldEnemy> FField;
    std::vector<TEnemyShown> FShown;
    std::vector<THeroShown> FParty;
};
