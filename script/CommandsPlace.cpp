// Battles, shops, inns and name entry (with their branches); teleports, vehicles, event places
// and what lies on a cell.
#include "CommandEntries.h"

using namespace entries;
using enum TParamKind;
using T = TTextKind;

namespace {

// Parameters 0 and 1 give the troop directly or through a variable. Parameter 2 decides whether
// the backdrop file is read from the line text.
constexpr TParamDef kBattle[] = {
    Param("troopMode", Mode),   ParamBy("troop", 0, {Troop, Variable}),
    Param("backdrop", Mode), // 0 from the terrain, 1 the file in the string
    Param("escape", Choice), // 0 impossible, 1 possible, 2 own branch
    Param("defeat", Choice), // 0 game over, 1 own branch
    Param("firstStrike", Flag),
};
// Parameter 3 is unused, so the goods start at parameter 4.
constexpr TParamDef kShop[] = {
    Param("type", Choice), // 0 buy and sell, 1 buy only, 2 sell only
    Param("style", Choice),
    Param("branches", Flag),
    Param("reserved", Unused),
};
constexpr TParamDef kInn[] = {Param("style", Choice), Param("price", Number),
                              Param("branches", Flag)};
constexpr TParamDef kEnterName[] = {Param("hero", Hero), Param("page", Choice),
                                    Param("showCurrent", Flag)};
// Map, x and y are stored as literal values here. kVariables3 holds the same three as variable
// numbers.
constexpr TParamDef kPlace[] = {Param("map", Map), Param("x", MapX), Param("y", MapY)};
constexpr TParamDef kMemorizePlace[] = {
    Writing(Param("mapVariable", Variable)),
    Writing(Param("xVariable", Variable)),
    Writing(Param("yVariable", Variable)),
};
// Indirect pairs the map variable's content with Map. The x and y variables carry no such link.
constexpr TParamDef kVariables3[] = {
    Indirect(Param("mapVariable", Variable), Map),
    Param("xVariable", Variable),
    Param("yVariable", Variable),
};
// With place mode 0 the map and cell are literal, and with mode 1 they are variables. The 0b10
// mask sets only the bit for mode 1, where the map comes through a variable.
constexpr TParamDef kVehiclePlace[] = {
    Param("vehicle", Choice),
    Param("placeMode", Mode),
    Indirect(ParamBy("map", 1, {Map, Variable}), Map, 0b10),
    ParamBy("x", 1, {MapX, Variable}),
    ParamBy("y", 1, {MapY, Variable}),
};
constexpr TParamDef kEventPlace[] = {
    Param("event", Event),
    Param("cellMode", Mode),
    ParamBy("x", 1, {MapX, Variable}),
    ParamBy("y", 1, {MapY, Variable}),
};
constexpr TParamDef kSwapEvents[] = {Param("first", Event), Param("second", Event)};
// Parameter 0 says whether the cell is given literally or through variables. The result goes to
// the variable at 3.
constexpr TParamDef kCellQuery[] = {
    Param("cellMode", Mode),
    ParamBy("x", 0, {MapX, Variable}),
    ParamBy("y", 0, {MapY, Variable}),
    Writing(Param("variable", Variable)),
};

// The slots hold the win, escape, defeat and end labels. Shops and inns use only the first two and
// leave the third at zero.
constexpr TBlockShape kBattleShape =
    Shape(false, ccBattleWin, ccBattleEscape, ccBattleDefeat, ccBattleEnd);
constexpr TBlockShape kShopShape = Shape(false, ccShopTrade, ccShopNoTrade, 0, ccShopEnd);
constexpr TBlockShape kInnShape = Shape(false, ccInnStay, ccInnNoStay, 0, ccInnEnd);

// Shared by the terrain and event lookups: writes the cell, then the name of the variable that
// receives the result.
void cellQuery(TLineRender& r)
{
    r.Cell(r.P(0), r.P(1), r.P(2)) << "->"
                                   << "[" << r.Names.VariableName(r.P(3)) << "]";
}

constexpr TCommandInfo kEntries[] = {
    Block(Command(
              ccBattle, "battle", kBattle,
              [](TLineRender& r) {
                  r << "<>Combatir:";
                  // Troop mode 0 names the troop and mode 1 a variable. The backdrop file from the
                  // text is shown only when parameter 2 is 1, and first strike adds its own mark.
                  if (r.P(0) == 0)
                      r << r.Names.TroopName(r.P(1));
                  else if (r.P(0) == 1)
                      r.VarRef(r.P(1));
                  if (r.P(2) == 1) {
                      r << "->";
                      r.Text();
                  }
                  if (r.P(5) == 1)
                      r << "->"
                        << "1ª Turno";
              },
              T::Backdrop),
          kBattleShape),
    WithTail(Block(Command(ccShop, "shop", kShop,
                           [](TLineRender& r) {
                               r << "<>Tienda:";
                               // Type 0, buy and sell, adds no word. Types above 1, such as
                               // sell-only shops, stop here and list no goods.
                               r.Pick(r.P(0), {"", " Solo Compra", " Solo Vende"});
                               if (r.P(0) > 1)
                                   return;
                               // Goods are every parameter from 4 onward, joined by "->". With six
                               // parameters the items at 4 and 5 are shown; with four or fewer,
                               // none are. WithTail gives this tail the Item kind under the name
                               // goods.
                               for (int i = 4; i < r.Line.ParamCount(); ++i) {
                                   if (i > 4)
                                       r << "->";
                                   r << r.Names.ItemName(r.P(i));
                               }
                           }),
                   kShopShape),
             Item, "goods"),
    Block(Command(ccInn, "inn", kInn,
                  [](TLineRender& r) {
                      // Only the price from parameter 1 appears; the style and branches stay in
                      // the table.
                      r << "<>Posada:"
                        << " Coste" << r.P(1);
                  }),
          kInnShape),
    Command(ccEnterName, "enterName", kEnterName,
            [](TLineRender& r) { r << "<>Pon Nombre a Héroe" << r.Names.HeroName(r.P(0)); }),
    Command(ccTeleport, "teleport", kPlace,
            [](TLineRender& r) {
                r << "<>Teletransporte";
                r.Place(r.P(0), r.P(1), r.P(2));
            }),
    Command(ccMemorizePlace, "memorizePlace", kMemorizePlace,
            [](TLineRender& r) {
                r << "<>Memorizar Lugar:"
                  << " [";
                // The three variables are printed as padded numbers rather than as names.
                r.Padded(r.P(0), 4) << "],[";
                r.Padded(r.P(1), 4) << "],[";
                r.Padded(r.P(2), 4) << "]";
            }),
    Command(ccGoToMemorized, "goToMemorized", kVariables3,
            [](TLineRender& r) {
                r << "<>Ir a Lugar Memorizado:";
                // VariablePlace reads the map, x and y through the three variables numbered in
                // parameters 0 to 2.
                r.VariablePlace(r.P(0), r.P(1), r.P(2));
            }),
    Command(ccBoard, "board", {}, [](TLineRender& r) { r << "<>Subir Vehículo"; }),
    Command(ccVehiclePlace, "vehiclePlace", kVehiclePlace,
            [](TLineRender& r) {
                r << "<>Posición de Vehículo:";
                r.Vehicle(r.P(0)) << "->";
                // Place mode 0 uses the teleport layout and mode 1 the memorized-place layout. Any
                // other mode leaves only the vehicle and the arrow.
                if (r.P(1) == 0)
                    r.Place(r.P(2), r.P(3), r.P(4));
                else if (r.P(1) == 1)
                    r.VariablePlace(r.P(2), r.P(3), r.P(4));
            }),
    Command(ccEventPlace, "eventPlace", kEventPlace,
            [](TLineRender& r) {
                r << "<>Posición de Evento:" << r.Names.EventName(r.P(0)) << "->";
                // Cell takes the cell mode with x and y, the same helper that cellQuery uses.
                r.Cell(r.P(1), r.P(2), r.P(3));
            }),
    Command(ccSwapEvents, "swapEvents", kSwapEvents,
            [](TLineRender& r) {
                r << "<>Intercambiar Eventos:" << r.Names.EventName(r.P(0)) << "->"
                  << r.Names.EventName(r.P(1));
            }),
    Command(ccTerrainID, "terrainID", kCellQuery,
            [](TLineRender& r) {
                r << "<>ID de Terreno:";
                cellQuery(r);
            }),
    Command(ccEventIDAt, "eventIDAt", kCellQuery,
            [](TLineRender& r) {
                r << "<>ID de Posición: ";
                cellQuery(r);
            }),
    Label(ccBattleWin, "battleWin", ccBattle, [](TLineRender& r) { r << ":Al Ganar"; }),
    Label(ccBattleEscape, "battleEscape", ccBattle, [](TLineRender& r) { r << ":Al Escapar"; }),
    Label(ccBattleDefeat, "battleDefeat", ccBattle, [](TLineRender& r) { r << ":Al Perder"; }),
    Label(ccBattleEnd, "battleEnd", ccBattle, [](TLineRender& r) { r << ":FIN"; }),
    Label(ccShopTrade, "shopTrade", ccShop, [](TLineRender& r) { r << ":Compra y Vende "; }),
    Label(ccShopNoTrade, "shopNoTrade", ccShop,
          [](TLineRender& r) { r << ":No Comprar y Vender"; }),
    Label(ccShopEnd, "shopEnd", ccShop, [](TLineRender& r) { r << ":FIN"; }),
    Label(ccInnStay, "innStay", ccInn, [](TLineRender& r) { r << ":Al Quedarse"; }),
    Label(ccInnNoStay, "innNoStay", ccInn, [](TLineRender& r) { r << ":Al No Quedarse"; }),
    Label(ccInnEnd, "innEnd", ccInn, [](TLineRender& r) { r << ":FIN"; }),
};

} // namespace

// Returns a span over the constant table, valid for the program's lifetime.
std::span<const TCommandInfo> PlaceCommands()
{
    return kEntries;
}
