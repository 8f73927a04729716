// The script list control with 20,000 rows: one full repaint of a window-sized list, and a
// refill of its rows followed by a repaint (as when the shown page changes). Runs headless.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "ScriptListBox.h"

namespace {

std::vector<std::string> rows(int n, int variant)
{
    std::vector<std::string> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int depth = (i / 7) % 4;
        std::string text(size_t(depth) * 2, ' ');
        text += (i % 7 == 6)
                    ? ":FIN"
                    : "<>Mensaje:Una l\xC3\xADnea de prueba " + std::to_string(i + variant);
        out.push_back(std::move(text));
    }
    out.back() = "<>";
    return out;
}

void BM_Repaint(benchmark::State& state)
{
    TScriptListBox box;
    box.resize(500, 700);
    box.Model().Refill(rows(int(state.range(0)), 0));
    box.RowsChanged();
    box.Model().SetItemIndex(10000);
    box.Model().SetItemIndex(10040, true);
    box.RowsChanged();
    QImage target(box.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        box.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_Repaint)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RefillAndRepaint(benchmark::State& state)
{
    TScriptListBox box;
    box.resize(500, 700);
    const std::vector<std::string> a = rows(int(state.range(0)), 0);
    const std::vector<std::string> b = rows(int(state.range(0)) + 1, 1);
    QImage target(box.size(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    for (auto _ : state) {
        // Another line count each time: the list starts over.
        box.Model().Refill(flip ? a : b);
        box.RowsChanged();
        box.render(&target);
        flip = !flip;
    }
}
BENCHMARK(BM_RefillAndRepaint)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
