// Items and skills used from the menu on the map: healing, curing, learning, lasting gains,
// switches, and the teleport and escape skills.
#include "MenuRules.h"

#include "BattleRules.h"
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "PartyEffects.h"

#include <algorithm>

namespace {
// True when the hero carries at least one condition the array flags. It only tests whether a use
// would do anything and changes no state.
bool cures(const TVudIdArray& marked, const TGameHero& hero)
{
    return std::any_of(hero.Conditions.begin(), hero.Conditions.end(),
                       [&](int id) { return marked.Get(id) != 0; });
}

// Removes each condition the array flags and leaves the rest. It runs after the HP and MP amounts,
// so a cure happens even when nothing is restored.
void cure(const TVudIdArray& marked, TGameHero& hero)
{
    std::erase_if(hero.Conditions, [&](int id) { return marked.Get(id) != 0; });
}

// Scans IDs from 1 to Count() inclusive, so the array is read as 1-based; an array with no flags
// set reports false.
bool marksAny(const TVudIdArray& marked)
{
    for (int id = 1; id <= marked.Count(); ++id)
        if (marked.Get(id))
            return true;
    return false;
}

// The heroes a use reaches: the member at `place`, or the whole party for -1.
std::vector<TGameHero*> reached(TGameState& s, int place)
{
    std::vector<TGameHero*> out;
    const std::vector<int>& party = s.Party();
    // A place past the party's end reaches nobody, and members whose ID the state cannot resolve
    // are skipped, so the result can be empty even for -1.
    for (int i = 0; i < int(party.size()); ++i)
        if (place < 0 || place == i)
            if (TGameHero* h = s.Hero(party[size_t(i)]))
                out.push_back(h);
    return out;
}

bool medicineHelps(const TGameState& s, const TVudItemItem& item, const TGameHero& h)
{
    // A DeadOnly item helps only heroes at 0 HP, and any other item only standing heroes. A fallen
    // hero always counts as helped, because medicine() lifts it to at least 1 HP.
    const bool down = h.Hp == 0;
    if (bool(item.DeadOnly) != down)
        return false;
    const TRecovery r = MedicineRecovery(item, s.MaxHp(h), s.MaxMp(h));
    // A standing hero counts only when a restored stat is below its maximum or a flagged condition
    // is present. For example, an HP-only medicine on a hero at full HP is refused, so the item is
    // not spent.
    return down || (r.Hp > 0 && h.Hp < s.MaxHp(h)) || (r.Mp > 0 && h.Mp < s.MaxMp(h)) ||
           cures(item.Conditions, h);
}

void medicine(TGameState& s, const TVudItemItem& item, TGameHero& h)
{
    const TRecovery r = MedicineRecovery(item, s.MaxHp(h), s.MaxMp(h));
    // A fallen hero gets at least 1 HP even when the item restores none: r.Hp 0 on a downed hero
    // sets HP to 1. The sum is widened to int64_t before SetHp receives it.
    if (r.Hp > 0 || h.Hp == 0)
        s.SetHp(h, int64_t(h.Hp) + std::max(1, r.Hp));
    if (r.Mp > 0)
        s.SetMp(h, int64_t(h.Mp) + r.Mp);
    cure(item.Conditions, h);
}

bool skillHelps(const TGameState& s, const TVudSkillItem& skill, const TGameHero& h)
{
    // Skills never reach fallen heroes on the map. A standing hero qualifies when an affected stat
    // is below its maximum or a flagged condition is present.
    return h.Hp > 0 && ((skill.AffectHp && h.Hp < s.MaxHp(h)) ||
                        (skill.AffectMp && h.Mp < s.MaxMp(h)) || cures(skill.Conditions, h));
}

// A healing skill on one hero; `user` gives the attack and spirit it draws on.
void skillOn(TGameState& s, const TVudSkillItem& skill, const TGameHero& user, TGameHero& target)
{
    TDice dice(s.Generator());
    // The hit roll comes first and a miss changes nothing. The target has already passed
    // skillHelps, so invoke still reports the use and the user pays MP.
    if (!dice.Percent(skill.HitRate))
        return;
    TSkillInput in;
    in.BaseEffect = skill.BaseEffect;
    in.AttackInfluence = skill.AttackInfluence;
    in.MagicInfluence = skill.MagicInfluence;
    in.Variance = skill.Variance;
    // The user's current attack and spirit, read through Stat, feed the amount. For an item,
    // invoke passes the target itself as the user.
    in.UserAttack = s.Stat(user, TGameHero::stAttack);
    in.UserSpirit = s.Stat(user, TGameHero::stSpirit);
    // Offensive false asks SkillAmount for a healing amount. One amount is added to HP and to MP
    // when the skill affects both.
    in.Offensive = false;
    const int amount = SkillAmount(in, dice);
    if (skill.AffectHp)
        s.SetHp(target, int64_t(target.Hp) + amount);
    if (skill.AffectMp)
        s.SetMp(target, int64_t(target.Mp) + amount);
    cure(skill.Conditions, target);
}

// Whether the skill can do something on the map at all, whoever uses it.
bool worksOnMap(const TGameState& s, const TVudSkillItem& skill)
{
    switch (skill.SkillType) {
    case kSkillNormal:
        // A normal skill needs a scope at or past kScopeSelf and some effect. Teleport needs the
        // permission and at least one stored place, escape the permission and a stored place with
        // a positive map ID, and a switch skill its map flag.
        return skill.Scope >= kScopeSelf &&
               (skill.AffectHp || skill.AffectMp || marksAny(skill.Conditions));
    case kSkillTeleport:
        return s.Permissions().Teleport && !s.TeleportPlaces().empty();
    case kSkillEscape:
        return s.Permissions().Escape && s.EscapePlace().MapID > 0;
    case kSkillSwitch:
        return skill.UsableOnMap != 0;
    default:
        return false;
    }
}

void goTo(TGameSession& session, const TPlace& p)
{
    // The teleport is only requested from the session, while the place's switch, when it has one,
    // is turned on in the state at once.
    session.RequestTeleport(p.MapID, p.X, p.Y);
    if (p.SwitchID > 0)
        session.State().SetSwitch(p.SwitchID, true);
}

// The skill's effect; `user` null for an item, whose target then draws on its own strength.
bool invoke(TGameSession& session, const TVudSkillItem& skill, const TGameHero* user, int place)
{
    TGameState& s = session.State();
    switch (skill.SkillType) {
    case kSkillTeleport: {
        // For a teleport, `place` indexes the stored destinations, not the party; an index out of
        // range uses nothing and returns false.
        const auto& places = s.TeleportPlaces();
        if (place < 0 || place >= int(places.size()))
            return false;
        goTo(session, places[size_t(place)]);
        return true;
    }
    case kSkillEscape:
        // Escape and switch skills always count as used, so their cost is always paid.
        goTo(session, s.EscapePlace());
        return true;
    case kSkillSwitch:
        s.SetSwitch(skill.SwitchID, true);
        return true;
    default:
        break;
    }
    std::vector<TGameHero*> targets;
    // A self-scope skill targets the user, looked up again by ID to get a mutable hero. With no
    // user (an item), a self skill falls through to the member at `place`.
    if (skill.Scope == kScopeSelf && user)
        targets = {s.Hero(user->ID)};
    else
        targets = reached(s, skill.Scope == kScopeParty ? -1 : place);
    // Targets the skill would not help are dropped before any roll, so the result tells whether
    // anyone qualified, not whether a hit landed.
    std::erase_if(targets, [&](TGameHero* h) { return !h || !skillHelps(s, skill, *h); });
    for (TGameHero* t : targets)
        skillOn(s, skill, user ? *user : *t, *t);
    return !targets.empty();
}

TAim aimOf(const TVudSkillItem& skill)
{
    // Only teleport and normal skills need a target choice; escape, switch and any other type give
    // None.
    switch (skill.SkillType) {
    case kSkillTeleport:
        return TAim::Places;
    case kSkillNormal:
        return skill.Scope == kScopeParty  ? TAim::Party
               : skill.Scope == kScopeSelf ? TAim::Self
                                           : TAim::One;
    default:
        return TAim::None;
    }
}
} // namespace

