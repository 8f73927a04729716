// Script ends, messages and choices, switches, variables, the timer, money, items and the party.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// The renderer shows these in the same order, as picks over the window, the position, the hero
// flag and the event movement flag.
constexpr TParamDef kMessageOptions[] = {
    Param("window", Choice),   // 0 normal, 1 transparent
    Param("position", Choice), // 0 top, 1 middle, 2 bottom
    Param("keepHeroVisible", Flag),
    Param("eventsMove", Flag),
};
// The face file is the line text. An empty text means the face is cleared; otherwise index 0 is
// shown as 1.
constexpr TParamDef kFace[] = {Param("index", Number), Param("side", Choice),
                               Param("mirrored", Flag)};
constexpr TParamDef kChoices[] = {
    Param("cancel", Choice)}; // 0 none, 1-4 as that choice, 5 own branch
constexpr TParamDef kChoiceBranch[] = {Param("branch", Choice)}; // 0-3 a choice, 4 cancel
// Writing marks the variable as a destination, since the entered number is stored there.
constexpr TParamDef kInputNumber[] = {Param("digits", Number),
                                      Writing(Param("variable", Variable))};
// The masks line up with the target mode. 0b011 covers modes 0 and 1, where switches are named
// directly, and 0b100 covers mode 2, where the first parameter is a variable whose value Indirect
// pairs with Switch.
constexpr TParamDef kSwitch[] = {
    Param("target", Mode), // 0 one, 1 a range, 2 the switch named by a variable
    Indirect(Writing(ParamBy("first", 0, {Switch, Switch, Variable}), 0b011), Switch, 0b100),
    RangeEnd(Writing(ParamBy("last", 0, {Switch, Switch, Unused}), 0b011)),
    Param("operation", Choice), // 0 on, 1 off, 2 toggle
};
// The operand mode at 4 picks the kinds of value and value2. For example, operand 3 stores a
// random range as two numbers, and operand 5 stores a hero plus a choice of which of the hero's
// values to read.
constexpr TParamDef kVariable[] = {
    Param("target", Mode),
    Indirect(Writing(ParamBy("first", 0, {Variable, Variable, Variable}), 0b011), Variable, 0b100),
    RangeEnd(Writing(ParamBy("last", 0, {Variable, Variable, Unused}), 0b011)),
    Param("operation", Choice), // set, add, subtract, multiply, divide, remainder
    Param("operand", Mode),
    ParamBy("value", 4,
            {Number, Variable, Variable, Number, Item, Hero, Event, Choice, TroopMember}),
    ParamBy("value2", 4, {Unused, Unused, Unused, Number, Choice, Choice, Choice, Unused, Choice}),
};
constexpr TParamDef kTimer[] = {
    Param("operation", Choice), // 0 set, 1 start, 2 stop
    Param("valueMode", Mode),   ParamBy("seconds", 1, {Number, Variable}),
    Param("show", Flag),        Param("showInBattle", Flag),
};
constexpr TParamDef kMoney[] = {
    Param("operation", Choice),
    Param("amountMode", Mode),
    ParamBy("amount", 1, {Number, Variable}),
};
constexpr TParamDef kItems[] = {
    Param("operation", Choice),
    Param("itemMode", Mode),
    ParamBy("item", 1, {Item, Variable}),
    Param("countMode", Mode),
    ParamBy("count", 3, {Number, Variable}),
};
constexpr TParamDef kParty[] = {Param("operation", Choice), Param("heroMode", Mode),
                                ParamBy("hero", 1, {Hero, Variable})};

// Choices have a branch label and an end label but no escape or defeat slots, so those stay zero.
constexpr TBlockShape kChoicesShape = Shape(false, ccChoiceBranch, 0, 0, ccChoicesEnd);

