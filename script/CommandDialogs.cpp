/*
 * Holds the fixed table of command dialogs and answers lookups by command code and by chooser
 * button. On first use, a single table object copies each row of kRows into a TCommandDialog and
 * checks that the codes rise strictly. It then points every button of the map chooser and of the
 * battle chooser at the entry that owns it. Any gap, clash or out-of-order code throws
 * std::logic_error from that first call. After that, the lookup functions only read the built
 * entries, and the code lookup is a binary search that depends on the ascending order the
 * constructor checked.
 */
#include "CommandDialogs.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace {

// Turns a 1-based tab and a 1-based button into the flat 0-based chooser index: Pos(1, 1) is 0,
// Pos(2, 5) is 1*30 + 4 = 34, and Pos(3, 30) is 89, the last of the 90 buttons.
constexpr int16_t Pos(int tab, int button)
{
    return int16_t((tab - 1) * kChooserTabButtons + button - 1);
}
// Marks a row that has no button in the map chooser; place skips any negative index.
constexpr int16_t NoPos = -1;

// One source row as written in kRows; the constructor turns it into a TCommandDialog and changes
// only the battle button, from 1-based to 0-based.
struct TRow {
    // The sort key for the whole table; the order check and FindCommandDialog both depend on it.
    int32_t Code;
    // The flat 0-based map chooser button from Pos, or NoPos.
    int16_t Chooser;
    // Null in every row whose Chooser is NoPos.
    const char* ChooserText;
    // Stored as BattleIndex = Battle - 1, so 0 becomes -1 and 32 becomes 31, the last battle
    // button.
    int Battle; // 1-based, 0 none
    // Null in every row whose Battle is 0.
    const char* BattleText;
    // Kept apart from the chooser texts, because a caption can differ from its button's text, as
    // for 10130.
    const char* Caption;
    TDialogKind Kind;
    // TDialogOpens bits or-ed together; 0 when the dialog opens none of them.
    uint32_t Opens;
};

