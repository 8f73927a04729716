/*
 * Keeps the breakpoints in one sorted vector with no duplicates. A mutator that changes nothing
 * returns early; one that does change ends in changed(), which saves and then emits Changed. Page
 * shifts and UndoEdits build a new vector and hand it to Replace, which normalises it, compares it
 * and fires only on a difference. Load binds the set to a project file and Close unbinds it, after
 * which changes are no longer written.
 */
#include "Breakpoints.h"

#include <algorithm>
#include <system_error>

#include "AtomicFile.h"
#include "VudError.h"

namespace {
// A file of breakpoints has a few dozen lines; anything far larger is not ours.
constexpr uint64_t kMaxFileSize = 1 << 20;

bool sameScript(const TScriptPlace& a, const TScriptPlace& b)
{
    // Compares the places with their lines zeroed, so any two lines of one script match.
    return ScriptOf(a) == ScriptOf(b);
}
// Of the same map event or troop, whatever the page.
bool sameOwner(const TScriptPlace& a, const TScriptPlace& b)
{
    // Common scripts and places of different kinds never share an owner, so page shifts leave them
    // alone.
    if (a.Kind != b.Kind || a.Kind == TScriptPlace::TKind::Common)
        return false;
    return a.Kind == TScriptPlace::TKind::Troop ? a.TroopID == b.TroopID
                                                : a.MapID == b.MapID && a.EventID == b.EventID;
}
} // namespace

TScriptPlace ScriptOf(TScriptPlace place)
{
    place.Line = 0;
    return place;
}

bool TBreakpoints::Has(const TScriptPlace& place) const
{
    // binary_search depends on FPlaces being kept sorted by TScriptPlace's ordering.
    return std::binary_search(FPlaces.begin(), FPlaces.end(), place);
}

void TBreakpoints::Set(const TScriptPlace& place, bool on)
{
    // Lines below 1 are ignored, and a place already in the wanted state changes nothing and fires
    // nothing.
    if (place.Line < 1 || Has(place) == on)
        return;
    // The same position serves as the insertion point that keeps the order, or as the existing
    // element to erase.
    const auto at = std::lower_bound(FPlaces.begin(), FPlaces.end(), place);
    if (on)
        FPlaces.insert(at, place);
    else
        FPlaces.erase(at);
    changed();
}

std::vector<int> TBreakpoints::LinesOf(const TScriptPlace& script) const
{
    std::vector<int> lines;
    for (const TScriptPlace& p : FPlaces)
        if (sameScript(p, script))
            lines.push_back(p.Line);
    return lines;
}

void TBreakpoints::SetLinesOf(const TScriptPlace& script, const std::vector<int>& lines)
{
    // Lines below 1 are dropped, then the rest sorted and deduplicated: {5, 0, 3, 5} becomes {3,
    // 5}.
    std::vector<int> wanted;
    for (int line : lines)
        if (line >= 1)
            wanted.push_back(line);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // An unchanged set of lines is neither written nor signalled.
    if (wanted == LinesOf(script))
        return;
    std::erase_if(FPlaces, [&](const TScriptPlace& p) { return sameScript(p, script); });
    for (int line : wanted) {
        TScriptPlace p = ScriptOf(script);
        p.Line = line;
        FPlaces.push_back(p);
    }
    // The new places are appended, so the whole vector is sorted again.
    std::sort(FPlaces.begin(), FPlaces.end());
    changed();
}

void TBreakpoints::Replace(std::vector<TScriptPlace> places)
{
    // Normalised the same way as FPlaces, so that the comparison below is meaningful.
    std::erase_if(places, [](const TScriptPlace& p) { return p.Line < 1; });
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    if (places == FPlaces)
        return;
    FPlaces = std::move(places);
    changed();
}

void TBreakpoints::PageInserted(const TScriptPlace& owner, int pageID)
{
    // Working on a copy lets Replace compare and fire once for the whole shift.
    std::vector<TScriptPlace> places = FPlaces;
    for (TScriptPlace& p : places)
        if (sameOwner(p, owner) && p.PageID >= pageID)
            ++p.PageID;
    Replace(std::move(places));
}

void TBreakpoints::PageRemoved(const TScriptPlace& owner, int pageID)
{
    std::vector<TScriptPlace> places = FPlaces;
    // Removing before shifting matters: page 2's places go, then page 3 becomes 2. In the other
    // order, page 3's places would land on page 2 and be removed.
    std::erase_if(places,
                  [&](const TScriptPlace& p) { return sameOwner(p, owner) && p.PageID == pageID; });
    for (TScriptPlace& p : places)
        if (sameOwner(p, owner) && p.PageID > pageID)
            --p.PageID;
    Replace(std::move(places));
}

