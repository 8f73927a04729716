// Test play's debugging link over a socket pair: the game's side driven frame by frame from a
// client end, as the editor's debugger drives it.
#include "CommandCodes.h"
#include "DebugLink.h"
#include "GameFixture.h"
#include "LD_CmnEvent.h"
#include "LineChannel.h"

#include <gtest/gtest.h>

#include <chrono>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair of local stream sockets: one end for the game's link, one for the client.
std::pair<int, int> socketPair()
{
    int fds[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    return {fds[0], fds[1]};
}

// Event 1 starts by itself: V1 = 5, calls common event 1 (V3 = 9, V4 = 1), V2 = 7, then turns
// switch 3 on, which ends it. Event 2, a parallel process, adds 1 to V10 every frame.
struct TLinkedGame {
    TTestGame Game;
    std::unique_ptr<TDebugLink> Link;
    std::unique_ptr<TSocketLineChannel> Client;

    // `early`: what the editor says before the game's first frame.
    explicit TLinkedGame(const std::vector<std::string>& early = {})
    {
        TVudMap& map = *Game.Maps[0];
        TVudEventItem& scene =
            AddEvent(map, 1, 0, 0, 3,
                     {L(ccVariable, 0, {0, 1, 0, 0, 0, 5}), L(ccCallEvent, 0, {0, 1}),
                      L(ccVariable, 0, {0, 2, 0, 0, 0, 7}), L(ccSwitch, 0, {0, 3, 3, 0})},
                     0);
        scene.Pages.Insert(2)->Condition.Flags = TVudEventCondition::cfSwitchA;
        scene.Pages.Find(2)->Condition.SwitchAID = 3;
        // At tile 3,3, it adds 1 to V10 and then waits on its wait line, once per frame.
        AddEvent(map, 2, 3, 3, 4, {L(ccVariable, 0, {0, 10, 0, 1, 0, 1}), L(ccWait, 0, {0})});
        TVudCommonEventItem& common = *Game.Db.CommonEvents().Obtain(1);
        common.Script =
            Script({L(ccVariable, 0, {0, 3, 0, 0, 0, 9}), L(ccVariable, 0, {0, 4, 0, 0, 0, 1})});
        Game.Start(4, 4);
        const auto [game, client] = socketPair();
        Link =
            std::make_unique<TDebugLink>(*Game.Session, std::make_unique<TSocketLineChannel>(game));
        // Map IDs are 1-based into the game's maps; any other ID finds no map.
        Link->MapOf = [this](int id) -> std::shared_ptr<const TVudMap> {
            return id >= 1 && id <= int(Game.Maps.size()) ? Game.Maps[size_t(id - 1)] : nullptr;
        };
        // The note about a lost link goes to the game's log, where the lost-link test counts it.
        Link->OnLost = [this](const std::string& note) { Game.Log.push_back(note); };
        Client = std::make_unique<TSocketLineChannel>(client);
        // Lines sent before Hello are already waiting when the link first reads. With such lines
        // Hello waits up to 5000 for them; without any it does not wait.
        for (const std::string& line : early)
            Client->Send(line);
        Link->Hello("Prueba", early.empty() ? 0 : 5000);
        // What the game sent during setup: its hello line and its running state.
        Hello = heard();
    }
    std::vector<std::string> Hello; // the first lines the game sent

    void say(const std::string& line) { ASSERT_TRUE(Client->Send(line)); }
    // What the game sent since last asked.
    std::vector<std::string> heard()
    {
        std::vector<TReceivedLine> lines;
        // A timeout of 0 collects only what has already arrived, without waiting.
        Client->Receive(lines, 0);
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(l.Text);
        return out;
    }
    // One turn of the game loop of a window: the link read, the frame played unless paused.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            if (Link->BeforeFrame(false)) {
                Game.Session->Frame({});
                Link->AfterFrame();
            }
    }
    // Frames until the game pauses (at most 20), what was said read first; the lines heard,
    // and as many empty ones after them as a test may look at.
    std::vector<std::string> untilPaused()
    {
        // One frame first, so a line just said is read before Paused is checked.
        frames(1);
        for (int i = 0; i < 20 && !Link->Paused(); ++i)
            frames(1);
        std::vector<std::string> lines = heard();
        // Four empty lines are padded on, so tests can read the first two entries even when fewer
        // lines came.
        lines.resize(lines.size() + 4);
        return lines;
    }
    TGameState& state() { return Game.Session->State(); }
};

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string startingWith(const std::vector<std::string>& lines, const std::string& head)
{
    for (const std::string& l : lines)
        if (l.starts_with(head))
            return l;
    return {};
}

