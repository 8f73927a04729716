// The real editor under Xvfb, looked at: what its map view shows is compared pixel for pixel with
// `tfdata render` of the same map file, its palette with the tile set's own sheet, and a pen
// stroke made with the mouse is checked on the screen and in the saved file.
#include "EditorWindowFixture.h"

#include "DataBase.h"
#include "GR_ChipSet.h"
#include "LD_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "Settings.h"
#include "VireoImageFile.h"

#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

// The palette of the lower layer as the tile set's sheet gives it: its plain tiles (the fourth
// row on) at twice their size. The rows of animated and shaped tiles are not looked for.
TCanvas lowerPaletteFromSheet(const fs::path& project, int chipSetID, std::vector<bool>& ignore)
{
    TVudDataBase db;
    db.LoadFromProject(project);
    const TVudChipSetItem* record = db.ChipSets().Find(chipSetID);
    if (!record)
        return {};
    fs::path file = ResolveMaterialIn(project, record->ChipSetName, "ChipSet");
    if (file.empty())
        file = ResolveMaterialIn(ProgramFolder() / "RTP", record->ChipSetName, "ChipSet");
    TVireoBitmap sheet;
    LoadImageFile(sheet, file);
    const TVireoBitmap rgb = sheet.ConvertedTo24Bit();
    const int columns = 6, rows = 27, cell = 32;
    TCanvas palette(columns * cell, rows * cell);
    ignore.assign(std::size_t(columns * rows), false);
    for (int k = 0; k < columns * rows; ++k) {
        if (k < 18) {
            ignore[std::size_t(k)] = true;
            continue;
        }
        const TVireoPoint origin = PlainTileOrigin(k - 18);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const std::uint8_t* p = rgb.ScanLine(origin.Y + y / 2) + 3 * (origin.X + x / 2);
                palette.SetPixel(k % columns * cell + x, k / columns * cell + y,
                                 Argb(p[2], p[1], p[0]));
            }
    }
    return palette;
}

fs::path firstProjectIn(const fs::path& base)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec))
        if (fs::is_regular_file(entry.path() / "TFPLAY.lmt") &&
            fs::is_regular_file(entry.path() / "Map0001.lmu"))
            return entry.path();
    return {};
}

TVudMap loadMap(const fs::path& file)
{
    TVudMap map;
    map.LoadFromFileStrict(file);
    return map;
}

} // namespace

TEST_F(EditorWindowTest, ANewProjectShowsItsMapAndPaletteAndAPenStrokeIsSaved)
{
    Start();
    // "Nuevo Proyecto" from the keyboard, its dialog accepted as it comes.
    display.Key(XK_p, {XK_Alt_L});
    display.Key(XK_n);
    const TFoundWindow dialog = display.WaitWindow(TWindowKind::Dialog, 10000);
    ASSERT_TRUE(dialog) << "no dialog after Alt+P, N";
    display.Focus(dialog);
    display.Key(XK_Return);
    fs::path project;
    for (int i = 0; i < 100 && project.empty(); ++i, Pause(100))
        project = firstProjectIn(editor->ProjectBase());
    ASSERT_FALSE(project.empty()) << "no project was made";
    display.Focus(mainWindow);
    display.Key(XK_F5); // the lower layer, whatever the project remembers

    const TCellMatch map = WaitForMap(project / "Map0001.lmu", 100);
    ASSERT_GE(map.Cells, 100) << map.Describe();
    EXPECT_TRUE(map.Wrong.empty()) << map.Describe();

    std::vector<bool> ignore;
    const TCanvas sheet =
        lowerPaletteFromSheet(project, loadMap(project / "Map0001.lmu").ChipSetID, ignore);
    ASSERT_FALSE(sheet.Null());
    const TCellMatch palette = FindCells(display.Grab(), sheet, 32, ignore);
    EXPECT_GE(palette.Cells, 24) << "the palette does not show the tile set: "
                                 << palette.Describe();
    EXPECT_TRUE(palette.Wrong.empty()) << palette.Describe();
    ASSERT_GT(palette.Cells, 0);

    // A plain tile from the palette, then a stroke over four cells of the map.
    const int tileIndex = 25; // palette cell (1, 7)
    const TPRect tile = palette.CellOnScreen(tileIndex % 6, tileIndex / 6, 32);
    display.Click(tile.X + 16, tile.Y + 16);
    const int column = (map.Box.X + map.Dx) / 32 + 2, row = (map.Box.Y + map.Dy) / 32 + 2;
    const TPRect from = map.CellOnScreen(column, row, 32);
    display.Drag(from.X + 16, from.Y + 16, from.X + 16 + 3 * 32, from.Y + 16);
    display.Key(XK_s, {XK_Control_L});

    const int painted = kPlainFirst + tileIndex - 18;
    TVudMap saved;
    for (int i = 0; i < 100; ++i, Pause(100)) {
        saved = loadMap(project / "Map0001.lmu");
        if (saved.LowerLayer().Get(column + 3, row) == painted)
            break;
    }
    for (int x = column; x < column + 4; ++x)
        EXPECT_EQ(saved.LowerLayer().Get(x, row), painted) << "cell " << x << "," << row;
    // The cell cursor stays on the last cell pointed at, over the map.
    std::vector<bool> cursor(std::size_t(saved.Width * saved.Height));
    cursor[std::size_t(row * saved.Width + column + 3)] = true;
    const TCellMatch after = WaitForMap(project / "Map0001.lmu", 100, 1, cursor);
    EXPECT_EQ(after.Cells, map.Cells - 1) << after.Describe();
    EXPECT_TRUE(after.Wrong.empty()) << after.Describe();
    EXPECT_EQ(after.Dx, map.Dx);
    EXPECT_EQ(after.Dy, map.Dy);
    SaveScreen("main-window-new-project.png");
    CloseEditor();
}

