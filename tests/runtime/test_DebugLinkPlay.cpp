// The real run time played headless over test play's debugging link, driven from a client that
// listens where the editor would: breakpoints, values read and set, steps, a watch in a parallel
// process, and a link that breaks.
#include "LD_Event.h"
#include "LD_Map.h"
#include "LineChannel.h"
#include "SampleProject.h"
#include "TestSandbox.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// Builds a script line with 0 as its second field and an empty text, so scripts below read as code
// plus parameters.
TVudEventScriptLine line(int code, std::vector<int32_t> params)
{
    return TVudEventScriptLine(code, 0, "", std::move(params));
}

// The editor's end: a Unix socket listening in a short folder of its own.
class TEditorEnd {
public:
    // mkdtemp fills in the XXXXXX in place. The path is copied into sun_path one byte short of its
    // size, relying on the zeroed sockaddr for the terminator. A backlog of 1 is enough for the
    // single game that connects.
    TEditorEnd()
    {
        char folder[] = "/tmp/tfdbgXXXXXX";
        FFolder = ::mkdtemp(folder) ? folder : "";
        Path = FFolder + "/debug.sock";
        FListen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, Path.c_str(), sizeof a.sun_path - 1);
        EXPECT_EQ(::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(FListen, 1), 0);
    }
    // The channel is dropped before the listening socket closes, and the folder with its socket
    // file is removed with errors ignored.
    ~TEditorEnd()
    {
        Channel.reset();
        ::close(FListen);
        std::error_code ec;
        std::filesystem::remove_all(FFolder, ec);
    }
    // Waits up to 20 s for the game to connect; a timeout or a poll error gives false and leaves
    // no channel. Otherwise the result is whether the new channel reports itself open.
    bool Accept()
    {
        pollfd p{FListen, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0)
            return false;
        Channel = std::make_unique<TSocketLineChannel>(::accept(FListen, nullptr, nullptr));
        return Channel->Open();
    }
    void Say(const std::string& line) { EXPECT_TRUE(Channel->Send(line)) << line; }
    // The next line from the game ("" once it is gone or after `wait`).
    std::string Next(std::chrono::milliseconds wait = 20s)
    {
        // Lines already queued are handed out first. Only an empty queue triggers receiving, in
        // 100 ms slices, until a line arrives, the channel closes or the deadline passes. One
        // receive may bring several lines, and they are queued in order.
        const auto until = std::chrono::steady_clock::now() + wait;
        while (FHeard.empty() && Channel && Channel->Open() &&
               std::chrono::steady_clock::now() < until) {
            std::vector<TReceivedLine> lines;
            Channel->Receive(lines, 100);
            for (auto& l : lines)
                FHeard.push_back(l.Text);
        }
        if (FHeard.empty())
            return {};
        std::string l = FHeard.front();
        FHeard.pop_front();
        return l;
    }
    // The lines up to the one starting with `head` (included).
    std::vector<std::string> Until(const std::string& head)
    {
        std::vector<std::string> out;
        // An empty line from a timeout on an open channel is still pushed, and then the break ends
        // the loop. An empty line after the channel closes fails the loop condition. Either way
        // the lines so far come back with a test failure.
        for (std::string l = Next(); !l.empty() || (Channel && Channel->Open()); l = Next()) {
            out.push_back(l);
            if (l.starts_with(head))
                return out;
            if (l.empty())
                break;
        }
        ADD_FAILURE() << "no line starting \"" << head << "\"; heard " << out.size() << " lines";
        return out;
    }

    std::string Path;
    std::unique_ptr<TSocketLineChannel> Channel;

private:
    std::string FFolder;
    int FListen = -1;
    std::deque<std::string> FHeard;
};

// Returns the first line with that prefix, or "" when none matches, so a miss shows up as a
// mismatch in the EXPECT_EQs.
std::string startingWith(const std::vector<std::string>& lines, const std::string& head)
{
    for (const std::string& l : lines)
        if (l.starts_with(head))
            return l;
    return {};
}

