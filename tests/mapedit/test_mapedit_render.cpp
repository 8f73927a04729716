// The command-line map rasteriser: the same pixels as the map view, and clear errors.
#include "DataBase.h"
#include "LD_MapTree.h"
#include "MapDraw.h"
#include "MapEditTestKit.h"
#include "MapViewer.h"
#include "RenderCommand.h"
#include "VireoImageFile.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Here too the application is made once and kept, for the test that opens a map view window.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_mapedit_render";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv); // never torn down
    return *instance;
}

// For each test, the fixture builds a project in a temporary folder. It holds the test tile set, a
// database whose tile set 1 names that picture and has water speed 1, and a 60 x 40 sample map
// saved as Map0001.lmu with event 1 at (5, 6). It also holds a map tree that lists map 1 and puts
// the party's start at (3, 3).
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        Project = fs::path(Dir.path().toStdString());
        WriteTestChipSet(Project, "Prueba");
        Db.Reset();
        Db.ChipSets().Find(1)->ChipSetName = "Prueba";
        Db.ChipSets().Find(1)->WaterSpeed = 1;
        // The command reads the database from this file, so every change to tile set 1 has to come
        // before the save.
        Db.SaveToFile(Project / TVudDataBase::FileName);
        MakeSampleMap(Map, 60, 40);
        Map.ChipSetID = 1;
        TVudEventItem* e = Map.Events.Obtain(1);
        e->X = 5, e->Y = 6;
        Map.SaveToFile(MapFile());
        Tree.Folders.Project = Project;
        Tree.AddMap(0, 1);
        Tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, 3, 3);
        Tree.SaveToFile();
    }
    fs::path MapFile() const { return Project / "Map0001.lmu"; }
    // Err is emptied first so that each run's messages stand alone. The result is the command's
    // exit code: 0 on success and 1 for each failure checked below.
    int run(std::vector<std::string> args)
    {
        Err.str({});
        return RunRenderCommand(args, Err);
    }
    // Pictures are converted to 24 bits so they can be compared by raw rows with BoardToBitmap
    // output.
    static TVireoBitmap load(const fs::path& file)
    {
        TVireoBitmap b;
        LoadImageFile(b, file);
        return b.ConvertedTo24Bit();
    }
    // Two bitmaps count as equal only when both sizes match and every row matches byte for byte.
    static bool same(const TVireoBitmap& a, const TVireoBitmap& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.BytesPerLine()) != 0)
                return false;
        return true;
    }
    // Dir is the first member, so it is destroyed last and the folder outlives every member that
    // refers to files in it.
    QTemporaryDir Dir;
    fs::path Project;
    TVudDataBase Db;
    TVudMap Map;
    TVudMapTree Tree;
    std::ostringstream Err;
};

TEST_F(RenderCommand, ZoomOneIsTheMapViewsBoard)
{
    const fs::path out = Project / "mapa.png";
    ASSERT_EQ(run({MapFile().string(), out.string(), "--events"}), 0) << Err.str();
    const TVireoBitmap rendered = load(out);
    // At the default zoom each cell is 32 pixels, so 60 x 40 cells give 1920 x 1280.
    ASSERT_EQ(rendered.Width(), 60 * 32);
    ASSERT_EQ(rendered.Height(), 40 * 32);

    // The view, loading the same files the editor's way.
    app();
    // The viewer finds its tile set picture by name through this resolver, so pointing it at the
    // project gives it the file render used. The resolver is cleared at the end so later tests do
    // not inherit it.
    SetMaterialResolver([&](const std::string& n, const std::string& f) {
        return ResolveMaterialIn(Project, n, f);
    });
    TVudMap map;
    map.LoadFromFile(MapFile());
    // ID 1 and ActiveMapID 1 make the view treat this map as the tree's map 1, whose start
    // position the --events render also draws.
    map.ID = 1;
    Tree.ActiveMapID = 1;
    TFormMapViewer view;
    view.SetMapTree(&Tree);
    view.SetMap(&map);
    view.SetDataBase(&Db);
    // The window is sized to the whole picture and shown before ReloadMap, so the front board
    // holds the full map.
    view.resize(1920, 1280);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.ReloadMap();
    ASSERT_EQ(view.PictureRect().size(), QSize(1920, 1280));
    EXPECT_TRUE(same(rendered, BoardToBitmap(view.FrontBoard())));
    SetMaterialResolver({});
}

