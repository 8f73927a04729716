// The fixture of the checks of the real editor on a display: a sandbox per test (under the build
// tree, kept after a failure with its screenshots), the editor started and its main window
// placed where the whole of a small map fits, and the map view compared with `tfdata render`.
#pragma once
#include "EditorWindowDriver.h"
#include "ScreenMatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor and waits for its main window (the splash and any start-up message
    // are left as they come).
    void Start(bool waitForMain = true);
    // The main window once it is on the screen, placed at the top left and given the focus.
    TFoundWindow WaitForMainWindow();
    // `tfdata render` of a map file at a zoom (1, 2, 4, 8), events and start positions included.
    TCanvas Render(const std::filesystem::path& mapFile, int zoom = 1);
    // Waits until the screen shows at least `cells` whole cells of the map exactly as
    // `tfdata render` draws the file (cells marked in `ignore` aside), or 10 seconds pass. The
    // screen is saved in the sandbox when it does not.
    TCellMatch WaitForMap(const std::filesystem::path& mapFile, int cells, int zoom = 1,
                          const std::vector<bool>& ignore = {}, int inset = 0);
    // The screen as a picture in the sandbox, and in the folder TF_SCREENSHOT_DIR names.
    void SaveScreen(const std::string& name);
    // Closes the main window as a window manager would and expects a clean exit.
    void CloseEditor();

    std::filesystem::path sandbox;
    TDisplay display;
    std::unique_ptr<TEditorRun> editor;
    TFoundWindow mainWindow;
};
