/*
 * Keeps a game's running state in plain containers and fills it from the database. NewGame turns
 * every player record into a hero at its initial level, with that level's experience and skills
 * and full HP and MP, then forms the starting party and copies the system record's music, sounds,
 * graphic and vehicle looks. Setters clamp to the game's limits and erase zero variables and item
 * counts, so those maps hold only non-zero values; switch, variable, item, party and timer changes
 * call Touch so Generation moves. Stats are derived on each call from the player's curve, the
 * hero's bonus and equipment, so HP and MP are cut back whenever the level drops.
 */
#include "GameState.h"

#include "DataBase.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_System.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamps in 64 bits before narrowing, so a value beyond int32 cannot wrap before the limit
// applies; SetVariable(id, 5000000000) stores 9999999.
int32_t clampTo(int64_t v, int64_t lo, int64_t hi)
{
    return int32_t(std::clamp(v, lo, hi));
}
TGameMusic musicOf(const TVudMusic& m)
{
    return {m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance};
}

TGameSound soundOf(const TVudSound& m)
{
    return {m.Name, m.Volume, m.Tempo, m.Balance};
}

// Each list is written in the order of its enum in TSystemSettings, since callers index by those
// kinds; boardVehicle finds a vehicle's music as muBoat plus the vehicle kind.
TSystemSettings systemOf(const TVudSystem& sys)
{
    TSystemSettings s;
    s.Music = {musicOf(sys.BattleMusic),  musicOf(sys.VictoryMusic), musicOf(sys.InnMusic),
               musicOf(sys.BoatMusic),    musicOf(sys.ShipMusic),    musicOf(sys.AirshipMusic),
               musicOf(sys.GameOverMusic)};
    s.Sounds = {
        soundOf(sys.CursorSound),      soundOf(sys.DecisionSound),    soundOf(sys.CancelSound),
        soundOf(sys.BuzzerSound),      soundOf(sys.BattleStartSound), soundOf(sys.EscapeSound),
        soundOf(sys.EnemyAttackSound), soundOf(sys.EnemyDamageSound), soundOf(sys.HeroDamageSound),
        soundOf(sys.EvasionSound),     soundOf(sys.EnemyDeathSound),  soundOf(sys.ItemSound)};
    s.Transitions = {sys.TeleportErase,   sys.TeleportShow,   sys.BattleStartErase,
                     sys.BattleStartShow, sys.BattleEndErase, sys.BattleEndShow};
    s.SystemGraphic = sys.SystemName;
    s.Wallpaper = sys.Wallpaper;
    s.Font = sys.Font;
    return s;
}
} // namespace

// FSwitches has kStateIDLimit + 1 slots so IDs 1..kStateIDLimit index it directly and slot 0 stays
// unused.
TGameState::TGameState(const TVudDataBase& db, uint32_t seed)
    : FDb(db), FSwitches(kStateIDLimit + 1, 0), FRandom(seed)
{
    NewGame();
}