TEST(DebugLink, ABreakpointStopsBeforeItsLineThenSetStepAndContinueGoOn)
{
    TLinkedGame g({"break add 1:1:1:3", "continue"});
    EXPECT_EQ(g.Hello, (std::vector<std::string>{"hello 1 Prueba", "running"}));
    const auto stop = g.untilPaused();
    ASSERT_FALSE(stop.empty());
    EXPECT_EQ(stop[0], "paused break 1:1:1:3");
    EXPECT_EQ(stop[1], "state begin paused");
    EXPECT_TRUE(has(stop, "interp main 1:1:1:3"));
    EXPECT_TRUE(has(stop, "interp parallel:1:2 1:2:1:2")) << "the parallel one waits on its wait";
    EXPECT_TRUE(has(stop, "party 1 4 4"));
    EXPECT_TRUE(has(stop, "switches 20 00000000000000000000"));
    // V1 = 5 ran, and so did the common event (V3 = 9, V4 = 1); V2 is still 0.
    EXPECT_TRUE(startingWith(stop, "variables 20 5 0 9 1 0 ").size() > 0);
    EXPECT_TRUE(has(stop, "state end"));
    EXPECT_EQ(g.state().Variable(2), 0) << "the line of the breakpoint has not run";

    // Paused, nothing moves: the parallel counter stands still.
    const int32_t counter = g.state().Variable(10);
    g.frames(5);
    EXPECT_EQ(g.state().Variable(10), counter);

    // A change made while paused; the link answers with a fresh state block that shows V1 = 42.
    g.say("set variable 1 42");
    g.frames(1);
    const auto set = g.heard();
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.front(), "state begin paused");
    EXPECT_TRUE(startingWith(set, "variables 20 42 0 9 1").size() > 0);

    g.say("step");
    const auto step = g.untilPaused();
    EXPECT_EQ(step[0], "running");
    EXPECT_EQ(step[1], "paused step 1:1:1:4");
    EXPECT_EQ(g.state().Variable(2), 7);
    EXPECT_FALSE(g.state().Switch(3));

    g.say("continue");
    g.frames(3);
    EXPECT_EQ(g.heard(), std::vector<std::string>{"running"});
    EXPECT_TRUE(g.state().Switch(3));
    EXPECT_EQ(g.state().Variable(1), 42) << "the value set stays";
    EXPECT_GT(g.state().Variable(10), counter) << "the parallel process runs again";
}

TEST(DebugLink, BreakpointsSentAtTheStartHoldOnTheFirstLinesRun)
{
    const auto start = std::chrono::steady_clock::now();
    TLinkedGame g({"break add 1:1:1:1", "continue"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the game waits only until it is told to go";
    EXPECT_EQ(g.Hello, (std::vector<std::string>{"hello 1 Prueba", "running"}));
    EXPECT_EQ(g.untilPaused()[0], "paused break 1:1:1:1");
    // The game paused inside its first frame.
    EXPECT_EQ(g.Game.Session->Frames(), 1);
}

TEST(DebugLink, StepGoesIntoACalledEventAndOverRunsItWhole)
{
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "over" : "step");
        TLinkedGame g({"break add 1:1:1:2", "continue"});
        EXPECT_EQ(g.untilPaused()[0], "paused break 1:1:1:2");
        g.say(over ? "over" : "step");
        const auto stop = g.untilPaused();
        EXPECT_EQ(stop[1], over ? "paused step 1:1:1:3" : "paused step common:1:1");
        EXPECT_EQ(g.state().Variable(3), over ? 9 : 0);
        if (!over) {
            EXPECT_TRUE(has(stop, "interp main common:1:1"));
            // Inside the common event, over stops at its next line.
            g.say("over");
            EXPECT_EQ(g.untilPaused()[1], "paused step common:1:2");
        }
    }
}

