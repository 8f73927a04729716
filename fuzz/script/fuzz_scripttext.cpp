// Script text from arbitrary bytes, and scripts from arbitrary script blocks: a text either
// reads or names its errors, never crashes, hangs or allocates without bound; whatever reads
// is written and read back to the same lines, and every decoded script comes back exactly.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "LD_Event.h"
#include "ScriptText.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void roundTrip(const TVudEventScriptList& script)
{
    const std::string text = ScriptToText(script);
    TVudEventScriptList back;
    std::vector<TScriptTextError> errors;
    if (!TextToScript(text, back, errors))
        fail("written text does not read");
    if (!(back == script))
        fail("lines differ after the round trip");
    if (ScriptToText(back) != text)
        fail("text differs after the round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TVudEventScriptList script;
    std::vector<TScriptTextError> errors;
    if (TextToScript(text, script, errors)) {
        if (!errors.empty())
            fail("errors on success");
        roundTrip(script);
    } else {
        if (errors.empty() || !script.Lines.empty())
            fail("a failure without errors, or with lines");
        for (const TScriptTextError& e : errors)
            if (e.Line < 1 || e.Column < 1)
                fail("error without a place");
    }

    TVudEventScriptList decoded;
    TReader r(data, size);
    try {
        decoded.LoadFromBlock(r);
    } catch (const EVudError&) {
        // The lines decoded before the break still go through.
    }
    roundTrip(decoded);
    return 0;
}
