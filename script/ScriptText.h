// Event scripts as a text an author types, pastes or keeps under version control, and back.
// One text line per script line: the command's word and its parameters by name, the string
// quoted, the depth by indentation (two blanks a level). Lines the catalogue cannot describe
// take a raw form that keeps every field, so a script always comes back exactly as it was:
//
//   message "¿Vienes?"
//   switch target=0 first=3 last=3 operation=0  # first: 0003:Puerta, last: 0003:Puerta
//   @30000 1 [4, -2] "?"
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "LD_Event.h"

class TEventScriptConverter;

struct TScriptTextError {
    int Line = 0;   // 1-based
    int Column = 0; // 1-based, in characters
    std::string Message;
};

// The text of a script, one '\n'-terminated line per script line. With `names`, the records a
// line names are listed in a trailing comment.
std::string ScriptToText(const TVudEventScriptList& script,
                         const TEventScriptConverter* names = nullptr);

// Reads the whole text. On any error `script` is left empty, every error found (at most one a
// line) is in `errors`, and the result is false.
bool TextToScript(std::string_view text, TVudEventScriptList& script,
                  std::vector<TScriptTextError>& errors);

// "línea L, columna C: message"
std::string DescribeScriptTextError(const TScriptTextError& e);
