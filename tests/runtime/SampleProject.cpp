/*
 * Builds the sample project that the runtime tests and picture tools play. A new project folder is
 * filled from the program folder. Its first map is loaded back, repainted as a meadow with events
 * and saved. A small second map linked to it is added, and the map tree is saved last with music
 * and the party's start position. The helpers in the anonymous namespace only change TVudMap
 * objects in memory, and MakeSampleProject decides when each one is loaded or saved.
 */
#include "SampleProject.h"

#include "LD_Event.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapPaint.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ScratchFolder.h"
#include "Settings.h"

#include <QDir>

namespace {
// Inserts event `id` at cell (x, y) and sets up its first page, relying on Insert having made one.
// The name is EV followed by the id, so id 4 gives "EV4". Direction and priority are narrowed to
// uint8_t.
void addEvent(TVudMap& map, int id, int x, int y, const char* charSet, int index, int direction,
              int priority)
{
    TVudEventItem* e = map.Events.Insert(id);
    e->Name = "EV" + std::to_string(id);
    e->X = x;
    e->Y = y;
    TVudEventPageItem* page = e->Pages.At(0);
    page->CharSetName = charSet;
    page->CharSetIndex = index;
    page->Direction = uint8_t(direction);
    page->Priority = uint8_t(priority);
}

// Meadow, a lake, a road, flowers, trees to walk under and a fence of rocks.
void paint(TVudMap& map)
{
    // The size is set before the fill loops, which then give every cell of both layers one value,
    // so no cell keeps what the map held before.
    map.SetWidth(TSampleProject::MapWidth);
    map.SetHeight(TSampleProject::MapHeight);
    map.ChipSetID = 1;
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x) {
            map.SetCell(0, x, y, 4000);
            map.SetCell(1, x, y, 10000);
        }
    // Reload comes after the base fill so the engine starts from the cells just written. The brush
    // strokes below use the lower layer, while trees and rocks are set directly on layer 1.
    TMapPaintEngine engine(map);
    engine.Reload();
    engine.Layer = emLower;
    // The lake covers the cells inside a 10-by-7 ellipse whose corner is at (14, 2). EllipseCell
    // gets offsets from that corner, so cell (14, 2) is tested as (0, 0).
    for (int y = 2; y < 9; ++y)
        for (int x = 14; x < 24; ++x)
            if (EllipseCell(10, 7, x - 14, y - 2))
                engine.PaintBrushCell(x, y, 0);
    // The road is two full rows, y 12 and 13, across the whole width.
    for (int x = 0; x < map.Width; ++x)
        for (int y = 12; y < 14; ++y)
            engine.PaintBrushCell(x, y, 4050);
    // A 6-by-4 patch covering x 2 to 7 and y 3 to 6.
    for (int y = 3; y < 7; ++y)
        for (int x = 2; x < 8; ++x)
            engine.PaintBrushCell(x, y, 4150);
    // Each entry is the top-left cell of a two-by-two tree, so {3, 8} sets (3, 8), (4, 8), (3, 9)
    // and (4, 9). Each entry therefore needs x+1 and y+1 to lie inside the map.
    const int trees[][2] = {{3, 8}, {10, 4}, {25, 10}, {12, 15}, {20, 16}, {1, 16}, {26, 3}};
    for (const auto& t : trees) {
        map.SetCell(1, t[0], t[1], 10012);
        map.SetCell(1, t[0] + 1, t[1], 10013);
        map.SetCell(1, t[0], t[1] + 1, 10018);
        map.SetCell(1, t[0] + 1, t[1] + 1, 10019);
    }
    // A row of five cells, x 4 to 8, on row 17.
    for (int x = 4; x < 9; ++x)
        map.SetCell(1, x, 17, 10007);
    addEvent(map, 1, 10, 10, "Aldeanos", 0, 2, 1);
    addEvent(map, 2, 6, 11, "Objetos", 0, 0, 1);
    addEvent(map, 3, 13, 11, "", 1, 2, 0);
    // The villager steps in place and has two things to say.
    TVudEventPageItem* villager = map.Events.Find(1)->Pages.At(0);
    villager->AnimationType = 1;
    // Texts are written as byte escapes so each character is stored as a single byte, and the
    // closing {0, 0} line ends the script, as in every script in this file.
    villager->Script.Lines = {
        {10110, 0, "\xa1Hola, viajero!"},
        {20110, 0, "El faro est\xe1 al otro lado del lago."},
        {10110, 0, "Buen viaje."},
        {0, 0},
    };
    // A teleport under the grass south of the road, the way the editor builds one.
    addEvent(map, 4, 8, 14, "", 0, 2, 0);
    TVudEventPageItem* door = map.Events.Find(4)->Pages.At(0);
    door->Trigger = 1;
    // The middle line's parameters lead to map 2 at (5, 7), one cell above that map's way back at
    // (5, 8). That event returns to (8, 13), one cell above this door at (8, 14), so neither
    // arrival lands on the other map's event cell.
    door->Script.Lines = {
        {11010, 0, "", {-1}}, {10810, 0, "", {2, 5, 7}}, {11020, 0, "", {-1}}, {0, 0}};
}

