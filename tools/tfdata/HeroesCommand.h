// tfdata heroes: the balance sheet of a database's heroes, one tab-separated line per hero and
// level, as the hero page's "Hoja de equilibrio..." shows it.
#pragma once

#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kHeroesHelp;
// The arguments after "heroes"; the table to out, messages to err. 0 on success, 1 otherwise.
int RunHeroesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