void TBreakpoints::MarkBeforeEdits()
{
    // Only the first snapshot is kept until KeepEdits or UndoEdits clears it.
    if (!FBeforeEdits)
        FBeforeEdits = FPlaces;
}

void TBreakpoints::UndoEdits()
{
    if (!FBeforeEdits)
        return;
    // Cleared before Replace, so the next MarkBeforeEdits takes a fresh snapshot.
    std::vector<TScriptPlace> before = std::move(*FBeforeEdits);
    FBeforeEdits.reset();
    Replace(std::move(before));
}

std::string TBreakpoints::Load(const std::filesystem::path& projectFolder,
                               const TLineCount& lineCount)
{
    // State is cleared first and FFile set before reading, so a failed read leaves no old places
    // and later changes still go to this project's file.
    FPlaces.clear();
    FBeforeEdits.reset();
    FWriteError.clear();
    FFile = projectFolder / kBreakpointFileName;
    std::error_code ec;
    // No file, or an error while checking for it, means no breakpoints and no note.
    if (!std::filesystem::exists(FFile, ec)) {
        Changed();
        return {};
    }
    std::string text;
    try {
        const std::vector<uint8_t> data = ReadWholeFile(FFile, kMaxFileSize);
        text.assign(data.begin(), data.end());
    } catch (const EVudError& e) {
        Changed();
        return std::string("No se pudieron leer los puntos de parada: ") + e.what();
    }
    std::vector<std::string> dropped;
    bool unreadable = false;
    size_t from = 0;
    // Lines are split on '\n' with a trailing '\r' dropped, so CRLF files read the same; blank
    // lines are skipped.
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string error;
        const auto place = ParseScriptPlace(line, error);
        // Lines that cannot be parsed are dropped silently, but the file is still rewritten
        // without them.
        if (!place) {
            unreadable = true;
            continue;
        }
        // A script that is gone counts 0 lines, so every place in it is dropped.
        if (place->Line > lineCount(ScriptOf(*place))) {
            dropped.push_back(line);
            continue;
        }
        // A duplicate line in the file is kept once, inserted in order.
        if (!Has(*place))
            FPlaces.insert(std::lower_bound(FPlaces.begin(), FPlaces.end(), *place), *place);
    }
    // The file is rewritten only when something was dropped; Changed fires once either way.
    if (!dropped.empty() || unreadable)
        save();
    Changed();
    if (dropped.empty())
        return {};
    std::string note = dropped.size() == 1
                           ? "Se quitó un punto de parada en una línea que ya no existe:"
                           : "Se quitaron " + std::to_string(dropped.size()) +
                                 " puntos de parada en líneas que ya no existen:";
    // At most 10 dropped lines are listed, followed by an ellipsis.
    const size_t shown = std::min<size_t>(dropped.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        note += "\n" + dropped[i];
    if (shown < dropped.size())
        note += "\n…";
    return note;
}

void TBreakpoints::Close()
{
    // With FFile empty, save does nothing from here on.
    FFile.clear();
    FWriteError.clear();
    FBeforeEdits.reset();
    if (FPlaces.empty())
        return;
    FPlaces.clear();
    // Changed fires only when there were places to clear.
    Changed();
}

void TBreakpoints::changed()
{
    // Saving first means listeners already see this change's WriteError.
    save();
    Changed();
}

void TBreakpoints::save()
{
    // Without a project file, changes stay in memory only.
    if (FFile.empty())
        return;
    FWriteError.clear();
    try {
        // No breakpoints: no file left in the project folder.
        if (FPlaces.empty()) {
            std::error_code ec;
            // The error_code form reports failures through ec instead of throwing; a file that is
            // already missing is not an error.
            std::filesystem::remove(FFile, ec);
            if (ec)
                FWriteError = ec.message();
            return;
        }
        std::string text;
        for (const TScriptPlace& p : FPlaces)
            text += ScriptPlaceText(p) + "\n";
        // One ScriptPlaceText per line, each ending in a newline; a failing write is caught below
        // and kept as WriteError.
        SaveFileAtomic(FFile,
                       std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const EVudError& e) {
        FWriteError = e.what();
    }
}