TAim ItemAim(const TVudDataBase& db, int itemID)
{
    const TVudItemItem* item = db.Items().Find(itemID);
    if (!item)
        return TAim::None;
    switch (item->ItemType) {
    case kItemMedicine:
    case kItemMaterial:
        // Medicine and materials with Scope 1 reach the whole party; any other scope reaches one
        // chosen member.
        return item->Scope == 1 ? TAim::Party : TAim::One;
    case kItemBook:
        return TAim::One;
    case kItemUnique:
        if (const TVudSkillItem* skill = db.Skills().Find(item->SkillID)) {
            const TAim aim = aimOf(*skill);
            // A unique item has no user hero, so a Self aim becomes One and someone must be
            // picked.
            return aim == TAim::Self ? TAim::One : aim;
        }
        return TAim::None;
    default:
        return TAim::None;
    }
}

bool ItemUsableOnMap(const TGameSession& session, int itemID)
{
    const TGameState& s = session.State();
    const TVudItemItem* item = session.DataBase().Items().Find(itemID);
    // The bag is checked first, so an item with a count of 0 is never usable. A book needs only
    // that its skill exists, and whether a hero may learn it is decided at use time.
    if (!item || s.ItemCount(itemID) <= 0)
        return false;
    switch (item->ItemType) {
    case kItemMedicine:
    case kItemMaterial:
        return true;
    case kItemBook:
        return session.DataBase().Skills().Find(item->SkillID) != nullptr;
    case kItemUnique: {
        const TVudSkillItem* skill = session.DataBase().Skills().Find(item->SkillID);
        return skill && worksOnMap(s, *skill);
    }
    case kItemSwitch:
        return item->UsableOnMap != 0;
    default:
        return false;
    }
}

