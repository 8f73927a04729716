// A 500 × 500 map with 5,000 events on random cells (tile graphics): the event manager's look-up
// by cell, its index built anew, and the event layer's index and a repaint of every cell.
#include "EventManager.h"
#include "EventMap.h"
#include "GR_ChipSet.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MapEditTestKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

constexpr int kSide = 500;
constexpr int kEvents = 5000;

struct TBenchEvents {
    TVudMapTree Tree;
    TVudMap Map;
    TVudChipSetGraphic Chips;
    TMemoryEventClipboard Clipboard;
    std::vector<int> Probes; // cells to look up, every tenth with an event
    TBenchEvents()
    {
        Map.ID = 1;
        Map.Resize(kSide, kSide);
        Tree.ActiveMapID = 1;
        Tree.StartPosition.Set(0, 1, 0, 0);
        std::mt19937 random(5000);
        std::vector<int> cells(kSide * kSide);
        std::iota(cells.begin(), cells.end(), 0);
        std::shuffle(cells.begin(), cells.end(), random);
        for (int id = 1; id <= kEvents; ++id) {
            TVudEventItem* e = Map.Events.Obtain(id);
            e->X = cells[std::size_t(id)] % kSide;
            e->Y = cells[std::size_t(id)] / kSide;
            e->Pages.At(0)->CharSetIndex = id % 144;
        }
        for (int i = 0; i < 1000; ++i)
            Probes.push_back(i % 10 == 0 ? cells[std::size_t(1 + i)]
                                         : int(random() % (kSide * kSide)));
        Chips.Sheet().LoadFromBitmap(MakeTestChipSet());
        Chips.ComputeProperties();
    }
};

TBenchEvents& events()
{
    static TBenchEvents instance;
    return instance;
}

void BM_FindAt(benchmark::State& state)
{
    TBenchEvents& b = events();
    TVudEventManager manager(&b.Tree, &b.Map, b.Clipboard);
    manager.FindAt(0, 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const int cell = b.Probes[i++ % b.Probes.size()];
        benchmark::DoNotOptimize(manager.FindAt(cell % kSide, cell / kSide));
    }
}
BENCHMARK(BM_FindAt);

// The first look-up after a change: the cell index is built again.
void BM_FindAtAfterChange(benchmark::State& state)
{
    TBenchEvents& b = events();
    TVudEventManager manager(&b.Tree, &b.Map, b.Clipboard);
    for (auto _ : state) {
        manager.MapChanged();
        benchmark::DoNotOptimize(manager.FindAt(7, 7));
    }
    state.SetLabel("index rebuilt");
}
BENCHMARK(BM_FindAtAfterChange)->Unit(benchmark::kMicrosecond);

void BM_LowestFreeID(benchmark::State& state)
{
    TBenchEvents& b = events();
    TVudEventManager manager(&b.Tree, &b.Map, b.Clipboard);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.LowestFreeID());
}
BENCHMARK(BM_LowestFreeID)->Unit(benchmark::kMicrosecond);

// The map view's event layer index, built after every event change.
void BM_BuildEventLayer(benchmark::State& state)
{
    TBenchEvents& b = events();
    TVudEventMap layer;
    for (auto _ : state) {
        layer.BuildEventMap(&b.Tree, &b.Map);
        benchmark::DoNotOptimize(layer.EventAt(1, 1));
    }
}
BENCHMARK(BM_BuildEventLayer)->Unit(benchmark::kMicrosecond);

// Every cell of the map asked for its event and every event cell drawn, cells of N pixels
// (32: the event pictures; 4: the markers of a zoomed-out view), onto a screen-sized board.
void BM_RepaintEventLayer(benchmark::State& state)
{
    TBenchEvents& b = events();
    TVudEventMap layer;
    layer.SetGraphics(&b.Chips, nullptr);
    layer.BuildEventMap(&b.Tree, &b.Map);
    const int s = int(state.range(0));
    TVireoBoard board;
    board.SetSize(1920, 1088);
    const int columns = 1920 / s, rows = 1088 / s;
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int value = layer.EventAt(x, y);
                if (value > 0)
                    layer.DrawEventCell(board, (x % columns) * s, (y % rows) * s, value, false, s);
            }
        benchmark::DoNotOptimize(board.ScanLine(0)[0]);
    }
    state.SetLabel("cell " + std::to_string(s));
}
BENCHMARK(BM_RepaintEventLayer)->Arg(32)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
