// The small project behind the script fixtures (tests/data/script): a database with common
// events and a troop with battle pages, a map tree, and a map whose events hold scripts. The
// disabled WriteScriptFixtures test makes the committed files from this.
#pragma once
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

// Builds the database side of the script fixtures: named switches, variables and other records,
// two common events, and one troop with two members and two battle pages.
inline void FillScriptDataBase(TVudDataBase& db)
{
    // Reset comes first, so entries from an earlier fill cannot end up in the written fixture.
    db.Reset();
    db.Switches().Obtain(5)->Name = "Puerta";
    db.Variables().Obtain(3)->Name = "Contador";
    db.Players().Obtain(1)->Name = "Alex";
    // Several names hold bytes above 0x7F written as escapes, so the fixtures carry text beyond
    // plain ASCII.
    db.Items().Obtain(1)->Name = "Poci\xF3n";
    db.Animations().Obtain(1)->Name = "Corte";
    db.Monsters().Obtain(1)->Name = "Limo";
    db.Monsters().Obtain(2)->Name = "Murci\xE9lago";

    TVudCommonEventItem* start = db.CommonEvents().Obtain(1);
    start->Name = "Inicio";
    // Every script built in this file ends with a line whose code and indent are both 0.
    start->Script.Lines = {
        {10110, 0, "Bienvenido"},
        {10210, 0, "", {0, 5, 5, 0}},
        {10810, 0, "", {1, 3, 4}},
        {0, 0},
    };
    TVudCommonEventItem* note = db.CommonEvents().Obtain(2);
    note->Name = "";
    note->Script.Lines = {{12410, 0, "nota"}, {22410, 0, "m\xE1s"}, {0, 0}};

    TVudMonGroupItem* troop = db.MonGroups().Obtain(1);
    troop->Name = "Limos";
    troop->Members.Obtain(1)->MonsterID = 1;
    troop->Members.Obtain(2)->MonsterID = 2;
    // The indent steps from 0 to 1 and back more than once, so nested blocks are part of what this
    // page's script holds.
    troop->Pages.Obtain(1)->Script.Lines = {
        {13110, 0, "", {0, 1, 0, 50, 1}},
        {13260, 0, "", {1, -1, 0}},
        {13310, 0, "", {3, 1, 0, 0, 0, 1}},
        {13150, 1, "", {1}},
        {10, 1},
        {23310, 0},
        {10, 1},
        {23311, 0},
        {0, 0},
    };
    troop->Pages.Obtain(2)->Script.Lines = {{13410, 0}, {0, 0}};
}

inline void FillScriptTree(TVudMapTree& tree)
{
    // The tree is cleared before adding, so a second call yields the same two entries rather than
    // four.
    tree.ClearTree();
    tree.AddMap(0, 0)->Name = "Juego";
    tree.AddMap(0, 1)->Name = "Pueblo";
}

inline void FillScriptMap(TVudMap& map)
{
    // Clearing before sizing gives a 20 by 15 map holding only events 1 and 3, so the event IDs
    // written to the file have a gap at 2.
    map.Clear();
    map.SetWidth(20);
    map.SetHeight(15);
    TVudEventItem* chest = map.Events.Obtain(1);
    chest->Name = "Cofre";
    chest->Pages.ItemByID(1)->Script.Lines = {
        {12010, 0, "", {0, 5, 0, 0, 0, 1}},
        {10110, 1, "Est\xE1 vac\xEDo."},
        {10, 1},
        {22010, 0},
        {10320, 1, "", {0, 0, 1, 0, 1}},
        {10210, 1, "", {0, 5, 5, 0}},
        {10, 1},
        {22011, 0},
        {0, 0},
    };
    // Page 2 holds nothing but the closing line, an empty script.
    chest->Pages.Obtain(2)->Script.Lines = {{0, 0}};
    TVudEventItem* guard = map.Events.Obtain(3);
    guard->Name = "Guardia";
    guard->Pages.ItemByID(1)->Script.Lines = {
        {11330, 0, "", {10005, 3, 0, 0, 0, 2, 12}},
        {11330, 0, "", {10005, 3, 0, 0, 34, 5, 'a'}}, // a route cut short
        {10860, 0, "", {1, 0, 2, 3}},
        {0, 0},
    };
}