// Texts and captions are the product's own, misspellings included.
constexpr TRow kRows[] = {
    {10110, Pos(1, 1), "Mostrar Mensaje...", 1, "Mostrar Mensaje...", "Mostrar mensaje",
     TDialogKind::Form, 0},
    {10120, Pos(1, 2), "Opciones de Mensaje...", 0, nullptr, "Opciones de mensaje",
     TDialogKind::Form, 0},
    {10130, Pos(1, 3), "Mostrar Gráfico de Cara...", 2, "Mostrar Gráfico de Cara...",
     "Poner Gráfico de Cara", TDialogKind::Form, dlgFace},
    {10140, Pos(1, 4), "Elecciones...", 3, "Elecciones...", "Elecciones", TDialogKind::Form, 0},
    {10150, Pos(1, 5), "Elegir número de salida...", 4, "Proceso de Salida Numérica...",
     "Introducir valor numérico", TDialogKind::Form, dlgVariable},
    {10210, Pos(1, 6), "Operaciones de Interruptor...", 5, "Operaciones de Interruptor...",
     "Operación de interruptor", TDialogKind::Form, dlgSwitch | dlgVariable},
    {10220, Pos(1, 7), "Operaciones de Variable...", 6, "Operaciones de Variables...",
     "Operaciones de variables", TDialogKind::Form, dlgVariable},
    {10230, Pos(1, 8), "Operaciones de Tiempo...", 0, nullptr, "Operaciones de Tiempo",
     TDialogKind::Form, dlgVariable},
    {10310, Pos(1, 9), "Cambiar Dinero...", 0, nullptr, "Cambiar Dinero en Posesión",
     TDialogKind::Form, dlgVariable},
    {10320, Pos(1, 10), "Cambiar Objetos...", 7, "Cambiar Objetos...", "Cambiar Objetos",
     TDialogKind::Form, dlgVariable},
    {10330, Pos(1, 11), "Cambiar Grupo...", 8, "Cambiar Grupo...", "Cambiar Grupo",
     TDialogKind::Form, dlgVariable},
    {10410, Pos(1, 12), "Cambiar Experiencia...", 0, nullptr, "Cambiar Experiencia",
     TDialogKind::Form, dlgVariable},
    {10420, Pos(1, 13), "Cambiar Nivel...", 0, nullptr, "Cambiar Nivel", TDialogKind::Form,
     dlgVariable},
    {10430, Pos(1, 14), "Cambiar Paremetros...", 0, nullptr, "Cambiar Parámetros",
     TDialogKind::Form, dlgVariable},
    {10440, Pos(1, 15), "Cambiar Habilidades...", 9, "Cambiar Habilidades...",
     "Cambiar Habilidades", TDialogKind::Form, dlgVariable},
    {10450, Pos(1, 16), "Cambiar Equipo...", 10, "Cambiar Equipo...", "Cambiar equipo",
     TDialogKind::Form, dlgVariable},
    {10460, Pos(1, 17), "Cambiar PV...", 11, "Cambiar PV...", "Cambiar PV", TDialogKind::Form,
     dlgVariable},
    {10470, Pos(1, 18), "Cambiar PM...", 12, "Cambiar PM...", "Cambiar PM", TDialogKind::Form,
     dlgVariable},
    {10480, Pos(1, 19), "Cambiar Estado Alterado...", 13, "Cambiar Estado Alterado...",
     "Cambiar Estado", TDialogKind::Form, dlgVariable},
    {10490, Pos(1, 20), "Curar Todo...", 14, "Curar Todo...", "Recuperación Total",
     TDialogKind::Form, dlgVariable},
    {10500, Pos(1, 21), "Recibir Daño...", 0, nullptr, "Causar Daño", TDialogKind::Form,
     dlgVariable},
    {10610, Pos(1, 22), "Cambiar Nombre a Héroe...", 0, nullptr, "Cambiar nombre héroe",
     TDialogKind::Form, 0},
    {10620, Pos(1, 23), "Cambiar Título a Héroe...", 0, nullptr, "Cambiar Título de Héroe",
     TDialogKind::Form, 0},
    {10630, Pos(1, 24), "Cambiar Gráfico de Héroe...", 0, nullptr, "Cambiar Gráfico de Héroe",
     TDialogKind::Form, dlgCharSet},
    {10640, Pos(1, 25), "Cambiar Gráfico de Cara de Héroe...", 0, nullptr,
     "Cambiar Gráfico de Cara de Héroe", TDialogKind::Form, dlgFace},
    {10650, Pos(1, 26), "Cambiar Gráficos de Vehículos...", 0, nullptr,
     "Cambiar gráficos de vehículos", TDialogKind::Form, dlgCharSet},
    {10660, Pos(1, 27), "Cambiar Músicas del Sistema...", 0, nullptr, "Cambiar música del sistema",
     TDialogKind::Form, dlgMusic},
    {10670, Pos(1, 28), "Cambiar Sonidos del Sistema...", 0, nullptr, "Cambiar Sonido del Sistema",
     TDialogKind::Form, dlgSound},
    {10680, Pos(1, 29), "Cambiar Gráficos del Sistema...", 0, nullptr,
     "Cambiar Gráficos del Sistema", TDialogKind::Picker, dlgSystem},
    {10690, Pos(1, 30), "Estilos de Cambio de Pantalla...", 0, nullptr,
     "Cambios de estilo de pantalla", TDialogKind::Form, 0},
    {10710, Pos(2, 1), "Insertar Batalla...", 0, nullptr, "Encuentro Enemigo", TDialogKind::Form,
     dlgVariable | dlgBackdrop},
    {10720, Pos(2, 2), "Insertar Tienda...", 0, nullptr, "Insertar tienda", TDialogKind::Form, 0},
    {10730, Pos(2, 3), "Insertar Posada...", 0, nullptr, "Insertar Posada", TDialogKind::Form, 0},
    {10740, Pos(2, 4), "Poner Nombre a Héroe...", 0, nullptr, "Poner Nombre a Héroe",
     TDialogKind::Form, 0},
    {10810, Pos(2, 5), "Teletransporte...", 0, nullptr, "Teletransporte", TDialogKind::Picker,
     dlgPlace},
    {10820, Pos(2, 6), "Memorizar Lugar...", 0, nullptr, "Memorizar lugar", TDialogKind::Form,
     dlgVariable},
    {10830, Pos(2, 7), "Ir a Lugar Memorizado...", 0, nullptr, "Mover a lugar memorizado",
     TDialogKind::Form, dlgVariable},
    {10840, Pos(2, 8), "Subir o Bajar de Vehículo", 0, nullptr, "Subir o Bajar de Vehículo",
     TDialogKind::Immediate, 0},
    {10850, Pos(2, 9), "Elegir Posición de Vehículo...", 0, nullptr, "Elegir posición de vehículo",
     TDialogKind::Form, dlgVariable | dlgPlace},
    {10860, Pos(2, 10), "Elegir Posición de Evento...", 0, nullptr, "Elegir posición de evento",
     TDialogKind::Form, dlgVariable | dlgPlace},
    {10870, Pos(2, 11), "Intercambiar Eventos...", 0, nullptr, "Intercambiar Eventos",
     TDialogKind::Form, 0},
    {10910, Pos(2, 12), "Adquirir ID de Terreno...", 0, nullptr, "Adquirir ID de terreno",
     TDialogKind::Form, dlgVariable | dlgPlace},
    {10920, Pos(2, 13), "Adquirir ID de Posición...", 0, nullptr, "Adquirir ID de posición",
     TDialogKind::Form, dlgVariable | dlgPlace},
    {11010, Pos(2, 14), "Eliminar Pantalla...", 0, nullptr, "Eliminar pantalla", TDialogKind::Form,
     0},
    {11020, Pos(2, 15), "Mostrar Pantalla...", 0, nullptr, "Mostrar pantalla", TDialogKind::Form,
     0},
    {11030, Pos(2, 16), "Cambiar Tono de Pantalla...", 20, "Cambiar Tono de Pantalla...",
     "Cambiar tono de pantalla", TDialogKind::Form, 0},
    {11040, Pos(2, 17), "Flash de Pantalla...", 21, "Flash de Pantalla...", "Flash de pantalla",
     TDialogKind::Form, 0},
    {11050, Pos(2, 18), "Sacudir Pantalla...", 22, "Sacudir Pantalla...", "Sacudir Pantalla",
     TDialogKind::Form, 0},
    {11060, Pos(2, 19), "Mover Pantalla...", 0, nullptr, "Mover pantalla", TDialogKind::Form, 0},
    {11070, Pos(2, 20), "Efectos Climáticos...", 0, nullptr, "Elegir efectos de clima",
     TDialogKind::Form, 0},
    {11110, Pos(2, 21), "Mostrar Imágen...", 0, nullptr, "Mostrar Imágen", TDialogKind::Form,
     dlgVariable | dlgPicture | dlgPictureEx},
    {11120, Pos(2, 22), "Mover Imágen...", 0, nullptr, "Mover Imágen", TDialogKind::Form,
     dlgVariable | dlgPictureEx},
    {11130, Pos(2, 23), "Borrar Imágen...", 0, nullptr, "Borrar Imágen", TDialogKind::Form, 0},
    {11210, Pos(2, 24), "Mostrar Animación de Batalla...", 0, nullptr,
     "Mostrar Animación de Batalla", TDialogKind::Form, 0},
    {11310, Pos(2, 25), "Cambiar Transparencia de Héroe...", 0, nullptr,
     "Cambiar Transparnecia de Héroe", TDialogKind::Form, 0},
    {11320, Pos(2, 26), "Flash de Personaje...", 0, nullptr, "Flash de Personaje",
     TDialogKind::Form, 0},
    {11330, Pos(2, 27), "Movimiendo del Personaje...", 0, nullptr, "Movimiento del Personaje",
     TDialogKind::Picker, dlgMoveRoute},
    {11340, Pos(2, 28), "Ejecutar todo el Movimiento", 0, nullptr, "Ejecutar todo la operación",
     TDialogKind::Immediate, 0},
    {11350, Pos(2, 29), "Parar todo el movimiento", 0, nullptr, "Parar toda la operación",
     TDialogKind::Immediate, 0},
    {11410, Pos(2, 30), "Esperar...", 24, "Esperar...", "Esperar", TDialogKind::Form, 0},
    {11510, Pos(3, 1), "Reproducir Música...", 25, "Reproducir Música...", "Reproducir Música",
     TDialogKind::Picker, dlgMusic},
    {11520, Pos(3, 2), "Decrecer Música...", 26, "Decrecer Música...", "Decrecer Música",
     TDialogKind::Form, 0},
    {11530, Pos(3, 3), "Memorizar Música", 0, nullptr, "Memorizar Música", TDialogKind::Immediate,
     0},
    {11540, Pos(3, 4), "Poner Música Memorizada", 0, nullptr, "Reproducir Música Memorizada",
     TDialogKind::Immediate, 0},
    {11550, Pos(3, 5), "Reproducir Sonido...", 27, "Reproducir Sonido...", "Reproducir Sonido",
     TDialogKind::Picker, dlgSound},
    {11560, Pos(3, 6), "Reproducir Vídeo...", 0, nullptr, "Reproducir Vídeo", TDialogKind::Form,
     dlgVariable | dlgMovie},
    {11610, Pos(3, 7), "Asignar Teclas...", 0, nullptr, "Asignar Teclas", TDialogKind::Form,
     dlgVariable},
    {11710, Pos(3, 8), "Cambiar ChipSet de Mapa...", 0, nullptr, "Cambiar ChipSet de Mapa",
     TDialogKind::Form, 0},
    {11720, Pos(3, 9), "Cambiar Fondo de Mapa...", 0, nullptr, "Cambiar Fondo", TDialogKind::Form,
     dlgPanorama},
    {11740, Pos(3, 10), "Cambiar Tasa de Encuentros...", 0, nullptr, "Cambiar Tasa de Encuentros",
     TDialogKind::Form, 0},
    {11750, Pos(3, 11), "Sustituir Tile...", 0, nullptr, "Sustiuir Tile", TDialogKind::Form,
     dlgReplChip},
    {11810, Pos(3, 12), "Cambiar Lugar de Teletransporte...", 0, nullptr,
     "Cambiar lugar de teletransporte", TDialogKind::Form, dlgSwitch | dlgPlace},
    {11820, Pos(3, 13), "Permiso de Teletransporte...", 0, nullptr,
     "Cambiar prohibición de teletransporte", TDialogKind::Form, 0},
    {11830, Pos(3, 14), "Elegir Lugar de Escape...", 0, nullptr, "Elegir posición de escape",
     TDialogKind::Form, dlgSwitch | dlgPlace},
    {11840, Pos(3, 15), "Permiso de Escape...", 0, nullptr, "Permitir o denegar escape",
     TDialogKind::Form, 0},
    {11910, Pos(3, 16), "Llamar a Menú Guardar", 0, nullptr, "Llamar menú guardar",
     TDialogKind::Immediate, 0},
    {11930, Pos(3, 17), "Permsión de Guardado...", 0, nullptr, "Cambiar permiso de guardar",
     TDialogKind::Form, 0},
    {11950, Pos(3, 18), "Llamar a Menú del Sistema", 0, nullptr, "Llamar menú del sistema",
     TDialogKind::Immediate, 0},
    {11960, Pos(3, 19), "Permiso de Menú del Sistema...", 0, nullptr,
     "Cambiar prohibición de menú del sistema", TDialogKind::Form, 0},
    {12010, Pos(3, 20), "Condiciones y Efectos...", 0, nullptr, "Condiciones y Efectos",
     TDialogKind::Form, dlgSwitch | dlgVariable | dlgHeroCondition},
    {12110, Pos(3, 21), "Elegir Etiqueta...", 0, nullptr, "Elegir Etiqueta", TDialogKind::Form, 0},
    {12120, Pos(3, 22), "Ir a Etiqueta Seleccionada...", 0, nullptr, "Ir a etiqueta seleccionada",
     TDialogKind::Form, 0},
    {12210, Pos(3, 23), "Ciclo", 0, nullptr, "Ciclo", TDialogKind::Immediate, 0},
    {12220, Pos(3, 24), "Romper Ciclo", 0, nullptr, "Romper Ciclo", TDialogKind::Immediate, 0},
    {12310, Pos(3, 25), "Parar Proceso de Evento", 29, "Parar Proceso de Evento",
     "Parar Proceso de Evento", TDialogKind::Immediate, 0},
    {12320, Pos(3, 26), "Eliminar Evento Momentanemanete", 0, nullptr,
     "Eliminar Evento momentáneamente", TDialogKind::Immediate, 0},
    {12330, Pos(3, 27), "Llamar Evento...", 0, nullptr, "Llamar evento", TDialogKind::Form,
     dlgVariable},
    {12410, Pos(3, 28), "Poner Anotación...", 30, "Poner Anotación...",
     "Anotaciones(No aparece en el juego)", TDialogKind::Form, 0},
    {12420, Pos(3, 29), "Fin del Juego", 31, "Fin del Juego", "Fin del juego",
     TDialogKind::Immediate, 0},
    {12510, Pos(3, 30), "Ir a Pantalla de Título", 0, nullptr, "Ir a pantalla de titulo",
     TDialogKind::Immediate, 0},
    {13110, NoPos, nullptr, 15, "Cambiar PV Enemigo...", "Cambiar PV Enemiga", TDialogKind::Form,
     dlgVariable},
    {13120, NoPos, nullptr, 16, "Cambiar PM Enemigo...", "Cambiar PM enemigo", TDialogKind::Form,
     dlgVariable},
    {13130, NoPos, nullptr, 17, "Cambiar Estado Enemigo...", "Cambiar Estado enemigo",
     TDialogKind::Form, 0},
    {13150, NoPos, nullptr, 18, "Aparición de Grupo Enemigo...", "Aparición de Grupo Enemigo",
     TDialogKind::Form, 0},
    {13210, NoPos, nullptr, 19, "Cambiar Fondo de Batalla...", "Cambiar Fondo de Batalla",
     TDialogKind::Picker, dlgBackdrop},
    {13260, NoPos, nullptr, 23, "Mostrar Animación de Batalla...", "Mostrar Animación de Batalla",
     TDialogKind::Form, 0},
    {13310, NoPos, nullptr, 28, "Condiciones y Efectos...", "Condiciones y Efectos",
     TDialogKind::Form, dlgSwitch | dlgVariable},
    {13410, NoPos, nullptr, 32, "Parar Batalla", "Parar Batalla", TDialogKind::Immediate, 0},
};

