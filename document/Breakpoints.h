// The project's breakpoints: script lines where a test play stops. Kept in a small text file of
// the project folder, one place a line; it never goes onto a game disk (the disk takes only the
// game's own files). A script here is a place whose Line is 0.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ScriptPlace.h"
#include "Signal.h"

inline constexpr const char* kBreakpointFileName = "Depurador.txt";

class TBreakpoints {
public:
    // The number of lines a script has now; 0 when it no longer exists.
    using TLineCount = std::function<int(const TScriptPlace& script)>;

    // Sorted, each once.
    const std::vector<TScriptPlace>& Places() const { return FPlaces; }
    bool Has(const TScriptPlace& place) const;
    void Set(const TScriptPlace& place, bool on);
    void Toggle(const TScriptPlace& place) { Set(place, !Has(place)); }
    // The lines (from 1, ascending) set in one script, and all of them replaced at once.
    std::vector<int> LinesOf(const TScriptPlace& script) const;
    void SetLinesOf(const TScriptPlace& script, const std::vector<int>& lines);
    // Pages of a map event or a troop are numbered in order: a page put in as page `pageID`
    // moves the places of that page and the later ones one page on; a page taken out takes its
    // places with it and moves the later ones one page back. `owner` names the event or troop
    // (its page and line are not looked at).
    void PageInserted(const TScriptPlace& owner, int pageID);
    void PageRemoved(const TScriptPlace& owner, int pageID);
    // All of them at once.
    void Replace(std::vector<TScriptPlace> places);
    // Script editors that apply their edits only later: the places as they were before the
    // first edit not yet applied are remembered, then forgotten once the edits are applied, or
    // put back when they are given up.
    void MarkBeforeEdits();
    void KeepEdits() { FBeforeEdits.reset(); }
    void UndoEdits();

    // Reads the project's file (none: no breakpoints). Places beyond their script's end, of
    // scripts that are gone or that cannot be read are dropped, and the file is written again
    // without them. Returns a note for the author naming what was dropped; empty when nothing was.
    std::string Load(const std::filesystem::path& projectFolder, const TLineCount& lineCount);
    // No project: nothing is kept or written.
    void Close();
    // The reason the last write failed; empty when it worked. Every change is written at once.
    const std::string& WriteError() const { return FWriteError; }

    // The set of places changed.
    TSignal<> Changed;

private:
    void changed();
    void save();

    std::vector<TScriptPlace> FPlaces;
    std::optional<std::vector<TScriptPlace>> FBeforeEdits;
    std::filesystem::path FFile;
    std::string FWriteError;
};

// The script a place is in (its Line 0).
TScriptPlace ScriptOf(TScriptPlace place);