TEST(DebugLink, AWatchStopsAfterTheLineThatChangedItInAParallelProcess)
{
    TLinkedGame g({"watch add variable:10", "continue"});
    const auto stop = g.untilPaused();
    // The parallel event's first line sets V10 from 0 to 1 in the first frame, before the main
    // script gets there; the stop names the line and the old and new values.
    EXPECT_EQ(stop[0], "paused watch 1:2:1:1 variable:10 0 1");
    EXPECT_EQ(g.state().Variable(10), 1);
    EXPECT_EQ(g.state().Variable(1), 0) << "the main script, later in the frame, waits";
    g.say("watch remove variable:10");
    g.say("watch add switch:3");
    g.say("continue");
    const auto next = g.untilPaused();
    EXPECT_EQ(next[1], "paused watch 1:1:1:4 switch:3 0 1");
    // The debugger's own change stops nothing.
    g.say("watch add variable:20");
    g.say("continue");
    g.say("set variable 20 5");
    // Enough frames for the link to read the lines said; the debugger's own set does not trip the
    // new watch.
    g.frames(TDebugLink::ReadEvery);
    EXPECT_FALSE(g.Link->Paused());
    EXPECT_EQ(g.state().Variable(20), 5);
}

TEST(DebugLink, AWatchStopsInACalledCommonEventAndStepGoesOnFromThere)
{
    TLinkedGame g({"watch add variable:3", "continue"});
    // The common event's first line sets V3 from 0 to 9.
    EXPECT_EQ(g.untilPaused()[0], "paused watch common:1:1 variable:3 0 9");
    EXPECT_EQ(g.state().Variable(4), 0) << "stopped after the line, before the next";
    g.say("step");
    EXPECT_EQ(g.untilPaused()[1], "paused step common:1:2");
    EXPECT_EQ(g.state().Variable(4), 0);
}

TEST(DebugLink, PauseStopsAtTheFrameEndAndFrameRunsOneMore)
{
    TLinkedGame g;
    g.frames(10);
    g.say("pause");
    const auto stop = g.untilPaused();
    // After ten frames the scene is done, so the pause names no line ("-").
    EXPECT_EQ(stop[0], "paused pause -") << "the cut-scene is over: no main script";
    const long frames = g.Game.Session->Frames();
    g.say("frame");
    const auto one = g.untilPaused();
    EXPECT_EQ(one[0], "running");
    // One frame runs, and the game pauses again at its end.
    EXPECT_EQ(one[1], "paused frame -");
    EXPECT_EQ(g.Game.Session->Frames(), frames + 1);
    g.say("snapshot");
    g.frames(1);
    const auto snapshot = g.heard();
    ASSERT_FALSE(snapshot.empty());
    EXPECT_EQ(snapshot.front(), "state begin paused");
}