TEST_F(EditorWindowTest, AReopenedProjectShowsAutotilesTheUpperLayerAndMoreThanOneZoom)
{
    const fs::path project = editor->ProjectBase() / "Pradera";
    MakeProject(project, "Pradera", 26, 18, kPlainFirst + 3);
    const fs::path mapFile = project / "Map0001.lmu";
    // Shaped tiles need their neighbours: painted the way the editor paints them.
    const QStringList strokes[] = {
        {"--layer", "lower", "--tool", "rect", "--tile", "4049", "--at", "2,2,8,6"},
        {"--layer", "lower", "--tool", "ellipse", "--tile", "1049", "--at", "12,3,19,11"},
        {"--layer", "lower", "--tool", "pen", "--tile", "5010", "--at", "21,2,24,14"},
        {"--layer", "upper", "--tool", "rect", "--tile", "10020", "--at", "3,12,9,15"},
    };
    for (const QStringList& stroke : strokes) {
        std::string out;
        ASSERT_EQ(RunProgram("tfdata",
                             QStringList{"paint", QString::fromStdString(mapFile.string()),
                                         QString::fromStdString(mapFile.string()), "--project",
                                         QString::fromStdString(project.string())} +
                                 stroke,
                             &out),
                  0)
            << out;
    }
    editor->SetLastProject(project);
    Start();
    display.Key(XK_F5);
    // Painting the lower layer dims the upper one: its cells are compared in the events mode.
    const TVudMap map = loadMap(mapFile);
    std::vector<bool> upper(std::size_t(map.Width * map.Height));
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x)
            upper[std::size_t(y * map.Width + x)] = map.UpperLayer().Get(x, y) != kUpperFirst;
    const TCellMatch lower = WaitForMap(mapFile, map.Width * map.Height - 40, 1, upper);
    EXPECT_EQ(lower.Cells, map.Width * map.Height - 28) << lower.Describe();
    EXPECT_TRUE(lower.Wrong.empty()) << lower.Describe();
    SaveScreen("main-window-reopened-project.png");

    // The events mode draws both layers undimmed with a grid line on each cell's right and
    // bottom edge.
    display.Key(XK_F7);
    const TCellMatch events = WaitForMap(mapFile, map.Width * map.Height, 1, {}, 1);
    EXPECT_EQ(events.Cells, map.Width * map.Height) << events.Describe();

    CloseEditor();

    // Opened again at half the size: the view shows what `--zoom 2` draws.
    ASSERT_TRUE(WriteMapEditZoom(QString::fromStdString(project.string()), 1));
    Start();
    display.Key(XK_F5);
    const TCellMatch half = WaitForMap(mapFile, map.Width * map.Height - 28, 2, upper);
    EXPECT_EQ(half.Cells, map.Width * map.Height - 28) << half.Describe();
    CloseEditor();
}

// The sample game that ships with the editor opens as an author's project does: its village is
// drawn as `tfdata render` draws it and no message about a damaged file comes.
TEST_F(EditorWindowTest, TheSampleGameOpensWithItsVillageAndNoWarning)
{
    const fs::path project = editor->ProjectBase() / "LaLeyenda";
    fs::create_directories(project);
    fs::copy(fs::path(TF_SOURCE_DIR) / "samples" / "LaLeyenda", project,
             fs::copy_options::recursive);
    editor->SetLastProject(project);
    Start();
    display.Key(XK_F7);
    const fs::path village = project / "Map0001.lmu";
    const TVudMap map = loadMap(village);
    // The events' own cells are the editor's event marks; the ground around them must match.
    std::vector<bool> marks(std::size_t(map.Width * map.Height));
    for (int i = 0; i < map.Events.Count(); ++i) {
        const TVudEventItem& e = *map.Events.At(i);
        if (e.X >= 0 && e.Y >= 0 && e.X < map.Width && e.Y < map.Height)
            marks[std::size_t(e.Y * map.Width + e.X)] = true;
    }
    TVudMapTree tree;
    tree.Folders.Project = project;
    tree.LoadFromFile();
    const TVudMapStartPosition& start = tree.StartPosition;
    for (int slot = 0; slot < 4; ++slot)
        if (start.MapID(slot) == 1)
            marks[std::size_t(start.Y(slot) * map.Width + start.X(slot))] = true;
    const int cells = int(std::count(marks.begin(), marks.end(), false));
    const TCellMatch shown = WaitForMap(village, cells, 1, marks, 1);
    EXPECT_GE(shown.Cells, cells) << shown.Describe();
    EXPECT_TRUE(shown.Wrong.empty()) << shown.Describe();
    EXPECT_TRUE(display.Windows(TWindowKind::Dialog).empty()) << "a message on opening the sample";
    SaveScreen("sample-in-editor.png");
}

