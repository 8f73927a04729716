// The uninstaller: removes a game that Setup installed, as its install record TFPLAY.ind
// describes it — the game folder that holds the record, the menu shortcut and the uninstall key.
// Nothing is removed unless every part of the record stays inside its own place. No Qt: the
// uninstaller runs on machines that have none. Text is UTF-8.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TSweepPlan {
    std::string Title;
    std::string GameFolder;            // canonical, without a trailing '/'
    std::string ShortcutFile;          // absolute; empty when the record names none
    std::string UninstallShortcutFile; // the "Desinstalar" menu entry, likewise
    std::string UninstallKey;          // empty when the record names none
};

// Reads the record. Nothing (and `why` empty) when it has no title; nothing with a reason in
// `why` when any part of it points outside its place.
std::optional<TSweepPlan> ReadSweepPlan(const std::string& indPath, std::string* why = nullptr);
// Deletes what the plan names; failures are ignored. Links are removed, never followed.
void ExecuteSweepPlan(const TSweepPlan& plan);

// The usage line printed when the program is started without its argument.
inline const char kSweeperUsage[] =
    "usage: sweeper.exe <path of the game's TFPLAY.ind> (uninstalls that game)";
// The program: `args` without the program name; `ask` shows the Yes/No question with its caption
// and text and returns true for Yes. Returns 0, or 2 without an argument (after the usage line).
using TSweepQuestion = std::function<bool(const std::string& caption, const std::string& text)>;
int SweeperRun(const std::vector<std::string>& args, const TSweepQuestion& ask);
