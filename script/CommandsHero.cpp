// Heroes: experience, levels, statistics, skills, equipment, HP, MP, conditions, names and
// graphics; the system's music, sounds, graphics and screen transitions.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// The target hero pair that most hero commands begin with: 0 the party, 1 a hero, 2 a variable.
constexpr TParamDef kTarget = Param("target", Mode);
// With target 0, the whole party, this parameter is unused. Target 1 stores a hero and target 2 a
// variable holding the hero.
constexpr TParamDef kTargetHero = ParamBy("hero", 0, {Unused, Hero, Variable});

// Shared by the experience and level commands. The renderers read the operation at 2, the amount
// mode at 3 and the amount at 4, so the amount's kind follows parameter 3.
constexpr TParamDef kExperience[] = {
    kTarget,
    kTargetHero,
    Param("operation", Choice),
    Param("amountMode", Mode),
    ParamBy("amount", 3, {Number, Variable}),
    Param("showLevelUp", Flag),
};
// The chosen statistic sits at 3, which moves the amount mode and amount to 4 and 5. The amount's
// kind is therefore picked by parameter 4.
constexpr TParamDef kStatistic[] = {
    kTarget,
    kTargetHero,
    Param("operation", Choice),
    Param("statistic", Choice),
    Param("amountMode", Mode),
    ParamBy("amount", 4, {Number, Variable}),
};
// Parameter 3 picks how the skill is given: 0 a skill directly, 1 a variable holding it.
constexpr TParamDef kSkill[] = {
    kTarget,
    kTargetHero,
    Param("operation", Choice),
    Param("skillMode", Mode),
    ParamBy("skill", 3, {Skill, Variable}),
};
// Parameter 3 means different things depending on the operation. When equipping it is the item
// mode, and when unequipping it picks the slot, so its kind is chosen by parameter 2.
constexpr TParamDef kEquipment[] = {
    kTarget,
    kTargetHero,
    Param("operation", Mode), // 0 equip, 1 unequip
    ParamBy("itemModeOrSlot", 2, {Mode, Choice}),
    ParamResolved("item",
                  [](const TVudEventScriptLine& l) {
                      // Unequipping names no item, so parameter 4 only has a kind when equipping.
                      // Then item mode 0 gives an item and 1 a variable; for example, operation 0
                      // with mode 1 resolves to Variable, while operation 1 resolves to Unused.
                      if (l.Param(2) != 0)
                          return Unused;
                      return l.Param(3) == 0 ? Item : l.Param(3) == 1 ? Variable : Unused;
                  }),
};
constexpr TParamDef kHeroHp[] = {
    kTarget,
    kTargetHero,
    Param("operation", Choice),
    Param("amountMode", Mode),
    ParamBy("amount", 3, {Number, Variable}),
    Param("mayKnockOut", Flag),
};
constexpr TParamDef kHeroMp[] = {
    kTarget,
    kTargetHero,
    Param("operation", Choice),
    Param("amountMode", Mode),
    ParamBy("amount", 3, {Number, Variable}),
};
constexpr TParamDef kHeroCondition[] = {kTarget, kTargetHero, Param("operation", Choice),
                                        Param("condition", Condition)};
constexpr TParamDef kFullHeal[] = {kTarget, kTargetHero};
// The variable at 7 takes its kind from the storeDamage flag at 6: Unused when 0, Variable when 1.
// The mask 0b10 sets only the bit for that value 1.
constexpr TParamDef kDamage[] = {
    kTarget,
    kTargetHero,
    Param("attack", Number),
    Param("defenceEffect", Number),
    Param("spiritEffect", Number),
    Param("variance", Number),
    Param("storeDamage", Flag),
    Writing(ParamBy("variable", 6, {Unused, Variable}), 0b10),
};

// Used by both the name and title commands. Their new text comes from the line text rather than
// from a parameter.
constexpr TParamDef kHeroOnly[] = {Param("hero", Hero)};
constexpr TParamDef kHeroGraphic[] = {Param("hero", Hero), Param("index", Number),
                                      Param("transparent", Flag)};
constexpr TParamDef kHeroFace[] = {Param("hero", Hero), Param("index", Number)};
constexpr TParamDef kVehicleGraphic[] = {Param("vehicle", Choice), Param("index", Number)};
constexpr TParamDef kSystemMusic[] = {
    Param("which", Choice), Param("fadeIn", Number),  Param("volume", Number),
    Param("tempo", Number), Param("balance", Number),
};
constexpr TParamDef kSystemSound[] = {
    Param("which", Choice),
    Param("volume", Number),
    Param("tempo", Number),
    Param("balance", Number),
};
constexpr TParamDef kSystemGraphic[] = {Param("wallpaper", Choice), Param("font", Choice)};
constexpr TParamDef kTransition[] = {Param("which", Choice), Param("transition", Choice)};

