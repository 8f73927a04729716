/*
 * Lists every material file that the database, the map tree or a map refers to, as (folder, name)
 * pairs appended to the caller's vector. Each overload walks its own records with each, which
 * skips null slots, and passes every name to add. add drops empty names and "(OFF)". Duplicates
 * are kept and order follows the records, so callers that need unique names must filter them.
 */
#include "MaterialNames.h"

#include "DataBase.h"
#include "LD_Animation.h"
#include "LD_ChipSet.h"
#include "LD_Ground.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_Monster.h"
#include "LD_Music.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_System.h"

namespace {
void add(std::vector<TMaterialName>& out, const char* folder, const std::string& name)
{
    if (!name.empty() && name != "(OFF)")
        out.emplace_back(folder, name);
}

// Works with any list exposing Count and At; a null item from At is skipped rather than passed to
// f.
template <class List, class F> void each(const List& list, F f)
{
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* item = list.At(i))
            f(*item);
}
} // namespace

void CollectMaterialNames(const TVudDataBase& db, std::vector<TMaterialName>& out)
{
    each(db.Players(), [&](const TVudPlayerItem& p) {
        add(out, "CharSet", p.CharSetName);
        add(out, "FaceSet", p.FaceName);
    });
    each(db.Skills(), [&](const TVudSkillItem& s) { add(out, "Sound", s.Sound.Name); });
    each(db.Monsters(), [&](const TVudMonsterItem& m) { add(out, "Monster", m.BattlerName); });
    each(db.Grounds(), [&](const TVudGroundItem& g) { add(out, "Backdrop", g.BattleBackName); });
    each(db.ChipSets(), [&](const TVudChipSetItem& c) { add(out, "ChipSet", c.ChipSetName); });
    // Each sound in an animation's timings counts too, so one animation can add several Sound
    // entries.
    each(db.Animations(), [&](const TVudAnimationItem& a) {
        add(out, "Battle", a.AnimationName);
        each(a.Timings, [&](const TVudAnimationTimingItem& t) { add(out, "Sound", t.Sound.Name); });
    });
    const TVudSystem& s = db.System();
    // The three vehicle graphics are character sets, so they share the CharSet folder with the
    // heroes.
    for (const std::string* name : {&s.BoatCharSet, &s.ShipCharSet, &s.AirshipCharSet})
        add(out, "CharSet", *name);
    add(out, "Title", s.TitleName);
    add(out, "GameOver", s.GameOverName);
    add(out, "System", s.SystemName);
    add(out, "Backdrop", s.BattleTestBackdrop);
    for (const TVudMusic* m : {&s.TitleMusic, &s.BattleMusic, &s.VictoryMusic, &s.InnMusic,
                               &s.BoatMusic, &s.ShipMusic, &s.AirshipMusic, &s.GameOverMusic})
        add(out, "Music", m->Name);
    for (const TVudSound* x :
         {&s.CursorSound, &s.DecisionSound, &s.CancelSound, &s.BuzzerSound, &s.BattleStartSound,
          &s.EscapeSound, &s.EnemyAttackSound, &s.EnemyDamageSound, &s.HeroDamageSound,
          &s.EvasionSound, &s.EnemyDeathSound, &s.ItemSound})
        add(out, "Sound", x->Name);
}

void CollectMaterialNames(const TVudMapTree& tree, std::vector<TMaterialName>& out)
{
    each(tree, [&](const TVudMapTreeItem& node) {
        // Only what the node's own choice uses.
        if (node.MusicType == 2)
            add(out, "Music", node.Music.Name);
        if (node.BattleBackType == 2)
            add(out, "Backdrop", node.BattleBackName);
    });
}

void CollectMaterialNames(const TVudMap& map, std::vector<TMaterialName>& out)
{
    // A panorama name is ignored while the map has panoramas turned off.
    if (map.UsePanorama)
        add(out, "Panorama", map.PanoramaName);
    each(map.Events, [&](const TVudEventItem& e) {
        // Every page of every event contributes its graphic, so a map lists one CharSet entry per
        // page.
        each(e.Pages, [&](const TVudEventPageItem& p) { add(out, "CharSet", p.CharSetName); });
    });
}
