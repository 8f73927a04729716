// Find in project on a large project: 1,000 maps of 30 events (30,000 events, eleven script lines
// a page with a message, a choice, a comment and a picture's name) and 500 common events, read
// from the project's files as the editor and tfdata do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectFind.h"

namespace fs = std::filesystem;

namespace {

// kMaps is also the highest map ID. Together with kEvents it seeds each page: event e of map m
// gets n = m * 30 + e, so the seeds run from 31 up to 30,030.
constexpr int kMaps = 1000;
constexpr int kEvents = 30;

// Every script has the same twelve entries; only n changes their text. The greeting carries n. The
// line the plain and regex searches look for appears only when n is a multiple of 97 (97, 194, …);
// other pages get a short farewell. The switch ID n % 500 + 1 stays within 1..500, the switches
// named below.
TVudEventScriptList pageScript(int n)
{
    TVudEventScriptList s;
    s.Lines = {
        {ccMessage, 0, "Hola, viajero " + std::to_string(n) + "."},
        {ccMessageMore, 0, n % 97 == 0 ? "Busca la llave del s\xF3tano." : "Buen viaje."},
        {ccChoices, 0, "S\xED/No", {0}},
        {ccChoiceBranch, 0, "S\xED", {0}},
        {ccSwitch, 1, "", {0, n % 500 + 1, n % 500 + 1, 0}},
        {10, 1},
        {ccChoiceBranch, 0, "No", {1}},
        {ccComment, 1, "Evento de relleno"},
        {10, 1},
        {ccChoicesEnd, 0},
        {ccShowPicture, 0, "Cartel", {1, 0, 160, 120, 0, 100}},
        {0, 0},
    };
    return s;
}

// The database and tree stay in memory, but the maps exist only as files in a temporary folder, so
// every search must read them back from disk.
struct TLargeProject {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    fs::path Folder;

    TLargeProject()
    {
        // Reset first so the database holds only the switches and common events added here.
        DataBase.Reset();
        for (int id = 1; id <= 500; ++id) {
            DataBase.Switches().Obtain(id)->Name = "Interruptor " + std::to_string(id);
            DataBase.CommonEvents().Obtain(id)->Script = pageScript(id);
        }
        Tree.ClearTree();
        Tree.AddMap(0, 0)->Name = "Juego";
        Folder = fs::temp_directory_path() / "tf-bench-find";
        // Removing the folder before creating it keeps files left by an earlier run from adding
        // maps or stale content.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (int m = 1; m <= kMaps; ++m) {
            TVudMapTreeItem* node = Tree.AddMap(0, m);
            node->NodeType = ntMap;
            node->Name = "Mapa " + std::to_string(m);
            // Each map object lives for one loop pass. It is filled, serialized to its file and
            // dropped, so memory never holds all 1,000.
            TVudMap map;
            map.Clear();
            for (int e = 1; e <= kEvents; ++e) {
                TVudEventItem* event = map.Events.Obtain(e);
                // ItemByID(1) fills the page a newly obtained event already has, rather than
                // adding one.
                event->Pages.ItemByID(1)->Script = pageScript(m * kEvents + e);
            }
            SaveFileAtomic(Folder / MapFileName(m), map.SaveToFileBytes());
        }
    }
    ~TLargeProject() { fs::remove_all(Folder); }

    // Each call of the loader reads the map with that ID from disk into the caller's scratch map
    // and returns it, or nullptr if loading fails. The lambda keeps this, which stays valid
    // because project() holds a static.
    TMapLoader fromFiles() const
    {
        return [this](int32_t id, TVudMap& scratch) -> const TVudMap* {
            return LoadProjectMap(Folder, {}, Tree, id, scratch) ? &scratch : nullptr;
        };
    }
};

const TLargeProject& project()
{
    // The static is built on first use, outside any timed loop, and shared by all three
    // benchmarks. Its destructor removes the folder at exit.
    static const TLargeProject p;
    return p;
}

void findFromFiles(benchmark::State& state, TFindOptions options)
{
    const TLargeProject& p = project();
    size_t hits = 0;
    for (auto _ : state) {
        // hits keeps only the last search's count, reported as a counter so that runs can be
        // checked for equal results.
        const auto found = FindInProject(p.DataBase, p.Tree, p.fromFiles(), options);
        hits = found.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_FindPlain(benchmark::State& state)
{
    TFindOptions o;
    // Upper case with MatchCase left unset: hits rely on case-insensitive matching of lower-case
    // text.
    o.Text = "LLAVE";
    findFromFiles(state, o);
}
BENCHMARK(BM_FindPlain)->Unit(benchmark::kMillisecond);

void BM_FindWholeWordMatchCase(benchmark::State& state)
{
    TFindOptions o;
    o.Text = "viajero";
    o.MatchCase = true;
    o.WholeWord = true;
    findFromFiles(state, o);
}
BENCHMARK(BM_FindWholeWordMatchCase)->Unit(benchmark::kMillisecond);

void BM_FindRegex(benchmark::State& state)
{
    TFindOptions o;
    // "?" makes the second l optional, and "." stands in for the one byte that is not ASCII, so
    // the pattern matches without spelling that byte.
    o.Text = "ll?ave del s.tano";
    o.Regex = true;
    findFromFiles(state, o);
}
BENCHMARK(BM_FindRegex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