TEST(DebugLink, MissingLinesAreDroppedAndBadLinesAnsweredWithErrors)
{
    TLinkedGame g;
    g.frames(10); // the scene is over: its lines are not reached again
    const struct {
        std::string Line;
        const char* Answer; // the start of the answer; null: none
    } cases[] = {
        {"break add 1:1:1:5", nullptr}, // the end line of the scene's page
        {"break add 1:1:1:6", "dropped 1:1:1:6 "},
        {"break add 1:1:3:1", "dropped 1:1:3:1 "},
        {"break add 1:9:1:1", "dropped 1:9:1:1 "},
        {"break add 7:1:1:1", "dropped 7:1:1:1 "},
        {"break add common:1:3", nullptr},
        {"break add common:1:4", "dropped common:1:4 "},
        {"break add common:2:1", "dropped common:2:1 "},
        {"break add troop:99:1:1", "dropped troop:99:1:1 "},
        {"break remove 1:1:1:5", nullptr},
        {"break clear", nullptr},
        {"break add 1:1:1", "error break: "},
        {"break toggle 1:1:1:1", "error break: "},
        {"watch add item:3", "error watch: "},
        {"watch add variable:3 more", "error watch: "},
        {"set variable 0 1", "error set: "},
        {"set variable 1 99999999", "error set: "},
        {"set switch 1 2", "error set: "},
        {"set variable 1 x", "error set: "},
        {"set", "error set: "},
        {"continue now", "error "},
        {"fly", "error \"fly\": "},
        {"\xff\xfe\x01 " + std::string(100, 'z'), "error \"??? zzz"},
        {"", "error "},
        {"frame", "error frame: "},
        {std::string(70000, 'x'), "error "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.substr(0, 40));
        g.say(c.Line);
        g.frames(TDebugLink::ReadEvery);
        const auto answer = g.heard();
        if (!c.Answer) {
            // The streamed text is built only when the expectation fails, that is when answer
            // holds a line.
            EXPECT_TRUE(answer.empty()) << answer.front();
        } else {
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_TRUE(answer[0].starts_with(c.Answer)) << answer[0];
            // Answers stay short even for the long and unreadable lines.
            EXPECT_LT(answer[0].size(), 200u);
        }
    }
    // No bad line ends the link or pauses the game.
    EXPECT_TRUE(g.Link->Connected());
    EXPECT_FALSE(g.Link->Paused());
}

TEST(DebugLink, ALostLinkLeavesTheGamePlayingWithoutIt)
{
    TLinkedGame g({"break add 1:1:1:3", "continue"});
    g.untilPaused();
    // Dropping the client's channel loses the link; the paused game resumes and runs past its
    // breakpoint.
    g.Client.reset();
    g.frames(5);
    EXPECT_FALSE(g.Link->Connected());
    EXPECT_FALSE(g.Link->Paused());
    EXPECT_TRUE(g.state().Switch(3)) << "the scene ran past its breakpoint";
    ASSERT_EQ(g.Game.Log.size(), 1u) << "said once";
    // Bye still works after the link is lost.
    g.Link->Bye();
}

TEST(LineChannel, LinesAreSplitWhereverTheyArriveAndOverlongOnesDropped)
{
    const auto [a, b] = socketPair();
    TSocketLineChannel reader(a);
    auto write = [fd = b](const std::string& s) {
        ASSERT_EQ(::write(fd, s.data(), s.size()), ssize_t(s.size()));
    };
    std::vector<TReceivedLine> lines;
    write("sna");
    EXPECT_TRUE(reader.Receive(lines, 0));
    EXPECT_TRUE(lines.empty()) << "half a line waits";
    // "pshot\n" completes "snapshot"; the empty line comes through as "", and "cont" waits for its
    // end.
    write("pshot\npause\n\ncont");
    EXPECT_TRUE(reader.Receive(lines, 0));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text, "snapshot");
    EXPECT_EQ(lines[1].Text, "pause");
    EXPECT_EQ(lines[2].Text, "");
    lines.clear();
    // A line over the limit is reported once, however it arrives, and the next one is whole.
    write("inue\n" + std::string(TLineChannel::LineLimit + 10, 'x'));
    write(std::string(100000, 'y'));
    write("z\nstep\n");
    EXPECT_TRUE(reader.Receive(lines, 0));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text, "continue");
    EXPECT_TRUE(lines[1].TooLong);
    EXPECT_EQ(lines[2].Text, "step");
    lines.clear();
    ::close(b);
    // With the other end closed, Receive returns false even with a 100 timeout, and the channel
    // reports itself closed.
    EXPECT_FALSE(reader.Receive(lines, 100));
    EXPECT_FALSE(reader.Open());
    EXPECT_FALSE(reader.Send("bye")) << "no signal kills the game writing to a closed link";
}

} // namespace
