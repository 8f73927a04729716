/*
 * Builds the command catalogue once, on first use, from the six entry groups, and answers lookups
 * by code and by script word. The constructor sorts the entries by code, fills a code-indexed
 * table and a word-sorted list, and throws std::logic_error for a repeated code or an empty or
 * repeated word. The parameter helpers give each position's meaning in a given line, and
 * NamesRecord uses that to find references to a record.
 */
#include "CommandTable.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "LD_Event.h"

namespace {

struct TCatalogue {
    std::vector<TCommandInfo> Entries;                        // ascending codes
    std::vector<int16_t> ByCode;                              // entry index per code, -1 for none
    std::vector<std::pair<std::string_view, int16_t>> ByName; // sorted by word

    TCatalogue()
    {
        for (auto group : {MessageAndDataCommands(), HeroCommands(), PlaceCommands(),
                           ScreenCommands(), SystemAndFlowCommands(), BattleCommands()})
            Entries.insert(Entries.end(), group.begin(), group.end());
        std::sort(Entries.begin(), Entries.end(),
                  [](const TCommandInfo& a, const TCommandInfo& b) { return a.Code < b.Code; });
        // After the sort the last entry has the largest code, so a largest code of N gives N+1
        // slots and FindCommand becomes a single index.
        ByCode.assign(size_t(Entries.back().Code) + 1, -1);
        for (size_t i = 0; i < Entries.size(); ++i) {
            // Entry indexes are stored as int16_t, so the number of entries must stay within that
            // type's range.
            int16_t& slot = ByCode[size_t(Entries[i].Code)];
            // Two entries for one code would make the table say two things.
            if (slot >= 0)
                throw std::logic_error("command code listed twice: " +
                                       std::to_string(Entries[i].Code));
            slot = int16_t(i);
            ByName.emplace_back(Entries[i].Name, int16_t(i));
        }
        std::sort(ByName.begin(), ByName.end());
        // Script text names commands by these words: one word for two codes, or an empty one,
        // would make a text mean two things or nothing.
        for (size_t i = 0; i < ByName.size(); ++i)
            if (ByName[i].first.empty() || (i > 0 && ByName[i].first == ByName[i - 1].first))
                throw std::logic_error("command word empty or listed twice: " +
                                       std::string(ByName[i].first));
    }
};

const TCatalogue& catalogue()
{
    static const TCatalogue c;
    return c;
}

} // namespace

const char* MaterialFolder(TTextKind kind)
{
    switch (kind) {
    case TTextKind::FaceSet:
        return "FaceSet";
    case TTextKind::CharSet:
        return "CharSet";
    case TTextKind::Music:
        return "Music";
    case TTextKind::Sound:
        return "Sound";
    case TTextKind::Picture:
        return "Picture";
    case TTextKind::Movie:
        return "Movie";
    case TTextKind::Panorama:
        return "Panorama";
    case TTextKind::Backdrop:
        return "Backdrop";
    case TTextKind::System:
        return "System";
    default:
        return nullptr;
    }
}

TParamKind TParamDef::KindIn(const TVudEventScriptLine& line) const
{
    if (Resolve)
        return Resolve(line);
    if (Selector < 0)
        return Kind;
    const int32_t v = line.Param(Selector);
    // A selector value outside the listed variants means nothing here: with two variants, a value
    // of 2 or -1 gives Unused.
    return (v >= 0 && v < VariantCount) ? Variants[size_t(v)] : TParamKind::Unused;
}

bool TParamDef::variantBit(uint16_t bits, const TVudEventScriptLine& line) const
{
    if (Resolve)
        return false;
    // A fixed kind reads bit 0; values from 16 up have no bit in a uint16_t, so they never count.
    const int32_t v = Selector < 0 ? 0 : line.Param(Selector);
    return v >= 0 && v < 16 && ((bits >> v) & 1) != 0;
}

TParamKind TCommandInfo::ParamKind(const TVudEventScriptLine& line, int i) const
{
    if (i < 0)
        return TParamKind::Unused;
    if (i < ParamCount())
        return Params[size_t(i)].KindIn(line);
    // Positions past Params belong to the tail; for a command without a tail, Tail is Unused.
    return Tail;
}

bool TCommandInfo::NamesRecord(const TVudEventScriptLine& line, TParamKind kind, int32_t id) const
{
    // Takes the larger count so that tail parameters on the line are searched as well.
    const int n = std::max(ParamCount(), line.ParamCount());
    for (int i = 0; i < n; ++i) {
        if (ParamKind(line, i) != kind)
            continue;
        // A position followed by a RangeEnd of the same kind is read as an inclusive range in
        // either order: with 5 and 3, the IDs 3, 4 and 5 all match.
        const bool rangeFollows = i + 1 < ParamCount() && Params[size_t(i) + 1].EndsRange &&
                                  ParamKind(line, i + 1) == kind;
        if (rangeFollows) {
            const int32_t a = line.Param(i), b = line.Param(i + 1);
            if (id >= std::min(a, b) && id <= std::max(a, b))
                return true;
            // Skips the end position so it is not tested a second time as a single ID.
            ++i;
        } else if (line.Param(i) == id) {
            return true;
        }
    }
    return false;
}

const TCommandInfo* FindCommand(int32_t code)
{
    const TCatalogue& c = catalogue();
    // Negative codes and codes above the largest known one give null without indexing ByCode.
    if (code < 0 || size_t(code) >= c.ByCode.size())
        return nullptr;
    const int16_t i = c.ByCode[size_t(code)];
    return i < 0 ? nullptr : &c.Entries[size_t(i)];
}

const TCommandInfo* FindCommandByName(std::string_view name)
{
    const TCatalogue& c = catalogue();
    // Binary search over the word-sorted list; a match must be exact, as std::string_view equality
    // compares.
    const auto it = std::lower_bound(c.ByName.begin(), c.ByName.end(), name,
                                     [](const std::pair<std::string_view, int16_t>& e,
                                        std::string_view n) { return e.first < n; });
    return (it != c.ByName.end() && it->first == name) ? &c.Entries[size_t(it->second)] : nullptr;
}

std::span<const TCommandInfo> AllCommands()
{
    return catalogue().Entries;
}
