// tfdata import and export: the material manager's import and export without its window.
#pragma once

#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kImportHelp;
extern const TCommandHelp kExportHelp;
// The arguments after the command; messages to err. 0 only when every file was imported
// (exported).
int RunImportCommand(const std::vector<std::string>& args, std::ostream& err);
int RunExportCommand(const std::vector<std::string>& args, std::ostream& err);
