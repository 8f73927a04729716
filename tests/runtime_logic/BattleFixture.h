// Battle data for the rules' tests, added to the game fixture's database: the vocabulary's battle
// texts, a weak and a strong enemy, troops of them, an attribute and two conditions.
#pragma once
#include "GameFixture.h"

#include "Battle.h"

// Enemies: 1 "Limo" (weak: HP 8, attack 1, agility 1, 7 exp, 11 money), 2 "Dragón" (HP 9999,
// attack 999, defence 999, agility 999), 3 "Rata" (HP 100, attack 1, agility 1, 3 exp).
// Troops: 1 two Limos, 2 two Dragones, 3 one Rata, 4 empty.
// Attribute 1 "Fuego" (rates 300, 200, 100, 50, 0). Condition 3 "Veneno" (battle only, HP -10 %
// a turn), condition 4 "Sueño" (cannot act).
void AddBattleData(TVudDataBase& db);

struct TBattleGame : TTestGame {
    TBattleGame();
    // Runs until the main script ends, the game is over or `frames` pass, pressing decision
    // every fourth frame while a window or a battle's command window waits (in the command
    // windows the keys of `first` before, one per press).
    void Play(const TVudEventScriptList& script, int frames = 20000,
              std::vector<TGameKey> first = {});
};

// A battle command line: troop by ID, backdrop from the map, with the given escape and defeat
// options.
TVudEventScriptLine BattleLine(int troop, int escape = 1, bool defeatBranch = false,
                               bool firstStrike = false);
