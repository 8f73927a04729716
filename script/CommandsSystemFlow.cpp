// Key input, the map's chipset, panorama, encounters and tiles; teleport and escape places, the
// save and menu permissions; conditions, labels, loops, event calls, comments and game ends.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// Only parameter 0 reaches the rendered line, as a variable name. On a line with six or more
// parameters the arrows slot at index 2 resolves to Unused, while down, left, right and up sit at
// indices 6 to 9.
constexpr TParamDef kKeyInput[] = {
    Writing(Param("variable", Variable)),
    Param("wait", Flag),
    // Lines of the older layout (five parameters or fewer) hold one flag for all four arrows here.
    ParamResolved("arrows",
                  [](const TVudEventScriptLine& l) { return l.ParamCount() <= 5 ? Flag : Unused; }),
    Param("decision", Flag),
    Param("cancel", Flag),
    Param("shift", Flag),
    Param("down", Flag),
    Param("left", Flag),
    Param("right", Flag),
    Param("up", Flag),
};
constexpr TParamDef kChipSet[] = {Param("chipset", ChipSet)};
// The render tests scrollH (0) and scrollV (1); the auto flags (2, 4) gate whether speedH (3) and
// speedV (5) are shown.
constexpr TParamDef kPanorama[] = {
    Param("scrollH", Flag),  Param("scrollV", Flag), Param("autoH", Flag),
    Param("speedH", Number), Param("autoV", Flag),   Param("speedV", Number),
};
constexpr TParamDef kEncounterRate[] = {Param("steps", Number)};
// from and to are printed one higher than stored and padded to three digits, so a stored 0 shows
// as 001.
constexpr TParamDef kReplaceTile[] = {Param("layer", Choice), Param("from", Number),
                                      Param("to", Number)};
// x and y are map coordinates for add (0) and Unused for remove (1); switch is Unused unless
// setSwitch at index 4 is 1.
constexpr TParamDef kTeleportPlace[] = {
    Param("operation", Choice), // 0 add, 1 remove
    Param("map", Map),
    ParamBy("x", 0, {MapX, Unused}),
    ParamBy("y", 0, {MapY, Unused}),
    Param("setSwitch", Flag),
    Writing(ParamBy("switch", 4, {Unused, Switch}), 0b10),
};
// Like kTeleportPlace without the operation field, so the switch depends on index 3 instead of 4;
// keep the ParamBy index in step if fields move.
constexpr TParamDef kEscapePlace[] = {
    Param("map", Map),
    Param("x", MapX),
    Param("y", MapY),
    Param("setSwitch", Flag),
    Writing(ParamBy("switch", 3, {Unused, Switch}), 0b10),
};
// Shared by the four permission commands; DenyAllow renders 0 as deny and 1 as allow.
constexpr TParamDef kAllow[] = {Param("allow", Choice)};
// subject and test choose their kind from kind at index 0, in the order of the list in the
// comment; comparison exists only for variable conditions.
constexpr TParamDef kIf[] = {
    Param("kind",
          Mode), // switch, variable, timer, money, item, hero, direction, vehicle, key, music
    ParamBy("subject", 0, {Switch, Variable, Number, Number, Item, Hero, Event, Choice}),
    ParamBy("test", 0, {Choice, Mode, Choice, Choice, Choice, Mode, Choice}),
    ParamResolved("value",
                  [](const TVudEventScriptLine& l) {
                      // The type comes from each line's stored kind and test. For a variable
                      // condition, test 0 makes value a Number and 1 a Variable. For a hero
                      // condition, tests 2 and 3 (shown as level and PV) are numbers, 4 a skill, 5
                      // an item and 6 a condition. Everything else is Unused.
                      const int32_t kind = l.Param(0), test = l.Param(2);
                      if (kind == 1)
                          return test == 0 ? Number : test == 1 ? Variable : Unused;
                      if (kind != 5)
                          return Unused;
                      switch (test) {
                      case 2:
                      case 3:
                          return Number;
                      case 4:
                          return Skill;
                      case 5:
                          return Item;
                      case 6:
                          return Condition;
                      default:
                          return Unused;
                      }
                  }),
    ParamBy("comparison", 0, {Unused, Choice}),
    Param("hasElse", Flag),
};
constexpr TParamDef kLabel[] = {Param("label", Number)};
constexpr TParamDef kCallEvent[] = {
    Param("kind", Mode), // 0 common event, 1 map event, 2 map event and page from variables
    ParamBy("event", 0, {CommonEvent, Event, Variable}),
    ParamBy("page", 0, {Unused, Number, Variable}),
};

