// tfdata check: every broken reference, unused switch or variable, forgotten common event,
// unreachable map and unreadable script line of a project; exit 1 when there is an error.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "CommandHelp.h"

extern const TCommandHelp kCheckHelp;

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
