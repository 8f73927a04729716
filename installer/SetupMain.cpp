/*
 * Drives Setup on the player window. SetupProgram finds the program file, reads the settings
 * beside it, opens the window and hands a TSetupScreen to RunInstallation. RunInstallation loads
 * the archiver, asks the start questions and runs TSetupInstaller. TSetupScreen is the prompter
 * the installer calls back for messages, copy progress and the busy cursor, and all of them are
 * drawn over one shared backdrop canvas. Its closed flag is shared by every prompt: once the
 * window is closed, later dialogs are skipped and answered as a refusal, and Progress returns
 * false.
 */
#include "SetupMain.h"

#include "InstallPath.h"

#include <cstdio>
#include <filesystem>

namespace {
// How often the progress is drawn while a file is copied.
constexpr std::uint64_t kProgressMs = 40;

// Maps Setup's button sets onto the message box's; Ok and any other value give a single Ok.
TMessageButtons boxButtons(TSetupButtons buttons)
{
    switch (buttons) {
    case TSetupButtons::OkCancel:
        return TMessageButtons::OkCancel;
    case TSetupButtons::YesNo:
        return TMessageButtons::YesNo;
    default:
        return TMessageButtons::Ok;
    }
}

// The answer a closed window gives: Cancel for OkCancel and No for YesNo, so a question is never
// taken as accepted; a plain Ok box reports Ok.
TSetupAnswer refusal(TSetupButtons buttons)
{
    switch (buttons) {
    case TSetupButtons::OkCancel:
        return TSetupAnswer::Cancel;
    case TSetupButtons::YesNo:
        return TSetupAnswer::No;
    default:
        return TSetupAnswer::Ok;
    }
}

// Ok and any other result, None included, become Ok.
TSetupAnswer answerOf(TMessageResult result)
{
    switch (result) {
    case TMessageResult::Yes:
        return TSetupAnswer::Yes;
    case TMessageResult::No:
        return TSetupAnswer::No;
    case TMessageResult::Cancel:
        return TSetupAnswer::Cancel;
    default:
        return TSetupAnswer::Ok;
    }
}
} // namespace

bool RunInstallation(const TSetupSettings& settings, const std::string& source,
                     TSetupPrompter& prompter, const TSetupDrives& drives,
                     const TAskStart& askStart,
                     const std::function<void(TSetupInstaller&)>& prepare)
{
    // If the archiver cannot be loaded, the player is told and nothing else runs.
    std::unique_ptr<TArchiverLibrary> archiver;
    try {
        archiver = std::make_unique<TArchiverLibrary>(source);
    } catch (const ESetupError& e) {
        // Told before the program closes: otherwise the player sees Setup simply vanish.
        prompter.Error(e.Message);
        return false;
    }
    // The stored options seed the two check boxes, but the folder always starts from the default
    // base path.
    const TInstallOptions stored = ReadInstallOptions();
    const std::optional<TStartChoices> choices =
        askStart({DefaultInstallBasePath(), stored.RegisterProgram, stored.PrepareUninstall});
    // No choices means Cancel or a closed window, and the installer is never built.
    if (!choices)
        return false;
    // The installer is given archiver->Unlha(), and the archiver stays alive until Install has
    // returned.
    TSetupInstaller installer(settings, source, archiver->Unlha(), prompter, drives);
    if (prepare)
        prepare(installer);
    return installer.Install(choices->BasePath,
                             {choices->RegisterProgram, choices->PrepareUninstall});
}

// Draws the background once and shows it; backdrop is then the picture every dialog is drawn over.
TSetupScreen::TSetupScreen(TPlayerWindow& window)
    : window(window), width(window.Width()), height(window.Height()), backdrop(width, height)
{
    DrawSetupBackground(backdrop);
    window.Present(backdrop);
}

// Runs a dialog until finished says so. A false from RunDialog is taken as the window closing, and
// after that no dialog runs at all.
bool TSetupScreen::run(TDialog& dialog, const std::function<bool()>& finished)
{
    if (!closed && !RunDialog(window, backdrop, dialog, finished))
        closed = true;
    return !closed;
}

// Bakes dialog into the backdrop so that whatever opens inside what appears on top of it, then
// restores the saved copy. Calls nest, as with the folder chooser opened from the start dialog.
void TSetupScreen::over(const TDialog& dialog, const std::function<void()>& what)
{
    const TCanvas saved = backdrop;
    dialog.Draw(backdrop);
    what();
    backdrop = saved;
}

void TSetupScreen::Busy(bool on)
{
    busy = on;
    window.SetBusy(on);
}

