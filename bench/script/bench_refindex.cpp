// The reference index and the project check on a large project: 200 maps of 50 events (10,000
// events, two pages each, eleven script lines a page) and 500 common events, built from maps in
// memory and from the project's files as tfdata and the editor do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectCheck.h"

namespace fs = std::filesystem;

namespace {

// Every ID is kept within a range the project creates. For n = 1234: 1234 % 500 + 1 = 235 (within
// the 500 switches and variables), 1234 % 100 + 1 = 35 (within the 100 items) and 1234 % 200 + 1 =
// 35 (within the 200 maps).
TVudEventScriptList pageScript(int n)
{
    TVudEventScriptList s;
    s.Lines = {
        {10110, 0, "Hola, viajero " + std::to_string(n)},
        {12010, 0, "", {0, n % 500 + 1, 0, 0, 0, 1}},
        {10210, 1, "", {0, n % 500 + 1, n % 500 + 1, 1}},
        {10320, 1, "", {0, 0, n % 100 + 1, 0, 1}},
        {10810, 1, "", {n % 200 + 1, 3, 4}},
        {10, 1},
        {22010, 0},
        {10220, 1, "", {0, n % 500 + 1, n % 500 + 1, 1, 0, 1}},
        {11110, 1, "Cartel", {1, 0, 160, 120, 0, 100}},
        {10, 1},
        {22011, 0},
        {12330, 0, "", {0, n % 500 + 1, 0}},
        {0, 0},
    };
    return s;
}

// Each map is kept both in Maps and as a file, so the two index benchmarks work on the same
// content from different sources.
struct TLargeProject {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    std::vector<TVudMap> Maps;
    fs::path Folder;

    TLargeProject()
    {
        DataBase.Reset();
        for (int id = 1; id <= 500; ++id) {
            // Obtain is called for its side effect: the entries exist, unnamed, so references to
            // them resolve.
            DataBase.Switches().Obtain(id);
            DataBase.Variables().Obtain(id);
            TVudCommonEventItem* e = DataBase.CommonEvents().Obtain(id);
            e->Script = pageScript(id);
        }
        for (int id = 1; id <= 100; ++id)
            DataBase.Items().Obtain(id);
        Tree.ClearTree();
        Tree.AddMap(0, 0)->Name = "Juego";
        // Maps is sized once, here, and holds map ID m at index m - 1. Nothing resizes it later,
        // so the pointers inMemory returns stay valid.
        Maps.resize(200);
        for (int m = 1; m <= 200; ++m) {
            TVudMapTreeItem* node = Tree.AddMap(0, m);
            node->NodeType = ntMap;
            TVudMap& map = Maps[size_t(m - 1)];
            map.Clear();
            for (int e = 1; e <= 50; ++e) {
                TVudEventItem* event = map.Events.Obtain(e);
                // The second page's seed, m * 50 + e + 1, equals the next event's first-page seed,
                // so scripts repeat across neighbouring events.
                event->Pages.ItemByID(1)->Script = pageScript(m * 50 + e);
                // Obtain(2) adds a second page, and its graphic name gives the index one more
                // field beyond the script.
                TVudEventPageItem* second = event->Pages.Obtain(2);
                second->CharSetName = "Gente";
                second->Script = pageScript(m * 50 + e + 1);
            }
        }
        Folder = fs::temp_directory_path() / "tf-bench-refindex";
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        // The files are written only after every map is complete, from the same objects kept in
        // Maps.
        for (int m = 1; m <= 200; ++m)
            SaveFileAtomic(Folder / MapFileName(m), Maps[size_t(m - 1)].SaveToFileBytes());
    }
    ~TLargeProject() { fs::remove_all(Folder); }

    TMapLoader inMemory() const
    {
        // scratch is ignored. For example, ID 1 returns &Maps[0], with no copy and no disk access.
        return [this](int32_t id, TVudMap&) -> const TVudMap* { return &Maps[size_t(id - 1)]; };
    }
    TMapLoader fromFiles() const
    {
        // Unlike inMemory, each call parses the file anew into scratch, so this cost lands inside
        // every timed build.
        return [this](int32_t id, TVudMap& scratch) -> const TVudMap* {
            return LoadProjectMap(Folder, {}, Tree, id, scratch) ? &scratch : nullptr;
        };
    }
};

const TLargeProject& project()
{
    static const TLargeProject p;
    return p;
}

void BM_IndexMapsInMemory(benchmark::State& state)
{
    const TLargeProject& p = project();
    // A fresh index each pass, so no build reuses references from the previous one.
    for (auto _ : state) {
        TReferenceIndex index;
        index.Build(p.DataBase, p.Tree, p.inMemory());
        benchmark::DoNotOptimize(index.Refs.size());
    }
}
BENCHMARK(BM_IndexMapsInMemory)->Unit(benchmark::kMillisecond);

void BM_IndexFromFiles(benchmark::State& state)
{
    const TLargeProject& p = project();
    for (auto _ : state) {
        TReferenceIndex index;
        index.Build(p.DataBase, p.Tree, p.fromFiles());
        benchmark::DoNotOptimize(index.Refs.size());
    }
}
BENCHMARK(BM_IndexFromFiles)->Unit(benchmark::kMillisecond);

// What tfdata check does: the index with every line rendered, then the check.
void BM_CheckFromFiles(benchmark::State& state)
{
    const TLargeProject& p = project();
    for (auto _ : state) {
        TReferenceIndex index;
        TIndexOptions options;
        // FindBadLines has Build render every line, which the check needs and which makes this the
        // costliest of the three.
        options.FindBadLines = true;
        index.Build(p.DataBase, p.Tree, p.fromFiles(), options);
        const auto problems = CheckProject(
            index, p.DataBase, p.Tree, [](const std::string&, const std::string&) { return true; });
        benchmark::DoNotOptimize(problems.size());
    }
}
BENCHMARK(BM_CheckFromFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
