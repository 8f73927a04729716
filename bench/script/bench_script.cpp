// Script text rendering: 100,000 lines of mixed commands with every name looked up in a full
// database, and every script of a map with 500 events as an event editor opens them.
// items_per_second is lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"

namespace {

// Many entries are named so that every ID the mixed lines mention resolves to a name, and
// rendering pays for the look-ups.
struct TProject {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map;

    TProject()
    {
        for (int id = 1; id <= 500; ++id) {
            const std::string n = std::to_string(id);
            DataBase.Switches().Obtain(id)->Name = "Interruptor " + n;
            DataBase.Variables().Obtain(id)->Name = "Variable " + n;
            DataBase.Items().Obtain(id)->Name = "Poci\xF3n " + n;
            // The modulus folds the 500 IDs onto 50 players, so each player is named several times
            // and the last write wins: player 2 keeps the name built from 451. The same happens to
            // skills (80) and troops (60).
            DataBase.Players().Obtain(id % 50 + 1)->Name = "H\xE9roe " + n;
            DataBase.Skills().Obtain(id % 80 + 1)->Name = "Magia " + n;
            DataBase.MonGroups().Obtain(id % 60 + 1)->Name = "Tropa " + n;
            Map.Events.Obtain(id)->Name = "Evento " + n;
        }
        Tree.ClearTree();
        Tree.AddMap(0, 0)->Name = "Juego";
        // 100 named maps under root node 0, for lines that name a map.
        for (int id = 1; id <= 100; ++id)
            Tree.AddMap(0, id)->Name = "Mapa " + std::to_string(id);
    }

    // The converter is returned by value but points into this project. That is valid for as long
    // as the static from project() exists.
    TEventScriptConverter Converter() const
    {
        TEventScriptConverter c;
        c.DataBase = &DataBase;
        c.MapTree = &Tree;
        c.Map = &Map;
        return c;
    }
};

const TProject& project()
{
    static const TProject p;
    return p;
}

// A walking route of `n` moves, as the route command stores it.
TVudEventScriptLine route(int n)
{
    // Four fixed parameters, then one per move cycling 0, 1, 2, 3. route(12) therefore yields 16
    // parameters.
    TVudEventScriptLine l(11330, 1, "", {10005, 3, 1, 0});
    for (int i = 0; i < n; ++i)
        l.Params.push_back(i % 4);
    return l;
}

// What event scripts are made of, roughly in the proportions authors use.
std::vector<TVudEventScriptLine> mixedLines(int count)
{
    const std::vector<TVudEventScriptLine> kinds = {
        {10110, 1,
         "\xA1"
         "Bienvenido a la aldea! Aqu\xED descansan los viajeros."},
        {20110, 1, "Puedes quedarte cuanto quieras."},
        {10120, 1, "", {0, 2, 0, 1}},
        {10130, 1, "Caras1", {3, 0, 0}},
        {10140, 1, "S\xED/No/Quiz\xE1s", {2}},
        {20140, 1, "S\xED", {0}},
        {10210, 2, "", {0, 17, 17, 0}},
        {10220, 2, "", {0, 12, 12, 1, 5, 7, 2}},
        {10220, 2, "", {1, 3, 9, 0, 3, 1, 100}},
        {10230, 1, "", {0, 0, 300, 1, 0}},
        {10310, 1, "", {0, 0, 500}},
        {10320, 1, "", {0, 0, 44, 0, 3}},
        {10410, 1, "", {1, 7, 0, 0, 250, 1}},
        {10460, 1, "", {0, 0, 1, 0, 30, 0}},
        {10710, 1, "", {0, 12, 0, 1, 1, 0}},
        {10720, 1, "", {0, 0, 1, 0, 1, 2, 3, 4, 5}},
        {10810, 2, "", {12, 10, 7}},
        {10860, 2, "", {33, 0, 4, 9}},
        {11030, 1, "", {100, 80, 80, 100, 20, 1}},
        {11050, 1, "", {5, 5, 10, 0}},
        {11110, 1, "Sol", {1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0}},
        {11410, 1, "", {15}},
        {11510, 1, "Pueblo", {0, 100, 100, 50}},
        {11550, 1, "Puerta", {100, 100, 50}},
        {12010, 1, "", {0, 40, 0, 0, 0, 1}},
        {12010, 1, "", {1, 8, 0, 10, 1, 0}},
        {12010, 1, "", {5, 3, 4, 21, 0, 1}},
        {12330, 1, "", {1, 10005, 2}},
        {12410, 1, "Aqu\xED empieza la segunda parte"},
        {22011, 1},
        {10, 2},
        route(12),
    };
    std::vector<TVudEventScriptLine> lines;
    // Reserved during setup so the timed loops never see this vector grow.
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(kinds[size_t(i) % kinds.size()]);
    return lines;
}

void BM_RenderMixedLines(benchmark::State& state)
{
    const TEventScriptConverter c = project().Converter();
    const std::vector<TVudEventScriptLine> lines = mixedLines(100000);
    // One string is passed to every call through the overload that fills a caller's string. This
    // separates rendering from the per-line allocation measured in the next benchmark.
    std::string text;
    for (auto _ : state) {
        for (const TVudEventScriptLine& line : lines) {
            c.GetLineText(line, text);
            benchmark::DoNotOptimize(text.data());
        }
    }
    // Items are lines: 100,000 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_RenderMixedLines)->Unit(benchmark::kMillisecond);

// Opening every event of a full map: 500 events, 40 lines each, every line a new string as the
// script list keeps them.
void BM_OpenMapWith500Events(benchmark::State& state)
{
    // Not const, because EventID is changed for each event below.
    TEventScriptConverter c = project().Converter();
    const std::vector<TVudEventScriptLine> script = mixedLines(40);
    for (auto _ : state) {
        size_t total = 0;
        for (int id = 1; id <= 500; ++id) {
            // Set before rendering each event's lines, as opening that event in the editor would.
            c.EventID = id;
            // A new vector for each event, so every line's text is a separate string, as the
            // script list keeps them.
            std::vector<std::string> texts;
            texts.reserve(script.size());
            for (const TVudEventScriptLine& line : script)
                texts.push_back(c.GetLineText(line));
            total += texts.size();
        }
        benchmark::DoNotOptimize(total);
    }
    // 500 events of 40 lines: 20,000 rendered lines per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * 500 * 40);
}
BENCHMARK(BM_OpenMapWith500Events)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
