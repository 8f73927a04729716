// tfdata uses: every place of a project that names a record, switch, variable, map, map event
// or material.
#pragma once

#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kUsesHelp;
// The arguments after "uses"; one row per use to out, messages to err. 0 on success (with or
// without uses), 1 otherwise.
int RunUsesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
