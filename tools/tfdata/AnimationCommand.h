// tfdata animation: one frame of a battle animation, or all of them side by side, drawn as the
// animation page's view shows them (without grid, selection or number tags), saved as a picture.
#pragma once
#include "CommandHelp.h"

#include <ostream>
#include <string>
#include <vector>

extern const TCommandHelp kAnimationHelp;
// The arguments after "animation"; messages go to err. 0 on success, 1 on any failure.
int RunAnimationCommand(const std::vector<std::string>& args, std::ostream& err);
