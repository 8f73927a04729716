/*
 * Checks whether a script line names a given switch or variable ID, as the catalogue entry for the
 * line's code reports through NamesRecord. Each row pairs a line with a record kind, an ID and the
 * expected answer. A failure prints the code, the first parameter and the ID.
 */
#include <gtest/gtest.h>

#include "CommandTable.h"
#include "LD_Event.h"

namespace {

// The catalogue says which parameters name a switch or variable; ranges name every ID in them.
TEST(RecordUses, LinesNameSwitchesAndVariablesAsTheCatalogueSays)
{
    using enum TParamKind;
    // A range counts every ID between its ends, whichever end comes first: with 5 and 9, ID 7 is
    // named and 10 is not, and with 9 and 5, ID 5 is named.
    const struct {
        TVudEventScriptLine Line;
        TParamKind Kind;
        int32_t ID;
        bool Names;
    } cases[] = {
        {{10210, 0, "", {0, 7, 7, 0}}, Switch, 7, true},
        {{10210, 0, "", {1, 5, 9, 0}}, Switch, 7, true},
        {{10210, 0, "", {1, 5, 9, 0}}, Switch, 10, false},
        {{10210, 0, "", {1, 9, 5, 1}}, Switch, 5, true},
        {{10210, 0, "", {2, 7, 0, 0}}, Switch, 7, false},
        {{10210, 0, "", {2, 7, 0, 0}}, Variable, 7, true},
        {{10220, 0, "", {0, 1, 1, 0, 1, 7, 0}}, Variable, 7, true},  // operand
        {{10220, 0, "", {0, 1, 1, 0, 0, 7, 0}}, Variable, 7, false}, // constant 7
        {{12010, 0, "", {0, 7, 0, 0, 0, 1}}, Switch, 7, true},
        {{12010, 0, "", {1, 3, 1, 7, 0, 0}}, Variable, 7, true}, // compared with variable 7
        {{12010, 0, "", {4, 7, 0, 0, 0, 0}}, Switch, 7, false},  // item 7
        {{11810, 0, "", {0, 1, 2, 3, 1, 7}}, Switch, 7, true},
        {{11810, 0, "", {0, 1, 2, 3, 0, 7}}, Switch, 7, false}, // no switch set
        {{13310, 0, "", {1, 7, 0, 0, 0, 0}}, Variable, 7, true},
    };
    // FindCommand's result is dereferenced without a check, so every code in the table must be one
    // the catalogue knows.
    for (const auto& k : cases)
        EXPECT_EQ(FindCommand(k.Line.Code)->NamesRecord(k.Line, k.Kind, k.ID), k.Names)
            << k.Line.Code << " p0=" << k.Line.Param(0) << " id " << k.ID;
}

} // namespace
