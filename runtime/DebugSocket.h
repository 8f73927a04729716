// Test play's debugging link: the game connects to the Unix socket the editor listens on.
#pragma once
#include <memory>
#include <string>

#include "LineChannel.h"

// The connected channel; null with the reason when the socket cannot be reached.
std::unique_ptr<TLineChannel> ConnectDebugSocket(const std::string& path, std::string& error);
