/*
 * Reads key-input lines stored with five or fewer parameters into the ten-parameter layout.
 */
#include "CommandLayouts.h"

#include "CommandCodes.h"

TVudEventScriptLine CurrentKeyInputLayout(const TVudEventScriptLine& line)
{
    constexpr int kOldCount = 5, kCount = 10, kArrows = 2, kShift = 5, kFirstArrow = 6;
    TVudEventScriptLine current = line;
    if (line.Code != ccKeyInput || line.ParamCount() > kOldCount)
        return current;
    current.SetParamCount(kCount);
    current.SetParam(kArrows, 0);
    current.SetParam(kShift, 0);
    // Reads p2 from the original line, because current's p2 was already zeroed above.
    for (int i = kFirstArrow; i < kCount; ++i)
        current.SetParam(i, line.Param(kArrows));
    return current;
}