void TGameState::NewGame()
{
    const TVudDataBase& db = FDb;
    // FRandom is not reseeded here, so a new game continues the same number sequence.
    std::fill(FSwitches.begin(), FSwitches.end(), uint8_t(0));
    FVariables.clear();
    FMoney = 0;
    FItems.clear();
    FParty.clear();
    FHeroes.clear();
    FTimerFrames = 0;
    FTimerRunning = false;
    FPermissions = {};
    FVehicles = {};
    FTeleportPlaces.clear();
    FEscapePlace = {};
    FItemUsesSpent.clear();
    // Generation is bumped rather than reset, so anything keyed on it sees the new game as a
    // change.
    Touch();
    for (int i = 0; i < db.Players().Count(); ++i) {
        const TVudPlayerItem& p = *db.Players().At(i);
        TGameHero h;
        h.ID = p.ID;
        h.Name = p.Name;
        h.Title = p.Title;
        h.CharSet = p.CharSetName;
        h.CharIndex = p.CharSetIndex;
        h.Transparent = p.Transparent != 0;
        h.Face = p.FaceName;
        h.FaceIndex = p.FaceIndex;
        // The maximum level is first held to 1..50, then the initial level to 1..that;
        // InitialLevel 60 with MaxLevel 99 gives 50, and MaxLevel 0 gives level 1.
        h.Level = std::clamp<int>(p.InitialLevel, 1, std::clamp<int>(p.MaxLevel, 1, 50));
        h.Exp = ExperienceForLevel(p.ExpBase, p.ExpExtra, p.ExpCorrection, h.Level);
        for (int s = 0; s < 5; ++s)
            h.Equipment[size_t(s)] = p.Equipment(s);
        learnUpTo(h, h.Level);
        FHeroes[h.ID] = h;
        // Recovery runs after the level is set because MaxHp and MaxMp read the level's curve.
        FullRecovery(FHeroes[h.ID]);
    }
    const TVudSystem& sys = db.System();
    // AddToParty skips repeats, heroes absent from FHeroes and members past kPartyLimit, so a bad
    // party list is trimmed.
    for (int i = 0; i < sys.PartySize(); ++i)
        AddToParty(sys.PartyMember(i));
    FSystem = systemOf(sys);
    // Pairs are in boat, ship, airship order to match the vehicle kind indices.
    const std::array<std::pair<std::string, int>, kVehicleCount> looks = {
        std::pair{sys.BoatCharSet, sys.BoatCharIndex},
        std::pair{sys.ShipCharSet, sys.ShipCharIndex},
        std::pair{sys.AirshipCharSet, sys.AirshipCharIndex}};
    for (int k = 0; k < kVehicleCount; ++k) {
        FVehicles.List[size_t(k)].CharSet = looks[size_t(k)].first;
        FVehicles.List[size_t(k)].CharIndex = looks[size_t(k)].second;
    }
}

bool TGameState::Switch(int id) const
{
    // IDs outside 1..kStateIDLimit read as off instead of indexing past the vector.
    return id > 0 && id <= kStateIDLimit && FSwitches[size_t(id)];
}

void TGameState::Notify(bool isSwitch, int id)
{
    if (id <= 0 || id > kStateIDLimit)
        return;
    // Allocated only on the first watch; until then notified() fails on its size check.
    if (FNotify.empty())
        FNotify.resize(kStateIDLimit + 1, 0);
    // Bits are OR-ed, so watching a variable keeps an existing watch on the switch of the same ID.
    FNotify[size_t(id)] |= isSwitch ? 1 : 2;
}

void TGameState::SetSwitch(int id, bool on)
{
    // Returning on an unchanged value means no Touch and no OnChange call.
    if (id <= 0 || id > kStateIDLimit || bool(FSwitches[size_t(id)]) == on)
        return;
    FSwitches[size_t(id)] = on;
    Touch();
    if (notified(true, id) && OnChange)
        OnChange(true, id, !on, on);
}

std::vector<int> TGameState::SwitchesOn() const
{
    std::vector<int> on;
    for (int i = 1; i <= kStateIDLimit; ++i)
        if (FSwitches[size_t(i)])
            on.push_back(i);
    return on;
}

int32_t TGameState::Variable(int id) const
{
    auto it = FVariables.find(id);
    // An absent ID reads 0, matching SetVariable's erasing of zeros.
    return it == FVariables.end() ? 0 : it->second;
}

void TGameState::SetVariable(int id, int64_t value)
{
    if (id <= 0 || id > kStateIDLimit)
        return;
    const int32_t v = clampTo(value, -kVariableLimit, kVariableLimit);
    const int32_t was = Variable(id);
    // Compared after clamping: setting 12000000 when the variable already holds 9999999 is no
    // change.
    if (v == was)
        return;
    if (v == 0)
        FVariables.erase(id);
    else
        FVariables[id] = v;
    Touch();
    if (notified(false, id) && OnChange)
        OnChange(false, id, was, v);
}

void TGameState::SetMoney(int64_t value)
{
    // No Touch here, so a money change alone leaves Generation as it is.
    FMoney = clampTo(value, 0, kMoneyLimit);
}

int TGameState::ItemCount(int id) const
{
    auto it = FItems.find(id);
    return it == FItems.end() ? 0 : it->second;
}

