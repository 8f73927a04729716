// The game's logic frame on a busy map, and headless play against real time.
#include "Battle.h"
#include "BattleFlow.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "DebugLink.h"
#include "GameSession.h"
#include "HeadlessPlay.h"
#include "LD_Event.h"
#include "LD_Map.h"
#include "LD_MonGroup.h"
#include "LD_Monster.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_System.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include <sys/socket.h>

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

// The same frame with test play's debugging link over a socket pair (argument 1): no breakpoint,
// one watch on a variable nothing touches, the link read before each frame and asked after it.
// Argument 0 sets the same things up and detaches the link, so that both runs allocate alike.
void BM_LogicFrameLink(benchmark::State& state)
{
    const bool attached = state.range(0) != 0;
    TBusyGame game;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    TDebugLink link(*game.Session, std::make_unique<TSocketLineChannel>(fds[0]));
    TSocketLineChannel editor(fds[1]);
    link.Hello("bench", 0);
    editor.Send("watch add variable:4000");
    link.BeforeFrame(false);
    if (!attached)
        game.Session->SetDebug(nullptr);
    const TFrameInput none;
    for (auto _ : state) {
        if (attached)
            link.BeforeFrame(false);
        game.Session->Frame(none);
        if (attached)
            link.AfterFrame();
    }
    if (link.Paused() || !link.Connected())
        state.SkipWithError("the link stopped the game");
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogicFrameLink)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

// Four heroes against eight enemies that never fall: one turn decided (enemy actions by their
// lists, the turn order) and applied (every attack and skill with its messages, conditions at the
// turn's end).
struct TBattleBench {
    TVudDataBase Db;
    std::unique_ptr<TGameState> State;
    std::unique_ptr<TBattle> Fight;

    TBattleBench()
    {
        for (int id = 1; id <= 4; ++id) {
            Db.Players().Obtain(id)->Name = "Heroe";
            Db.Players().Find(id)->SetCurve(0, 1, 999); // outlasts the enemies' fire
            Db.System().SetPartyMember(id - 1, id);
        }
        Db.System().SetPartySize(4);
        TVudSkillItem& fire = *Db.Skills().Obtain(1);
        fire.Scope = 1;
        fire.AffectHp = 1;
        fire.BaseEffect = 1;
        TVudStatusItem& poison = *Db.Statuses().Obtain(1);
        poison.HpTurnRate = 1;
        TVudMonGroupItem& troop = *Db.MonGroups().Obtain(1);
        for (int id = 1; id <= 8; ++id) {
            TVudMonsterItem& m = *Db.Monsters().Obtain(id);
            m.Name = "Enemigo";
            m.MaxHp = 99999;
            m.MaxMp = 9999;
            m.Defense = 999;
            m.Attack = 1; // blows that land without harm: no one falls
            m.Actions.Clear();
            for (int a = 1; a <= 4; ++a) {
                TVudMonsterActItem& act = *m.Actions.Obtain(a);
                act.ActionKind = a == 4 ? 1 : 0;
                act.BasicAction = uint8_t(a - 1);
                act.ConditionType = uint8_t(a);
                act.ConditionMin = 0;
                act.ConditionMax = 100;
            }
            troop.Members.Obtain(id)->MonsterID = id;
        }
        begin();
    }
    void begin()
    {
        State = std::make_unique<TGameState>(Db, 1);
        for (int id = 1; id <= 4; ++id)
            State->Hero(id)->Hp = 999; // no one falls during the run
        TBattleSetup setup;
        setup.TroopID = 1;
        Fight = std::make_unique<TBattle>(*State, setup);
        Fight->Begin();
    }
    void turn()
    {
        Fight->StartTurn();
        for (int h = 0; h < 4; ++h) {
            TBattleAction a;
            a.Kind = h == 3 ? TBattleAction::Skill : TBattleAction::Attack;
            a.SkillID = 1;
            a.Target = h == 3 ? -1 : h;
            Fight->SetHeroAction(h, a);
        }
        Fight->PrepareActions();
        while (Fight->StepAction()) {
        }
        Fight->EndTurn();
        for (TBattler& h : Fight->Heroes())
            State->Hero(h.ID)->Hp = 999;
    }
};

void BM_BattleTurn(benchmark::State& state)
{
    TBattleBench b;
    int turns = 0;
    for (auto _ : state) {
        if (++turns % 500 == 0) {
            state.PauseTiming();
            b.begin();
            state.ResumeTiming();
        }
        b.turn();
    }
    state.counters["turns/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond);

// A minute of a battle played headless (decision every fourth frame, message lines paced as on
// screen); "x real time" as above.
void BM_HeadlessBattleMinute(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TBattleBench b;
        auto map = std::make_shared<TVudMap>();
        map->SetWidth(20);
        map->SetHeight(15);
        TVudEventPageItem* page = map->Events.Obtain(1)->Pages.At(0);
        page->Trigger = 3;
        page->Script.Lines = {line(ccBattle, 0, {0, 1, 0, 0, 0, 0}), line(ccEnd, 0, {})};
        TGameSession session(
            b.Db, [map](int, int, int, std::string&) { return map; }, 1);
        session.Start(1, 5, 5);
        THeadlessRun run;
        for (long f = 0; f < 3600; f += 4)
            run.Presses.push_back({f, TGameKey::Decision, 1});
        run.FrameLimit = 3600;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RunHeadless(session, run));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["x real time"] = 60.0 / seconds;
        if (!session.InBattle()) {
            state.SkipWithError("the battle did not last the minute");
            break;
        }
        state.counters["turns"] = session.Battle()->Fight().Turn();
    }
}
BENCHMARK(BM_HeadlessBattleMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
