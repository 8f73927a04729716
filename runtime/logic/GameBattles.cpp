// The game session's battles: starting one, running it in place of the map, what it leaves
// behind, and the random encounters of the map being walked.
#include "BattleFlow.h"
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Ground.h"
#include "LD_Item.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "LD_System.h"

#include <algorithm>
#include <utility>

// Placing vehicles runs first on the new tree. Without a world there is no current map node, so
// the rate becomes 0. A negative EncounterSteps also gives 0, which turns encounters off. The -1
// threshold makes the next step draw a fresh mark.
void TGameSession::SetMapTree(const TVudMapTree* tree)
{
    FTree = tree;
    placeVehicles();
    const TVudMapTreeItem* node = FTree && FWorld ? FTree->Find(FMapID) : nullptr;
    FEncounterRate = node ? std::max(0, node->EncounterSteps) : 0;
    FEncounterThreshold = -1;
}

void TGameSession::UseBattleTestParty()
{
    // The party list is copied before the loop because RemoveFromParty changes the list being
    // walked.
    for (const int id : std::vector<int>(FState.Party()))
        FState.RemoveFromParty(id);
    const TVudTestPlayer& party = FDb.System().BattleTestParty;
    for (int i = 0; i < party.Count(); ++i) {
        const TVudTestPlayerItem& member = *party.At(i);
        TGameHero* h = FState.Hero(member.HeroID);
        // A member whose hero does not exist, or who cannot join, is skipped entirely: no level,
        // equipment or recovery.
        if (!h || !FState.AddToParty(member.HeroID))
            continue;
        FState.SetLevel(*h, member.Level);
        for (int slot = 0; slot < TVudTestPlayerItem::SlotCount; ++slot)
            h->Equipment[size_t(slot)] =
                FDb.Items().Find(member.Equipment(slot)) ? member.Equipment(slot) : 0;
        FState.FullRecovery(*h);
    }
}

void TGameSession::StartBattle(const TBattleSetup& setup)
{
    // A second battle asked for while one runs is ignored.
    if (FBattle)
        return;
    // The map's music is kept here so that endBattle can play it again.
    FMusicBeforeBattle = FMusic;
    const TGameSound& start = FState.System().Sounds[TSystemSettings::soBattleStart];
    PlaySound(start.Name, start.Volume, start.Tempo, start.Balance);
    const TGameMusic& m = FState.System().Music[TSystemSettings::muBattle];
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
    FBattleResult = TBattleResult::None;
    FVictoryPlayed = false;
    FBattle = std::make_unique<TBattleRun>(*this, setup);
    FBattleShown = false;
    if (setup.FromBlack) {
        // Nothing to erase: straight on to showing the battle.
        FBattleShown = true;
        beginTransition(false, FState.System().Transitions[TSystemSettings::trBattleStartShow], TAfterTransition::Nothing);
        return;
    }
    beginTransition(true, FState.System().Transitions[TSystemSettings::trBattleStartErase], TAfterTransition::ShowBattle);
}

namespace {
constexpr int kTransitionFrames = 30;
// These values are transition styles. Any erase style from 19 up and any show style from 19 up
// take no frames. Style 20 is the erase that leaves the screen as it is.
constexpr int kEraseImmediate = 19, kEraseNone = 20, kShowImmediate = 19;
} // namespace

// When the transition is immediate, transitionDone runs inside this call, so its follow-up happens
// before the caller goes on. For example, erase style 5 runs for 30 frames, while erase style 19
// or 20 finishes at once.
void TGameSession::beginTransition(bool erasing, int style, TAfterTransition then)
{
    FTransition.Erasing = erasing;
    FTransition.Style = style;
    FAfterTransition = then;
    const bool immediate = erasing ? style >= kEraseImmediate : style >= kShowImmediate;
    FTransition.Total = immediate ? 0 : kTransitionFrames;
    FTransition.Left = FTransition.Total;
    FTransition.Black = false;
    if (FTransition.Left == 0)
        transitionDone();
}