// Writes the right side of a variable operation from parameters 4 to 6. An operand above 8 writes
// nothing.
void variableOperand(TLineRender& r)
{
    const int32_t v = r.P(5), w = r.P(6);
    switch (r.P(4)) {
    case 0:
        r << v;
        break;
    // Case 1 shows variable v. Case 2 shows the variable whose number is stored in variable v,
    // hence the nested V[ ].
    case 1:
        r << " Valor Var[";
        r.Padded(v, 4) << "]";
        break;
    case 2:
        r << " Valor Var[V[";
        r.Padded(v, 4) << "]]";
        break;
    case 3:
        // Operand 3 is a random range from v to w; for example, v=1 and w=6 shows
        // "Aleatorio[1-6]".
        r << "Aleatorio[" << v << "-" << w << "]";
        break;
    case 4:
        r << r.Names.ItemName(v);
        // For items, w chooses between the count held and the count equipped.
        r.Pick(w, {" Poseido", " Equipado"});
        break;
    case 5:
        r << r.Names.HeroName(v) << "  ";
        r.Pick(w, {" Nivel", " EXP.", " PV", " PM", " PV Máx", " PM Máx", " Ataque", " Defensa",
                   " Espirit", "Agilidad", " NºArma", " NºEscud", " NºCoraz", " NºCasco",
                   " NºAccesorio"});
        break;
    case 6:
        r << r.Names.EventName(v) << "  ";
        r.Pick(w, {" ID Mapa", " Coord.X", " Coord.Y", " Dir.", " Pose X", " Pose Y"});
        break;
    case 7:
        // Operand 7 has no second value; v alone picks one of these nine game-wide values.
        r.Pick(v, {" Dinero", " Segundos Restantes ", " Nº Grupo", " NºGuardados", " Nº Batallas",
                   " NºVictorias", " NºDerrotas", " NºEscapes", " Posición de MIDI"});
        break;
    case 8:
        r << r.Names.TroopMemberName(v) << "  ";
        r.Pick(w,
               {" PV", " PM", " PV Máx", " PM Máx", " Ataque", " Defensa", " Espirit", "Agilidad"});
        break;
    default:
        break;
    }
}

