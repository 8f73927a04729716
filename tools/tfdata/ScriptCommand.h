// tfdata script: event scripts printed exactly as the editor's script list shows them, for
// authors who review, compare and search their games as text.
#pragma once
#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kScriptHelp;
// The arguments after "script"; rows go to out, messages to err. 0 on success, 1 otherwise.
int RunScriptCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
