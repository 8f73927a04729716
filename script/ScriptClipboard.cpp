/*
 * Turns a range of script lines into the clipboard block (a 4-byte size, then the lines saved in
 * the script encoding) and back again. Blocks that are too large, do not decode, or do not hold
 * whole commands are refused. PasteAllows decides, per command code, what each kind of script may
 * take: troop pages use an allow list, the other two a deny list. FilterPastedLines uses it to
 * drop a refused command together with every line that belongs to it.
 */
#include "ScriptClipboard.h"

#include <algorithm>
#include <cstring>

#include "CommandCodes.h"
#include "VudError.h"

namespace {

// Deeper than any script nests (the text renderer shows deeper lines as broken).
constexpr int32_t kMaxPastedIndent = 10000;

// Labels and continuations have codes from here on; they never stand alone.
constexpr int32_t kFirstLabelCode = 20000;

// Codes refused when pasting into map event pages and common events; any other code, unknown ones
// included, is allowed there.
constexpr int32_t kBattleOnly[] = {
    ccEnd,          ccEnemyHp,        ccEnemyMp,         ccEnemyCondition,
    ccEnemyAppears, ccBattleBackdrop, ccBattleAnimation, ccBattleIf,
    ccEndBattle,    ccBattleElse,     ccBattleIfEnd};

// The only codes a troop page takes; any code missing here, unknown ones included, is dropped from
// a troop page paste.
constexpr int32_t kTroopAllowed[] = {ccBlockEnd,
                                     ccMessage,
                                     ccFace,
                                     ccChoices,
                                     ccInputNumber,
                                     ccSwitch,
                                     ccVariable,
                                     ccItems,
                                     ccParty,
                                     ccSkill,
                                     ccEquipment,
                                     ccHeroHp,
                                     ccHeroMp,
                                     ccHeroCondition,
                                     ccFullHeal,
                                     ccTone,
                                     ccFlash,
                                     ccShake,
                                     ccWait,
                                     ccMusic,
                                     ccFadeMusic,
                                     ccSound,
                                     ccStopEvent,
                                     ccComment,
                                     ccGameOver,
                                     ccEnemyHp,
                                     ccEnemyMp,
                                     ccEnemyCondition,
                                     ccEnemyAppears,
                                     ccBattleBackdrop,
                                     ccBattleAnimation,
                                     ccBattleIf,
                                     ccEndBattle,
                                     ccMessageMore,
                                     ccChoiceBranch,
                                     ccChoicesEnd,
                                     ccCommentMore,
                                     ccBattleElse,
                                     ccBattleIfEnd};

// The array size is deduced, so the same search serves both tables.
template <size_t N> bool listed(const int32_t (&codes)[N], int32_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

} // namespace

std::vector<uint8_t> EncodeCommandClipboard(const TVudEventScriptList& script, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, script.Count() - 1);
    if (first > last)
        return {};
    TVudEventScriptList part;
    part.Lines.assign(script.Lines.begin() + first, script.Lines.begin() + last + 1);
    TWriter w;
    part.SaveToBlock(w);
    // A block that is too large comes back empty, the same as an empty range, so callers cannot
    // tell the two apart.
    if (w.Size() > kMaxCommandClipboardBytes)
        return {};
    const auto size = uint32_t(w.Size());
    // The block is exactly the 4 size bytes followed by the saved lines, with no padding.
    std::vector<uint8_t> block(4 + w.Size());
    std::memcpy(block.data(), &size, 4); // the host is little-endian (see Stream.h)
    std::memcpy(block.data() + 4, w.Buf.data(), w.Size());
    return block;
}

std::optional<TVudEventScriptList> DecodeCommandClipboard(std::span<const uint8_t> block)
{
    // Fewer than 4 bytes cannot even hold the size.
    if (block.size() < 4)
        return std::nullopt;
    uint32_t size = 0;
    std::memcpy(&size, block.data(), 4);
    // The block may be longer than asked for (zero fill), never shorter.
    if (size > block.size() - 4 || size > kMaxCommandClipboardBytes)
        return std::nullopt;
    // The size check above cannot wrap, because the block is known to hold at least 4 bytes.
    TVudEventScriptList lines;
    try {
        // The reader is limited to the declared size, so any zero fill after it is never read.
        TReader r(block.data() + 4, size);
        lines.LoadFromBlock(r);
    } catch (const EVudError&) {
        // A decode error anywhere refuses the whole block; no partial list is returned.
        return std::nullopt;
    }
    // An empty block is refused so that a paste can never produce a change with no lines.
    if (lines.Lines.empty())
        return std::nullopt;
    // The first line's indent is the floor. A copy that starts inside a block and runs past that
    // block's end has a shallower line, such as a first line at indent 2 followed by one at 1, and
    // is refused.
    const int32_t first = lines.Lines.front().Indent;
    for (const TVudEventScriptLine& line : lines.Lines)
        if (line.Indent < first || line.Indent < 0 || line.Indent > kMaxPastedIndent)
            return std::nullopt;
    return lines;
}

bool PasteAllows(TPasteFilter filter, int32_t code)
{
    if (filter == TPasteFilter::TroopPage)
        return listed(kTroopAllowed, code);
    return !listed(kBattleOnly, code);
}

// Kept lines advance i; after an erase i stays put, so the next line looked at is the one that
// followed the removed span.
void FilterPastedLines(TVudEventScriptList& lines, TPasteFilter filter)
{
    auto& v = lines.Lines;
    size_t i = 0;
    while (i < v.size()) {
        if (PasteAllows(filter, v[i].Code)) {
            ++i;
            continue;
        }
        // The command ends at the next command of its depth, or where its parent's body ends.
        const int32_t indent = v[i].Indent;
        // The span takes in deeper lines and same-depth lines coded 20000 or more, which are the
        // command's labels and continuations. It stops at the next same-depth ordinary command or
        // at a shallower line. For example, a command at indent 1, body lines at 2, a label at 1
        // coded 20001, then a command at 1 coded 100: j stops at that last line.
        size_t j = i + 1;
        while (j < v.size() && v[j].Indent >= indent &&
               !(v[j].Indent == indent && v[j].Code < kFirstLabelCode))
            ++j;
        // Body lines go with their command even when they would be allowed on their own.
        v.erase(v.begin() + ptrdiff_t(i), v.begin() + ptrdiff_t(j));
    }
}
