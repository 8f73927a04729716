// Setup on the player window, without Qt: the full-screen blue-to-white background, and over it
// the start dialog with its folder chooser, the disk prompts, the copy progress and the messages,
// all usable from the keyboard.
#pragma once
#include "SetupCore.h"
#include "SetupScreens.h"

#include <functional>
#include <memory>
#include <optional>

// The start dialog's answer: the choices, or nothing for Cancel.
using TAskStart = std::function<std::optional<TStartChoices>(const TStartChoices& initial)>;

// The installation from loading the archiver to its last message: the start dialog gets the
// stored options and the default folder; `prepare` adjusts the installer before it runs (tests).
// False when nothing was installed.
bool RunInstallation(const TSetupSettings& settings, const std::string& source,
                     TSetupPrompter& prompter, const TSetupDrives& drives,
                     const TAskStart& askStart,
                     const std::function<void(TSetupInstaller&)>& prepare = {});

// The window's side of Setup: every dialog is drawn over the background and the dialogs open
// beneath it. A closed window answers every question with Cancel or No.
class TSetupScreen : public TSetupPrompter {
public:
    explicit TSetupScreen(TPlayerWindow& window);

    TSetupAnswer Show(TSetupIcon icon, const std::string& text, TSetupButtons buttons) override;
    bool Progress(std::uint64_t done, std::uint64_t total) override;
    void ProgressEnd() override;
    void Busy(bool on) override;
    // The start dialog with its folder chooser; nothing for Cancel or a closed window.
    std::optional<TStartChoices> AskStart(const TSetupSettings& settings,
                                          const TStartChoices& initial, const TSetupDrives& drives);

private:
    // Runs `what` with `dialog` drawn into what lies under the next one.
    void over(const TDialog& dialog, const std::function<void()>& what);
    bool run(TDialog& dialog, const std::function<bool()>& finished);

    TPlayerWindow& window;
    int width, height;
    TCanvas backdrop;
    std::unique_ptr<TProgressDialog> progress;
    std::uint64_t lastShown = 0;
    bool closed = false;
    bool busy = false;
};

// The whole program: Setup.ini beside it, the window, the installation. Without a display it
// says so on standard error and ends with status 1.
int SetupProgram(int argc, char** argv);