TEST_F(RenderCommand, ZoomAndFrameFollowTheSharedDrawing)
{
    const fs::path out = Project / "mapa8.png";
    // --zoom 2 means 16-pixel cells and --frame 36 sets the animation counter. The expected board
    // below is drawn straight from the shared drawing code with those same values.
    ASSERT_EQ(run({MapFile().string(), out.string(), "--zoom", "2", "--frame", "36", "--project",
                   Project.string()}),
              0)
        << Err.str();
    TVudChipSetGraphic chips;
    SetMaterialResolver([&](const std::string& n, const std::string& f) {
        return ResolveMaterialIn(Project, n, f);
    });
    chips.SetChipSet(Db.ChipSets().Find(1)); // fast water: counter 36 is frame 1
    TMapDrawContext c;
    c.Map = &Map;
    c.Chips = &chips;
    c.CellSize = 16;
    c.Counter = 36;
    TVireoBoard board;
    DrawMapPicture(board, c);
    EXPECT_TRUE(same(load(out), BoardToBitmap(board)));
    // The picture given on the command line replaces the database's.
    const fs::path other = Project / "otra.png";
    // Without --project, the picture comes from the --chipset path instead, and it must give the
    // same pixels.
    ASSERT_EQ(run({MapFile().string(), other.string(), "--zoom", "2", "--frame", "36", "--chipset",
                   (Project / "ChipSet" / "Prueba.png").string()}),
              0)
        << Err.str();
    EXPECT_TRUE(same(load(other), BoardToBitmap(board)));
    SetMaterialResolver({});
}