// The if shape names ccElse and ccIfEnd, and the loop shape only ccLoopEnd; those codes appear
// below as Label entries tied to ccIf and ccLoop.
constexpr TBlockShape kIfShape = Shape(true, ccElse, 0, 0, ccIfEnd);
constexpr TBlockShape kLoopShape = Shape(true, 0, 0, 0, ccLoopEnd);

// The minus is written by hand and the magnitude negated as int64_t, so -3 gives "(-3)", 0 gives
// "(+0)" and the lowest int32_t does not overflow.
void scrollSpeed(TLineRender& r, int32_t speed)
{
    if (speed < 0)
        r << "(-" << -int64_t(speed) << ")";
    else
        r << "(+" << speed << ")";
}

void compareAtLeastAtMost(TLineRender& r, int32_t v)
{
    // 0 is at least and 1 at most; other values add nothing.
    r.Pick(v, {" Mayor/=", " Menor/="});
}

// Kind 5 layout: P(1) is the hero, P(2) the test and P(3) the value whose type kIf's resolver
// picks; an unknown test leaves just the hero's name.
void heroCondition(TLineRender& r)
{
    r << r.Names.HeroName(r.P(1));
    switch (r.P(2)) {
    case 0:
        r << " Está en el Grupo";
        break;
    case 1:
        r << " Nombre";
        r.Text();
        break;
    case 2:
        // The value comes before the comparison word: level 10 reads " Nivel10 Mayor/=".
        r << " Nivel" << r.P(3) << " Mayor/=";
        break;
    case 3:
        r << " PV" << r.P(3) << " Mayor/=";
        break;
    case 4:
        r << "  " << r.Names.SkillName(r.P(3)) << " Puede Usar";
        break;
    case 5:
        r << "  " << r.Names.ItemName(r.P(3)) << " Está Equipado";
        break;
    case 6:
        r << "  " << r.Names.ConditionName(r.P(3)) << " Tiene el Estado";
        break;
    default:
        break;
    }
}

void condition(TLineRender& r)
{
    // Kinds 0 and 1 are fully written there; for any other kind it writes nothing and returns
    // false.
    if (SwitchOrVariableCondition(r))
        return;
    switch (r.P(0)) {
    case 2:
        // P(1) is seconds, split into minutes and two-digit seconds: 125 gives " Temporiz.
        // 2Min05S".
        r << " Temporiz."
          << " " << r.P(1) / 60 << "Min";
        r.Padded(r.P(1) % 60, 2) << "S";
        compareAtLeastAtMost(r, r.P(2));
        break;
    case 3:
        r << " Dinero" << r.P(1);
        compareAtLeastAtMost(r, r.P(2));
        break;
    case 4:
        r << r.Names.ItemName(r.P(1));
        r.Pick(r.P(2), {" Poseido", " No Poseido"});
        break;
    case 5:
        heroCondition(r);
        break;
    case 6:
        r << r.Names.EventName(r.P(1)) << "  ";
        r.Direction(r.P(2)) << " Posición";
        break;
    case 7:
        r.Vehicle(r.P(1)) << " Usando";
        break;
    case 8:
        r << " Se ha Iniciado con Tecla Aceptar";
        break;
    case 9:
        r << " Música Sonando";
        break;
    default:
        break;
    }
}