// The icon is not used: the box shows only its caption, text and buttons.
TSetupAnswer TSetupScreen::Show(TSetupIcon, const std::string& text, TSetupButtons buttons)
{
    // The player's turn: the waiting cursor comes back once the box is answered.
    struct TPointer {
        TSetupScreen& s;
        TPointer(TSetupScreen& s) : s(s) { s.window.SetBusy(false); }
        ~TPointer() { s.window.SetBusy(s.busy); }
    } pointer(*this);
    // None means not answered yet. The box's callback sets the result, and the finished test polls
    // for it.
    TMessageResult result = TMessageResult::None;
    const auto box = MakeMessageBox("Setup", text, boxButtons(buttons), width, height,
                                    [&](TMessageResult r) { result = r; });
    // A window closed now or earlier gives the refusal for the buttons, e.g. No for a YesNo box,
    // so Question returns false.
    if (!run(*box, [&] { return result != TMessageResult::None; }))
        return refusal(buttons);
    if (!closed)
        window.Present(backdrop);
    return answerOf(result);
}

// The progress dialog is made on the first call and kept until ProgressEnd.
bool TSetupScreen::Progress(std::uint64_t done, std::uint64_t total)
{
    if (closed)
        return false;
    const bool first = !progress;
    if (first)
        progress = std::make_unique<TProgressDialog>(width, height);
    // Example: 3 of 8 bytes gives 3*1000/8 = 375 thousandths. A total of 0 counts as finished
    // (1000).
    progress->SetValue(total > 0 ? int(done * 1000 / total) : 1000);
    const std::uint64_t now = TPlayerWindow::Ticks();
    // Redraws at most once per kProgressMs ticks, but always on the first call and on the last
    // chunk, so the bar ends at 100%.
    if (first || done == total || now - lastShown >= kProgressMs) {
        lastShown = now;
        // Drawn on a copy so the backdrop stays bare for the next frame and for ProgressEnd.
        TCanvas frame = backdrop;
        progress->Dialog().Draw(frame);
        window.Present(frame);
    }
    TInputEvent e;
    // Events are drained without waiting so the copy keeps going. A Close event stops the copy and
    // marks the window closed for every later prompt.
    while (window.Poll(e)) {
        if (e.Kind == TInputEvent::TKind::Close) {
            closed = true;
            return false;
        }
        progress->Dialog().Handle(e);
    }
    // The dialog's Cancel sets its flag, and false stops the copy.
    return !progress->Cancelled();
}

void TSetupScreen::ProgressEnd()
{
    // The next copy gets a fresh dialog with its Cancel flag cleared.
    progress.reset();
    if (!closed)
        window.Present(backdrop);
}

std::optional<TStartChoices> TSetupScreen::AskStart(const TSetupSettings& settings,
                                                    const TStartChoices& initial,
                                                    const TSetupDrives& drives)
{
    TStartDialog start(settings.GameTitle, settings.ProjectName, initial, width, height);
    std::optional<bool> answer;
    start.OnDone = [&](bool go) { answer = go; };
    // Opens the chooser drawn over the start dialog. Its OK checks the typed path with
    // AcceptInstallPath, with the chooser drawn under any message that check shows. A missing
    // result keeps the old path.
    start.ChooseFolder = [&](const std::string& current) {
        std::optional<std::string> accepted;
        over(start.Dialog(), [&] {
            TFolderDialog chooser(current, width, height);
            bool cancelled = false;
            chooser.OnOk = [&] {
                over(chooser.Dialog(),
                     [&] { accepted = AcceptInstallPath(chooser.EditText(), *this, drives); });
            };
            chooser.OnCancel = [&] { cancelled = true; };
            // Runs until a path is accepted, the chooser is cancelled or the window closes; a
            // refused path leaves accepted empty, so the chooser stays open.
            run(chooser.Dialog(), [&] { return accepted || cancelled || closed; });
        });
        return accepted;
    };
    // Cancel or a closed window gives nothing.
    if (!run(start.Dialog(), [&] { return answer.has_value() || closed; }) || !*answer)
        return std::nullopt;
    window.Present(backdrop);
    return start.Choices();
}

int SetupProgram(int argc, char** argv)
{
    std::string program = RunningProgramFile();
    // Falls back to argv[0] made absolute; Setup.ini is looked up beside the program.
    if (program.empty() && argc > 0)
        program = std::filesystem::absolute(argv[0]).string();
    const std::optional<TSetupSettings> settings = ReadSetupSettings(SetupIniPath(program));
    // Without settings, Setup ends quietly with status 0.
    if (!settings)
        return 0;
    TPlayerWindow window;
    std::string error = "No se puede abrir la pantalla.";
    if (!PlayerDisplayConfigured() || !window.Open("Setup", 800, 600, true, false, error)) {
        std::fprintf(stderr, "Setup: %s\n", error.c_str());
        return 1;
    }
    TSetupScreen screen(window);
    // Problems with the settings are shown in the window, so it has to be open first.
    const std::string problem = CheckSetupSettings(*settings);
    if (!problem.empty()) {
        screen.Error(problem);
        return 1;
    }
    TSystemDrives drives;
    try {
        // The source is the folder that holds the program.
        RunInstallation(*settings, std::filesystem::path(program).parent_path().string(), screen,
                        drives, [&](const TStartChoices& initial) {
                            return screen.AskStart(*settings, initial, drives);
                        });
    } catch (...) {
        // An unexpected failure ends the program, like every other way out.
    }
    // The status is 0 whatever the installation's result.
    return 0;
}
