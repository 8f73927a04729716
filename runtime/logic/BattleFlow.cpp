/*
 * Drives one battle frame by frame for the player. Each Frame first lets the playing battle
 * animation and the message pacing hold the frame, then feeds a battle page interpreter that is
 * still running, then looks for a due troop page, and only then dispatches on the phase. Choices
 * pass from the party window to each hero's command, list and target windows and end in an action
 * set per hero. Once no hero is left to command, nextHero has the battle prepare actions, and act
 * steps them one per free frame. FCheckPages is raised at turn start and after every action, so
 * pages are checked before play goes on, and FPagesRun keeps a page from running twice in one
 * turn.
 */
#include "BattleFlow.h"

#include "BattleEvents.h"
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Animation.h"
#include "LD_Item.h"
#include "LD_MonGroup.h"
#include "LD_Skill.h"
#include "LD_System.h"
#include "MenuKit.h"

namespace {
// Scope codes as the skill and item records hold them. pickTarget also accepts the unnamed value
// 4, which it treats like all enemies: no cursor, target -1, but on the hero side.
constexpr int kScopeOneEnemy = 0, kScopeAllEnemies = 1, kScopeSelf = 2, kScopeOneAlly = 3;
constexpr int kItemMedicine = 6, kItemMaterial = 8, kItemUnique = 9;
// Cursor positions in the hero and party command windows; each Count value is the window size that
// moveCursor wraps at.
enum { cmdAttack, cmdSkill, cmdDefend, cmdItem, HeroCommandCount };
enum { pcFight, pcAuto, pcEscape, PartyCommandCount };
} // namespace

TBattleRun::TBattleRun(TGameSession& session, const TBattleSetup& setup)
    : FSession(session), FBattle(session.State(), setup), FEvents(session, false),
      FBackdrop(setup.Backdrop)
{
    // Set before Begin, so any line Begin logs already reaches the session log.
    FBattle.OnLog = [this](const std::string& line) { FSession.Log(line); };
    FBattle.Begin();
}

TBattleRun::~TBattleRun() = default;

const TBattleAnimation* TBattleRun::Animation() const
{
    const auto& all = FBattle.Animations();
    // FAnimation moves past the end once every queued animation has played, and that reads as none
    // playing.
    return FAnimation < all.size() ? &all[FAnimation] : nullptr;
}

int TBattleRun::AnimationLength(const TVudAnimationItem* record)
{
    // Always at least one frame, so a record with no frames still holds the battle for
    // AnimationTicks ticks; 5 frames give 10 ticks.
    return record ? std::max(1, record->FrameCount()) * AnimationTicks : 0;
}

void TBattleRun::PlayFrameSounds(TGameSession& session, const TVudAnimationItem& record, int frame)
{
    // Timings count frames from 1.
    for (int i = 0; i < record.Timings.Count(); ++i) {
        const TVudAnimationTimingItem& t = *record.Timings.At(i);
        // An empty sound name or the "(OFF)" marker plays nothing.
        if (t.Frame == frame + 1 && !t.Sound.Name.empty() && t.Sound.Name != "(OFF)")
            session.PlaySound(t.Sound.Name, t.Sound.Volume, t.Sound.Tempo, t.Sound.Balance);
    }
}

bool TBattleRun::animating()
{
    const TBattleAnimation* a = Animation();
    if (!a)
        return false;
    const TVudAnimationItem* record = FSession.DataBase().Animations().Find(a->ID);
    // Sounds fire only on the first tick of each animation frame, so each timing plays once.
    if (record && FAnimationTick % AnimationTicks == 0)
        PlayFrameSounds(FSession, *record, AnimationFrame());
    // A missing record still holds for AnimationTicks ticks. With 5 frames the tick counts up, and
    // the 10th call moves on to the next animation.
    if (++FAnimationTick >= std::max(AnimationTicks, AnimationLength(record))) {
        ++FAnimation;
        FAnimationTick = 0;
    }
    return true;
}

