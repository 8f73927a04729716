// Records and lists of the event model and the map tree, from arbitrary bytes. The first byte
// picks the reader.
#include "FuzzCheck.h"
#include "LD_Event.h"
#include "LD_MapTree.h"
#include "LD_MoveRoute.h"

namespace {
// Load and save closures share one item; the result is dropped because a refused input is an
// accepted outcome, and FuzzRoundTrip aborts on any broken round trip.
template <class T> void roundTrip(const uint8_t* data, size_t size)
{
    T item;
    std::vector<uint8_t> first;
    FuzzRoundTrip(
        data, size, [&](TReader& r) { item.LoadFromStream(r); },
        [&] {
            TWriter w;
            item.SaveToStream(w);
            return w.Buf;
        },
        first);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks one of seven cases modulo 7 and is then dropped, so the reader sees
    // only the rest. Example: 0x0D gives 13 % 7 = 6, the move route case.
    const uint8_t pick = data[0] % 7;
    ++data;
    --size;
    switch (pick) {
    case 0:
        roundTrip<TVudEventItem>(data, size);
        break;
    case 1:
        roundTrip<TVudEventPageItem>(data, size);
        break;
    case 2:
        roundTrip<TVudEvent>(data, size);
        break;
    case 3:
        roundTrip<TVudMapTreeItem>(data, size);
        break;
    case 4:
        roundTrip<TVudMapStartPosition>(data, size);
        break;
    case 5: {
        TVudEventScriptList script;
        try {
            TReader r(data, size);
            script.LoadFromBlock(r);
        } catch (const EVudError&) {
            return 0;
        }
        TWriter w;
        script.SaveToBlock(w);
        // Set-route commands: whatever their parameters hold, reading the route never crashes.
        for (const TVudEventScriptLine& line : script.Lines) {
            TVudMoveRoute route;
            try {
                // Every line is passed whatever its command, and errors are swallowed so one bad
                // line does not end the loop.
                GetMoveRouteFromLine(line, route);
            } catch (const EVudError&) {
            }
        }
        break;
    }
    default: {
        TVudMoveRoute route;
        try {
            route.SetFromBytes(std::span(data, size));
        } catch (const EVudError&) {
            return 0;
        }
        TVudMoveRoute again;
        // No catch here: bytes from ToBytes that fail to load raise out of the fuzzer and are
        // reported.
        again.SetFromBytes(route.ToBytes());
        // Commands are compared, not bytes, so two encodings of the same commands still pass.
        if (again.Commands != route.Commands)
            FuzzFail("move route changed through its bytes");
        break;
    }
    }
    return 0;
}