// A stroke made with the mouse is named by the "Edición" menu; Ctrl+Z takes it back on the
// screen and Ctrl+Y brings it again, through the project's one history.
TEST_F(EditorWindowTest, TheEditionMenuNamesTheStepAndTheKeysUndoAndRedoIt)
{
    const fs::path project = editor->ProjectBase() / "Vega";
    MakeProject(project, "Vega", 20, 15, kPlainFirst + 3);
    const fs::path mapFile = project / "Map0001.lmu";
    editor->SetLastProject(project);
    Start();
    display.Key(XK_F5);
    const int all = 20 * 15;
    const TCellMatch map = WaitForMap(mapFile, all);
    ASSERT_EQ(map.Cells, all) << map.Describe();

    std::vector<bool> ignore;
    const TCanvas sheet = lowerPaletteFromSheet(project, loadMap(mapFile).ChipSetID, ignore);
    ASSERT_FALSE(sheet.Null());
    const TCellMatch palette = FindCells(display.Grab(), sheet, 32, ignore);
    ASSERT_GT(palette.Cells, 0) << palette.Describe();
    const int tileIndex = 25;
    const TPRect tile = palette.CellOnScreen(tileIndex % 6, tileIndex / 6, 32);
    display.Click(tile.X + 16, tile.Y + 16);
    const int column = (map.Box.X + map.Dx) / 32 + 2, row = (map.Box.Y + map.Dy) / 32 + 2;
    const TPRect from = map.CellOnScreen(column, row, 32);
    display.Drag(from.X + 16, from.Y + 16, from.X + 16 + 3 * 32, from.Y + 16);

    display.Key(XK_e, {XK_Alt_L});
    Pause(700);
    SaveScreen("edit-menu-undo-step.png");
    display.Key(XK_Escape);
    Pause(200);

    // Undone: the screen shows the file again (nothing was saved), the cell cursor aside.
    display.Key(XK_z, {XK_Control_L});
    std::vector<bool> cursor(static_cast<std::size_t>(all));
    cursor[std::size_t(row * 20 + column + 3)] = true;
    const TCellMatch undone = WaitForMap(mapFile, all - 1, 1, cursor);
    EXPECT_EQ(undone.Cells, all - 1) << undone.Describe();
    EXPECT_TRUE(undone.Wrong.empty()) << undone.Describe();

    display.Key(XK_y, {XK_Control_L});
    display.Key(XK_s, {XK_Control_L});
    const int painted = kPlainFirst + tileIndex - 18;
    TVudMap saved;
    for (int i = 0; i < 100; ++i, Pause(100)) {
        saved = loadMap(mapFile);
        if (saved.LowerLayer().Get(column + 3, row) == painted)
            break;
    }
    for (int x = column; x < column + 4; ++x)
        EXPECT_EQ(saved.LowerLayer().Get(x, row), painted) << "cell " << x << "," << row;

    // The map tree's steps go into the same history: map 1 copied and pasted, the copy
    // deleted, the deletion undone and saved.
    display.Click(93, 537); // the row of MAP0001 in the tree, below the palette
    Pause(300);
    display.Key(XK_c, {XK_Control_L});
    display.Key(XK_v, {XK_Control_L});
    Pause(500);
    display.Click(110, 555); // the pasted MAP0002, the tree's focus back
    Pause(300);
    display.Key(XK_Delete);
    const TFoundWindow question = display.WaitWindow(TWindowKind::Dialog, 5000);
    ASSERT_TRUE(question) << "no question before deleting the pasted map";
    display.Focus(question);
    display.Key(XK_Return);
    Pause(500);
    display.Focus(mainWindow);
    display.Key(XK_e, {XK_Alt_L});
    Pause(700);
    SaveScreen("edit-menu-undo-delete-map.png");
    display.Key(XK_Escape);
    Pause(200);
    display.Key(XK_z, {XK_Control_L});
    display.Key(XK_s, {XK_Control_L});
    // Saving after a change of the tree asks first.
    if (const TFoundWindow ask = display.WaitWindow(TWindowKind::Dialog, 3000)) {
        display.Focus(ask);
        display.Key(XK_Return);
    }
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i, Pause(100))
        back = fs::exists(project / "Map0002.lmu");
    EXPECT_TRUE(back) << "the pasted map, deleted and brought back, was not saved";
    CloseEditor();
}
