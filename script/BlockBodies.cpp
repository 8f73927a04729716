/*
 * Splits a script block, made of a header line and labelled bodies, into bodies keyed by branch,
 * and rebuilds a block from a header, its branches and those bodies. Parse reads the lines after
 * the header by indentation: deeper lines join the current body, while lines at the header's depth
 * switch the body or end the block. BlockBranches works out from the header's parameters which
 * branches a block has. RebuildBlock writes the header, each label, each body one level deeper and
 * the end label, with an empty-body line where a body is missing. Choice texts are kept in the
 * header's text, joined by '/'.
 */
#include "BlockBodies.h"

#include "CommandCodes.h"
#include "CommandTable.h"

namespace {

constexpr int kNoBody = -1;
constexpr char kChoiceSeparator = '/';

// The body a label line at the header's depth opens; closing labels open none.
int bodyOfLabel(const TVudEventScriptLine& label)
{
    switch (label.Code) {
    case ccChoiceBranch:
        // A choice branch is keyed by its index in parameter 0; every other label is keyed by its
        // own code.
        return label.Param(0);
    case ccBattleWin:
    case ccBattleEscape:
    case ccBattleDefeat:
    case ccShopTrade:
    case ccShopNoTrade:
    case ccInnStay:
    case ccInnNoStay:
    case ccElse:
    case ccBattleElse:
        return label.Code;
    default:
        return kNoBody;
    }
}

TBlockBranch labelled(int32_t code, std::string text = {}, std::vector<int32_t> params = {})
{
    // Makes a label line at indent 0 whose key equals its code, matching the keys bodyOfLabel
    // gives when parsing.
    return {code, TVudEventScriptLine(code, 0, std::move(text), std::move(params))};
}

} // namespace

TBlockBodies TBlockBodies::Parse(const TVudEventScriptList& block)
{
    TBlockBodies result;
    if (block.Lines.empty())
        return result;
    const TVudEventScriptLine& header = block.Lines.front();
    const TCommandInfo* info = FindCommand(header.Code);
    // When the body follows the header directly, the lines are keyed by the header's code, the
    // same key BlockBranches gives the unlabelled first branch of ccIf, ccBattleIf and ccLoop.
    int current = (info && info->Block && info->Block->BodyFollowsHeader) ? header.Code : kNoBody;
    for (size_t i = 1; i < block.Lines.size(); ++i) {
        const TVudEventScriptLine& line = block.Lines[i];
        // A shallower line lies outside the block.
        if (line.Indent < header.Indent)
            break;
        if (line.Indent == header.Indent) {
            if (info && info->Block && line.Code == info->Block->EndLabel)
                break;
            // Anything at the header's depth that opens no body ends the one before it.
            current = bodyOfLabel(line);
            // A code with no table entry at this depth does not end the parse, but the deeper
            // lines after it are dropped until a line opens a body.
            if (current == kNoBody && FindCommand(line.Code) &&
                FindCommand(line.Code)->Kind != TLineKind::Label)
                break; // the next command: the block ended without its closing label
            continue;
        }
        // Deeper lines that come before any body-opening label are dropped.
        if (current != kNoBody)
            result.Bodies[current].Add(line);
    }
    return result;
}

const TVudEventScriptList* TBlockBodies::Body(int key) const
{
    auto it = Bodies.find(key);
    return it == Bodies.end() ? nullptr : &it->second;
}

std::vector<std::string> SplitChoices(const std::string& text)
{
    // Starts with one empty part, so "" gives {""} and "A//B" gives {"A", "", "B"}; JoinChoices
    // turns either back into the same text.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == kChoiceSeparator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string JoinChoices(const std::vector<std::string>& texts)
{
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += kChoiceSeparator;
        joined += texts[i];
    }
    return joined;
}

std::vector<TBlockBranch> ChoiceBranches(const std::vector<std::string>& texts, int cancel)
{
    std::vector<TBlockBranch> branches;
    // Keeps at most four choices, keyed 0..3. A cancel value of 5 adds a fifth branch, key 4, with
    // empty text.
    for (size_t i = 0; i < texts.size() && i < 4; ++i)
        branches.push_back(
            {int(i), TVudEventScriptLine(ccChoiceBranch, 0, texts[i], {int32_t(i)})});
    if (cancel == 5)
        branches.push_back({4, TVudEventScriptLine(ccChoiceBranch, 0, {}, {4})});
    return branches;
}

std::vector<TBlockBranch> BlockBranches(const TVudEventScriptLine& header)
{
    std::vector<TBlockBranch> b;
    switch (header.Code) {
    case ccChoices:
        return ChoiceBranches(SplitChoices(header.Text), header.Param(0));
    case ccBattle: {
        // Escape counts when parameter 3 is 2, and defeat when parameter 4 is 1. With neither, the
        // list stays empty and the block is rebuilt as its header alone.
        const bool escape = header.Param(3) == 2, defeat = header.Param(4) == 1;
        if (!escape && !defeat)
            break;
        b.push_back(labelled(ccBattleWin));
        if (escape)
            b.push_back(labelled(ccBattleEscape));
        if (defeat)
            b.push_back(labelled(ccBattleDefeat));
        break;
    }
    case ccShop:
        if (header.Param(2) != 0)
            b = {labelled(ccShopTrade), labelled(ccShopNoTrade)};
        break;
    case ccInn:
        if (header.Param(2) != 0)
            b = {labelled(ccInnStay), labelled(ccInnNoStay)};
        break;
    case ccIf:
    case ccBattleIf:
        b.push_back({header.Code, std::nullopt});
        // A non-zero parameter 5 adds the else branch after the unlabelled one.
        if (header.Param(5) != 0)
            b.push_back(labelled(header.Code == ccIf ? ccElse : ccBattleElse));
        break;
    case ccLoop:
        b.push_back({header.Code, std::nullopt});
        break;
    default:
        break;
    }
    return b;
}

TVudEventScriptList RebuildBlock(const TVudEventScriptLine& header,
                                 const std::vector<TBlockBranch>& branches,
                                 const TBlockBodies& bodies)
{
    TVudEventScriptList out;
    TVudEventScriptLine head = header;
    head.Indent = 0;
    out.Add(std::move(head));
    const TCommandInfo* info = FindCommand(header.Code);
    // Without branches or block information, only the header is written.
    if (branches.empty() || !info || !info->Block)
        return out;
    for (const TBlockBranch& branch : branches) {
        if (branch.Label) {
            TVudEventScriptLine label = *branch.Label;
            label.Indent = 0;
            out.Add(std::move(label));
        }
        const TVudEventScriptList* body = bodies.Body(branch.Key);
        if (body && body->Count() > 0)
            out.InsertLines(out.Count(), *body, 1); // re-based one level below the line before it
        else
            out.Add(TVudEventScriptLine(ccBlockEnd, 1));
    }
    // The closing label goes back at indent 0, after the last branch.
    out.Add(TVudEventScriptLine(info->Block->EndLabel, 0));
    return out;
}

TVudEventScriptList RebuildBlock(const TVudEventScriptLine& header, const TBlockBodies& bodies)
{
    // Rebuilds with the branches the header's own parameters imply.
    return RebuildBlock(header, BlockBranches(header), bodies);
}
