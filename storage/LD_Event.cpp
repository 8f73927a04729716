#include "LD_Event.h"
#include "LoadProblems.h"

#include <algorithm>
#include <cstring>

// ---- script list -------------------------------------------------------------------------

TVudEventScriptLine& TVudEventScriptList::Add(TVudEventScriptLine line)
{
    return Lines.emplace_back(std::move(line));
}

void TVudEventScriptList::Delete(int i)
{
    if (i >= 0 && i < Count())
        Lines.erase(Lines.begin() + i);
}

void TVudEventScriptList::InsertLines(int index, const TVudEventScriptList& source, int indentShift)
{
    if (source.Lines.empty())
        return;
    index = std::clamp(index, 0, Count());
    // An empty destination has no line to re-base on: the block lands at the top level.
    const int32_t base = Lines.empty() ? 0 : Lines[size_t(std::min(index, Count() - 1))].Indent;
    const int32_t first = source.Lines.front().Indent;
    std::vector<TVudEventScriptLine> copies = source.Lines; // Source may be this very list
    for (TVudEventScriptLine& line : copies)
        line.Indent = base + indentShift + (line.Indent - first);
    Lines.insert(Lines.begin() + index, std::make_move_iterator(copies.begin()),
                 std::make_move_iterator(copies.end()));
}

namespace {

void skipBerInt(TReader& s)
{
    while (s.ReadByte() & 0x80) {
    }
}

// Lines in a block, counted before decoding so the list is sized once; a line cut short ends
// the count (the decoder then reports it).
size_t countLines(TReader s)
{
    size_t n = 0;
    try {
        while (!s.AtEnd()) {
            skipBerInt(s);
            skipBerInt(s);
            s.Skip(ReadBerInt(s));
            for (uint32_t k = ReadBerInt(s); k > 0; --k)
                skipBerInt(s);
            ++n;
        }
    } catch (const EReadError&) {
    }
    return n;
}

} // namespace

void TVudEventScriptList::LoadFromBlock(TReader& s)
{
    // Lines already in the list are decoded over, so their texts and parameters keep their
    // storage: reloading a project allocates next to nothing for its scripts.
    Lines.resize(countLines(s));
    size_t count = 0;
    try {
        while (!s.AtEnd()) {
            if (count == Lines.size())
                Lines.emplace_back();
            TVudEventScriptLine& line = Lines[count];
            line.Code = int32_t(ReadBerInt(s));
            line.Indent = int32_t(ReadBerInt(s));
            ReadBerString(s, line.Text);
            const uint32_t n = ReadBerInt(s);
            // Every parameter takes at least one byte: a larger count cannot be real.
            if (n > s.Remaining())
                throw EReadError();
            line.Params.resize(n);
            for (uint32_t k = 0; k < n; ++k)
                line.Params[k] = int32_t(ReadBerInt(s));
            ++count;
        }
    } catch (...) {
        Lines.resize(count); // the lines read whole stay, as they did when appended one by one
        throw;
    }
    Lines.resize(count);
}

void TVudEventScriptList::SaveToBlock(TWriter& s) const
{
    // Room for the longest encoding is made once, the lines are put in place and the rest is
    // cut off: a call per value costs more than the bytes it writes.
    size_t most = 0;
    for (const TVudEventScriptLine& line : Lines)
        most += 5 * (4 + line.Params.size()) + line.Text.size();
    const size_t at = s.Buf.size();
    s.Buf.resize(at + most);
    uint8_t* out = s.Buf.data() + at;
    for (const TVudEventScriptLine& line : Lines) {
        out = PutBerInt(out, uint32_t(line.Code));
        out = PutBerInt(out, uint32_t(line.Indent));
        out = PutBerInt(out, uint32_t(line.Text.size()));
        if (!line.Text.empty())
            std::memcpy(out, line.Text.data(), line.Text.size());
        out += line.Text.size();
        out = PutBerInt(out, uint32_t(line.Params.size()));
        for (int32_t p : line.Params)
            out = PutBerInt(out, uint32_t(p));
    }
    s.Buf.resize(size_t(out - s.Buf.data()));
}

// ---- records with a script ---------------------------------------------------------------

namespace {
const char* const kSizeMismatch = "el tamaño guardado de una lista de comandos no es el suyo";
}

void TVudBaseEventPageItem::Clear()
{
    ScriptSize = 4;
    ScriptData.assign(4, 0);
    Script.Clear();
    Script.Add(TVudEventScriptLine(scEnd, 0));
}

void TVudBaseEventPageItem::LoadFromStream(TReader& s)
{
    std::vector<TVudEventScriptLine> spare = std::move(Script.Lines);
    Clear();
    const int32_t cleared = ScriptSize;
    ScriptSize = -1; // tells whether the file gave a size
    LoadChunks(s);
    if (ScriptSize == -1)
        ScriptSize = cleared;
    else if (ScriptSize != int32_t(ScriptData.size()))
        TToleratedDamage::Note(kSizeMismatch);
    // Decoded from the block's real length: a ScriptSize that disagrees cannot lead past it.
    // The old lines lend their storage to the new ones.
    Script.Lines = std::move(spare);
    TReader block(ScriptData);
    try {
        Script.LoadFromBlock(block);
    } catch (const EVudError& e) {
        if (!TToleratedDamage::Active())
            throw;
        // The commands before the damage stay; the script still ends as every script must.
        TToleratedDamage::Note(e.what());
        if (Script.Lines.empty() || Script.Lines.back().Code != scEnd)
            Script.Lines.push_back(TVudEventScriptLine(scEnd, 0));
    }
}

