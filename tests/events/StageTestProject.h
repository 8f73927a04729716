// A small project in memory for the stage dialogs' tests: named heroes, items, troops,
// animations and tile sets, the system's vehicles, music, sounds and transitions, a map with
// two events and the map tree that holds it.
#pragma once
#include "DataBase.h"
#include "EvCmdBase.h"
#include "EvCmdList.h"
#include "EventCode.h"
#include "LD_Animation.h"
#include "LD_ChipSet.h"
#include "LD_Item.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_System.h"

struct TStageProject {
    TVudDataBase DB;
    TVudMapTree Tree;
    TVudMap Map;

    TStageProject()
    {
        // Reset comes first, so the entries set below by ID are the only ones the tests rely on.
        DB.Reset();
        // One row per hero, indexed by id - 1: name, title, character set and face set, so hero 1
        // reads row 0.
        const char* heroes[][4] = {{"Alex", "Guerrero", "Actor1", "Caras1"},
                                   {"Brenda", "Maga", "Actor2", "Caras2"}};
        for (int id = 1; id <= 2; ++id) {
            TVudPlayerItem* h = DB.Players().Obtain(id);
            h->Name = heroes[id - 1][0];
            h->Title = heroes[id - 1][1];
            h->CharSetName = heroes[id - 1][2];
            // Worked values: hero 1 gets character index 2 and face index 4, and is not
            // transparent. Hero 2 gets 3 and 5, and is transparent.
            h->CharSetIndex = id + 1;
            h->Transparent = uint8_t(id == 2);
            h->FaceName = heroes[id - 1][3];
            h->FaceIndex = id + 3;
        }
        const char* items[] = {"Poci\xF3n", "Espada", "Escudo"};
        for (int id = 1; id <= 3; ++id) {
            TVudItemItem* item = DB.Items().Obtain(id);
            item->Name = items[id - 1];
            // Prices are 10, 20 and 30 for items 1 to 3.
            item->Price = id * 10;
        }
        DB.MonGroups().Obtain(1)->Name = "Limos";
        DB.MonGroups().Obtain(2)->Name = "Lobos";
        DB.Monsters().Obtain(1)->Name = "Limo";
        // Group 1 gets one member, monster 1. Group 2 is given only a name.
        DB.MonGroups().Find(1)->Members.Obtain(1)->MonsterID = 1;
        DB.Animations().Obtain(1)->Name = "Golpe";
        DB.Animations().Obtain(2)->Name = "Fuego";
        DB.ChipSets().Obtain(1)->Name = "Campo";
        DB.ChipSets().Obtain(2)->Name = "Pueblo";
        TVudSystem& s = DB.System();
        s.BoatCharSet = "Vehiculos";
        s.BoatCharIndex = 1;
        s.ShipCharSet = "Barcos";
        s.ShipCharIndex = 4;
        s.BattleMusic.Name = "Batalla1";
        s.BattleMusic.Volume = 90;
        s.VictoryMusic.Name = "Fanfarria";
        s.CursorSound.Name = "Cursor1";
        s.CursorSound.Tempo = 110;
        s.DecisionSound.Name = "Aceptar1";
        s.TeleportErase = 3;
        s.TeleportShow = 5;

        // Node 1 is also the active map and shares its ID with Map below, so map ID 1 can be
        // looked up either way.
        TVudMapTreeItem* node = Tree.Obtain(1);
        node->Name = "Pradera";
        node->ScrollX = 64;
        node->ScrollY = 96;
        Tree.ActiveMapID = 1;
        Map.ID = 1;
        Map.Width = 40;
        Map.Height = 30;
        Map.ChipSetID = 1;
        // Events 1 and 3 are set, leaving ID 2 as a gap. Only event 1 has a position.
        TVudEventItem* e1 = Map.Events.Obtain(1);
        e1->Name = "Aldeano";
        e1->X = 4;
        e1->Y = 6;
        TVudEventItem* e3 = Map.Events.Obtain(3);
        e3->Name = "Cofre";
    }

    void Fill(TFormEvCmdList& chooser)
    {
        // The form keeps pointers to this object's members, so the project must outlive the form.
        chooser.MapTree = &Tree;
        chooser.Map = &Map;
        chooser.DataBase = &DB;
    }
    void Fill(TFormEvCmdList2& chooser)
    {
        // The second form sees monster group 1, the group that has a member.
        chooser.MonGroup = DB.MonGroups().Find(1);
        chooser.DataBase = &DB;
    }
    // Only the tree, map and database are filled. The first, second and fifth fields are 0 or
    // null.
    TEvCmdContext Context() { return {0, nullptr, &Tree, &Map, nullptr, &DB}; }
    // The converter holds pointers to this project's database, tree and map, so it too depends on
    // the project staying alive.
    TEventScriptConverter Names() const
    {
        TEventScriptConverter c;
        c.DataBase = &DB;
        c.MapTree = &Tree;
        c.Map = &Map;
        return c;
    }
};
