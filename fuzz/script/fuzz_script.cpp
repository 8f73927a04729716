// Script blocks from arbitrary bytes: whatever decodes renders, line by line, as one line of
// text that the script list can read, and never crashes, hangs or allocates without bound.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EventCode.h"
#include "LD_Event.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "fuzz check failed: %s: %s\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVudEventScriptList script;
    TReader r(data, size);
    try {
        script.LoadFromBlock(r);
    } catch (const EVudError&) {
        // The lines decoded before the break still render.
    }
    const TEventScriptConverter converter;
    std::string text;
    for (const TVudEventScriptLine& line : script.Lines) {
        converter.GetLineText(line, text);
        if (text.find_first_of("\r\n") != std::string::npos)
            fail("line break in a line", text);
        if (text == kBrokenLineText)
            continue;
        const size_t blanks = line.Indent > 0 ? size_t(line.Indent) * 2 : 0;
        if (text.size() < blanks + 1 || text.find_first_not_of(' ') != blanks)
            fail("indent blanks", text);
        if (text.compare(blanks, 2, "<>") != 0 && text[blanks] != ':')
            fail("neither a command nor a label", text);
    }
    return 0;
}