TEST_F(RenderCommand, BadInputGivesAClearErrorAndNoPicture)
{
    const fs::path out = Project / "nunca.png";
    const std::string map = MapFile().string(), o = out.string();
    // The broken map and image are plain text. The sinbase folder holds a copy of map 1 with no
    // database beside it. The 999 x 999 map is too big to render at zoom 1.
    std::ofstream(Project / "roto.lmu") << "esto no es un mapa";
    std::ofstream(Project / "roto.png") << "ni esto una imagen";
    fs::create_directories(Project / "sinbase");
    fs::copy_file(MapFile(), Project / "sinbase" / "Map0001.lmu");
    TVudMap big;
    big.Clear();
    big.SetWidth(999);
    big.SetHeight(999);
    big.SaveToFile(Project / "Map0002.lmu");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case must give exit code 1, contain its message, start with the prefix and write no
    // output file. 99999999999 is more than a 32-bit int can hold.
    const Case cases[] = {
        {{}, "necesita MAPA y SALIDA"},
        {{map, o, "--zoom", "3"}, "--zoom admite"},
        {{map, o, "--zoom"}, "falta el valor de --zoom"},
        {{map, o, "--frame", "-1"}, "necesita un número entero"},
        {{map, o, "--frame", "99999999999"}, "--frame"},
        {{map, o, "--bogus"}, "opción desconocida"},
        {{(Project / "falta.lmu").string(), o}, "no existe el mapa"},
        {{(Project / "roto.lmu").string(), o}, "dañado"},
        {{(Project / "sinbase" / "Map0001.lmu").string(), o}, "TFPLAY.ldb"},
        {{map, o, "--chipset", (Project / "no.png").string()}, "no existe la imagen"},
        {{map, o, "--chipset", (Project / "roto.png").string()}, "no se puede leer"},
        {{(Project / "Map0002.lmu").string(), o}, "use un zoom mayor"},
        {{map, (Project / "no" / "hay" / "carpeta.png").string()}, "carpeta.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.message;
        EXPECT_NE(Err.str().find(c.message), std::string::npos) << Err.str();
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with "tfdata: ".
        EXPECT_EQ(Err.str().rfind("tfdata: ", 0), 0u) << Err.str();
        // The last case writes into folders that do not exist, and its message has to name the
        // file.
        EXPECT_FALSE(fs::exists(out));
    }
    // The big map does fit at 1/8.
    EXPECT_EQ(run({(Project / "Map0002.lmu").string(), o, "--zoom", "8"}), 0) << Err.str();
    // At zoom 8 a cell is 32 / 8 = 4 pixels, so the 999-cell width gives 3996 pixels.
    EXPECT_EQ(load(out).Width(), 999 * 4);
}

// The editor loads a map whose tile set the database lacks with tile set 1; so does render.
TEST_F(RenderCommand, AnUnknownTileSetIsDrawnWithTheFirstAndNoted)
{
    const fs::path same1 = Project / "uno.png", out = Project / "siete.png";
    ASSERT_EQ(run({MapFile().string(), same1.string(), "--zoom", "4"}), 0) << Err.str();
    // A normal run writes nothing to Err, so any text after the next run is the tile set notice.
    EXPECT_TRUE(Err.str().empty()) << Err.str();
    // The database here only set up tile set 1. Saving the map with tile set 7 must give a notice
    // that names both 7 and 1, and the same pixels as the first render.
    Map.ChipSetID = 7;
    Map.SaveToFile(Project / "Map0003.lmu");
    ASSERT_EQ(run({(Project / "Map0003.lmu").string(), out.string(), "--zoom", "4"}), 0)
        << Err.str();
    EXPECT_NE(Err.str().find("ChipSet 7"), std::string::npos) << Err.str();
    EXPECT_NE(Err.str().find("ChipSet 1"), std::string::npos) << Err.str();
    EXPECT_TRUE(same(load(out), load(same1)));
}

// A map file with no number in its name is no map of the tree: no start position is on it.
TEST_F(RenderCommand, StartPositionsShowOnlyOnAMapWithARealID)
{
    // suelto.lmu has no number in its name, so render gives it no place in the tree.
    const fs::path loose = Project / "suelto.lmu", plain = Project / "a.png",
                   marked = Project / "b.png";
    fs::copy_file(MapFile(), loose);
    ASSERT_EQ(run({loose.string(), plain.string()}), 0) << Err.str();
    ASSERT_EQ(run({loose.string(), marked.string(), "--events"}), 0) << Err.str();
    const TVireoBitmap a = load(plain), b = load(marked);
    // Only the top-left cell is compared: 32 rows of 32 pixels at 3 bytes each.
    for (int y = 0; y < 32; ++y)
        ASSERT_EQ(std::memcmp(a.ScanLine(y), b.ScanLine(y), 32 * 3), 0)
            << "row " << y << " of cell (0, 0)";
    // Map 1 itself still shows the party's start at (3, 3).
    ASSERT_EQ(run({MapFile().string(), plain.string()}), 0) << Err.str();
    ASSERT_EQ(run({MapFile().string(), marked.string(), "--events"}), 0) << Err.str();
    const TVireoBitmap c = load(plain), d = load(marked);
    bool differs = false;
    // Cell (3, 3) starts at row 96 and at byte 3 * 32 * 3 = 288 in each row. With --events, at
    // least one of its rows must differ from the plain picture.
    for (int y = 3 * 32; y < 4 * 32; ++y)
        differs |= std::memcmp(c.ScanLine(y) + 3 * 32 * 3, d.ScanLine(y) + 3 * 32 * 3, 32 * 3) != 0;
    EXPECT_TRUE(differs);
}

#ifdef TF_RENDER_PROGRAM
// This test is built only when TF_RENDER_PROGRAM names the tool. The tool's render subcommand must
// give the same picture as the in-process call.
TEST_F(RenderCommand, TheToolRunsTheSameCommand)
{
    const fs::path inProcess = Project / "a.png", byTool = Project / "b.png";
    ASSERT_EQ(run({MapFile().string(), inProcess.string(), "--events"}), 0) << Err.str();
    QProcess tool;
    const QString program = QStringLiteral(TF_RENDER_PROGRAM);
    tool.start(program, {"render", QString::fromStdString(MapFile().string()),
                         QString::fromStdString(byTool.string()), "--events"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(same(load(inProcess), load(byTool)));
    if (const char* dir = std::getenv("TF_SCREENSHOT_DIR"))
        fs::copy_file(byTool, fs::path(dir) / "mapedit-render-60x40-zoom1.png",
                      fs::copy_options::overwrite_existing);
    // A single argument must fail with exit code 1 and the same "tfdata: " prefix on standard
    // error.
    tool.start(program, {"render", "solo-un-argumento"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().startsWith("tfdata: "));
}
#endif

} // namespace