// Commands come first, then the entries that only follow an owner: else and ifEnd belong to if,
// loopEnd to loop, and commentMore continues a comment.
constexpr TCommandInfo kEntries[] = {
    Command(ccKeyInput, "keyInput", kKeyInput,
            [](TLineRender& r) {
                r << "<>Asignar Teclas:"
                  << "[" << r.Names.VariableName(r.P(0)) << "]";
            }),
    Command(ccChipSet, "chipSet", kChipSet,
            [](TLineRender& r) { r << "<>Cambiar ChipSet:" << r.Names.ChipSetName(r.P(0)); }),
    Command(
        ccPanorama, "panorama", kPanorama,
        [](TLineRender& r) {
            r << "<>Cambiar Fondo:";
            r.Text();
            // Each scroll flag must equal exactly 1; its speed then shows only when the matching
            // auto flag is also exactly 1.
            if (r.P(0) == 1) {
                r << "->"
                  << "Scr.Horizont";
                if (r.P(2) == 1)
                    scrollSpeed(r, r.P(3));
            }
            if (r.P(1) == 1) {
                r << "->"
                  << "Scr.Vertical";
                if (r.P(4) == 1)
                    scrollSpeed(r, r.P(5));
            }
        },
        T::Panorama),
    Command(ccEncounterRate, "encounterRate", kEncounterRate,
            [](TLineRender& r) { r << "<>Tasa de Encuentros:" << r.P(0) << "Paso"; }),
    Command(ccReplaceTile, "replaceTile", kReplaceTile,
            [](TLineRender& r) {
                r << "<>Sustituir Tile:";
                r.Pick(r.P(0), {" Inferior", " Superior"});
                // The int64_t cast keeps the +1 from overflowing on the largest int32_t.
                r.Padded(int64_t(r.P(1)) + 1, 3) << " reemplazar por ";
                r.Padded(int64_t(r.P(2)) + 1, 3);
            }),
    Command(ccTeleportPlace, "teleportPlace", kTeleportPlace,
            [](TLineRender& r) {
                r << "<>Lugar de Teletransporte:";
                // Add shows the full place, and remove shows only the padded map number and name;
                // other operations print nothing after the colon.
                if (r.P(0) == 0) {
                    r << " Añadir";
                    r.Place(r.P(1), r.P(2), r.P(3));
                } else if (r.P(0) == 1) {
                    r << " borrar";
                    r.Padded(r.P(1), 4) << ":" << r.Names.MapName(r.P(1));
                }
            }),
    Command(ccTeleportAllowed, "teleportAllowed", kAllow,
            [](TLineRender& r) {
                r << "<>Permsión de Teletranporte:";
                r.DenyAllow(r.P(0));
            }),
    Command(ccEscapePlace, "escapePlace", kEscapePlace,
            [](TLineRender& r) {
                r << "<>Posición de Escape:";
                r.Place(r.P(0), r.P(1), r.P(2));
            }),
    Command(ccEscapeAllowed, "escapeAllowed", kAllow,
            [](TLineRender& r) {
                r << "<>Permsión de Escape:";
                r.DenyAllow(r.P(0));
            }),
    Command(ccCallSave, "callSave", {}, [](TLineRender& r) { r << "<>Llamar menú guardar"; }),
    Command(ccSaveAllowed, "saveAllowed", kAllow,
            [](TLineRender& r) {
                r << "<>Permsión de Guardado:";
                r.DenyAllow(r.P(0));
            }),
    Command(ccCallMenu, "callMenu", {}, [](TLineRender& r) { r << "<>Llamar a menú del sistema"; }),
    Command(ccMenuAllowed, "menuAllowed", kAllow,
            [](TLineRender& r) {
                r << "<>Permsión de Menú:";
                r.DenyAllow(r.P(0));
            }),
    Block(Command(
              ccIf, "if", kIf,
              [](TLineRender& r) {
                  r << "<>Condiciones:";
                  condition(r);
              },
              T::Name),
          kIfShape),
    Command(ccLabel, "label", kLabel,
            [](TLineRender& r) { r << "<>Elegir Etiqueta:" << r.P(0) << "Nº"; }),
    Command(ccGoToLabel, "goToLabel", kLabel,
            [](TLineRender& r) { r << "<>Ir a Etigueta:" << r.P(0) << "Nº"; }),
    Block(Command(ccLoop, "loop", {}, [](TLineRender& r) { r << "<>CICLO:"; }), kLoopShape),
    Command(ccBreakLoop, "breakLoop", {}, [](TLineRender& r) { r << "<>Romper Ciclo"; }),
    Command(ccStopEvent, "stopEvent", {}, [](TLineRender& r) { r << "<>Para Proceso de Evento"; }),
    Command(ccEraseEvent, "eraseEvent", {}, [](TLineRender& r) { r << "<>Eliminar Evento:"; }),
    Command(ccCallEvent, "callEvent", kCallEvent,
            [](TLineRender& r) {
                r << "<>Llamar Evento:";
                // Kind 0 names a common event and 1 a map event with its page in brackets; 2
                // prints both ids as unpadded variable numbers, e.g. "V[3][V[4]]".
                if (r.P(0) == 0)
                    r << r.Names.CommonEventName(r.P(1));
                else if (r.P(0) == 1)
                    r << r.Names.EventName(r.P(1)) << "[" << r.P(2) << "]";
                else if (r.P(0) == 2)
                    r << "V[" << r.P(1) << "]"
                      << "[V[" << r.P(2) << "]]";
            }),
    Command(
        ccComment, "comment", {},
        [](TLineRender& r) {
            r << "<>Anotación:";
            r.Text();
        },
        T::Comment),
    Command(ccGameOver, "gameOver", {}, [](TLineRender& r) { r << "<>Fin del Juego"; }),
    Command(ccToTitle, "toTitle", {}, [](TLineRender& r) { r << "<>Ir Título"; }),
    Label(ccElse, "else", ccIf, [](TLineRender& r) { r << ":Excepcion:"; }),
    Label(ccIfEnd, "ifEnd", ccIf, [](TLineRender& r) { r << ":FIN"; }),
    Label(ccLoopEnd, "loopEnd", ccLoop, [](TLineRender& r) { r << ":FIN DE CICLO"; }),
    Continuation(
        ccCommentMore, "commentMore", ccComment,
        [](TLineRender& r) {
            // Extra comment lines render only their string after a fixed prefix.
            r << ":  :  ";
            r.Text();
        },
        T::Comment),
};

} // namespace