class DebugLinkPlay : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        project = Path("Proyecto") + '/';
        QString error;
        ASSERT_TRUE(MakeSampleProject(project, TF_PROGRAM_DIR, error)) << error.toStdString();
        // A scene that starts by itself: V1 = 5, V2 = 7, V3 = V1, then switch 3 ends it; once
        // it is over a parallel process counts V7 up now and then.
        TVudMap map;
        map.LoadFromFile((project + "Map0001.lmu").toStdString());
        // Ids 9 and 10 are new events beyond the four the sample map has, placed at (1, 1) and (2,
        // 1).
        TVudEventItem* scene = map.Events.Obtain(9);
        scene->X = 1;
        scene->Y = 1;
        scene->Pages.At(0)->Trigger = 3;
        scene->Pages.At(0)->Script.Lines = {
            line(10220, {0, 1, 0, 0, 0, 5}), line(10220, {0, 2, 0, 0, 0, 7}),
            line(10220, {0, 3, 0, 0, 1, 1}), line(10210, {0, 3, 3, 0}), line(0, {})};
        // The second page carries only the switch 3 condition, so it takes over once the scene's
        // last line has run.
        TVudEventPageItem* done = scene->Pages.Insert(2);
        done->Condition.Flags = TVudEventCondition::cfSwitchA;
        done->Condition.SwitchAID = 3;
        TVudEventItem* counter = map.Events.Obtain(10);
        counter->X = 2;
        counter->Y = 1;
        TVudEventPageItem* counting = counter->Pages.At(0);
        counting->Trigger = 4;
        counting->Condition.Flags = TVudEventCondition::cfSwitchA;
        counting->Condition.SwitchAID = 3;
        counting->Script.Lines = {line(11410, {5}), line(10220, {0, 7, 0, 1, 0, 1}), line(0, {})};
        map.SaveToFile((project + "Map0001.lmu").toStdString());
        // Headless runs read their input from this file, which holds only a comment line.
        QFile keys(Path("keys.txt"));
        ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
        keys.write("# no keys: the game plays by itself\n");
    }

    // Starts the game headless for 600 frames on the link, or in its window (on SDL's
    // off-screen display) for a few seconds.
    void start(const std::string& link, bool windowed = false)
    {
        // Dummy SDL drivers let the game run without a display or sound. The child's config home
        // is inside the sandbox, and the exit timer bounds the windowed run. Headless runs also
        // get the input file, the 600-frame limit and the state.json path that state() reads.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("SDL_VIDEODRIVER", "dummy");
        env.insert("TFPLAY_EXIT_AFTER_MS", "4000");
        env.insert("XDG_CONFIG_HOME", Path("childconfig"));
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(project);
        const QStringList headless = {"--headless", "--input", Path("keys.txt"),  "--frames",
                                      "600",        "--state", Path("state.json")};
        game.start(project + "TFPLAY.exe",
                   QStringList{"TestPlay", "HideTitle", "Window"} +
                       (windowed ? QStringList() : headless) +
                       QStringList{"--debug-link", QString::fromStdString(link)});
        ASSERT_TRUE(game.waitForStarted());
    }
    int finish()
    {
        // Gives the game 30 s. A hang is killed and reported as -1, an abnormal exit as -2, and
        // otherwise the exit code is returned. Standard error is read only when the game finishes
        // in time.
        if (!game.waitForFinished(30000)) {
            game.kill();
            game.waitForFinished();
            return -1;
        }
        err = game.readAllStandardError().toStdString();
        return game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -2;
    }
    QByteArray state()
    {
        QFile f(Path("state.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString project;
    QProcess game;
    std::string err;
};

TEST_F(DebugLinkPlay, ABreakpointIsHitAValueReadSetAndSteppedAndTheGameEndsWithIt)
{
    TEditorEnd editor;
    start(editor.Path);
    ASSERT_TRUE(editor.Accept());
    EXPECT_EQ(editor.Next(), "hello 1 La Pradera");
    editor.Say("break add 1:9:1:3");
    editor.Say("break add 1:9:1:6");
    editor.Say("break add 3:1:1:1");
    editor.Say("continue");
    EXPECT_TRUE(editor.Next().starts_with("dropped 1:9:1:6 ")) << "past the end of the list";
    EXPECT_TRUE(editor.Next().starts_with("dropped 3:1:1:1 ")) << "no such map";
    EXPECT_EQ(editor.Next(), "running");

    const auto hit = editor.Until("state end");
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit[0], "paused break 1:9:1:3");
    EXPECT_EQ(startingWith(hit, "interp main "), "interp main 1:9:1:3");
    EXPECT_EQ(startingWith(hit, "party "), "party 1 8 11");
    const std::string values = startingWith(hit, "variables ");
    EXPECT_NE(values.find(" 5 7 0 "), std::string::npos) << values << ": V1 5, V2 7, V3 not yet";

    // The game answers the set with a fresh state report. The paused line then copies 40 into V3,
    // which the saved state checks at the end.
    editor.Say("set variable 1 40");
    EXPECT_NE(startingWith(editor.Until("state end"), "variables ").find(" 40 7 0 "),
              std::string::npos);
    editor.Say("step");
    EXPECT_EQ(editor.Next(), "running");
    EXPECT_EQ(editor.Until("state end")[0], "paused step 1:9:1:4");
    EXPECT_EQ(editor.Next(300ms), "") << "paused, the game says nothing more";

    // The parallel process starts once the scene is over: a watch stops it after its line.
    editor.Say("watch add variable:7");
    editor.Say("bad words here");
    EXPECT_TRUE(editor.Next().starts_with("error ")) << "a bad line is answered, not fatal";
    editor.Say("continue");
    EXPECT_EQ(editor.Next(), "running");
    EXPECT_EQ(editor.Until("state end")[0], "paused watch 1:10:1:2 variable:7 0 1");
    editor.Say("watch clear");
    editor.Say("continue");
    EXPECT_EQ(editor.Next(), "running");
    // With the watch cleared, the game plays to its 600-frame limit and ends the link with "bye".
    EXPECT_EQ(editor.Until("bye").back(), "bye");
    EXPECT_EQ(finish(), 0) << err;
    const QByteArray s = state();
    EXPECT_TRUE(s.contains("\"variables\": {\"1\": 40, \"2\": 7, \"3\": 40, \"7\": ")) << s.data();
    EXPECT_TRUE(s.contains("\"frames\": 600,")) << s.data();
}

TEST_F(DebugLinkPlay, AClientThatGoesLeavesTheGamePlayingToItsEnd)
{
    {
        TEditorEnd editor;
        start(editor.Path);
        ASSERT_TRUE(editor.Accept());
        EXPECT_EQ(editor.Next(), "hello 1 La Pradera");
        editor.Say("break add 1:9:1:2");
        editor.Say("continue");
        // Here "running" was not read on its own, so it is the first line and the pause is the
        // second.
        EXPECT_EQ(editor.Until("state end")[1], "paused break 1:9:1:2");
    }
    // The editor end has closed the link by now, so the game plays on alone. V3 keeps V1's 5
    // because nothing was set this time.
    EXPECT_EQ(finish(), 0) << err;
    EXPECT_TRUE(state().contains("\"variables\": {\"1\": 5, \"2\": 7, \"3\": 5, \"7\": "))
        << state().data();
    EXPECT_NE(err.find("enlace de depuración"), std::string::npos) << err;

    // No one listening: said once, played without.
    start(Path("nobody.sock").toStdString());
    EXPECT_EQ(finish(), 0) << err;
    EXPECT_NE(err.find("sin enlace de depuración"), std::string::npos) << err;
    EXPECT_TRUE(state().contains("\"frames\": 600,"));
}

// The editor's usual case: the game in its window.
TEST_F(DebugLinkPlay, TheWindowedGameStopsAtABreakpointAndGoesOnWhenTold)
{
    TEditorEnd editor;
    start(editor.Path, true);
    ASSERT_TRUE(editor.Accept());
    EXPECT_EQ(editor.Next(), "hello 1 La Pradera");
    editor.Say("break add 1:9:1:2");
    editor.Say("continue");
    EXPECT_EQ(editor.Next(), "running");
    const auto hit = editor.Until("state end");
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit[0], "paused break 1:9:1:2");
    EXPECT_NE(startingWith(hit, "variables ").find(" 5 0 0 "), std::string::npos);
    editor.Say("snapshot");
    // Even while paused, a snapshot request is answered with a full state report.
    EXPECT_EQ(editor.Next(), "state begin paused") << "paused, it still answers";
    editor.Until("state end");
    editor.Say("set variable 2 3");
    editor.Until("state end");
    // With the breakpoints cleared, "continue" lets the windowed game run until its exit timer,
    // and it ends the link with "bye".
    editor.Say("break clear");
    editor.Say("continue");
    EXPECT_EQ(editor.Next(), "running");
    EXPECT_EQ(editor.Until("bye").back(), "bye");
    EXPECT_EQ(finish(), 0) << err;
}

} // namespace
