// A small project for the script texts: named records of every kind a command line refers to,
// two maps, a map with two events, the edited event's working copy and a troop.
#pragma once
#include <memory>

#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

struct TScriptFixture {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map;
    TVudEventItem Edited; // the working copy of event 2
    TVudMonGroupItem Troop;

    TScriptFixture()
    {
        DataBase.Switches().Obtain(5)->Name = "Puerta";
        DataBase.Switches().Obtain(6)->Name = "";
        DataBase.Variables().Obtain(3)->Name = "Contador";
        DataBase.Variables().Obtain(7)->Name = "";
        DataBase.Players().Obtain(1)->Name = "Alex";
        DataBase.Skills().Obtain(2)->Name = "Fuego";
        DataBase.Items().Obtain(1)->Name = "Poci\xF3n"; // Windows-1252
        DataBase.Items().Obtain(2)->Name = "\xC9ter";
        DataBase.MonGroups().Obtain(1)->Name = "Slimes";
        DataBase.Statuses().Obtain(2)->Name = "Veneno";
        DataBase.Animations().Obtain(3)->Name = "Corte";
        DataBase.ChipSets().Obtain(1)->Name = "Campo";
        DataBase.CommonEvents().Obtain(4)->Name = "Tienda";
        DataBase.Monsters().Obtain(1)->Name = "Limo";

        Tree.ClearTree();
        Tree.AddMap(0, 0)->Name = "Juego";
        Tree.AddMap(0, 1)->Name = "Pueblo";
        Tree.AddMap(1, 2)->Name = "Cueva";

        Map.Events.Obtain(1)->Name = "Cofre";
        Map.Events.Obtain(2)->Name = "Guardia";
        Edited.ID = 2;
        Edited.Name = "Guardia Nuevo";

        Troop.Members.Obtain(1)->MonsterID = 1;
        Troop.Members.Obtain(2)->MonsterID = 99; // no such enemy
    }

    // Everything a map event editor hands over, plus the database and a troop.
    TEventScriptConverter Full() const
    {
        TEventScriptConverter c;
        c.DataBase = &DataBase;
        c.EventID = 2;
        c.Event = &Edited;
        c.MapTree = &Tree;
        c.Map = &Map;
        c.MonGroup = &Troop;
        return c;
    }
};