void TGameSession::transitionDone()
{
    // An erase leaves the screen black, except the one that erases nothing.
    if (FTransition.Erasing && FTransition.Style != kEraseNone)
        FTransition.Black = true;
    // The follow-up is cleared before it runs because every branch below may start a new
    // transition, and that transition sets its own follow-up. An immediate one can even re-enter
    // this function.
    const TAfterTransition then = std::exchange(FAfterTransition, TAfterTransition::Nothing);
    switch (then) {
    case TAfterTransition::ShowBattle:
        FBattleShown = true;
        beginTransition(false, FState.System().Transitions[TSystemSettings::trBattleStartShow], TAfterTransition::Nothing);
        break;
    case TAfterTransition::LeaveBattle:
        endBattle();
        // A lost game goes to its own screen: nothing to show here.
        if (!FGameOver)
            beginTransition(false, FState.System().Transitions[TSystemSettings::trBattleEndShow], TAfterTransition::Nothing);
        break;
    case TAfterTransition::Teleport: {
        // This is read before doTeleport. After an erase-none teleport nothing is shown, because
        // nothing was hidden.
        const bool erasedSomething = FTransition.Style != kEraseNone;
        doTeleport();
        if (erasedSomething && !FGameOver)
            beginTransition(false, FState.System().Transitions[TSystemSettings::trTeleportShow],
                            TAfterTransition::Nothing);
        break;
    }
    case TAfterTransition::HideScreen:
        // From now on the erased screen is the screen state's to keep (and a save's).
        FScreen.Hidden = true;
        FTransition.Black = false;
        break;
    case TAfterTransition::Nothing:
        break;
    }
}

void TGameSession::beginTeleport()
{
    if (FTransition.Active())
        return; // the next frame after it
    // With the screen erased by a script the party moves unseen.
    if (FScreen.Hidden) {
        // No transition is started at all, so the Teleport follow-up does not run here.
        doTeleport();
        return;
    }
    beginTransition(true, FState.System().Transitions[TSystemSettings::trTeleportErase],
                    TAfterTransition::Teleport);
}

void TGameSession::EraseScreen(int style)
{
    if (FScreen.Hidden)
        return;
    // A style outside 0..19 falls back to the teleport erase style. This includes 20, so a script
    // cannot choose the erase that leaves the screen as it is.
    if (style < 0 || style > kEraseImmediate)
        style = FState.System().Transitions[TSystemSettings::trTeleportErase];
    beginTransition(true, style, TAfterTransition::HideScreen);
}

void TGameSession::ShowScreen(int style)
{
    if (!FScreen.Hidden)
        return;
    // Hidden is cleared before the show transition starts, so a show that finishes at once does
    // not see the screen as hidden.
    FScreen.Hidden = false;
    if (style < 0 || style > kShowImmediate)
        style = FState.System().Transitions[TSystemSettings::trTeleportShow];
    beginTransition(false, style, TAfterTransition::Nothing);
}

void TGameSession::battleFrame(const TFrameInput& in)
{
    // A key that closes a battle event's message does nothing else.
    const bool windowWasOpen = FWindow.Open;
    if (windowWasOpen)
        windowInput(in);
    // The battle gets an empty input on the frame the window takes the keys. This keeps one press
    // from both closing the message and acting in the battle.
    FBattle->Frame(windowWasOpen ? TFrameInput{} : in);
    // What a battle event waits for on the map still happens: routes end, teleports land.
    FWorld->Tick();
    FWorld->TickActors(false);
    if (FTeleport.Pending)
        doTeleport();
    if (!FError.empty())
        FBattle->Fight().End(TBattleResult::Aborted, false);
    // FVictoryPlayed keeps the victory music from restarting on each frame after the result is
    // decided.
    if (FBattle->Fight().Result() == TBattleResult::Victory && !FVictoryPlayed) {
        const TGameMusic& m = FState.System().Music[TSystemSettings::muVictory];
        PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
        FVictoryPlayed = true;
    }
    FState.TickTimer();
    tickScreen();
    // A broken script ends the battle at once; a finished one erases the battle screen first.
    if (!FError.empty())
        endBattle();
    else if (FBattle->Done())
        beginTransition(true, FState.System().Transitions[TSystemSettings::trBattleEndErase], TAfterTransition::LeaveBattle);
}