// Defined in entries rather than the anonymous namespace, so code outside this file can reach it;
// it writes kinds 0 and 1 and reports whether it did.
bool entries::SwitchOrVariableCondition(TLineRender& r)
{
    if (r.P(0) == 0) {
        r << " Interuptor [" << r.Names.SwitchName(r.P(1)) << "]";
        // P(2) is the wanted state: 0 ON, 1 OFF.
        r.Pick(r.P(2), {"ON", "OFF"});
        return true;
    }
    if (r.P(0) == 1) {
        r << "Variable[" << r.Names.VariableName(r.P(1)) << "]";
        // Amount prints the compared value as a number when P(2) is 0, or as a V[...] reference
        // when it is 1.
        r.Amount(r.P(2), r.P(3));
        // Equality with a constant shows no word.
        if (r.P(4) == 0) {
            // Equality with a variable still gets " Igual", so a constant 5 shows as
            // "Variable[...]5" with no word.
            if (r.P(2) == 1)
                r << " Igual";
        } else {
            // Entry 0 is unreachable here since P(4) is nonzero; other codes print their word, and
            // out-of-range codes print none.
            r.Pick(r.P(4), {"", " Mayor/=", " Menor/=", " Mayor", " Menor", " Distint"});
        }
        return true;
    }
    return false;
}

std::span<const TCommandInfo> SystemAndFlowCommands()
{
    // Returns a span over the static table, valid for the whole run.
    return kEntries;
}
