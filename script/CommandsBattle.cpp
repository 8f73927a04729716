// Commands of troop battle pages: the enemies' HP, MP, conditions and appearance, the battle
// background and animations, battle conditions and ending the battle.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// The renderers read these indexes with P(): 0 member, 1 operation, 2 amount mode, 3 amount, 4
// mayKill. The amount's kind follows parameter 2, so mode 0 stores a literal and mode 1 a variable
// number, matching the branches in enemyPoints.
constexpr TParamDef kEnemyHp[] = {
    Param("member", TroopMember), Param("operation", Choice),
    Param("amountMode", Mode),    ParamBy("amount", 2, {Number, Variable}),
    Param("mayKill", Flag),
};
// Views the first four entries of the HP table. MP therefore has the same layout without the
// mayKill flag, and enemyPoints can read both with the same indexes.
constexpr std::span<const TParamDef> kEnemyMp(kEnemyHp, 4);
constexpr TParamDef kEnemyCondition[] = {
    Param("member", TroopMember),
    Param("operation", Choice),
    Param("condition", Condition),
};
constexpr TParamDef kEnemyAppears[] = {Param("member", TroopMember)};
constexpr TParamDef kBattleAnimation[] = {
    Param("animation", Animation),
    Param("target", TroopMember),
    Param("wait", Flag),
};
constexpr TParamDef kBattleIf[] = {
    Param("kind", Mode), // 0 switch, 1 variable, 2 hero can act, 3 enemy can act
    ParamBy("subject", 0, {Switch, Variable, Hero, TroopMember}),
    ParamBy("test", 0, {Choice, Mode}),
    ParamResolved("value",
                  [](const TVudEventScriptLine& l) {
                      // Only the variable kind (1) has a value to compare against. For switches
                      // and the two "can act" kinds the value parameter stays unused.
                      if (l.Param(0) != 1)
                          return Unused;
                      // For a variable test, parameter 2 says what the value is. Kind 1 with test
                      // 1 makes the value another variable's number, test 0 makes it a literal,
                      // and any other test leaves it unused.
                      return l.Param(2) == 0 ? Number : l.Param(2) == 1 ? Variable : Unused;
                  }),
    ParamBy("comparison", 0, {Unused, Choice}),
    Param("hasElse", Flag),
};

// Ties the conditional to its else label and its end label. The two zero slots are the ones the
// battle block in the place commands fills with its escape and defeat labels.
constexpr TBlockShape kBattleIfShape = Shape(true, ccBattleElse, 0, 0, ccBattleIfEnd);

// Writes the member name, the HP or MP word, the amount, then the operation word. An amount mode
// other than 0 or 1 leaves the amount out but still writes the rest.
void enemyPoints(TLineRender& r, const char* which)
{
    r << r.Names.TroopMemberName(r.P(0)) << which;
    if (r.P(2) == 0)
        r << r.P(3);
    else if (r.P(2) == 1)
        r.VarRef(r.P(3));
    r.HealDamage(r.P(1));
}

// Each entry binds an opcode to its script name, its parameter table and the lambda that writes
// the line's text. Labels also name the opcode of the block they belong to.
constexpr TCommandInfo kEntries[] = {
    Command(ccEnemyHp, "enemyHp", kEnemyHp,
            [](TLineRender& r) {
                r << "<>Cambiar PV Enemigo:";
                enemyPoints(r, " PV");
            }),
    Command(ccEnemyMp, "enemyMp", kEnemyMp,
            [](TLineRender& r) {
                r << "<>Cambiar PM Enemigo:";
                enemyPoints(r, " PM");
            }),
    Command(ccEnemyCondition, "enemyCondition", kEnemyCondition,
            [](TLineRender& r) {
                r << "<>Cambiar Estado Enemigo:" << r.Names.TroopMemberName(r.P(0)) << "  "
                  << r.Names.ConditionName(r.P(2));
                r.Pick(r.P(1), {" Causar", " Curar"});
            }),
    Command(ccEnemyAppears, "enemyAppears", kEnemyAppears,
            [](TLineRender& r) { r << "<>Aparición Enemiga" << r.Names.TroopMemberName(r.P(0)); }),
    Command(
        ccBattleBackdrop, "battleBackdrop", {},
        [](TLineRender& r) {
            r << "<>Cambiar Fondo:";
            // The backdrop file comes from the line's text, which is why this entry has no
            // parameters and declares the Backdrop text kind.
            r.Text();
        },
        T::Backdrop),
    Command(ccBattleAnimation, "battleAnimation", kBattleAnimation,
            [](TLineRender& r) {
                r << "<>Animación de Batalla: " << r.Names.AnimationName(r.P(0)) << "->"
                  << r.Names.TroopMemberName(r.P(1));
                r.WaitMark(r.P(2));
            }),
    Block(Command(ccBattleIf, "battleIf", kBattleIf,
                  [](TLineRender& r) {
                      r << "<>Condiciones:";
                      // When the shared helper reports that it wrote a switch or variable
                      // condition, the line is done. Otherwise kind 2 names a hero, kind 3 a troop
                      // member, and any other kind leaves only the heading.
                      if (SwitchOrVariableCondition(r))
                          return;
                      if (r.P(0) == 2)
                          r << r.Names.HeroName(r.P(1)) << " Con.Posible";
                      else if (r.P(0) == 3)
                          r << r.Names.TroopMemberName(r.P(1)) << " Con.Posible";
                  }),
          kBattleIfShape),
    Command(ccEndBattle, "endBattle", {}, [](TLineRender& r) { r << "<>Fin de Batalla"; }),
    Label(ccBattleElse, "battleElse", ccBattleIf, [](TLineRender& r) { r << ":Excepcion:"; }),
    Label(ccBattleIfEnd, "battleIfEnd", ccBattleIf, [](TLineRender& r) { r << ":FIN"; }),
};

} // namespace

// Hands out a view of the constant table, which lives for the whole program, so callers may keep
// the span.
std::span<const TCommandInfo> BattleCommands()
{
    return kEntries;
}
