// The project's one history. Memory: 200 pen strokes of 200 cells on a 500 × 500 map, then 200
// applies of the database window each changing one hero's curves in a database of 5,000
// heroes; the counters are the bytes the history holds, which must stay under its budget
// (TProjectHistory::MemoryBudget). Time: one apply's step over the 5,000 records.
#include "DataBase.h"
#include "DataBaseStep.h"
#include "LD_MapTree.h"
#include "MapPaint.h"
#include "Project.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// kSide is the map side, kRecords the hero count, and kSteps the number of strokes and the number
// of applies.
constexpr int kSide = 500, kRecords = 5000, kSteps = 200;

// A project folder with one 500 × 500 map and a database of 5,000 heroes.
struct TBenchProject {
    // The process id keeps concurrent runs in separate folders.
    fs::path Root = fs::temp_directory_path() / ("tf-bench-history-" + std::to_string(::getpid()));
    TProject Project;

    // Files are written before they are loaded. First the map tree with root node 0 and map 1,
    // then the 500 × 500 map, which the project loads. Then the database of heroes, which is saved
    // as well.
    TBenchProject()
    {
        // Clears anything left by an earlier run that had the same process id.
        fs::remove_all(Root);
        fs::create_directories(Root / "proj");
        fs::create_directories(Root / "work");
        const TProjectFolders folders{Root / "proj", Root / "work", {}};
        TVudMapTree tree;
        tree.Folders = folders;
        tree.ClearTree();
        tree.AddMap(0, 0)->NodeType = ntRoot;
        TVudMapTreeItem* node = tree.AddMap(0, 1);
        node->Clear();
        node->NodeType = ntMap;
        node->Name = "Grande";
        tree.ActiveMapID = 1;
        tree.SaveToFile();
        TVudMap map;
        map.Clear();
        map.Resize(kSide, kSide);
        map.FillLayer(0, 5000);
        map.SaveToProject(folders, 1);
        Project.SetFolders(folders);
        Project.LoadMapTree("Juego");
        Project.LoadMap(1);

        TVudDataBase& db = Project.DataBase();
        db.Reset();
        for (int id = 1; id <= kRecords; ++id) {
            TVudPlayerItem* hero = db.Players().Obtain(id);
            hero->Name = "Héroe " + std::to_string(id);
            for (int level = 1; level <= 50; ++level)
                hero->SetCurve(0, level, 100 + level + id % 7);
        }
        db.SaveToProject(Root / "proj");
    }
    ~TBenchProject() { fs::remove_all(Root); }
};

void paintStrokes(TProject& project)
{
    // The engine writes its steps into the map document's history, which is the project history
    // measured below.
    TMapPaintEngine engine(project.Map());
    engine.SetHistory(&project.MapDocument().History());
    engine.Reload();
    engine.Brush().SetSingle(4049);
    for (int s = 0; s < kSteps; ++s) {
        // Rows 2, 4, ..., 400. Each stroke covers columns 100 to 299, which is 200 cells.
        const int y = 2 + s * 2;
        engine.BeginStroke(mtPen, 100, y, 100, y);
        engine.MoveStroke(299, y, 299, y);
        engine.EndStroke();
    }
}

void applyCurves(TProject& project, int steps)
{
    TVudDataBase& db = project.DataBase();
    TDataBaseApplies applies(project);
    for (int s = 0; s < steps; ++s) {
        // Evaluated as 1 + ((s × 23) % kRecords). For example, s = 199 gives 4577 + 1 = 4578.
        TVudPlayerItem* hero = db.Players().Find(1 + s * 23 % kRecords);
        // One apply changes the 50 levels of curve s % 6 on a single hero.
        for (int level = 1; level <= 50; ++level)
            hero->SetCurve(s % 6, level, 200 + level * 3 + s);
        applies.Applied();
    }
}

void BM_HistoryOf200StrokesAnd200DataBaseApplies(benchmark::State& state)
{
    std::size_t mapBytes = 0, bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        // Building and deleting the project on disk are left out of the timing.
        state.PauseTiming();
        auto project = std::make_unique<TBenchProject>();
        state.ResumeTiming();
        paintStrokes(project->Project);
        // Taken after the strokes alone, so the database share below is the total minus this.
        mapBytes = project->Project.History().MemoryBytes();
        applyCurves(project->Project, kSteps);
        bytes = project->Project.History().MemoryBytes();
        steps = project->Project.History().UndoCount();
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    // Fewer than 400 undo steps means some stroke or apply did not add its own step.
    if (bytes >= TProjectHistory::MemoryBudget || steps < 2 * kSteps)
        state.SkipWithError("the history went over its budget or lost steps");
    state.counters["steps"] = steps;
    state.counters["map_steps_MB"] = double(mapBytes) / (1 << 20);
    state.counters["database_steps_MB"] = double(bytes - mapBytes) / (1 << 20);
    state.counters["history_MB"] = double(bytes) / (1 << 20);
    state.counters["budget_MB"] = double(TProjectHistory::MemoryBudget) / (1 << 20);
}
BENCHMARK(BM_HistoryOf200StrokesAnd200DataBaseApplies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One apply over 5,000 heroes: the database read record by record, compared with the last
// apply, the step added.
void BM_DataBaseApplyStep(benchmark::State& state)
{
    // One project serves all iterations, so the history grows with every iteration. history_MB
    // reports what it holds at the end.
    TBenchProject project;
    TVudDataBase& db = project.Project.DataBase();
    TDataBaseApplies applies(project.Project);
    int s = 0;
    for (auto _ : state) {
        // Each iteration changes a single value, level 10 of one curve.
        db.Players().Find(1 + s * 23 % kRecords)->SetCurve(s % 6, 10, 300 + s % 500);
        applies.Applied();
        ++s;
    }
    // Counted as the records read by each apply.
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["history_MB"] = double(project.Project.History().MemoryBytes()) / (1 << 20);
}
BENCHMARK(BM_DataBaseApplyStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
