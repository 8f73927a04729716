// The map view and its two pickers, offscreen: layout, scroll geometry, zoom keeping the
// centre, drawing only what changed, and what the pickers return.
#include "AreaMaker.h"
#include "LD_MapTree.h"
#include "MapDraw.h"
#include "MapEditTestKit.h"
#include "MapPosSetter.h"
#include "MapViewer.h"
#include "VireoImageFile.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The tile set that open() loads into every view, under the test data directory named by the
// TF_TEST_DATA macro.
const std::filesystem::path kTileSet =
    std::filesystem::path(TF_TEST_DATA) / "mapedit" / "TestChipSet.png";

// Creates the application on the first call and returns that same instance on every later call.
// The static local is set up only once, even if tests call this repeatedly.
QApplication& app()
{
    // argc and argv are static because QApplication keeps references to them, so they must stay
    // valid for as long as the application exists.
    static int argc = 1;
    static char name[] = "test_mapedit_viewer";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down during static destruction crashes.
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}
// Widgets in the fixtures are built before SetUp runs: the application must exist first. Not
// at program start, though: listing the tests must work without any display.
struct TAppGuard {
    // Building a guard creates the application. Guard is declared before View in ViewerTest, and
    // members are built in declaration order, so the QApplication exists before the widget's
    // constructor runs.
    TAppGuard() { app(); }
};

// Counts the cells each redraw touches.
template <class Base> class TCounting : public Base {
public:
    // Tests reset Drawn and Cells before the paint they measure, so these hold only the cells that
    // one redraw touched.
    int Drawn = 0;
    std::vector<QPoint> Cells;
    // Records the cell and then draws it as the base class would, so the picture stays the same as
    // an uncounted view's.
    void DrawCell(int column, int row) override
    {
        ++Drawn;
        Cells.emplace_back(column, row);
        Base::DrawCell(column, row);
    }
};

// One fixture for all three widgets: the counting viewer, the position setter and the area maker.
template <class TView> class ViewerTest : public ::testing::Test {
protected:
    // Item is the tree entry whose ScrollX and ScrollY the tests preset or read back. Map.ID
    // matches the active map ID set here.
    void SetUp() override
    {
        Tree.ActiveMapID = 1;
        Item = Tree.AddMap(0, 1);
        Map.ID = 1;
    }
    // Steps run in order: map, tile set, tree, map, size, show, wait for exposure, fit the client,
    // and finally ReloadMap, so that the layout is computed for the final client size. An ASSERT
    // failure here returns only from this helper; the calling test keeps running.
    void open(int width, int height, QSize client)
    {
        MakeSampleMap(Map, width, height);
        View.ChipSetGraphic().LoadChipSetFile(kTileSet, "TestChipSet");
        View.SetMapTree(&Tree);
        View.SetMap(&Map);
        View.resize(client);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
        // Grow the widget until its client has the wanted size (scroll bars take some of it).
        for (int i = 0; i < 3 && View.ClientSize() != client; ++i)
            View.resize(View.size() + (client - View.ClientSize()));
        // Reloads only after the size loop, so the picture rect and the scroll ranges match the
        // client that the test asked for.
        View.ReloadMap();
        ASSERT_EQ(View.ClientSize(), client);
    }
    // repaint() paints at once, unlike update(), so Drawn and FrontBoard are current as soon as
    // this returns.
    void paint() { View.PaintBox()->repaint(); }
    TAppGuard Guard;
    TVudMapTree Tree;
    TVudMapTreeItem* Item = nullptr;
    TVudMap Map;
    TView View;
};

using MapViewer = ViewerTest<TCounting<TFormMapViewer>>;