bool TBattleRun::pacing()
{
    // A message line lasts LineFrames frames: the frame that reveals it plus LineFrames - 1 held
    // frames.
    if (FHold > 0) {
        --FHold;
        return true;
    }
    // Reveals one more battle message per call until all are shown; messages appended later are
    // picked up on the next call.
    if (FShown < FBattle.Messages().size()) {
        ++FShown;
        FHold = LineFrames - 1;
        return true;
    }
    return false;
}

bool TBattleRun::runPages()
{
    const TVudMonGroupItem* troop = FSession.DataBase().MonGroups().Find(FBattle.Setup().TroopID);
    // No page runs when the troop record is missing or the battle is already over.
    if (!troop || FBattle.Over())
        return false;
    const TVudBattleEventPageItem* page = DueBattlePage(FBattle, *troop, FPagesRun);
    if (!page)
        return false;
    // Marked before it starts, so the page is not picked again this turn even while its condition
    // keeps holding.
    FPagesRun.insert(page->ID);
    // The page's script starts and gets its first update in the same frame the page was found.
    FEvents.Start(page->Script, nullptr, {0, page->ID, 0});
    FEvents.Update();
    return true;
}

void TBattleRun::Frame(const TFrameInput& in)
{
    if (FPhase == TPhase::Done)
        return;
    // Both are called on every frame, so an animation and a held message line run side by side;
    // either one stops the frame here.
    const bool animation = animating();
    if (pacing() || animation)
        return;
    // A running page takes every free frame until it ends; input and actions wait for it.
    if (FEvents.Running()) {
        FEvents.Update();
        return;
    }
    // Over is checked only after messages, animations and pages have finished, so the last lines
    // are shown before Done.
    if (FBattle.Over()) {
        FPhase = TPhase::Done;
        return;
    }
    // FCheckPages stays set while pages keep running, so several due pages can run one after
    // another before it is cleared.
    if (FCheckPages) {
        if (runPages())
            return;
        FCheckPages = false;
    }
    switch (FPhase) {
    case TPhase::Messages:
        // In the Messages phase the turn's actions are stepped; once they are done, the next turn
        // is started.
        if (FActing)
            act();
        else
            nextTurn();
        break;
    case TPhase::PartyCommand:
        partyCommand(in);
        break;
    case TPhase::HeroCommand:
        heroCommand(in);
        break;
    case TPhase::SkillList:
    case TPhase::ItemList:
        listInput(in);
        break;
    case TPhase::EnemyTarget:
    case TPhase::AllyTarget:
        targetInput(in);
        break;
    case TPhase::Done:
        break;
    }
}

void TBattleRun::refuse()
{
    PlaySystemSound(FSession, TSystemSettings::soBuzzer);
}

void TBattleRun::nextTurn()
{
    // If StartTurn refuses, the phase stays Messages and the next free frame tries again.
    if (!FBattle.StartTurn())
        return;
    // A new turn lets every page run again.
    FPagesRun.clear();
    FCheckPages = true;
    beginCommands();
}

void TBattleRun::beginCommands()
{
    FPhase = TPhase::PartyCommand;
    FCursor = pcFight;
    FHero = -1;
    // The party window opens only if some hero can take a command; otherwise nextHero(-1) finds no
    // hero and goes straight to the actions.
    for (size_t i = 0; i < FBattle.Heroes().size(); ++i)
        if (FBattle.TakesCommand(int(i)))
            return;
    nextHero(-1);
}

void TBattleRun::act()
{
    // One action per call. After each one the battle checks for its end, and pages are looked at
    // before the next action.
    if (FBattle.StepAction()) {
        FBattle.CheckEnd();
        FCheckPages = true;
        return;
    }
    // With no action left, the turn ends; FActing is now false, so a later frame starts the next
    // turn.
    FActing = false;
    FBattle.EndTurn();
    FCheckPages = true;
}

