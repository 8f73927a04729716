// Fill + shaping of a whole 999 × 999 layer, and a 200-cell pen stroke on maps of 100 × 100
// and 999 × 999 (the stroke must cost the same on both).
#include "MapPaint.h"

#include <benchmark/benchmark.h>

namespace {

void makeMap(TVudMap& map, int side, int lower)
{
    map.SetWidth(side);
    map.SetHeight(side);
    map.FillLayer(0, std::uint16_t(lower));
}

// Grass filled with water A: every cell changes kind and is shaped (borders on the map edge
// with Ctrl, so that the edge cells take the slow path too).
void BM_FillWholeLayer(benchmark::State& state)
{
    const int side = int(state.range(0));
    TVudMap map;
    makeMap(map, side, 5000);
    TMapPaintEngine engine(map);
    engine.Reload();
    engine.Ctrl = true;
    for (auto _ : state) {
        state.PauseTiming();
        map.FillLayer(0, std::uint16_t(5000));
        engine.Brush().SetSingle(state.iterations() % 2 ? 4049 : 49);
        state.ResumeTiming();
        engine.BeginStroke(mtFill, side / 2, side / 2, side / 2, side / 2);
        engine.EndStroke();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK(BM_FillWholeLayer)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

// The stroke's stamps alone: 200 cells, each shaped with its eight neighbours.
void BM_PenStroke200(benchmark::State& state)
{
    const int side = int(state.range(0));
    TVudMap map;
    makeMap(map, side, 5000);
    TMapPaintEngine engine(map);
    engine.Reload();
    engine.Brush().SetSingle(4049);
    for (auto _ : state) {
        // A snake of 200 neighbouring cells inside the top-left 60 × 20 cells of either map.
        for (int i = 0; i < 200; ++i) {
            const int row = i / 40, col = i % 40;
            engine.Stamp(10 + (row % 2 ? 39 - col : col), 10 + row);
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PenStroke200)->Arg(100)->Arg(999)->Unit(benchmark::kMicrosecond);

// A whole stroke as the editor runs it: the press, the 199 steps and the undo step, each in
// proportion to the cells changed, not to the map.
void BM_PenStrokeWithUndo(benchmark::State& state)
{
    const int side = int(state.range(0));
    TVudMap map;
    makeMap(map, side, 5000);
    TMapPaintEngine engine(map);
    engine.Reload();
    engine.Brush().SetSingle(4049);
    for (auto _ : state) {
        engine.BeginStroke(mtPen, 10, 10, 10, 10);
        for (int i = 1; i < 200; ++i) {
            const int row = i / 40, col = i % 40;
            const int x = 10 + (row % 2 ? 39 - col : col), y = 10 + row;
            engine.MoveStroke(x, y, x, y);
        }
        engine.EndStroke();
    }
}
BENCHMARK(BM_PenStrokeWithUndo)->Arg(100)->Arg(999)->Unit(benchmark::kMicrosecond);

// Undo memory: 100 pen strokes of 200 cells each on the largest map; the counter is the bytes
// the history holds afterwards (it must stay far below 10 MB).
void BM_UndoHistoryOf100Strokes(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TVudMap map;
        makeMap(map, 999, 5000);
        TMapPaintEngine engine(map);
        engine.Reload();
        engine.Brush().SetSingle(4049);
        state.ResumeTiming();
        for (int s = 0; s < 100; ++s) {
            const int y = 5 + s * 9;
            engine.BeginStroke(mtPen, 100, y, 100, y);
            engine.MoveStroke(299, y, 299, y);
            engine.EndStroke();
        }
        bytes = engine.History().MemoryBytes();
    }
    state.counters["history_bytes"] = double(bytes);
    state.counters["history_MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_UndoHistoryOf100Strokes)->Unit(benchmark::kMillisecond);

// Undoing and redoing a fill of a whole 999 × 999 layer.
void BM_UndoRedoWholeLayerFill(benchmark::State& state)
{
    TVudMap map;
    makeMap(map, 999, 5000);
    TMapPaintEngine engine(map);
    engine.Reload();
    engine.Brush().SetSingle(49);
    engine.BeginStroke(mtFill, 500, 500, 500, 500);
    engine.EndStroke();
    for (auto _ : state) {
        engine.Undo();
        engine.Redo();
    }
    state.counters["history_MB"] = double(engine.History().MemoryBytes()) / (1 << 20);
}
BENCHMARK(BM_UndoRedoWholeLayerFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
