// tfdata find: the editor's "find in project" on the command line.
#pragma once

#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kFindHelp;
// The arguments after "find"; one row per text found to out, messages to err. 0 on success
// (with or without finds), 1 otherwise (a bad pattern included).
int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