// The table built from kRows: Entries keeps the rows' order, and both button arrays point into
// Entries, so those pointers live as long as the one static instance does.
struct TDialogTable {
    // One entry per row of kRows, in the same order.
    std::array<TCommandDialog, std::size(kRows)> Entries{};
    // Indexed by the flat chooser position from Pos; every slot is filled once construction
    // succeeds.
    std::array<const TCommandDialog*, kChooserButtons> Chooser{};
    // Indexed by BattleIndex; also filled in full by the end of construction.
    std::array<const TCommandDialog*, kBattleButtons> Battle{};

    // Copies, checks and places each row in one pass, then checks both choosers for holes; any
    // failure throws std::logic_error and leaves no table behind.
    TDialogTable()
    {
        for (size_t i = 0; i < std::size(kRows); ++i) {
            const TRow& r = kRows[i];
            TCommandDialog& d = Entries[i];
            // The braces follow TCommandDialog's member order, so reordering its fields would
            // shift these values; r.Battle - 1 turns a 1-based button into an index and turns 0
            // (none) into -1.
            d = {r.Code,       r.Chooser, r.ChooserText, int16_t(r.Battle - 1),
                 r.BattleText, r.Caption, r.Kind,        r.Opens};
            // Codes must rise strictly from row to row, which also rules out duplicates and gives
            // FindCommandDialog the sorted order its binary search needs.
            if (i > 0 && Entries[i - 1].Code >= d.Code)
                throw std::logic_error("command dialogs out of order at " + std::to_string(d.Code));
            // A row lands in each chooser where it has a button; a negative index leaves that
            // chooser untouched.
            place(Chooser, d.ChooserIndex, d);
            // A BattleIndex of -1 (Battle 0) is skipped here, just as a map row with NoPos is
            // skipped above.
            place(Battle, d.BattleIndex, d);
        }
        // A chooser with a hole would show a button that opens nothing.
        checkFull(Chooser);
        // Runs only after the loop, because any row can fill any button, so gaps are known only
        // once every row has been placed.
        checkFull(Battle);
    }

