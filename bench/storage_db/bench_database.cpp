// Database load and save throughput on a large project: 5,000 switches, 5,000 variables and
// 500 common events of 100 script lines each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "DataBase.h"

namespace {
// Record ids start at 1. Common events get 99 lines plus the `{0, 0}` line, so 100 each. One line
// in three (k = 0, 3, … 96, so 33) is a text message; the other 66 carry six parameters. The
// indent cycles 0 to 3.
void fill(TVudDataBase& db)
{
    for (int i = 1; i <= 5000; ++i) {
        db.Switches().Obtain(i)->Name = "Interruptor " + std::to_string(i);
        db.Variables().Obtain(i)->Name = "Variable " + std::to_string(i);
    }
    for (int e = 1; e <= 500; ++e) {
        TVudCommonEventItem* ev = db.CommonEvents().Obtain(e);
        ev->Name = "Evento " + std::to_string(e);
        ev->Trigger = TVudCommonEventItem::ctParallel;
        auto& lines = ev->Script.Lines;
        // Clearing first leaves the script with exactly these 100 lines, whatever `Obtain` gave
        // it.
        lines.clear();
        for (int k = 0; k < 99; ++k) {
            if (k % 3 == 0)
                lines.emplace_back(10110, k % 4, "Mensaje de prueba número " + std::to_string(k));
            else
                lines.emplace_back(10310, k % 4, "", std::vector<int32_t>{0, 1, k, 0, -5, 1000});
        }
        lines.emplace_back(0, 0);
    }
}

const std::vector<uint8_t>& image()
{
    // Encoded once on the first call; every later call returns the same bytes.
    static const std::vector<uint8_t> bytes = [] {
        TVudDataBase db;
        fill(db);
        TWriter w;
        db.SaveToStream(w);
        return w.Buf;
    }();
    return bytes;
}

void BM_DatabaseLoad(benchmark::State& state)
{
    const auto& bytes = image();
    // One database object, reused for every load.
    TVudDataBase db;
    for (auto _ : state) {
        TReader r(bytes);
        db.LoadFromStream(r);
        benchmark::DoNotOptimize(db.CommonEvents().Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);

void BM_DatabaseSave(benchmark::State& state)
{
    TVudDataBase db;
    fill(db);
    size_t size = 0;
    for (auto _ : state) {
        TWriter w;
        db.SaveToStream(w);
        size = w.Size();
        benchmark::DoNotOptimize(w.Buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_DatabaseSave)->Unit(benchmark::kMillisecond);
// The paths a user meets: the image built in memory, written beside the file and renamed; and
// the file read back into the editor's one database object (with its unchanged-file check).
std::filesystem::path benchFolder()
{
    namespace fs = std::filesystem;
    // The name carries a clock count, so separate runs use separate folders. Being static, the
    // path is fixed for the whole process.
    static const fs::path dir =
        fs::temp_directory_path() /
        ("tf-bench-db-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // This runs on every call, so the folder exists again after a benchmark's `remove_all`, for
    // the next benchmark that uses it.
    fs::create_directories(dir); // each run removes it when done
    return dir;
}

void BM_DatabaseSaveToFile(benchmark::State& state)
{
    TVudDataBase db;
    fill(db);
    for (auto _ : state)
        db.SaveToProject(benchFolder());
    // Bytes per iteration come from the database's `CachedSize` as it stands after the last save.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(db.CachedSize));
    std::filesystem::remove_all(benchFolder());
}
BENCHMARK(BM_DatabaseSaveToFile)->Unit(benchmark::kMillisecond);

void BM_DatabaseLoadFromFile(benchmark::State& state)
{
    {
        TVudDataBase db;
        fill(db);
        db.SaveToProject(benchFolder());
    }
    // Reused across iterations, so every load after the first reads a file that this object has
    // already read.
    TVudDataBase db;
    for (auto _ : state) {
        db.LoadFromProject(benchFolder());
        benchmark::DoNotOptimize(db.Switches().Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(db.CachedSize));
    std::filesystem::remove_all(benchFolder());
}
BENCHMARK(BM_DatabaseLoadFromFile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