// ccEnd and ccBlockEnd print only the bare marker.
constexpr TCommandInfo kEntries[] = {
    Command(ccEnd, "end", {}, [](TLineRender& r) { r << "<>"; }),
    Command(ccBlockEnd, "blockEnd", {}, [](TLineRender& r) { r << "<>"; }),
    Command(
        ccMessage, "message", {},
        [](TLineRender& r) {
            r << "<>Mensaje:";
            r.Text();
        },
        T::Message),
    Command(ccMessageOptions, "messageOptions", kMessageOptions,
            [](TLineRender& r) {
                r << "<>Opciones de Mensaje:";
                r.Pick(r.P(0), {" Normal", " Transp."});
                r.Pick(r.P(1), {" Arriba", " Centro", " Abajo"});
                r.Pick(r.P(2), {" Fijo", " Autom."});
                r.Pick(r.P(3), {" Denegar Mov Evento", " Permitir Mov Evento"});
            }),
    Command(
        ccFace, "face", kFace,
        [](TLineRender& r) {
            r << "<>Gráfico de Cara:";
            // With no face file named, the command clears the face. The index, side and mirror
            // flags are then not shown.
            if (r.Line.Text.empty()) {
                r << " Borrar";
                return;
            }
            r.Text() << "->" << int64_t(r.P(0)) + 1 << "->";
            r.Pick(r.P(1), {" Izq.", " Derecha"});
            r.Pick(r.P(2), {" No Voltear", " Voltear"});
        },
        T::FaceSet),
    Block(Command(
              ccChoices, "choices", kChoices,
              [](TLineRender& r) {
                  r << "<>Elecciones:";
                  r.Text();
              },
              T::Choices),
          kChoicesShape),
    Command(ccInputNumber, "inputNumber", kInputNumber,
            [](TLineRender& r) {
                r << "<>Poner número:" << r.P(0) << "Digito"
                  << "[" << r.Names.VariableName(r.P(1)) << "]";
            }),
    Command(ccSwitch, "switch", kSwitch,
            [](TLineRender& r) {
                r << "<>Interruptor:";
                // Parameters 0 to 2 give the target mode, the first switch and the last switch.
                // The variable command passes true as the final argument for the same layout.
                r.SwitchRange(r.P(0), r.P(1), r.P(2), false);
                r.Pick(r.P(3), {" Activar", " Desactivar", " Invertir Estado"});
            }),
    Command(ccVariable, "variable", kVariable,
            [](TLineRender& r) {
                r << "<>Variable:";
                r.SwitchRange(r.P(0), r.P(1), r.P(2), true);
                r.Pick(r.P(3), {" Pone", " Suma", " Resta", " Mult.", " Divide", "Resto"});
                r << "->";
                variableOperand(r);
            }),
    Command(ccTimer, "timer", kTimer,
            [](TLineRender& r) {
                r << "<>Temporizador:";
                // Start and stop carry no value. The empty first entry keeps the pick indexes
                // aligned with operations 1 and 2.
                if (r.P(0) != 0) {
                    r.Pick(r.P(0), {"", " Comenzar", " Parar"});
                    return;
                }
                r << " Elige Valor";
                if (r.P(1) == 0) {
                    // Literal seconds are split into minutes and a two-wide seconds field; for
                    // example, 125 gives 2 minutes and 5 seconds.
                    r << " " << r.P(2) / 60 << "Min";
                    r.Padded(r.P(2) % 60, 2) << "S";
                } else if (r.P(1) == 1) {
                    r.VarRef(r.P(2));
                }
            }),
    Command(ccMoney, "money", kMoney,
            [](TLineRender& r) {
                r << "<>Cambiar Dinero:"
                  << " Dinero";
                // The operation sits at 0 and the amount mode and amount at 1 and 2, because money
                // has no target hero.
                r.Amount(r.P(1), r.P(2)).UpDown(r.P(0));
            }),
    Command(ccItems, "items", kItems,
            [](TLineRender& r) {
                r << "<>Cambiar Objetos:";
                if (r.P(1) == 0)
                    r << r.Names.ItemName(r.P(2));
                else if (r.P(1) == 1)
                    r.VarRef(r.P(2));
                r << "  ";
                // The item is named directly or by variable from parameters 1 and 2. Then the
                // count from 3 and 4 is written, with its direction from parameter 0.
                r.Amount(r.P(3), r.P(4)).UpDown(r.P(0));
            }),
    Command(ccParty, "party", kParty,
            [](TLineRender& r) {
                r << "<>Cambiar Grupo:";
                // Hero mode 0 names the hero and mode 1 a variable. Other modes skip the hero and
                // still write the add or remove word.
                if (r.P(1) == 0)
                    r << r.Names.HeroName(r.P(2));
                else if (r.P(1) == 1)
                    r.VarRef(r.P(2));
                r << "  ";
                r.Pick(r.P(0), {" Añadir", " Quitar"});
            }),
    Continuation(
        ccMessageMore, "messageMore", ccMessage,
        [](TLineRender& r) {
            // Continuation lines extend a message and are drawn indented under it.
            r << ":  :  ";
            r.Text();
        },
        T::Message),
    Label(
        ccChoiceBranch, "choiceBranch", ccChoices,
        [](TLineRender& r) {
            // Branches 0 to 3 print their choice text from the line inside brackets.
            if (r.P(0) == 4) {
                r << ":En Caso de Canelar";
                return;
            }
            r << ":Elección[";
            r.Text() << "]";
        },
        T::ChoiceText, kChoiceBranch),
    Label(ccChoicesEnd, "choicesEnd", ccChoices, [](TLineRender& r) { r << ":FIN"; }),
};

} // namespace

// Returns a span over the constant table, valid for the program's lifetime.
std::span<const TCommandInfo> MessageAndDataCommands()
{
    return kEntries;
}
