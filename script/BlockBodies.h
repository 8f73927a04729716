// Block commands (choices, battles, shops, inns, conditional branches, loops) as their dialogs
// see them: the header's options decide which branches exist, and each branch keeps its body.
// A dialog splits the given block into bodies, changes the header, and builds the block again,
// so a body that remains is never lost.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LD_Event.h"

// One branch of a block: the label line that opens it (none for the body right after the
// header) and the key of the body it holds. Keys: the header's code for the body after the
// header, the branch index 0-4 for choices (4 the cancel branch), the label's code otherwise.
struct TBlockBranch {
    int Key = 0;
    std::optional<TVudEventScriptLine> Label;
};

class TBlockBodies {
public:
    // Splits a block (header first, as it stands in a script) into its bodies; each body keeps
    // its lines with their own indents. Lines after the block's end are not read.
    static TBlockBodies Parse(const TVudEventScriptList& block);

    // Null when the block had no such branch.
    const TVudEventScriptList* Body(int key) const;
    void SetBody(int key, TVudEventScriptList body) { Bodies[key] = std::move(body); }

private:
    std::map<int, TVudEventScriptList> Bodies;
};

// The branches a header calls for, in their fixed order; empty for a header without branches
// (a battle, shop or inn with none, or a code that is no block).
std::vector<TBlockBranch> BlockBranches(const TVudEventScriptLine& header);
// The branches of a choices header with these choice texts and cancel setting (5: its own
// branch).
std::vector<TBlockBranch> ChoiceBranches(const std::vector<std::string>& texts, int cancel);

// The block with this header and branches, as a dialog gives it back: header and labels at
// indent 0, each body one level deeper keeping its relative indents, a placeholder for a
// branch without a body, and the closing label. A header without branches is a single line.
TVudEventScriptList RebuildBlock(const TVudEventScriptLine& header,
                                 const std::vector<TBlockBranch>& branches,
                                 const TBlockBodies& bodies);
// RebuildBlock with the branches its header calls for.
TVudEventScriptList RebuildBlock(const TVudEventScriptLine& header, const TBlockBodies& bodies);

// The choice texts of a choices header's string ("Sí/No" gives "Sí", "No").
std::vector<std::string> SplitChoices(const std::string& text);
std::string JoinChoices(const std::vector<std::string>& texts);