// Name, title and graphics commands end alike: the file or text, "-", the 1-based index.
void fileAndIndex(TLineRender& r, int32_t index)
{
    r << "  ";
    // The index is widened to 64 bits before one is added, so even the largest 32-bit index prints
    // without wrapping. A stored index of 0 prints as "-1".
    r.Text() << "-" << int64_t(index) + 1 << " Cambiar";
}

constexpr TCommandInfo kEntries[] = {
    Command(ccExperience, "experience", kExperience,
            [](TLineRender& r) {
                r << "<>Cambiar EXP:";
                // TargetHero writes the party, a hero or a variable reference from parameters 0
                // and 1. The amount and its direction follow.
                r.TargetHero(r.P(0), r.P(1)) << " Experiencia";
                r.Amount(r.P(3), r.P(4)).UpDown(r.P(2));
            }),
    Command(ccLevel, "level", kExperience,
            [](TLineRender& r) {
                r << "<>Cambiar Nivel:";
                r.TargetHero(r.P(0), r.P(1)) << " Nivel";
                // Levels use the same table as experience but name the direction with a pick over
                // parameter 2 instead of UpDown.
                r.Amount(r.P(3), r.P(4)).Pick(r.P(2), {" Subir", " Bajar"});
            }),
    Command(
        ccStatistic, "statistic", kStatistic,
        [](TLineRender& r) {
            r << "<>Cambiar Parametro:";
            r.TargetHero(r.P(0), r.P(1)) << "  ";
            // Parameter 3 indexes this list, from max HP at 0 to agility at 5, and the amount
            // applies to that statistic.
            r.Pick(r.P(3), {" PV Máx", " PM Máx", " Ataque", " Defensa", " Espirit", "Agilidad"})
                << "  ";
            r.Amount(r.P(4), r.P(5)).Pick(r.P(2), {" Subir", " Bajar"});
        }),
    Command(ccSkill, "skill", kSkill,
            [](TLineRender& r) {
                r << "<>Cambiar Habilidad:";
                r.TargetHero(r.P(0), r.P(1)) << "  ";
                // Skill mode 0 prints the skill's name and mode 1 a variable reference. Any other
                // mode prints nothing here, and the line goes on.
                if (r.P(3) == 0)
                    r << r.Names.SkillName(r.P(4));
                else if (r.P(3) == 1)
                    r.VarRef(r.P(4));
                r << "  ";
                r.Pick(r.P(2), {" Aprende", " Olvida"});
            }),
    Command(ccEquipment, "equipment", kEquipment,
            [](TLineRender& r) {
                r << "<>Cambia Equipo:";
                r.TargetHero(r.P(0), r.P(1)) << "  ";
                // Operation 0 writes the item, by name or by variable, and then the equip word.
                // Operation 1 picks one of six slot names from parameter 3. Any other operation
                // adds nothing after the target.
                if (r.P(2) == 0) {
                    if (r.P(3) == 0)
                        r << r.Names.ItemName(r.P(4));
                    else if (r.P(3) == 1)
                        r.VarRef(r.P(4));
                    r << " Equipar";
                } else if (r.P(2) == 1) {
                    r.Pick(r.P(3), {" Arma", " Esc", " Cor", " Cas", " Access.", " Todo "})
                        << " Desequipar·";
                }
            }),
    Command(ccHeroHp, "heroHp", kHeroHp,
            [](TLineRender& r) {
                r << "<>Cambiar PV:";
                r.TargetHero(r.P(0), r.P(1)) << " PV";
                // HP and MP share one layout: the operation at 2, then the amount mode and amount
                // at 3 and 4. HealDamage turns the operation into its word.
                r.Amount(r.P(3), r.P(4)).HealDamage(r.P(2));
            }),
    Command(ccHeroMp, "heroMp", kHeroMp,
            [](TLineRender& r) {
                r << "<>Cambiar PM:";
                r.TargetHero(r.P(0), r.P(1)) << " PM";
                r.Amount(r.P(3), r.P(4)).HealDamage(r.P(2));
            }),
    Command(ccHeroCondition, "heroCondition", kHeroCondition,
            [](TLineRender& r) {
                r << "<>Cambia Estado:";
                r.TargetHero(r.P(0), r.P(1)) << "  " << r.Names.ConditionName(r.P(3));
                r.Pick(r.P(2), {" Causar", " Curar"});
            }),
    Command(ccFullHeal, "fullHeal", kFullHeal,
            [](TLineRender& r) {
                r << "<>Cura Todo:";
                r.TargetHero(r.P(0), r.P(1)) << " Curar Todo";
            }),
    Command(ccDamage, "damage", kDamage,
            [](TLineRender& r) {
                r << "<>Recibir Daño:";
                // Only the attack number is written; the other damage parameters do not appear on
                // the line.
                r.TargetHero(r.P(0), r.P(1)) << " Ataque " << r.P(2) << ".";
            }),
    Command(
        ccHeroName, "heroName", kHeroOnly,
        [](TLineRender& r) {
            r << "<>Cambia Nombre a Héroe:" << r.Names.HeroName(r.P(0)) << " Nombre";
            // The new name is the line text, printed between the heading and the trailing word.
            r.Text() << " Cambiar";
        },
        T::Name),
    Command(
        ccHeroTitle, "heroTitle", kHeroOnly,
        [](TLineRender& r) {
            r << "<>Cambiar Título:" << r.Names.HeroName(r.P(0)) << "  Título";
            r.Text() << " Cambiar";
        },
        T::Name),
    Command(
        ccHeroGraphic, "heroGraphic", kHeroGraphic,
        [](TLineRender& r) {
            r << "<>Cambiar Gráfico de Héroe:" << r.Names.HeroName(r.P(0));
            // The graphic goes through fileAndIndex, which prints the charset file from the text
            // and the index plus one.
            fileAndIndex(r, r.P(1));
        },
        T::CharSet),
    Command(
        ccHeroFace, "heroFace", kHeroFace,
        [](TLineRender& r) {
            r << "<>Cambiar Cara de Héroe:" << r.Names.HeroName(r.P(0));
            fileAndIndex(r, r.P(1));
        },
        T::FaceSet),
    Command(
        ccVehicleGraphic, "vehicleGraphic", kVehicleGraphic,
        [](TLineRender& r) {
            r << "<>Cambiar Gráfico de Vehículo:";
            // Vehicle writes the vehicle chosen by parameter 0 before the file and index.
            r.Vehicle(r.P(0));
            fileAndIndex(r, r.P(1));
        },
        T::CharSet),
    Command(
        ccSystemMusic, "systemMusic", kSystemMusic,
        [](TLineRender& r) {
            r << "<>Música del Sistema:";
            // Parameter 0 picks which system music changes. The music file itself comes from the
            // line text after it.
            r.Pick(r.P(0), {" Batalla", " Victoria ", " Posada", " Bote", " Barco", "Aeronave",
                            " Fin del Juego"})
                << "  ";
            r.Text() << " Cambiar";
        },
        T::Music),
    Command(
        ccSystemSound, "systemSound", kSystemSound,
        [](TLineRender& r) {
            r << "<>Sonido del sistema:";
            // Parameter 0 indexes these twelve sounds, and the sound file is taken from the line
            // text.
            r.Pick(r.P(0), {" Cursor", " Aceptar", " Cancelar", " Fallo", " Com.Batalla",
                            " Escapar", " Ataque Enemigo", "Daño Enemigo", " Daño Aliado",
                            " Evasión", "M.Enem.", " Usar Objeto"})
                << "  ";
            r.Text() << " Cambiar";
        },
        T::Sound),
    Command(
        ccSystemGraphic, "systemGraphic", kSystemGraphic,
        [](TLineRender& r) {
            r << "<>Cambiar Gráficos del Sistema:";
            // The wallpaper and font choices sit in the parameters, but the line shows only the
            // graphic file from the text.
            r.Text();
        },
        T::System),
    Command(ccTransition, "transition", kTransition,
            [](TLineRender& r) {
                r << "<>Cambios de Pantalla:";
                // For example, parameter 0 set to 3 shows " Batalla/mostrar" and then passes
                // parameter 1 to ShowTransition.
                r.Pick(r.P(0), {" Mover/borrar", " Mover/mostrar", " Batalla/borrar",
                                " Batalla/mostrar", " FBatalla/borrar", "FBatalla/mostrar"})
                    << "->";
                // Even entries hide the screen, odd ones show it.
                if (r.P(0) % 2 == 0)
                    r.EraseTransition(r.P(1));
                else
                    r.ShowTransition(r.P(1));
            }),
};

} // namespace

// Returns a view of the constant table above, valid for the program's lifetime.
std::span<const TCommandInfo> HeroCommands()
{
    return kEntries;
}
