// Scripts as text: a 10,000-line script written with every record name looked up (what
// `tfdata script --source` does per script) and read back (`--build`). Target: each under 100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DataBase.h"
#include "EventCode.h"
#include "ScriptText.h"

namespace {

// Built on the first call only: the lambda runs once, and the object it makes is never deleted, so
// every benchmark looks names up in one database that lives until exit.
const TVudDataBase& dataBase()
{
    static const TVudDataBase& db = *[] {
        auto* d = new TVudDataBase;
        // Switches, variables and items get 500 named records each (ids 1 to 500). Players only
        // get ids 1 to 50 through `id % 50 + 1`, so each of those is renamed ten times and the
        // last write wins: ids 50, 100, … 500 all map to player 1, whose name ends in " 500".
        for (int id = 1; id <= 500; ++id) {
            const std::string n = std::to_string(id);
            d->Switches().Obtain(id)->Name = "Interruptor " + n;
            d->Variables().Obtain(id)->Name = "Variable " + n;
            d->Items().Obtain(id)->Name = "Poci\xF3n " + n;
            d->Players().Obtain(id % 50 + 1)->Name = "H\xE9roe " + n;
        }
        return d;
    }();
    return db;
}

// A script of `count` lines in the proportions authors write them, blocks included.
TVudEventScriptList script(int count)
{
    // Twelve lines repeated in order; lines with parameters give the writer record ids to look up
    // by name.
    const std::vector<TVudEventScriptLine> block = {
        {12010, 0, "", {0, 40, 0, 0, 0, 1}},
        {10110, 1,
         "\xA1"
         "Bienvenido a la aldea! Aqu\xED descansan los viajeros."},
        {20110, 1, "Puedes quedarte cuanto quieras."},
        {10210, 1, "", {0, 17, 17, 0}},
        {10220, 1, "", {0, 12, 12, 1, 5, 7, 2}},
        {10320, 1, "", {0, 0, 44, 0, 3}},
        {11330, 1, "", {10005, 3, 1, 0, 0, 1, 2, 3, 0, 1, 2, 3}},
        {10, 1},
        {22010, 0},
        {12410, 1, "Aqu\xED empieza la segunda parte"},
        {10, 1},
        {22011, 0},
    };
    TVudEventScriptList s;
    // Takes `count - 1` lines from the block, cycling through it, and then the final `{0, 0}`
    // line, so the list holds exactly `count` lines. For 10,000 that is 833 whole blocks (9,996
    // lines), then the block's first 3 lines, then the last line.
    for (int i = 0; i < count - 1; ++i)
        s.Lines.push_back(block[size_t(i) % block.size()]);
    s.Lines.push_back({0, 0});
    return s;
}

void BM_SourceOf10000Lines(benchmark::State& state)
{
    // The converter gets the database so that record names are looked up while the script is
    // written. The script is built before the loop, so only `ScriptToText` is timed.
    TEventScriptConverter names;
    names.DataBase = &dataBase();
    const TVudEventScriptList s = script(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptToText(s, &names));
    // Items are script lines: 10,000 for each iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_SourceOf10000Lines)->Unit(benchmark::kMillisecond);

void BM_BuildOf10000Lines(benchmark::State& state)
{
    TEventScriptConverter names;
    names.DataBase = &dataBase();
    // The text is made once, with the same names, and is the input to every iteration.
    const std::string text = ScriptToText(script(10000), &names);
    for (auto _ : state) {
        // A fresh list and error vector each iteration, so no parse starts from the previous one's
        // output.
        TVudEventScriptList s;
        std::vector<TScriptTextError> errors;
        benchmark::DoNotOptimize(TextToScript(text, s, errors));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_BuildOf10000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
