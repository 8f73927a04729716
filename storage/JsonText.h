// JSON string literals, for the tools and the run time's headless reports that print JSON.
#pragma once
#include <string>
#include <string_view>

// Appends UTF-8 text as a JSON string: in quotes, with quotes, backslashes and control
// characters escaped.
void AppendJsonString(std::string& out, std::string_view utf8);
