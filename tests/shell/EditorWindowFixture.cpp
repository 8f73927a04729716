/*
 * Gives each test its own sandbox folder named after the test, one editor process and one display
 * connection. SetUp builds them; TearDown takes a screenshot of and kills an editor still running,
 * and removes the projects only when the test passed, so a failure leaves files to look at. Map
 * checks render the file with `tfdata` into the sandbox, then compare fresh screen grabs with that
 * render through FindCells until enough cells match or 10 seconds pass.
 */
#include "EditorWindowFixture.h"

#include "VireoImageFile.h"

#include <QElapsedTimer>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {
TCanvas loadPicture(const fs::path& file)
{
    TVireoBitmap bitmap;
    LoadImageFile(bitmap, file);
    // Converted to 24 bits so each pixel is three bytes; p[2], p[1] and p[0] go to Argb's first
    // three channels.
    const TVireoBitmap rgb = bitmap.ConvertedTo24Bit();
    TCanvas picture(rgb.Width(), rgb.Height());
    for (int y = 0; y < rgb.Height(); ++y) {
        const std::uint8_t* p = rgb.ScanLine(y);
        for (int x = 0; x < rgb.Width(); ++x, p += 3)
            picture.SetPixel(x, y, Argb(p[2], p[1], p[0]));
    }
    return picture;
}
} // namespace

void EditorWindowTest::SetUp()
{
    // A fatal failure here ends the test before its body runs.
    ASSERT_TRUE(display.Open()) << "no display: run under xvfb-run";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    sandbox = fs::path(TF_EDITOR_WINDOW_SANDBOX) / info->name();
    editor = std::make_unique<TEditorRun>(sandbox);
}

void EditorWindowTest::TearDown()
{
    if (editor && editor->Running()) {
        SaveScreen("left-running.png");
        editor->Kill();
    }
    // Screenshots and the rest of the sandbox stay either way; projects are kept only after a
    // failure.
    if (!HasFailure())
        fs::remove_all(sandbox / "projects");
}

void EditorWindowTest::Start(bool waitForMain)
{
    editor->Start();
    if (waitForMain)
        mainWindow = WaitForMainWindow();
}

TFoundWindow EditorWindowTest::WaitForMainWindow()
{
    TFoundWindow found = display.WaitWindow(TWindowKind::Normal, 30000);
    EXPECT_TRUE(found) << "the main window did not come: " << editor->ErrorOutput();
    if (!found)
        return found;
    display.MoveResize(found, 0, 0, 1400, 940);
    found.X = found.Y = 0;
    // The new place and size are written into the copy directly instead of being read back from
    // the server.
    found.Width = 1400, found.Height = 940;
    display.Focus(found);
    return found;
}

TCanvas EditorWindowTest::Render(const fs::path& mapFile, int zoom)
{
    const fs::path out = sandbox / "render.png";
    std::string message;
    const int status = RunProgram(
        "tfdata",
        {"render", QString::fromStdString(mapFile.string()), QString::fromStdString(out.string()),
         "--project", QString::fromStdString(mapFile.parent_path().string()), "--zoom",
         QString::number(zoom), "--events"},
        &message);
    EXPECT_EQ(status, 0) << message;
    // When `tfdata` fails, an empty canvas comes back and WaitForMap returns an empty match at
    // once.
    return status == 0 ? loadPicture(out) : TCanvas();
}

TCellMatch EditorWindowTest::WaitForMap(const fs::path& mapFile, int cells, int zoom,
                                        const std::vector<bool>& ignore, int inset)
{
    const TCanvas expected = Render(mapFile, zoom);
    // The editor draws its cursor where the pointer is.
    display.MoveMouse(1590, 990);
    TCellMatch match;
    if (expected.Null())
        return match;
    QElapsedTimer clock;
    clock.start();
    TCanvas screen;
    do {
        screen = display.Grab();
        // Cells are 32/zoom pixels on the screen: 32 at zoom 1, 16 at zoom 2, 4 at zoom 8.
        match = FindCells(screen, expected, 32 / zoom, ignore, inset);
        // Both are needed: enough matching cells and not one mismatched cell.
        if (match.Cells >= cells && match.Wrong.empty())
            return match;
        Pause(200);
    } while (clock.elapsed() < 10000);
    // After the timeout, both pictures are kept so they can be compared by eye.
    SavePicture(screen, sandbox / "failed-screen.png");
    SavePicture(expected, sandbox / "failed-expected.png");
    return match;
}

void EditorWindowTest::SaveScreen(const std::string& name)
{
    TCanvas screen = display.Grab();
    if (mainWindow) {
        // The main window alone, as a person sees it.
        TCanvas window(mainWindow.Width, mainWindow.Height);
        // Drawn at minus the window's position, so the window's top-left corner lands at 0,0.
        window.DrawCanvas(-mainWindow.X, -mainWindow.Y, screen);
        screen = window;
    }
    SavePicture(screen, sandbox / name);
    if (const char* folder = std::getenv("TF_SCREENSHOT_DIR"); folder && *folder)
        SavePicture(screen, fs::path(folder) / name);
}

void EditorWindowTest::CloseEditor()
{
    display.RequestClose(mainWindow);
    // -1 means the editor was still running after 15 s; TearDown then takes a screenshot and kills
    // it.
    EXPECT_EQ(editor->WaitExit(15000), 0) << editor->ErrorOutput();
}