void TGameState::SetItemCount(int id, int64_t count)
{
    // IDs the database does not know are ignored, so FItems holds only known items.
    if (id <= 0 || !FDb.Items().Find(id))
        return;
    const int c = clampTo(count, 0, kItemLimit);
    if (c == ItemCount(id))
        return;
    if (c == 0)
        FItems.erase(id);
    else
        FItems[id] = c;
    Touch();
}

bool TGameState::UseUpItem(int id)
{
    const TVudItemItem* item = FDb.Items().Find(id);
    if (!item || ItemCount(id) <= 0)
        return false;
    // Uses of zero or less means unlimited: the use succeeds and nothing is counted.
    if (item->Uses <= 0)
        return true;
    int& spent = FItemUsesSpent[id];
    // With Uses 3, calls one and two raise spent to 1 and 2; call three reaches 3, clears the
    // counter and takes one item from the bag, so the next item starts at 0.
    if (++spent >= item->Uses) {
        FItemUsesSpent.erase(id);
        SetItemCount(id, ItemCount(id) - 1);
    }
    return true;
}

int TGameState::EquippedCount(int id) const
{
    int n = 0;
    for (int heroID : FParty)
        if (const TGameHero* h = Hero(heroID))
            n += int(std::count(h->Equipment.begin(), h->Equipment.end(), id));
    // Empty slots hold 0, so an ID of 0 or less would count them; it returns 0 instead.
    return id > 0 ? n : 0;
}

bool TGameState::InParty(int heroID) const
{
    return std::find(FParty.begin(), FParty.end(), heroID) != FParty.end();
}

bool TGameState::AddToParty(int heroID)
{
    if (int(FParty.size()) >= kPartyLimit || InParty(heroID) || !Hero(heroID))
        return false;
    FParty.push_back(heroID);
    Touch();
    return true;
}

void TGameState::RemoveFromParty(int heroID)
{
    auto it = std::find(FParty.begin(), FParty.end(), heroID);
    if (it == FParty.end())
        return;
    FParty.erase(it);
    Touch();
}

TGameHero* TGameState::Hero(int id)
{
    auto it = FHeroes.find(id);
    return it == FHeroes.end() ? nullptr : &it->second;
}

const TGameHero* TGameState::Hero(int id) const
{
    auto it = FHeroes.find(id);
    return it == FHeroes.end() ? nullptr : &it->second;
}

const TVudPlayerItem* TGameState::record(const TGameHero& hero) const
{
    return FDb.Players().Find(hero.ID);
}

int TGameState::Stat(const TGameHero& hero, int stat) const
{
    const TVudPlayerItem* p = record(hero);
    // A hero without a player record gets only its bonus as the base.
    int64_t v = (p ? p->Curve(stat, hero.Level) : 0) + int64_t(hero.Bonus[size_t(stat)]);
    // Only attack, defence, spirit and agility take equipment bonuses; the bonus array follows
    // stAttack..stAgility, and empty or unknown slots add nothing.
    if (stat >= TGameHero::stAttack)
        for (int item : hero.Equipment)
            if (const TVudItemItem* it = FDb.Items().Find(item)) {
                const int32_t bonus[] = {it->AttackBonus, it->DefenseBonus, it->SpiritBonus,
                                         it->AgilityBonus};
                v += bonus[stat - TGameHero::stAttack];
            }
    // MaxMp may fall to 0, the others stop at 1; a curve of 990 plus bonus 20 gives 999.
    return clampTo(v, stat == TGameHero::stMaxMp ? 0 : 1, 999);
}

// Only adds skills, so lowering the level keeps those already learnt.
void TGameState::learnUpTo(TGameHero& hero, int level)
{
    if (const TVudPlayerItem* p = record(hero))
        for (int i = 0; i < p->Learning.Count(); ++i) {
            const TVudPlayerLearningItem& l = *p->Learning.At(i);
            if (l.Level <= level)
                hero.Skills.insert(l.SkillID);
        }
}

