// Not a test: the map properties dialog and the area dialog filled from the generated default
// database and run-time package, saved as pictures (run under Xvfb):
//   edmap_screenshot <output folder>
#include "DataBase.h"
#include "ED_Area.h"
#include "ED_Map.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapSetArea.h"
#include "ScreenshotRun.h"
#include "VudError.h"

#include <QTest>

namespace {
// A meadow with a few trees, on the first (field) tile set.
void paintMeadow(TVudMap& map)
{
    // Clearing first leaves nothing from any earlier use, and the loops below read Width and
    // Height back, so the size must be set before them.
    map.Clear();
    map.ID = 1;
    map.SetWidth(36);
    map.SetHeight(28);
    // Layer 0 takes the same value on every cell, 36 × 28 = 1008 of them.
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x)
            map.SetCell(0, x, y, 4000);
    // Each pair is the top-left cell of a tree two cells wide and two tall; the furthest, (31, 16)
    // and (27, 24), end at column 32 and row 25, both inside the 36 × 28 map.
    const int trees[][2] = {{2, 2},  {6, 3},   {14, 2},  {20, 5},  {25, 3},  {30, 8}, {4, 14},
                            {9, 18}, {17, 15}, {24, 19}, {31, 16}, {12, 23}, {27, 24}};
    for (const auto& t : trees) {
        // Layer 1 takes the four values in reading order (top-left, top-right, bottom-left,
        // bottom-right) above the layer 0 fill.
        map.SetCell(1, t[0], t[1], 10012);
        map.SetCell(1, t[0] + 1, t[1], 10013);
        map.SetCell(1, t[0], t[1] + 1, 10018);
        map.SetCell(1, t[0] + 1, t[1] + 1, 10019);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Made before any widget, from the command line that names the output folder; each Save
    // through it returns a bool that is folded into the exit code.
    TScreenshotRun run(argc, argv);
    // As the editor does: materials from the run-time package, missing pieces tolerated.
    SetLenientMode(true);
    ResolveMaterialsOnDisk();

    TVudDataBase db;
    // Both forms take their chip set and troop names from this database, so it is loaded before
    // either is built.
    db.LoadFromFile(std::filesystem::path(TF_PROGRAM_DIR) / "TFPLAY.ldb.dat");

    TVudMap map;
    map.Clear();
    map.ChipSetID = 2;
    map.SetWidth(40);
    map.SetHeight(30);
    map.SetScrollType(2);
    map.UsePanorama = 1;
    map.PanoramaName = "Cielo";
    // The chained assignment turns on horizontal scrolling and its automatic mode together, while
    // vertical scrolling is on without it.
    map.PanoramaHScroll = map.PanoramaHAuto = 1;
    map.PanoramaHSpeed = 3;
    map.PanoramaVScroll = 1;
    TVudMapTreeItem entry;
    entry.Clear();
    entry.Name = "Pueblo de Arena";
    entry.MusicType = 2;
    entry.Music.Name = "Campo";
    entry.BattleBackType = 2;
    entry.BattleBackName = "Pradera";
    entry.Teleport = 1;
    entry.Save = 2;
    entry.EncounterSteps = 30;
    for (int troop : {1, 2, 3})
        entry.Encounters.Append()->TroopID = troop;

    TFormEDMap form;
    form.SetChipSetNames(DataBaseChipSetNames(&db));
    form.SetTroopNames(DataBaseTroopNames(&db));
    form.LoadValues(4, false, false, entry, map);
    form.show();
    form.adjustSize();
    bool ok = run.Save(form, QStringLiteral("mapedit-properties.png"));

    TVudMapTreeItem area;
    area.Name = "Mercado";
    // A QRect built from two corner points includes both, so this area is 10 cells wide (3 to 12)
    // and 6 tall (4 to 9).
    StoreAreaRect(area, QRect(QPoint(3, 4), QPoint(12, 9)));
    for (int troop : {2, 1})
        area.Encounters.Append()->TroopID = troop;
    TFormEDArea areaForm;
    areaForm.SetTroopNames(DataBaseTroopNames(&db));
    areaForm.LoadValues(7, false, area);
    ok &= run.Save(areaForm, QStringLiteral("mapedit-properties-area.png"));

    TVudMap meadow;
    paintMeadow(meadow);
    TFormMapSetArea picker;
    picker.SetDataBase(&db);
    picker.SetMap(&meadow);
    // The highlighted area, (8, 7) to (19, 14), is 12 × 8 cells and lies inside the 36 × 28
    // meadow.
    picker.SetArea(QRect(QPoint(8, 7), QPoint(19, 14)));
    picker.show();
    // Runs the event loop for 300 ms so whatever the picker does after show reaches the screen
    // before the grab.
    QTest::qWait(300);
    ok &= run.Save(picker, QStringLiteral("mapedit-properties-area-picker.png"), 0);
    // A single failed save makes the exit code 1.
    return ok ? 0 : 1;
}
