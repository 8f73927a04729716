// A small database, map and troop for the command dialog tests, and a way to run a dialog on
// given lines and confirm it.
#pragma once
#include <QPushButton>
#include <memory>
#include <string>

#include "DataBase.h"
#include "EvCmdBase.h"
#include "EventCode.h"
#include "LD_Map.h"

// Holds the database, map and edited event that every context from MapContext or BattleContext
// points into, so a world must outlive those contexts and any dialog opened on them.
class TLogicTestWorld {
public:
    TVudDataBase DataBase;
    TVudMap Map;
    TVudEventItem Edited; // the working copy of map event 3

    // Each catalog is named from ID 1 up. The troop's first member is monster 2 ("Murciélago") and
    // its second is monster 1. Map event 3 and the working copy both obtain page 2.
    TLogicTestWorld()
    {
        name(DataBase.Players(), {"Alex", "Brian"});
        name(DataBase.Items(), {"Poci\xF3n", "Espada"});
        name(DataBase.Skills(), {"Cura", "Fuego"});
        name(DataBase.Statuses(), {"Muerte", "Veneno"});
        name(DataBase.Switches(), {"Puerta", "Llave"});
        name(DataBase.Variables(), {"Vidas", "Oro", "Turno"});
        name(DataBase.CommonEvents(), {"Tienda"});
        name(DataBase.Monsters(), {"Slime", "Murci\xE9lago"});
        TVudMonGroupItem* troop = DataBase.MonGroups().Obtain(1);
        troop->Members.Obtain(1)->MonsterID = 2;
        troop->Members.Obtain(2)->MonsterID = 1;
        Map.Events.Obtain(1)->Name = "Puerta";
        TVudEventItem* chest = Map.Events.Obtain(3);
        chest->Name = "Cofre";
        chest->Pages.Obtain(2);
        Edited.ID = 3;
        Edited.Name = "Cofre nuevo";
        Edited.Pages.Obtain(2);
    }

    // The map context points at Edited, not at the map's own event 3, so a dialog sees the working
    // copy's name "Cofre nuevo" rather than "Cofre".
    TEvCmdContext MapContext() { return {3, &Edited, nullptr, &Map, nullptr, &DataBase}; }
    TEvCmdContext BattleContext()
    {
        // No event or map, only the monster group at index 0, so names that need a map event
        // cannot resolve here.
        return {0, nullptr, nullptr, nullptr, DataBase.MonGroups().At(0), &DataBase};
    }

    std::unique_ptr<TFormEvCmdBase> Open(int32_t code, const TEvCmdContext& context,
                                         const TVudEventScriptList& given)
    {
        // Lines are set after the dialog is built and before it is shown, and the returned pointer
        // owns the dialog.
        auto dialog = CreateEvCmdDialog(code, nullptr, context);
        dialog->Lines = given;
        dialog->show();
        return dialog;
    }

    // Opens the dialog on the lines and presses "Aceptar".
    TVudEventScriptList Run(int32_t code, const TEvCmdContext& context,
                            const TVudEventScriptList& given)
    {
        // Lines is copied into the return value before the unique_ptr destroys the dialog at the
        // end of this call.
        auto dialog = Open(code, context, given);
        dialog->ButtonOk()->click();
        return dialog->Lines;
    }

    std::string Text(const TVudEventScriptLine& line, const TEvCmdContext& context) const
    {
        // The converter gets the same pointers as the context, so names render as the dialog would
        // see them.
        TEventScriptConverter c;
        c.DataBase = &DataBase;
        c.EventID = context.EventID;
        c.Event = context.Event;
        c.Map = context.Map;
        c.MonGroup = context.MonGroup;
        return c.GetLineText(line);
    }

private:
    static void name(TCatalog& list, std::initializer_list<const char*> names)
    {
        // Names get consecutive IDs, e.g. Variables gets 1 "Vidas", 2 "Oro", 3 "Turno".
        int id = 1;
        for (const char* n : names)
            list.Obtain(id++)->Name = n;
    }
};