void TGameState::SetExperience(TGameHero& hero, int64_t exp)
{
    const TVudPlayerItem* p = record(hero);
    hero.Exp = clampTo(exp, 0, kExpLimit);
    if (!p)
        return;
    const int maxLevel = std::clamp<int>(p->MaxLevel, 1, 50);
    int level = 1;
    // Scans up from level 1 to the highest whose threshold is within Exp; if level 2 needs 30 and
    // level 3 needs 80, Exp 50 gives level 2.
    while (level < maxLevel &&
           ExperienceForLevel(p->ExpBase, p->ExpExtra, p->ExpCorrection, level + 1) <= hero.Exp)
        ++level;
    if (level > hero.Level)
        learnUpTo(hero, level);
    hero.Level = level;
    // HP and MP are cut to the new maxima but never raised.
    hero.Hp = std::min(hero.Hp, MaxHp(hero));
    hero.Mp = std::min(hero.Mp, MaxMp(hero));
}

void TGameState::SetLevel(TGameHero& hero, int level)
{
    const TVudPlayerItem* p = record(hero);
    if (!p)
        return;
    level = std::clamp(level, 1, std::clamp<int>(p->MaxLevel, 1, 50));
    if (level > hero.Level)
        learnUpTo(hero, level);
    hero.Level = level;
    // Experience becomes the level's threshold, held to kExpLimit.
    hero.Exp =
        std::min(ExperienceForLevel(p->ExpBase, p->ExpExtra, p->ExpCorrection, level), kExpLimit);
    hero.Hp = std::min(hero.Hp, MaxHp(hero));
    hero.Mp = std::min(hero.Mp, MaxMp(hero));
}

void TGameState::SetHp(TGameHero& hero, int64_t hp, bool mayKnockOut)
{
    // Without knock-out the floor is min(1, Hp): a hero at 5 asked for -10 keeps 1, one already at
    // 0 stays 0.
    hero.Hp = clampTo(hp, mayKnockOut ? 0 : std::min(1, hero.Hp), MaxHp(hero));
}

void TGameState::SetMp(TGameHero& hero, int64_t mp)
{
    hero.Mp = clampTo(mp, 0, MaxMp(hero));
}

void TGameState::FullRecovery(TGameHero& hero)
{
    hero.Conditions.clear();
    hero.Hp = MaxHp(hero);
    hero.Mp = MaxMp(hero);
}

int32_t TGameState::ExpToNextLevel(const TGameHero& hero) const
{
    const TVudPlayerItem* p = record(hero);
    if (!p || hero.Level >= std::clamp<int>(p->MaxLevel, 1, 50))
        return -1;
    const int32_t next =
        ExperienceForLevel(p->ExpBase, p->ExpExtra, p->ExpCorrection, hero.Level + 1);
    // Clamped experience cannot reach a threshold at or above kExperienceUnreachable or above
    // kExpLimit, so those report -1.
    if (next >= kExperienceUnreachable || next > kExpLimit)
        return -1;
    // The max keeps the result at 0 when Exp already exceeds the threshold.
    return std::max(0, next - hero.Exp);
}

void TGameState::AddTeleportPlace(const TPlace& place)
{
    for (TPlace& p : FTeleportPlaces)
        if (p.MapID == place.MapID) {
            p = place;
            return;
        }
    FTeleportPlaces.push_back(place);
}

void TGameState::RemoveTeleportPlace(int mapID)
{
    std::erase_if(FTeleportPlaces, [&](const TPlace& p) { return p.MapID == mapID; });
}

void TGameState::SetTimer(int seconds)
{
    // Seconds are held to 0..5999 at 60 frames each; SetTimer(90) gives 5400 frames.
    FTimerFrames = std::clamp(seconds, 0, 5999) * 60;
    Touch();
}

void TGameState::TickTimer()
{
    if (!FTimerRunning || FTimerFrames <= 0)
        return;
    const int before = TimerSeconds();
    --FTimerFrames;
    // TimerSeconds rounds up, so Touch happens only when the shown second changes: 5400 to 5399
    // frames stays 90, 5341 to 5340 goes from 90 to 89.
    if (TimerSeconds() != before)
        Touch();
}

int32_t TGameState::Random(int32_t lo, int32_t hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    // Our own mapping, not the library's distribution: the same seed gives the same game on
    // every system.
    const uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
    return int32_t(lo + int64_t(FRandom() % span));
}
