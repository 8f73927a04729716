// The uninstaller that Setup carries: the stripped Sweeper program, assembled into Setup's
// read-only data at build time.
#pragma once
#include <string_view>

std::string_view SweeperPayload();