// The second map: a small field with the way back.
void paintSecond(TVudMap& map)
{
    // Clear comes first because the map is sized and filled from nothing; the field is 20 by 15,
    // and every cell on both layers is set.
    map.Clear();
    map.SetWidth(20);
    map.SetHeight(15);
    map.ChipSetID = 1;
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x) {
            map.SetCell(0, x, y, 4150);
            map.SetCell(1, x, y, 10000);
        }
    addEvent(map, 1, 5, 8, "", 0, 2, 0);
    TVudEventPageItem* back = map.Events.Find(1)->Pages.At(0);
    back->Trigger = 1;
    back->Script.Lines = {{10810, 0, "", {1, 8, 13}}, {0, 0}};
}
} // namespace

// Returns false with `error` set when the fill fails or any step in the try block throws. "La
// Pradera" names both the filled project and the initial map tree.
bool MakeSampleProject(const QString& folder, const QString& programFolder, QString& error)
{
    QDir().mkpath(folder);
    // The program folder is set only for the fill, and it is reset to an empty path whether or not
    // the fill worked.
    SetProgramFolderForTests(programFolder);
    const bool filled = FillNewProjectFolder(folder, QStringLiteral("La Pradera"));
    SetProgramFolderForTests(QString());
    if (!filled) {
        error = QStringLiteral("the project folder could not be filled from %1").arg(programFolder);
        return false;
    }
    SetCurrentProjectFolder(folder);
    // A .scratch folder inside the project is the scratch parent for the writes below. It is
    // removed only on success; after a throw it stays on disk.
    const QString scratch = WithTrailingSeparator(folder) + QStringLiteral(".scratch");
    QDir().mkpath(scratch);
    SetScratchParentForTests(scratch);
    try {
        TVudMapTree tree;
        TVudMap map;
        // Map 1 is written first, then loaded back from the project and painted, so the saved file
        // is the one painted over.
        WriteInitialMapTreeAndMap(tree, map, QStringLiteral("La Pradera"));
        map.LoadFromProject(tree.Folders, 1);
        paint(map);
        map.SaveToProject(tree.Folders, 1);
        // The meadow has its own music, from the run-time package.
        TVudMapTreeItem* meadow = tree.Find(1);
        meadow->MusicType = 2;
        meadow->Music.Name = "Campo";
        // The tree entry and the saved field file both use id 2, which the meadow's door script
        // names as its destination.
        TVudMapTreeItem* second = tree.AddMap(0, 2);
        second->NodeType = ntMap;
        second->Name = "MAP0002";
        second->MusicType = 1;
        TVudMap field;
        paintSecond(field);
        field.SaveToProject(tree.Folders, 2);
        // The tree is saved last, so its file holds both maps, the meadow's music and the party's
        // start.
        tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, TSampleProject::StartX,
                               TSampleProject::StartY);
        tree.SaveToFile();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    QDir(scratch).removeRecursively();
    return true;
}
