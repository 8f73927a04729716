// Records the sample's walkthroughs: plays a plan of what the player does (walk to a cell, talk,
// press these keys) through the real game logic, waits for what the game shows (messages,
// battles, steps) as a player would, and writes the key presses it made in the automated play's
// input format. The plan's comment lines go into the walkthrough before the keys they precede.
//   sample_recorder <project folder> <plan> <walkthrough to write>
// Plan lines:
//   go DIRS           steps, one letter each (u, d, l, r)
//   goto X Y          walks the shortest way to the cell (around events)
//   talkto X Y        walks next to the cell, faces it, presses decision and follows the talk
//   key KEY... [every N]  presses the keys N frames apart (default 20)
//   settle            follows messages and battles until the player is free again
//   wait N            lets N frames pass
#include "GameProject.h"
#include "GameSession.h"
#include "KeyScript.h"
#include "PlainIni.h"
#include "RegistryStore.h"
#include "SaveSlots.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {
const char* kKeyNames[] = {"up", "down", "left", "right", "decision", "cancel", "shift"};
constexpr int kMessageFrames = 30; // a message is read before it is closed
constexpr int kBattleFrames = 25;  // between the presses that fight a battle
constexpr long kPatience = 20000;  // frames an action may wait before the plan is given up

int keyOfDir(TDir d)
{
    return int(d == TDir::Up     ? TGameKey::Up
               : d == TDir::Down ? TGameKey::Down
               : d == TDir::Left ? TGameKey::Left
                                 : TGameKey::Right);
}

struct TRecorder {
    explicit TRecorder(TGameSession& session) : Session(session) {}
    TGameSession& Session;
    std::ostringstream Out;
    std::string Pending; // comments waiting for the next key press
    long Frame = 0;
    bool More = true; // the plan has actions left

    void step(int key = -1)
    {
        TFrameInput in;
        if (key >= 0) {
            in.Pressed[size_t(key)] = in.Held[size_t(key)] = true;
            Out << Pending << Frame << ' ' << kKeyNames[key] << '\n';
            Pending.clear();
        }
        Session.Frame(in);
        ++Frame;
        if (!Session.Error().empty())
            throw std::runtime_error("script error: " + Session.Error());
        if (Session.ToTitle() && More)
            Session.GoToTitle();
        if (Session.GameOver())
            throw std::runtime_error("game over at frame " + std::to_string(Frame));
    }

    // The hero stands on the map and takes keys.
    bool ready() const
    {
        return !Session.AtTitle() && Session.HasMap() && Session.PlayerFree() &&
               !Session.InBattle() && !Session.MenuOpen() && !Session.Transition().Active() &&
               !Session.World().Moving();
    }

    // Follows messages and battles until the hero is free, or a menu opens.
    void settle(bool untilMenu = true)
    {
        long since = 0, battlePress = 0;
        size_t shown = Session.ShownMessages().size();
        for (long n = 0; n < kPatience; ++n) {
            if (Session.AtTitle() || Session.ToTitle())
                return;
            if (Session.InBattle()) {
                step(++battlePress % kBattleFrames == 0 ? int(TGameKey::Decision) : -1);
                continue;
            }
            battlePress = 0;
            if (Session.MenuOpen() && untilMenu)
                return;
            if (Session.WindowOpen()) {
                if (Session.ShownMessages().size() != shown)
                    shown = Session.ShownMessages().size(), since = 0;
                step(++since % kMessageFrames == 0 ? int(TGameKey::Decision) : -1);
                continue;
            }
            since = 0;
            if (ready()) {
                step(); // one more frame: an event may start on the cell just reached
                if (ready())
                    return;
                continue;
            }
            step();
        }
        throw std::runtime_error("waited too long at frame " + std::to_string(Frame));
    }

    void press(int key, int gap)
    {
        for (int i = 1; i < gap; ++i)
            step();
        step(key);
    }

    void walk(TDir d)
    {
        settle();
        step(keyOfDir(d));
        settle();
    }

    // The shortest way over cells free of events (the target may hold one).
    std::vector<TDir> route(TCellPos to, bool besideIt)
    {
        const TGameWorld& w = Session.World();
        const TVudMap& m = Session.Map();
        const int width = m.Width, height = m.Height;
        // Cells that start something when stepped on (doorways, herbs) are walked onto only
        // as the target; those that stand in the way CanStep refuses.
        auto occupied = [&](TCellPos c) {
            for (int i = 0; i < m.Events.Count(); ++i) {
                const TVudEventItem& e = *m.Events.At(i);
                const int trigger = e.Pages.Count() > 0 ? e.Pages.At(0)->Trigger : 0;
                if (e.X == c.X && e.Y == c.Y && (trigger == 1 || trigger == 2))
                    return true;
            }
            return false;
        };
        std::map<std::pair<int, int>, std::pair<TCellPos, TDir>> from;
        std::deque<TCellPos> open{w.Hero()};
        from[{w.Hero().X, w.Hero().Y}] = {w.Hero(), TDir::Up};
        auto goal = [&](TCellPos c) {
            return besideIt ? std::abs(c.X - to.X) + std::abs(c.Y - to.Y) == 1 : c == to;
        };
        while (!open.empty()) {
            const TCellPos c = open.front();
            open.pop_front();
            if (goal(c)) {
                std::vector<TDir> path;
                for (TCellPos p = c; !(p == w.Hero());) {
                    const auto [prev, d] = from[{p.X, p.Y}];
                    path.insert(path.begin(), d);
                    p = prev;
                }
                return path;
            }
            for (TDir d : {TDir::Up, TDir::Right, TDir::Down, TDir::Left}) {
                const TCellPos n{c.X + DirDX(d), c.Y + DirDY(d)};
                if (n.X < 0 || n.Y < 0 || n.X >= width || n.Y >= height || from.count({n.X, n.Y}))
                    continue;
                if (!w.CanStep(c, d) || (occupied(n) && !(n == to && !besideIt)))
                    continue;
                from[{n.X, n.Y}] = {c, d};
                open.push_back(n);
            }
        }
        throw std::runtime_error("no way to " + std::to_string(to.X) + "," +
                                 std::to_string(to.Y) + " at frame " + std::to_string(Frame));
    }

