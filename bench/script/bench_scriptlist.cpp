// The script list with a 20,000-line script: refilling it from the script (every line rendered
// anew, as when the shown page changes), refilling only its rows, and the selection of a block
// that spans the whole script.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CommandCodes.h"
#include "ScriptEditing.h"

namespace {

// Branches holding messages, switches and waits, 10 lines each, then the end.
TVudEventScriptList bigScript(int lines)
{
    TVudEventScriptList s;
    while (s.Count() + 10 < lines) {
        s.Add({ccIf, 0, "", {0, 5, 0, 0, 0, 1}});
        s.Add({ccMessage, 1, "Un mensaje de prueba con algo de texto"});
        s.Add({ccMessageMore, 1, "y una segunda l\xEDnea"});
        s.Add({ccSwitch, 1, "", {0, 7, 7, 0}});
        s.Add({ccBlockEnd, 1});
        s.Add({ccElse, 0});
        s.Add({ccWait, 1, "", {15}});
        s.Add({ccBlockEnd, 1});
        s.Add({ccIfEnd, 0});
        s.Add({ccVariable, 0, "", {0, 3, 3, 1, 0, 1, 0}});
    }
    while (s.Count() < lines - 1)
        s.Add({ccWait, 0, "", {1}});
    s.Add({ccEnd, 0});
    return s;
}

void BM_RefillFromScript(benchmark::State& state)
{
    TVudEventScriptList script = bigScript(int(state.range(0)));
    TScriptListModel list;
    list.SetVisibleRows(30);
    TEventScriptConverter names;
    TScriptEditing editing(script, list, names, TPasteFilter::MapEvent);
    bool grow = false;
    for (auto _ : state) {
        // Alternate the line count so each refill starts the list over.
        script.Lines.resize(script.Lines.size() + (grow ? 1 : -1),
                            TVudEventScriptLine(ccWait, 0, "", {1}));
        grow = !grow;
        editing.Refill();
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefillFromScript)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RefillRows(benchmark::State& state)
{
    TVudEventScriptList script = bigScript(int(state.range(0)));
    TEventScriptConverter names;
    std::vector<std::string> texts;
    for (const TVudEventScriptLine& l : script.Lines)
        texts.push_back(names.GetLineText(l));
    TScriptListModel list;
    list.SetVisibleRows(30);
    for (auto _ : state) {
        list.Refill(texts);
        benchmark::DoNotOptimize(list.SelEnd());
    }
}
BENCHMARK(BM_RefillRows)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SelectWholeScript(benchmark::State& state)
{
    TVudEventScriptList script = bigScript(int(state.range(0)));
    TEventScriptConverter names;
    TScriptListModel list;
    list.SetVisibleRows(30);
    TScriptEditing editing(script, list, names, TPasteFilter::MapEvent);
    editing.Refill();
    for (auto _ : state) {
        list.SetItemIndex(0);
        list.SetItemIndex(list.Count() - 2, true);
        benchmark::DoNotOptimize(editing.MenuState(true));
    }
}
BENCHMARK(BM_SelectWholeScript)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