void TBattleRun::nextHero(int from)
{
    // Moves to the next hero after `from` that takes a command. When none is left, every choice
    // has been made and the turn's actions are prepared.
    for (int i = from + 1; i < int(FBattle.Heroes().size()); ++i)
        if (FBattle.TakesCommand(i)) {
            FHero = i;
            FPhase = TPhase::HeroCommand;
            FCursor = cmdAttack;
            return;
        }
    // After a first strike the enemies wait for the second turn.
    const bool enemiesAct = !(FBattle.Setup().FirstStrike && FBattle.Turn() == 1);
    FBattle.PrepareActions(true, enemiesAct);
    FActing = true;
    FPhase = TPhase::Messages;
}

void TBattleRun::previousHero()
{
    // Cancel walks back to the previous hero that takes a command; from the first one it returns
    // to the party window.
    for (int i = FHero - 1; i >= 0; --i)
        if (FBattle.TakesCommand(i)) {
            FHero = i;
            FPhase = TPhase::HeroCommand;
            FCursor = cmdAttack;
            return;
        }
    FPhase = TPhase::PartyCommand;
    FCursor = pcFight;
    FHero = -1;
}

bool TBattleRun::moveCursor(const TFrameInput& in, int count, bool sideways)
{
    // An empty window moves nothing and reports no move.
    if (count <= 0)
        return false;
    const bool back = in.pressed(TGameKey::Up) || (sideways && in.pressed(TGameKey::Left));
    const bool on = in.pressed(TGameKey::Down) || (sideways && in.pressed(TGameKey::Right));
    // Wraps at both ends: with count 3, up from 0 gives 2 and down from 2 gives 0. A move uses up
    // the frame, so Decision pressed together with a direction is ignored.
    if (back)
        FCursor = (FCursor + count - 1) % count;
    else if (on)
        FCursor = (FCursor + 1) % count;
    return back || on;
}

void TBattleRun::partyCommand(const TFrameInput& in)
{
    if (moveCursor(in, PartyCommandCount) || !in.pressed(TGameKey::Decision))
        return;
    switch (FCursor) {
    case pcFight:
        nextHero(-1);
        break;
    case pcAuto:
        // Auto lets the battle choose for every hero that takes a command. Setting FHero to the
        // party size makes nextHero find nobody and go to the actions.
        for (size_t i = 0; i < FBattle.Heroes().size(); ++i)
            if (FBattle.TakesCommand(int(i)))
                FBattle.AutoChoose(int(i));
        FHero = int(FBattle.Heroes().size());
        nextHero(FHero);
        break;
    case pcEscape:
        // Where the battle forbids it, the command is refused and the cursor stays.
        if (!FBattle.EscapeAllowed()) {
            refuse();
            return;
        }
        // A failed escape gives the enemies their actions with no hero actions; after a success
        // FActing stays false.
        if (!FBattle.TryEscape()) {
            FBattle.PrepareActions(false, true);
            FActing = true;
        }
        FPhase = TPhase::Messages;
        break;
    default:
        break;
    }
}

void TBattleRun::heroCommand(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        previousHero();
        return;
    }
    if (moveCursor(in, HeroCommandCount) || !in.pressed(TGameKey::Decision))
        return;
    const TBattler& hero = FBattle.Heroes()[size_t(FHero)];
    switch (FCursor) {
    case cmdAttack:
        FPending = {};
        FPending.Kind = TBattleAction::Attack;
        pickTarget(true, kScopeOneEnemy);
        break;
    case cmdSkill:
    case cmdItem:
        // The list is filled from the battle before it is shown; an empty list sounds the buzzer
        // and keeps the command window.
        FList = FCursor == cmdSkill ? FBattle.BattleSkills(hero) : FBattle.BattleItems(hero);
        if (FList.empty()) {
            refuse();
            return;
        }
        FPhase = FCursor == cmdSkill ? TPhase::SkillList : TPhase::ItemList;
        FCursor = 0;
        break;
    case cmdDefend: {
        TBattleAction a;
        a.Kind = TBattleAction::Defend;
        choose(a);
        break;
    }
    default:
        break;
    }
}

