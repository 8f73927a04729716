// "Seleccionar ruta de instalación": what the folder chooser of Setup's start dialog accepts.
#pragma once
#include "SetupPorts.h"

#include <optional>
#include <string>

// Our counterpart of "X:\...": an absolute path of at least three characters.
bool WellFormedInstallPath(const std::string& text);
// The chooser's OK: the typed path made full (with a trailing '/'), or nothing while the chooser
// stays open. Floppies, CDs and drives without a root are refused, a drive that is not ready
// is named, a missing folder is offered to be made.
std::optional<std::string> AcceptInstallPath(const std::string& text, TSetupPrompter& prompter,
                                             const TSetupDrives& drives);