bool UseItemOnMap(TGameSession& session, int itemID, int place)
{
    if (!ItemUsableOnMap(session, itemID))
        return false;
    TGameState& s = session.State();
    const TVudDataBase& db = session.DataBase();
    const TVudItemItem& item = *db.Items().Find(itemID);
    // A Party aim becomes -1 so reached() walks the whole party. A unique item still gets the raw
    // `place`, which invoke reads as a destination index for a teleport.
    const int reach = ItemAim(db, itemID) == TAim::Party ? -1 : place;
    bool used = false;
    switch (item.ItemType) {
    case kItemMedicine:
        for (TGameHero* h : reached(s, reach))
            if (medicineHelps(s, item, *h)) {
                medicine(s, item, *h);
                used = true;
            }
        break;
    case kItemBook:
        // A book reaches only the member at `place`. It counts as used only when that hero may use
        // it and the skill was newly inserted, so a hero who already knows it spends nothing.
        for (TGameHero* h : reached(s, place))
            if (item.HeroUsable.Get(h->ID) && h->Skills.insert(item.SkillID).second)
                used = true;
        break;
    case kItemMaterial:
        for (TGameHero* h : reached(s, reach))
            if (item.HeroUsable.Get(h->ID)) {
                ApplyGains(*h, item);
                // HP and MP are passed back through SetHp and SetMp after the bonuses change, so
                // the state handles them against the new parameters. A material counts as used for
                // any hero allowed to use it.
                s.SetHp(*h, h->Hp, false);
                s.SetMp(*h, h->Mp);
                used = true;
            }
        break;
    case kItemUnique:
        used = invoke(session, *db.Skills().Find(item.SkillID), nullptr, place);
        break;
    case kItemSwitch:
        s.SetSwitch(item.SwitchID, true);
        used = true;
        break;
    default:
        break;
    }
    // One item is spent per use, however many heroes it reached.
    if (used)
        s.UseUpItem(itemID);
    return used;
}

TAim SkillAim(const TVudDataBase& db, int skillID)
{
    const TVudSkillItem* skill = db.Skills().Find(skillID);
    return skill ? aimOf(*skill) : TAim::None;
}

bool SkillUsableOnMap(const TGameSession& session, int heroID, int skillID)
{
    const TGameState& s = session.State();
    const TGameHero* hero = s.Hero(heroID);
    const TVudSkillItem* skill = session.DataBase().Skills().Find(skillID);
    // The user must be in the party and above 0 HP. MP is checked against the cost after equipment
    // halving, the same figure that is later charged.
    return hero && skill && s.InParty(heroID) && hero->Hp > 0 && hero->Skills.count(skillID) &&
           hero->Mp >= SkillMpCost(session.DataBase(), hero, *skill) && worksOnMap(s, *skill);
}

bool UseSkillOnMap(TGameSession& session, int heroID, int skillID, int place)
{
    if (!SkillUsableOnMap(session, heroID, skillID))
        return false;
    TGameState& s = session.State();
    const TVudSkillItem& skill = *session.DataBase().Skills().Find(skillID);
    TGameHero& user = *s.Hero(heroID);
    // The cost is worked out before invoke and charged after it, only when invoke reports a use; a
    // teleport that was only requested still costs MP.
    const int cost = SkillMpCost(session.DataBase(), &user, skill);
    if (!invoke(session, skill, &user, place))
        return false;
    s.SetMp(user, int64_t(user.Mp) - cost);
    return true;
}

bool ItemLeavesMenu(const TVudDataBase& db, int itemID)
{
    const TVudItemItem* item = db.Items().Find(itemID);
    if (!item)
        return false;
    if (item->ItemType == kItemSwitch)
        return true;
    // Switch items always leave the menu; a unique item follows its skill.
    return item->ItemType == kItemUnique && SkillLeavesMenu(db, item->SkillID);
}

bool SkillLeavesMenu(const TVudDataBase& db, int skillID)
{
    const TVudSkillItem* skill = db.Skills().Find(skillID);
    // Teleport, escape and switch skills, and any type other than normal, leave the menu.
    return skill && skill->SkillType != kSkillNormal;
}