    // Puts entry d at button index of one chooser, so each button owns at most one dialog.
    template <size_t N>
    static void place(std::array<const TCommandDialog*, N>& buttons, int index,
                      const TCommandDialog& d)
    {
        // A negative index means the row has no button in this chooser.
        if (index < 0)
            return;
        // An index past the chooser's end throws too, with the same message as a button already
        // taken; a second row at Pos(1, 1), for example, throws at its own code.
        if (size_t(index) >= N || buttons[size_t(index)])
            throw std::logic_error("command chooser button taken twice: " + std::to_string(d.Code));
        // d refers into Entries, not to a copy, so the stored pointer stays valid.
        buttons[size_t(index)] = &d;
    }

    // Throws at the first empty slot and names its 0-based index, such as 34 for tab 2, button 5.
    template <size_t N> static void checkFull(const std::array<const TCommandDialog*, N>& buttons)
    {
        for (size_t i = 0; i < N; ++i)
            if (!buttons[i])
                throw std::logic_error("command chooser button " + std::to_string(i) +
                                       " has no dialog");
    }
};

// A function-local static, so the table is built on the first call from any lookup and shared
// after that; if its constructor throws, that call throws and the next call tries to build it
// again.
const TDialogTable& table()
{
    static const TDialogTable t;
    return t;
}

} // namespace

// Binary search over Entries by code; returns null when no entry has exactly that code, such as
// 10111, which falls between 10110 and 10120.
const TCommandDialog* FindCommandDialog(int32_t code)
{
    // Calling table() here builds and checks the whole table on the first lookup.
    const auto& e = table().Entries;
    auto it = std::lower_bound(e.begin(), e.end(), code,
                               [](const TCommandDialog& d, int32_t c) { return d.Code < c; });
    return (it != e.end() && it->Code == code) ? &*it : nullptr;
}

// Out-of-range indexes give null; inside 0..89 the result is never null, since construction fails
// for any empty button.
const TCommandDialog* ChooserDialog(int index)
{
    return (index >= 0 && index < kChooserButtons) ? table().Chooser[size_t(index)] : nullptr;
}

// Same as ChooserDialog, for the battle chooser's 0..31; index 31 is the row whose Battle is 32.
const TCommandDialog* BattleChooserDialog(int index)
{
    return (index >= 0 && index < kBattleButtons) ? table().Battle[size_t(index)] : nullptr;
}

// Views the static Entries in kRows order, which the constructor proved ascending by code.
std::span<const TCommandDialog> AllCommandDialogs()
{
    return table().Entries;
}
