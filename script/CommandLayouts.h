// Older parameter layouts that stored lines may still have, read into the current ones.
#pragma once
#include "LD_Event.h"

// A key-input line with five parameters or fewer comes from the layout in which p2 was one flag
// for all four arrow keys. Its current form: the shift key off, each arrow as that flag, p2 0.
// Other lines come back unchanged.
TVudEventScriptLine CurrentKeyInputLayout(const TVudEventScriptLine& line);
