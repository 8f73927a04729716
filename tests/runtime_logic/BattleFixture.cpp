/*
 * Fills a test database with Spanish battle texts, three enemies, four troops, a fire attribute
 * and two conditions, passing every text from UTF-8 through cp so it is stored as CP-1252.
 * TBattleGame's constructor adds this data to its own Db. Play starts a script in the session and
 * drives frames, pressing keys every fourth frame, until the script ends, the game is over or the
 * frame budget runs out. BattleLine builds the battle command line that such scripts contain.
 */
#include "BattleFixture.h"

#include "BattleFlow.h"

#include "CommandCodes.h"
#include "Cp1252.h"
#include "LD_Attrib.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Status.h"
#include "LD_Vocabulary.h"

namespace {
// The source literals are UTF-8, and every name and message stored below passes through here
// first.
std::string cp(const std::string& utf8)
{
    std::string out;
    Utf8ToCp1252(utf8, out);
    return out;
}

// MaxMp is always 0 and Spirit always 1; only the listed stats vary per enemy.
TVudMonsterItem& enemy(TVudDataBase& db, int id, const char* name, int hp, int attack, int defence,
                       int agility, int exp, int gold)
{
    TVudMonsterItem& m = *db.Monsters().Obtain(id);
    m.Name = cp(name);
    m.MaxHp = hp;
    m.MaxMp = 0;
    m.Attack = attack;
    m.Defense = defence;
    m.Spirit = 1;
    m.Agility = agility;
    m.Exp = exp;
    m.Gold = gold;
    return m;
}

// Members are numbered from 1 in list order and set in a row 80 apart at y 80, so {1, 1} puts two
// Limos at x 80 and x 160; an empty list adds no members, as for troop 4.
void troop(TVudDataBase& db, int id, std::vector<int> members)
{
    TVudMonGroupItem& t = *db.MonGroups().Obtain(id);
    for (size_t i = 0; i < members.size(); ++i) {
        TVudMonGroupMonsterItem& m = *t.Members.Obtain(int(i) + 1);
        m.MonsterID = members[i];
        m.X = 80 + 80 * int(i);
        m.Y = 80;
    }
}
} // namespace

void AddBattleData(TVudDataBase& db)
{
    TVudVocabulary& v = db.Vocabulary();
    v.BattleStart = cp(" aparece.");
    v.FirstStrike = cp("¡Atacáis primero!");
    v.EscapeSuccess = cp("Habéis escapado.");
    v.EscapeFailure = cp("¡No habéis podido escapar!");
    v.Victory = cp("¡Victoria!");
    v.Defeat = cp("El grupo ha caído...");
    v.ExpGained = cp(" puntos de experiencia.");
    v.MoneyGainedBefore = cp("Obtenéis ");
    v.MoneyGainedAfter = cp(".");
    v.Currency = cp("G");
    v.NormalAttack = cp(" ataca.");
    v.HeroDies = cp(" ha caído.");
    v.EnemyDies = cp(" ha sido derrotado.");
    v.EnemyDamaged = cp(" de daño.");
    v.HeroDamaged = cp(" de daño recibido.");
    v.HeroAttackMisses = cp(" esquiva el ataque.");
    v.EnemyAttackMisses = cp(" no recibe daño.");
    v.LevelUp = cp(" sube al");
    v.Level = cp("Nivel");
    v.SkillLearned = cp(" aprendido.");
    v.ItemObtained = cp(" obtenido.");
    v.HP = cp("PV");
    v.HPRestored = cp(" recupera");
    v.ItemUsed = cp(" usado.");
    v.Defend = cp(" se defiende.");
    // Item 1 must already exist in the given database, because the result of Find is used without
    // a check.
    db.Items().Find(1)->Name = cp("Poción");
    enemy(db, 1, "Limo", 8, 1, 1, 1, 7, 11);
    enemy(db, 2, "Dragón", 9999, 999, 999, 999, 500, 500);
    enemy(db, 3, "Rata", 100, 1, 1, 1, 3, 0);
    troop(db, 1, {1, 1});
    troop(db, 2, {2, 2});
    troop(db, 3, {3});
    troop(db, 4, {});
    TVudAttribItem& fire = *db.Attribs().Obtain(1);
    fire.Name = cp("Fuego");
    TVudStatusItem& poison = *db.Statuses().Obtain(3);
    poison.Name = cp("Veneno");
    poison.HpTurnRate = 10;
    poison.MsgEnemy = cp(" está envenenado.");
    poison.MsgRecovery = cp(" ya no está envenenado.");
    TVudStatusItem& sleep = *db.Statuses().Obtain(4);
    sleep.Name = cp("Sueño");
    sleep.Restriction = 1;
}

TBattleGame::TBattleGame()
{
    AddBattleData(Db);
}

void TBattleGame::Play(const TVudEventScriptList& script, int frames, std::vector<TGameKey> first)
{
    // A session is started only once, so a second Play on the same game continues the same session
    // and its state.
    if (!Session)
        Start();
    Session->StartScript(script);
    size_t next = 0;
    for (int f = 0; f < frames && !Session->GameOver(); ++f) {
        // Stops early when nothing is running: no main script, no battle and no open window.
        if (!Session->MainRunning() && !Session->InBattle() && !Session->WindowOpen())
            break;
        // Keys go to a window or a battle's command window, not to its message lines.
        const TBattleRun* run = Session->Battle();
        // True only inside a battle whose phase is not Messages, that is, while a command window
        // waits.
        const bool commands = run && run->Phase() != TBattleRun::TPhase::Messages;
        TFrameInput in;
        // On every fourth frame the keys of first are used in order, one per press, and after them
        // Decision. For example, first = {Down} presses Down on frame 0 and Decision on frame 4.
        // During a battle's message phase with no window open, no key is pressed.
        if (f % 4 == 0 && commands)
            in = Press(next < first.size() ? first[next++] : TGameKey::Decision);
        else if (f % 4 == 0 && (Session->WindowOpen() || !run))
            in = Press(TGameKey::Decision);
        Session->Frame(in);
    }
}

TVudEventScriptLine BattleLine(int troop, int escape, bool defeatBranch, bool firstStrike)
{
    // The troop goes in the second slot and escape in the fourth; the defeat branch and first
    // strike become 0/1 flags in the last two slots.
    return L(ccBattle, 0, {0, troop, 0, escape, defeatBranch ? 1 : 0, firstStrike ? 1 : 0});
}
