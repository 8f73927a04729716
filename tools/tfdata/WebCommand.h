// tfdata web: a project as a game for the browser, in one folder for any static web host.
#pragma once
#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kWebHelp;
// The arguments after "web"; messages (missing materials, the result) go to err. 0 when the
// folder was written, 1 otherwise (nothing is left half written).
int RunWebCommand(const std::vector<std::string>& args, std::ostream& err);