void TBattleRun::listInput(const TFrameInput& in)
{
    const bool skills = FPhase == TPhase::SkillList;
    if (in.pressed(TGameKey::Cancel)) {
        FPhase = TPhase::HeroCommand;
        FCursor = skills ? cmdSkill : cmdItem;
        return;
    }
    if (moveCursor(in, int(FList.size())) || !in.pressed(TGameKey::Decision))
        return;
    // FCursor lies within FList, since the list is never empty here and moveCursor wraps by its
    // size.
    const int id = FList[size_t(FCursor)];
    const TVudDataBase& db = FSession.DataBase();
    FPending = {};
    int scope = kScopeOneAlly;
    if (skills) {
        if (!FBattle.SkillUsable(FBattle.Heroes()[size_t(FHero)], id)) {
            refuse();
            return;
        }
        FPending.Kind = TBattleAction::Skill;
        FPending.SkillID = id;
        scope = db.Skills().Find(id)->Scope;
    } else {
        const TVudItemItem* it = db.Items().Find(id);
        FPending.Kind = TBattleAction::Item;
        FPending.ItemID = id;
        // A unique item takes its skill's scope, or self when the skill is missing. Medicine with
        // record scope 1 gets 4; other medicine and materials target one ally; every other item
        // type targets self.
        if (it->ItemType == kItemUnique) {
            const TVudSkillItem* s = db.Skills().Find(it->SkillID);
            scope = s ? s->Scope : kScopeSelf;
        } else if (it->ItemType == kItemMedicine || it->ItemType == kItemMaterial) {
            scope = it->Scope == 1 && it->ItemType == kItemMedicine ? 4 : kScopeOneAlly;
        } else {
            scope = kScopeSelf;
        }
    }
    // Remembers the list, so cancelling the target choice returns to it.
    FBack = FPhase;
    // Only scopes 0 and 1 aim at enemies; every other scope aims at heroes.
    pickTarget(scope <= kScopeAllEnemies, scope);
}

void TBattleRun::pickTarget(bool enemies, int scope)
{
    FPending.TargetHeroes = !enemies;
    // These scopes need no cursor: Target is -1 for a whole side or the hero's own index for self,
    // and the action is chosen at once.
    if (scope == kScopeAllEnemies || scope == 4 || scope == kScopeSelf) {
        FPending.Target = scope == kScopeSelf ? FHero : -1;
        choose(FPending);
        return;
    }
    // Attack comes from the command window, so cancel returns there; a list has already set FBack
    // to itself.
    if (FPhase == TPhase::HeroCommand)
        FBack = TPhase::HeroCommand;
    FPhase = enemies ? TPhase::EnemyTarget : TPhase::AllyTarget;
    // The enemy cursor starts on the first living enemy (0 if FirstAlive is negative), the ally
    // cursor on the acting hero.
    FCursor = enemies ? std::max(0, FBattle.FirstAlive(false)) : FHero;
}

void TBattleRun::targetInput(const TFrameInput& in)
{
    const bool enemies = FPhase == TPhase::EnemyTarget;
    if (in.pressed(TGameKey::Cancel)) {
        FPhase = FBack;
        // Back in the command window the cursor lands on attack; back in a list, on its first
        // entry.
        FCursor = FBack == TPhase::HeroCommand ? cmdAttack : 0;
        return;
    }
    const auto& side = enemies ? FBattle.Enemies() : FBattle.Heroes();
    const int count = int(side.size());
    const int from = FCursor;
    if (moveCursor(in, count, true)) {
        // Enemies not on the field (or down) are passed over.
        const int step = (FCursor - from + count) % count == 1 ? 1 : count - 1;
        for (int i = 0; enemies && i < count && !FBattle.Alive(side[size_t(FCursor)]); ++i)
            FCursor = (FCursor + step) % count;
        return;
    }
    if (!in.pressed(TGameKey::Decision))
        return;
    // Decision on a fallen enemy is ignored, with no buzzer.
    if (enemies && !FBattle.Alive(side[size_t(FCursor)]))
        return;
    FPending.TargetHeroes = !enemies;
    FPending.Target = FCursor;
    choose(FPending);
}

void TBattleRun::choose(const TBattleAction& a)
{
    // Stores the action for the current hero, then moves on to the next hero or to the actions.
    FBattle.SetHeroAction(FHero, a);
    nextHero(FHero);
}