    void goTo(TCellPos to, bool besideIt)
    {
        settle();
        const int map = Session.MapID();
        for (int guard = 0; guard < 400; ++guard) {
            settle();
            if (Session.MapID() != map)
                return;
            const std::vector<TDir> path = route(to, besideIt);
            if (path.empty())
                return;
            walk(path.front());
        }
    }

    void talkTo(TCellPos to)
    {
        goTo(to, true);
        const TCellPos h = Session.World().Hero();
        const TDir d = to.X > h.X   ? TDir::Right
                       : to.X < h.X ? TDir::Left
                       : to.Y > h.Y ? TDir::Down
                                    : TDir::Up;
        if (Session.World().Facing() != d)
            press(keyOfDir(d), 4);
        press(int(TGameKey::Decision), 4);
        settle();
    }
};

int keyOf(const std::string& name)
{
    for (int k = 0; k < 7; ++k)
        if (name == kKeyNames[k])
            return k;
    throw std::runtime_error("unknown key " + name);
}

TDir dirOf(char c)
{
    switch (c) {
    case 'u':
        return TDir::Up;
    case 'd':
        return TDir::Down;
    case 'l':
        return TDir::Left;
    case 'r':
        return TDir::Right;
    }
    throw std::runtime_error(std::string("unknown direction ") + c);
}

void runPlan(TRecorder& r, const std::vector<std::string>& plan)
{
    size_t last = 0;
    for (size_t i = 0; i < plan.size(); ++i)
        if (!plan[i].empty() && plan[i][0] != '#')
            last = i;
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string& line = plan[i];
        r.More = i < last;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        if (word[0] == '#') {
            r.Pending += line + "\n";
            continue;
        }
        std::printf("%6ld  %s\n", r.Frame, line.c_str());
        if (word == "go") {
            std::string dirs;
            in >> dirs;
            for (char c : dirs)
                r.walk(dirOf(c));
        } else if (word == "goto" || word == "talkto") {
            TCellPos to;
            in >> to.X >> to.Y;
            if (word == "goto")
                r.goTo(to, false);
            else
                r.talkTo(to);
        } else if (word == "key") {
            std::vector<int> keys;
            int gap = 20;
            while (in >> word) {
                if (word == "every")
                    in >> gap;
                else
                    keys.push_back(keyOf(word));
            }
            for (int k : keys)
                r.press(k, gap);
        } else if (word == "settle") {
            r.settle(false);
        } else if (word == "wait") {
            int n = 0;
            in >> n;
            for (int f = 0; f < n; ++f)
                r.step();
        } else {
            throw std::runtime_error("unknown plan line: " + line);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: sample_recorder <project folder> <plan> <walkthrough>\n");
        return 2;
    }
    QTemporaryDir tmp;
    QStandardPaths::setTestModeEnabled(true);
    RegistryStore::SetRootForTests(tmp.path() + "/registry");
    SetPlainRegistryRoot((tmp.path() + "/registry").toStdString());
    const fs::path folder = fs::path(tmp.path().toStdString()) / "game";
    fs::copy(argv[1], folder, fs::copy_options::recursive);
    TGameProject game;
    LoadGameProject(game, folder.string() + "/", false);
    std::vector<std::string> plan;
    uint32_t seed = 7;
    {
        std::ifstream in(argv[2]);
        for (std::string line; std::getline(in, line);) {
            plan.push_back(line);
            if (line.rfind("# seed ", 0) == 0)
                seed = uint32_t(std::stoul(line.substr(7)));
        }
    }
    auto loader = [&game](int id, int x, int y, std::string& why) -> std::shared_ptr<TVudMap> {
        try {
            if (id != game.MapID)
                LoadGameMap(game, id, x, y);
            return GameMapCopy(game, id, x, y);
        } catch (const std::exception& e) {
            why = e.what();
            return nullptr;
        }
    };
    TGameSession session(*game.DataBase, loader, seed);
    session.SetMapTree(&game.Tree);
    session.SetSaveSlots({fs::path(tmp.path().toStdString()) / "saves", "La Leyenda de Brisa"});
    session.SetNewGamePlace(game.MapID, game.StartX, game.StartY);
    session.StopOnError = true;
    session.GoToTitle();
    TRecorder r(session);
    int status = 0;
    try {
        runPlan(r, plan);
        r.More = false;
        // The last key's aftermath: the game goes back to the title by itself.
        for (int n = 0; n < 600 && !session.ToTitle(); ++n)
            r.step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::ofstream(argv[3]) << r.Out.str() << r.Pending;
    std::printf("frames %ld, map %d at %d,%d\n", r.Frame, session.MapID(),
                session.HasMap() ? session.World().Hero().X : -1,
                session.HasMap() ? session.World().Hero().Y : -1);
    return status;
}
