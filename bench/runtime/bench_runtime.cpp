// The game's logic frame on a busy map, and headless play against real time.
#include "CommandCodes.h"
#include "DataBase.h"
#include "GameSession.h"
#include "HeadlessPlay.h"
#include "LD_Event.h"
#include "LD_Map.h"
#include "LD_Player.h"
#include "LD_System.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

TVudEventScriptLine line(int code, int indent, std::vector<int32_t> params = {})
{
    return TVudEventScriptLine(code, indent, "", std::move(params));
}

// A 64 x 64 map with 500 events: 50 parallel processes that count, test and compute every frame,
// 200 that walk at random, and 250 that wait for the decision key with a second page on a switch.
struct TBusyGame {
    TVudDataBase Db;
    std::shared_ptr<TVudMap> Map = std::make_shared<TVudMap>();
    std::unique_ptr<TGameSession> Session;

    TBusyGame()
    {
        Db.Players().Obtain(1)->Name = "Ana";
        Db.System().SetPartySize(1);
        Db.System().SetPartyMember(0, 1);
        Map->SetWidth(64);
        Map->SetHeight(64);
        std::mt19937 random(1);
        for (int id = 1; id <= 500; ++id) {
            TVudEventItem* e = Map->Events.Obtain(id);
            e->X = int(random() % 64);
            e->Y = int(random() % 64);
            TVudEventPageItem* page = e->Pages.At(0);
            page->Priority = 1;
            if (id <= 50) {
                page->Trigger = 4;
                page->Script.Lines = {
                    line(ccVariable, 0, {0, id, 0, 1, 0, 1}),
                    line(ccVariable, 0, {0, 100 + id, 0, 0, 6, 10001, 1}),
                    line(ccIf, 0, {1, id, 0, 1000, 1, 1}),
                    line(ccVariable, 1, {0, id, 0, 0, 0, 0}),
                    line(ccBlockEnd, 1),
                    line(ccElse, 0),
                    line(ccSwitch, 1, {0, id, id, 2}),
                    line(ccBlockEnd, 1),
                    line(ccIfEnd, 0),
                    line(ccWait, 0, {0}),
                    line(ccEnd, 0, {}),
                };
            } else if (id <= 250) {
                page->MoveType = 1;
                page->MoveFrequency = 8;
            } else {
                page->Script.Lines = {line(ccMessage, 0, {}), line(ccEnd, 0, {})};
                TVudEventPageItem* second = e->Pages.Insert(2);
                second->Condition.Flags = TVudEventCondition::cfSwitchA;
                second->Condition.SwitchAID = id % 50 + 1;
            }
        }
        Session = std::make_unique<TGameSession>(
            Db, [this](int, int, int, std::string&) { return Map; }, 1);
        Session->Start(1, 32, 32);
    }
};

void BM_LogicFrame(benchmark::State& state)
{
    TBusyGame game;
    const TFrameInput none;
    for (auto _ : state)
        game.Session->Frame(none);
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogicFrame)->Unit(benchmark::kMicrosecond);

// A minute of play (3,600 frames) with random keys; "x real time" is how many times faster than
// the minute it stands for.
void BM_HeadlessMinute(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TBusyGame game;
        THeadlessRun run;
        run.RandomInput = true;
        run.Seed = 3;
        run.FrameLimit = 3600;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RunHeadless(*game.Session, run));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["x real time"] = 60.0 / seconds;
    }
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
