// Word tables of the script texts shared by several commands (and by the move route editor).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Empty for a value the table does not list.
std::string_view EraseTransitionName(int32_t n); // -1 .. 20
std::string_view ShowTransitionName(int32_t n);  // -1 .. 19
std::string_view MoveCommandName(int32_t code);  // 0 .. 41

// Appends "%.Nd" of v: at least `digits` digits, the sign in front.
void AppendPadded(std::string& out, int64_t v, int digits);

// Appends Windows-1252 text to UTF-8 text; line breaks become blanks.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);
// The same as a new string: a stored name or text as one line of UTF-8.
std::string Cp1252AsUtf8(std::string_view bytes);