// A 20 × 15 map at 32 px per cell is 640 × 480. It is centred in 1000 × 800 at ((1000 − 640) / 2,
// (800 − 480) / 2) = (180, 160). With both scroll maxima at 0, any scroll position is clamped to
// the origin.
TEST_F(MapViewer, SmallMapIsCentredAndCannotScroll)
{
    open(20, 15, {1000, 800});
    EXPECT_EQ(View.PictureRect(), QRect(180, 160, 640, 480));
    EXPECT_EQ(View.MapFrame()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(View.MapFrame()->verticalScrollBar()->maximum(), 0);
    View.SetScrollPos(50, 50);
    EXPECT_EQ(View.ScrollPos(), QPoint(0, 0));
    // Points are in picture coordinates. (33, 95) lies in cell (33 / 32, 95 / 32) = (1, 2). For
    // the grid point, 47 / 32 ≈ 1.47 rounds to 1 and 48 / 32 = 1.5 rounds to 2.
    EXPECT_EQ(View.CellAt({-1, 0}), QPoint(-1, 0));
    EXPECT_EQ(View.CellAt({33, 95}), QPoint(1, 2));
    EXPECT_EQ(View.NearestGridPoint({47, 48}), QPoint(1, 2));
}

TEST_F(MapViewer, ZoomKeepsTheStoredCentre)
{
    // The stored offsets are in 32-pixel units, so with a 400 px client the stored x of 320 means
    // map pixel 520 sits in the view's centre.
    Item->ScrollX = 320;
    Item->ScrollY = 0;
    open(100, 100, {400, 300});
    EXPECT_EQ(View.ScrollPos(), QPoint(320, 0)); // the stored point stays centred at 32
    View.SetCellSize(16);
    EXPECT_EQ(View.ScrollPos().x(), (200 + 320) * 16 / 32 - 200); // 60
    EXPECT_EQ(View.ScrollPos().y(), 0); // (150 + 0) / 2 - 150 < 0: clamped
    int calls = 0;
    View.OnScaleChanged = [&](TFormMapViewer*) { ++calls; };
    // Setting the same size again must not fire OnScaleChanged. Changing back to 32 fires it once
    // and returns exactly to the stored 320.
    View.SetCellSize(16); // unchanged: no-op
    EXPECT_EQ(calls, 0);
    View.SetCellSize(32);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(View.ScrollPos().x(), 320);
    View.SetCellSize(5); // not a zoom level
    EXPECT_EQ(View.CellSize(), 32);
}

// SetScrollPos writes the offsets in 32-pixel units whatever the current cell size is. At cell
// size 8, moving 10 px adds 10 · 32 / 8 = 40 to ScrollX.
TEST_F(MapViewer, ScrollBarsWriteTheStoredOffsets)
{
    open(100, 100, {400, 300});
    View.SetScrollPos(100, 40);
    EXPECT_EQ(Item->ScrollX, 100);
    EXPECT_EQ(Item->ScrollY, 40);
    View.SetCellSize(8);
    const QPoint before = View.ScrollPos();
    const int storedX = Item->ScrollX;
    View.SetScrollPos(before.x() + 10, before.y());
    EXPECT_EQ(Item->ScrollX, storedX + 10 * 32 / 8);
    // Layout never writes them: reloading with the keep flag leaves them alone.
    View.KeepPosition = true;
    const int kept = Item->ScrollX;
    View.ReloadMap();
    EXPECT_EQ(Item->ScrollX, kept);
}

// At 640 × 480 the view shows 20 × 15 whole cells. Scrolling by exactly one cell leaves the old
// picture reusable except for one column of 15 cells.
TEST_F(MapViewer, ScrollingCopiesAndRedrawsOnlyTheExposedStrip)
{
    open(100, 100, {640, 480}); // 20 × 15 visible cells
    paint();
    View.Drawn = 0;
    View.SetScrollPos(32, 0);
    paint();
    EXPECT_EQ(View.Drawn, 15); // one new column
    View.Drawn = 0;
    // At (40, 8) the view is off the grid by 8 px on both axes, so up to 21 columns and 16 rows
    // are partly visible. The bound therefore allows one partial row and one partial column.
    View.SetScrollPos(40, 8);
    paint();
    EXPECT_LE(View.Drawn, 21 + 16); // a partial column and a partial row
    // The copied picture equals a fresh full drawing at the same place.
    TVireoBoard copy;
    copy.SetSize(640, 480);
    // Takes a snapshot before RedrawAll overwrites the board. Each row is 640 pixels of 2 bytes,
    // hence the 640 * 2 in the comparison.
    copy.CopyRect(0, 0, {0, 0, 640, 480}, View.FrontBoard());
    View.RedrawAll();
    for (int y = 0; y < 480; ++y)
        ASSERT_EQ(std::memcmp(copy.ScanLine(y), View.FrontBoard().ScanLine(y), 640 * 2), 0) << y;
}

TEST_F(MapViewer, InvalidatedCellsAreTheOnlyOnesRedrawn)
{
    // All 10 × 10 cells fit on the screen, so the single invalidated cell is the only one that
    // should be drawn again.
    open(10, 10, {640, 480});
    paint();
    View.Drawn = 0;
    View.Cells.clear();
    Map.SetCell(0, 4, 4, 5010);
    View.InvalidateCells(QRect(4, 4, 1, 1));
    paint();
    EXPECT_EQ(View.Drawn, 1);
    // On a map looping horizontally the copy beyond the edge is redrawn too.
    Map.SetScrollType(2);
    View.Cells.clear();
    // The rectangle covers columns −1 and 0 of row 2. On a looping map column −1 is column 9, so
    // cells 0 and 9 are drawn. They are sorted first because the drawing order is not fixed.
    View.InvalidateCells(QRect(-1, 2, 2, 1));
    paint();
    std::sort(View.Cells.begin(), View.Cells.end(),
              [](QPoint a, QPoint b) { return a.x() < b.x(); });
    EXPECT_EQ(View.Cells, (std::vector<QPoint>{{0, 2}, {9, 2}}));
}

// ReloadMap is called before any SetMap, and later again after Unload. In both cases the picture
// must be empty and the scroll position must stay at the origin.
TEST_F(MapViewer, NoMapOrAnEmptyMapShowsNothing)
{
    View.resize(300, 200);
    View.show();
    View.ReloadMap(); // no map assigned yet
    EXPECT_TRUE(View.PictureRect().isEmpty());
    open(20, 15, {300, 200});
    Map.Unload();
    View.ReloadMap();
    paint();
    EXPECT_TRUE(View.PictureRect().isEmpty());
    EXPECT_EQ(View.ScrollPos(), QPoint(0, 0));
}

TEST_F(MapViewer, EventChangesRedrawTheirMarkers)
{
    open(20, 15, {640, 480});
    // The centre pixel of cell (4, 7). The 20 × 15 map fills the 640 × 480 client exactly, so the
    // picture starts at (0, 0). The pixel is read before the event exists.
    const std::uint16_t before = View.FrontBoard().ScanLine(7 * 32 + 16)[4 * 32 + 16];
    TVudEventItem* e = Map.Events.Obtain(3);
    e->X = 4, e->Y = 7;
    View.EventsChanged();
    EXPECT_EQ(View.EventMap().EventAt(4, 7), 3);
    EXPECT_NE(View.FrontBoard().ScanLine(7 * 32 + 16)[4 * 32 + 16], before);
}

// Dragging from (100, 100) to (60, 130) moves the pointer by (−40, +30). The view scrolls the
// other way, from (200, 200) to (240, 170).
TEST_F(MapViewer, MiddleButtonPansAndGivesTheFrameFocus)
{
    open(100, 100, {400, 300});
    View.SetScrollPos(200, 200);
    QWidget* box = View.PaintBox();
    QTest::mousePress(box, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(box, QPoint(60, 130));
    EXPECT_EQ(View.ScrollPos(), QPoint(240, 170));
    QTest::mouseRelease(box, Qt::MiddleButton, {}, QPoint(60, 130));
    EXPECT_EQ(QApplication::focusWidget(), View.MapFrame());
    QTest::mouseMove(box, QPoint(10, 10)); // no longer panning
    EXPECT_EQ(View.ScrollPos(), QPoint(240, 170));
}

TEST_F(MapViewer, AutoScrollSteps)
{
    // Each row holds the pointer position, the client length and the expected step. No step is
    // taken near the inside of an edge, the steps grow past it, and they are capped at ±40, as the
    // rows from 14 down to −100 and from 386 up to 500 show.
    const int cases[][3] = {{100, 400, 0}, {16, 400, 0},    {15, 400, 0},     {14, 400, -2},
                            {0, 400, -16}, {-30, 400, -40}, {-100, 400, -40}, {384, 400, 0},
                            {386, 400, 2}, {400, 400, 16},  {500, 400, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(TFormMapViewer::AutoScrollDelta(c[0], c[1]), c[2]) << c[0];
}

// The party start is on map 1, the active map, and event 1 is added before the reload. This puts
// both kinds of marker into the view's event map and into the shared drawing.
TEST_F(MapViewer, BoardMatchesTheSharedRasteriser)
{
    Tree.StartPosition.Set(TVudMapStartPosition::spParty, 1, 3, 3);
    open(60, 40, {1920, 1280});
    TVudEventItem* e = Map.Events.Obtain(1);
    e->X = 5, e->Y = 6;
    View.ReloadMap();
    TMapDrawContext context;
    context.Map = &Map;
    context.Chips = &View.ChipSetGraphic();
    context.Events = &View.EventMap();
    TVireoBoard whole;
    DrawMapPicture(whole, context);
    // 60 × 40 cells at 32 px is 1920 × 1280, the whole client, so the view's board and
    // DrawMapPicture cover the same area without any scrolling.
    ASSERT_EQ(View.PictureRect().size(), QSize(1920, 1280));
    for (int y = 0; y < 1280; ++y)
        ASSERT_EQ(std::memcmp(whole.ScanLine(y), View.FrontBoard().ScanLine(y), 1920 * 2), 0) << y;
    // Screenshots are taken only when this variable is set. They do not affect the checks above.
    if (const char* dir = std::getenv("TF_SCREENSHOT_DIR")) {
        // Under Xvfb: the 60 × 40 map in a window of ordinary size, at 1/1 scrolled and at 1/2.
        View.resize(1024, 700);
        View.SetScrollPos(64, 96);
        QApplication::processEvents();
        View.grab().save(QString::fromLocal8Bit(dir) + "/mapedit-viewer-60x40-zoom1.png");
        View.SetCellSize(16);
        QApplication::processEvents();
        View.grab().save(QString::fromLocal8Bit(dir) + "/mapedit-viewer-60x40-zoom2.png");
    }
}

TEST_F(MapViewer, PanoramaShowsOnlyWhenItFitsExactly)
{
    QTemporaryDir dir;
    const std::filesystem::path project = dir.path().toStdString();
    std::filesystem::create_directories(project / "Panorama");
    // 320 × 240 is 20 × 15 cells of 16 px, the default map size. Index 1, blue, fills every pixel.
    TVireoBitmap pano(320, 240, 8);
    pano.Palette[1] = {0, 0, 255, 0};
    for (int y = 0; y < 240; ++y)
        std::memset(pano.ScanLine(y), 1, 320);
    SaveImageFile(pano, project / "Panorama" / "Cielo.png");
    // Material names resolve inside the temporary project until the last line clears the resolver
    // again. Every check in between is an EXPECT, so that reset always runs.
    SetMaterialResolver([&](const std::string& n, const std::string& f) {
        return ResolveMaterialIn(project, n, f);
    });
    TVudMap map;
    map.Clear(); // 20 × 15
    map.UsePanorama = 1;
    map.PanoramaName = "Cielo";
    auto sheet = LoadPanorama(map);
    EXPECT_TRUE(PanoramaShows(map, sheet.get()));
    // The panorama shows only for an exact fit without scrolling: a horizontal scroll or one extra
    // column of width turns it off.
    map.PanoramaHScroll = 1;
    EXPECT_FALSE(PanoramaShows(map, sheet.get()));
    map.PanoramaHScroll = 0;
    map.SetWidth(21);
    EXPECT_FALSE(PanoramaShows(map, sheet.get()));
    // Then the lower tile's colour 0 shows as its palette colour instead of the panorama.
    TVudChipSetGraphic chips; // all index 0
    chips.Sheet().Palette[0] = {255, 0, 0, 0};
    chips.Sheet().UpdateColorTable();
    TMapDrawContext context;
    context.Map = &map;
    context.Chips = &chips;
    context.Panorama = sheet.get();
    TVireoBoard board;
    board.SetSize(32, 32);
    DrawMapCell(board, context, 0, 0, 0, 0);
    // The board holds 5-6-5 colours: 0xF800 is full red and 0x001F is full blue.
    EXPECT_EQ(board.ScanLine(5)[5], 0xF800); // red
    map.SetWidth(20);
    DrawMapCell(board, context, 0, 0, 0, 0);
    EXPECT_EQ(board.ScanLine(5)[5], 0x001F); // the panorama's blue
    SetMaterialResolver({});
}

using PosSetter = ViewerTest<TFormMapPosSetter>;

TEST_F(PosSetter, ClickChoosesAndDoubleClickAccepts)
{
    open(20, 15, {1000, 800});
    int changes = 0, accepts = 0;
    View.OnChange = [&] { ++changes; };
    View.OnDoubleClick = [&] { ++accepts; };
    EXPECT_EQ(View.Position(), QPoint(-1, -1));
    // (5 · 32 + 7, 2 · 32 + 30) lies inside cell (5, 2). The right click later leaves the choice
    // as it is.
    QTest::mouseClick(View.PaintBox(), Qt::LeftButton, {}, QPoint(5 * 32 + 7, 2 * 32 + 30));
    EXPECT_EQ(View.Position(), QPoint(5, 2));
    EXPECT_EQ(changes, 1);
    QTest::mouseDClick(View.PaintBox(), Qt::LeftButton, {}, QPoint(5 * 32 + 7, 2 * 32 + 30));
    EXPECT_EQ(accepts, 1);
    QTest::mouseClick(View.PaintBox(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(View.Position(), QPoint(5, 2));
    paint();
    // The frame, from the outside in: dark, white, white, dark.
    const std::uint16_t dark = 4 << 11 | 8 << 5 | 4;
    const std::uint16_t* row = View.FrontBoard().ScanLine(2 * 32 + 16);
    EXPECT_EQ(row[5 * 32], dark);
    EXPECT_EQ(row[5 * 32 + 1], 0xFFFF);
    EXPECT_EQ(row[5 * 32 + 2], 0xFFFF);
    EXPECT_EQ(row[5 * 32 + 3], dark);
    EXPECT_EQ(row[6 * 32 - 1], dark);
    // Reloading clears the choice back to (−1, −1).
    View.ReloadMap();
    EXPECT_EQ(View.Position(), QPoint(-1, -1));
}

using AreaMaker = ViewerTest<TFormAreaMaker>;

TEST_F(AreaMaker, DragStopsAtTheMapEdgeAndASecondButtonCancels)
{
    open(20, 15, {1000, 800});
    int changes = 0;
    View.OnChange = [&] { ++changes; };
    QWidget* box = View.PaintBox();
    // Points snap to the nearest grid point. (67, 91) gives (67 / 32 ≈ 2.1, 91 / 32 ≈ 2.8), which
    // rounds to (2, 3). The move to (700, 194) gives x ≈ 21.9 clamped to the map's 20 and y ≈
    // 6.06, which rounds to 6. That yields the rect (2, 3, 18, 3).
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2 * 32 + 3, 3 * 32 - 5));
    EXPECT_TRUE(View.Dragging());
    QTest::mouseMove(box, QPoint(700, 6 * 32 + 2)); // beyond the right edge of the picture
    EXPECT_EQ(View.Area(), QRect(2, 3, 18, 3));
    EXPECT_EQ(View.Area().x() + View.Area().width(), 20);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(700, 6 * 32 + 2));
    EXPECT_FALSE(View.Dragging());
    EXPECT_EQ(changes, 3);
    paint();
    const std::uint16_t yellow = 31 << 11 | 63 << 5 | 16, dark = 4 << 11 | 8 << 5 | 4;
    // Row 4 · 32 lies inside rows 3 to 5 of the area. It is sampled at the left edge and at the
    // last pixel of column 19.
    const std::uint16_t* row = View.FrontBoard().ScanLine(4 * 32);
    EXPECT_EQ(row[2 * 32], yellow);
    EXPECT_EQ(row[2 * 32 + 1], dark);
    EXPECT_EQ(row[2 * 32 + 4], yellow);
    EXPECT_EQ(row[2 * 32 + 5], dark);
    EXPECT_EQ(row[20 * 32 - 1], yellow);
    // A line without width or height is no rectangle; another button cancels the drag.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5 * 32, 5 * 32));
    QTest::mouseMove(box, QPoint(5 * 32 + 3, 9 * 32));
    EXPECT_EQ(View.Area(), QRect(0, 0, 0, 0));
    QTest::mouseMove(box, QPoint(7 * 32, 9 * 32));
    EXPECT_EQ(View.Area(), QRect(5, 5, 2, 4));
    QTest::mousePress(box, Qt::RightButton, {}, QPoint(7 * 32, 9 * 32));
    EXPECT_EQ(View.Area(), QRect(0, 0, 0, 0));
    EXPECT_FALSE(View.Dragging());
    // A cancelled drag must also stop the auto-scroll timer.
    EXPECT_FALSE(View.AutoScrollTimer()->isActive());
}

} // namespace