void TGameSession::endBattle()
{
    // b refers into FBattle, so everything read from it must come before FBattle.reset() below.
    const TBattle& b = FBattle->Fight();
    FBattles.push_back({b.Setup().TroopID, b.Result(), b.Turn()});
    FBattleMessages.insert(FBattleMessages.end(), b.Messages().begin(), b.Messages().end());
    FBattleResult = b.Result();
    // A defeat ends the game only when the battle has no defeat branch for the calling script to
    // take.
    if (b.Result() == TBattleResult::Defeat && !b.Setup().DefeatBranch)
        SetGameOver();
    FWindow = {};
    FBattle.reset();
    const TMusic m = FMusicBeforeBattle;
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
    // A fresh encounter mark is drawn on the next step, so a battle cannot follow straight after
    // this one on a leftover count.
    FEncounterThreshold = -1;
    FState.Touch();
}

std::string TGameSession::BattleBackdrop() const
{
    const TVudMapTreeItem* node = FTree ? FTree->Find(FMapID) : nullptr;
    // A node with BattleBackType 0 passes the choice to its parent. The 1000-step limit bounds the
    // walk if parent links ever form a loop.
    for (int depth = 0; node && node->BattleBackType == 0 && depth < 1000; ++depth)
        node = FTree->Find(node->ParentID);
    if (node && node->BattleBackType == 2)
        return node->BattleBackName;
    const TVudGroundItem* g =
        FWorld ? FDb.Grounds().Find(FWorld->TerrainAt(FWorld->Hero())) : nullptr;
    // If no node with type 2 is found, the backdrop comes from the ground under the hero. When
    // there is no world or no such ground, it is empty.
    return g ? g->BattleBackName : std::string();
}

// The candidates are the map's own list plus the lists of its area children that contain the hero.
// A troop is kept only if its TerrainAllowed entry for this terrain is nonzero. A troop listed
// twice stays twice, which doubles its chance in encounterStep.
std::vector<int> TGameSession::encounterTroops(int terrain) const
{
    std::vector<int> troops;
    auto take = [&](const TVudEncount& list) {
        for (int i = 0; i < list.Count(); ++i) {
            const int id = list.At(i)->TroopID;
            const TVudMonGroupItem* t = FDb.MonGroups().Find(id);
            if (t && t->TerrainAllowed.Get(terrain) != 0)
                troops.push_back(id);
        }
    };
    if (const TVudMapTreeItem* map = FTree ? FTree->Find(FMapID) : nullptr)
        take(map->Encounters);
    const TCellPos hero = FWorld->Hero();
    for (int i = 0; FTree && i < FTree->Count(); ++i) {
        const TVudMapTreeItem& a = *FTree->At(i);
        // Area rectangles include their left and top edges but exclude their right and bottom
        // edges. With AreaRect (2,3,5,6), the hero at (4,5) is inside and at (5,5) is not.
        if (a.NodeType == ntArea && a.ParentID == FMapID && hero.X >= a.AreaRect[0] &&
            hero.Y >= a.AreaRect[1] && hero.X < a.AreaRect[2] && hero.Y < a.AreaRect[3])
            take(a.Encounters);
    }
    return troops;
}

void TGameSession::encounterStep()
{
    if (!FTree || FEncounterRate <= 0)
        return;
    const int terrain = FWorld->TerrainAt(FWorld->Hero());
    const std::vector<int> troops = encounterTroops(terrain);
    if (troops.empty())
        return;
    // Each step counts by its terrain's rate (100 % a plain step); a battle comes once the
    // count passes a mark drawn between half and one and a half times the map's steps.
    if (FEncounterThreshold < 0) {
        // Worked example: 20 steps with a draw of 100 gives a mark of 2000. Plain steps add 100
        // each, so the 20th step starts a battle. A draw of 50 gives a mark of 1000, reached on
        // the 10th step.
        FEncounterThreshold = int64_t(FEncounterRate) * FState.Random(50, 150);
        FEncounterProgress = 0;
    }
    const TVudGroundItem* g = FDb.Grounds().Find(terrain);
    // A terrain's rate is clamped to 0..500, so one step counts at most five plain steps. A ground
    // missing from the database counts as a plain step.
    FEncounterProgress += g ? std::clamp<int>(g->EncounterRate, 0, 500) : 100;
    if (FEncounterProgress < FEncounterThreshold)
        return;
    TBattleSetup setup;
    // The troop is picked uniformly from the list, with duplicates included.
    setup.TroopID = troops[size_t(FState.Random(0, int(troops.size()) - 1))];
    setup.Backdrop = BattleBackdrop();
    StartBattle(setup);
}