void TVudBaseEventPageItem::SaveToStream(TWriter& s) const
{
    TWriter w;
    w.Buf = std::move(ScriptData); // its storage serves again
    w.Buf.clear();
    Script.SaveToBlock(w);
    ScriptData = std::move(w.Buf);
    ScriptSize = int32_t(ScriptData.size());
    SaveChunks(s);
}

// ---- page condition ----------------------------------------------------------------------

namespace {
bool conditionOn(const TCatalogBaseItem& r, int flag)
{
    return (static_cast<const TVudEventCondition&>(r).Flags & flag) != 0;
}
} // namespace

const TFieldTable TVudEventCondition::Table = {
    Bytes<&TVudEventCondition::Flags>(1, "Flags"),
    Names(Integer<&TVudEventCondition::SwitchAID>(2, "SwitchAID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) { return conditionOn(r, TVudEventCondition::cfSwitchA); }),
    Names(Integer<&TVudEventCondition::SwitchBID>(3, "SwitchBID", 1), TRefKind::Switch,
          [](const TCatalogBaseItem& r) { return conditionOn(r, TVudEventCondition::cfSwitchB); }),
    Names(Integer<&TVudEventCondition::VariableID>(4, "VariableID", 1), TRefKind::Variable,
          [](const TCatalogBaseItem& r) { return conditionOn(r, TVudEventCondition::cfVariable); }),
    Integer<&TVudEventCondition::VariableValue>(5, "VariableValue", 0),
    Names(Integer<&TVudEventCondition::ItemID>(6, "ItemID", 1), TRefKind::Item,
          [](const TCatalogBaseItem& r) { return conditionOn(r, TVudEventCondition::cfItem); }),
    Names(Integer<&TVudEventCondition::HeroID>(7, "HeroID", 0), TRefKind::Hero,
          [](const TCatalogBaseItem& r) { return conditionOn(r, TVudEventCondition::cfHero); }),
    Integer<&TVudEventCondition::TimerSeconds>(8, "TimerSeconds", 0),
};

void TVudEventCondition::Clear()
{
    Flags = 0;
    SwitchAID = 1;
    SwitchBID = 1;
    VariableID = 1;
    VariableValue = 0;
    ItemID = 1;
    HeroID = 1;
    TimerSeconds = 0;
}

// ---- event page --------------------------------------------------------------------------

const TFieldTable TVudEventPageItem::Table = {
    Nested<&TVudEventPageItem::Condition>(2, "Condition"),
    MaterialIn(String<&TVudEventPageItem::CharSetName>(21, "CharSetName", true), "CharSet"),
    Integer<&TVudEventPageItem::CharSetIndex>(22, "CharSetIndex", 0),
    Bytes<&TVudEventPageItem::Direction>(23, "Direction"),
    Integer<&TVudEventPageItem::Pattern>(24, "Pattern", 1),
    Bytes<&TVudEventPageItem::Transparent>(25, "Transparent"),
    Bytes<&TVudEventPageItem::MoveType>(31, "MoveType"),
    Integer<&TVudEventPageItem::MoveFrequency>(32, "MoveFrequency", 3),
    Bytes<&TVudEventPageItem::Trigger>(33, "Trigger"),
    Bytes<&TVudEventPageItem::Priority>(34, "Priority"),
    Bytes<&TVudEventPageItem::NoOverlap>(35, "NoOverlap"),
    Bytes<&TVudEventPageItem::AnimationType>(36, "AnimationType"),
    Integer<&TVudEventPageItem::MoveSpeed>(37, "MoveSpeed", 3),
    Nested<&TVudEventPageItem::MoveRoute>(41, "MoveRoute"),
    Integer<&TVudEventPageItem::ScriptSize>(51, "ScriptSize", 0),
    Block<&TVudEventPageItem::ScriptData>(52, "ScriptData"),
};

void TVudEventPageItem::Clear()
{
    Condition.Clear();
    CharSetName.clear();
    CharSetIndex = 0;
    Direction = 2;
    Pattern = 1;
    Transparent = 0;
    MoveType = 0;
    MoveFrequency = 3;
    Trigger = 0;
    Priority = 0;
    NoOverlap = 0;
    AnimationType = 0;
    MoveSpeed = 3;
    MoveRoute.Clear();
    TVudBaseEventPageItem::Clear();
}

// ---- event -------------------------------------------------------------------------------

const TFieldTable TVudEventItem::Table = {
    String<&TVudEventItem::Name>(1, "Name", true),
    Integer<&TVudEventItem::X>(2, "X", 0),
    Integer<&TVudEventItem::Y>(3, "Y", 0),
    Nested<&TVudEventItem::Pages>(5, "Pages"),
};

void TVudEventItem::Clear()
{
    Name.clear();
    X = 0;
    Y = 0;
    Pages.Clear();
    Pages.Obtain(1);
}
