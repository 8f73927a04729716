// Saving and loading a game, the slots' folder, the save and load lists and the title.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandCodes.h"
#include "GameFixture.h"
#include "HeadlessPlay.h"
#include "LD_Item.h"
#include "SaveFile.h"
#include "SaveMenu.h"
#include "SaveSlots.h"
#include "TitleMenu.h"

namespace fs = std::filesystem;

namespace {
constexpr int kCallSave = 11910, kToTitle = 12510, kSetVariable = 10220;

std::vector<uint8_t> bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The state as automated play reports it.
std::string stateOf(const TGameSession& s)
{
    return GameStateJson(s, THeadlessResult{});
}

void frames(TGameSession& s, int n, TFrameInput in = {})
{
    for (int i = 0; i < n; ++i)
        s.Frame(i == 0 ? in : TFrameInput{});
}

// A game well into its play: two maps, events moved and erased, a hero changed in every way,
// items, money, the timer, a picture, music and a permission taken away.
struct TPlayedGame : TTestGame {
    TTempFolder Folder;
    TPlayedGame()
    {
        Maps.push_back(MakeMap(6, 6));
        AddEvent(*Maps[0], 1, 5, 5, 0, {L(10110, 0, {}, "Hola")});
        AddEvent(*Maps[0], 2, 7, 2, 0, {});
        AddEvent(*Maps[0], 3, 8, 6, 0, {});
        Start(2, 3);
        Session->SetSaveSlots({Folder.Path, "Juego"});
        TGameState& st = Session->State();
        st.SetSwitch(4, true);
        st.SetSwitch(17, true);
        st.SetVariable(3, -1234);
        st.SetMoney(4321);
        st.SetItemCount(1, 7);
        st.AddToParty(2);
        TGameHero& ana = *st.Hero(1);
        ana.Name = "Ñandú";
        ana.Title = "Viajera";
        st.SetLevel(ana, 5);
        st.SetHp(ana, 3);
        ana.Conditions.insert(2);
        ana.Equipment[0] = 2;
        ana.Skills.insert(3);
        ana.Bonus[TGameHero::stAgility] = 4;
        st.SetTimer(90);
        st.StartTimer(true);
        st.Permissions().Teleport = false;
        Session->World().RestoreActor(0, {4, 4}, TDir::Left, Session->World().Actors()[0].Look);
        Session->EraseEvent(3);
        TPicture& p = Session->Screen().Pictures[4];
        p.Shown = true;
        p.Name = "Cielo";
        p.X = 12.5;
        p.TargetX = 40;
        p.FramesLeft = 20;
        Session->Screen().Tone = {80, 90, 100, 50};
        Session->PlayMusic("Campo", 0, 80, 100, 50);
        Session->MessageLook().Face = "Cara";
        Run(Script({L(ccVehiclePlace, 0, {kVehicleShip, 0, 2, 3, 4}),
                    L(ccVehicleGraphic, 0, {kVehicleAirship, 5}, "Globo"),
                    L(ccSystemMusic, 0, {0, 0, 90, 110, 40}, "Lucha"),
                    L(ccTeleportPlace, 0, {0, 2, 1, 1, 1, 9}), L(10110, 0, {}, "Un mensaje")}));
        // Aboard the boat, which no ground here lets sail: the walk below goes nowhere.
        const TCellPos hero = Session->World().Hero();
        Session->World().PlaceHero(hero, TDir::Right);
        Session->PlaceVehicle(kVehicleBoat, 1, hero.X + 1, hero.Y);
        Session->BoardOrLeave();
        frames(*Session, 30, Press(TGameKey::Right));
    }
};

// The checksum as the file writes it (CRC-32), for files built by hand.
uint32_t crc(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A file with the right header around a payload of our making.
std::vector<uint8_t> withHeader(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out = {'T', 'F', 'S', 'A', 'V', 'E', 0x1A, 0, 1, 0};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    u32(uint32_t(payload.size()));
    u32(crc(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
} // namespace

// What a save holds comes back exactly: the state automated play reports, and the whole saved
// game taken again from the loaded one, byte for byte.
TEST(Saving, LoadRestoresTheGameAsItWasSaved)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    const std::vector<uint8_t> saved = EncodeSaveGame(s.Snapshot());
    std::string error;
    ASSERT_TRUE(s.SaveToSlot(3, error)) << error;
    const std::string atSaving = stateOf(s);

    // Play on: another map, other values, the picture gone.
    s.State().SetVariable(3, 5);
    s.State().SetMoney(1);
    s.State().RemoveFromParty(2);
    s.Screen().Pictures[4].Shown = false;
    s.RequestTeleport(2, 1, 1);
    frames(s, 80); // the screen erased and shown again
    ASSERT_EQ(s.MapID(), 2);
    ASSERT_NE(stateOf(s), atSaving);

    ASSERT_TRUE(s.LoadFromSlot(3, error)) << error;
    s.Frame({});
    // The frame that loads also plays: compare what the save holds first.
    EXPECT_EQ(s.MapID(), 1);
    EXPECT_EQ(s.World().Actors()[0].Cell, (TCellPos{4, 4}));
    EXPECT_EQ(s.World().Actors()[0].Facing, TDir::Left);
    EXPECT_EQ(s.World().Actors()[2].Page, nullptr) << "the erased event stays away";
    EXPECT_EQ(s.Screen().Pictures[4].Name, "Cielo");
    EXPECT_EQ(s.State().Hero(1)->Name, "Ñandú");
    EXPECT_EQ(s.State().Party(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(s.State().Permissions().Teleport);
    EXPECT_EQ(s.Boarded(), kVehicleBoat);
    EXPECT_EQ(s.Vehicles().List[kVehicleShip].MapID, 2);
    EXPECT_EQ(s.Vehicles().List[kVehicleAirship].CharSet, "Globo");
    EXPECT_EQ(s.State().System().Music[TSystemSettings::muBattle].Name, "Lucha");
    EXPECT_EQ(s.State().TeleportPlaces().size(), 1u);

    TSaveGame direct;
    ASSERT_TRUE(DecodeSaveGame(saved, "Juego", direct, error)) << error;
    ASSERT_TRUE(s.Restore(direct, error)) << error;
    EXPECT_EQ(stateOf(s), atSaving);
    EXPECT_EQ(EncodeSaveGame(s.Snapshot()), saved);
}

// A cut, random, newer, foreign or altered file in slot 2 is refused with the file's name and
// its reason; the other slots keep their bytes and still load.
TEST(Saving, DamagedOrForeignSavesAreNamedAndRefused)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    std::string error;
    for (int slot : {1, 2, 4})
        ASSERT_TRUE(s.SaveToSlot(slot, error)) << error;
    const std::vector<uint8_t> good = bytesOf(s.SaveSlots().SlotFile(2));
    TSaveGame foreign = s.Snapshot();
    foreign.GameID = "Otro juego";
    std::mt19937 random(9);
    std::vector<uint8_t> noise(good.size());
    for (uint8_t& b : noise)
        b = uint8_t(random());
    std::vector<uint8_t> newer = good, flipped = good, cut(good.begin(), good.begin() + 300),
                         headerOnly(good.begin(), good.begin() + 12), longer = good;
    newer[8] = 2;
    flipped[good.size() / 2] ^= 0x40;
    longer.push_back(0);
    // A section whose count claims four thousand million switches in four bytes.
    std::vector<uint8_t> hugeCount = {5, 0, 0, 0, 'J', 'u',  'e',  'g',  'o', 3,
                                      0, 4, 0, 0, 0,   0xFF, 0xFF, 0xFF, 0xFF};
    // A tag this version does not know.
    std::vector<uint8_t> unknownTag = {5, 0, 0, 0, 'J', 'u', 'e', 'g', 'o', 99, 0, 0, 0, 0, 0};
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    } cases[] = {
        {"cut", cut, "cortada"},
        {"header only", headerOnly, "cortada"},
        {"empty", {}, "no es una partida"},
        {"random bytes", noise, "no es una partida"},
        {"newer version", newer, "versión más nueva"},
        {"another game", EncodeSaveGame(foreign), "otro juego (\"Otro juego\")"},
        {"a byte changed", flipped, "dañada"},
        {"bytes added", longer, "dañada"},
        {"a huge count", withHeader(hugeCount), "dañada"},
        {"an unknown section", withHeader(unknownTag), "dañada"},
    };
    const std::vector<uint8_t> first = bytesOf(s.SaveSlots().SlotFile(1)),
                               fourth = bytesOf(s.SaveSlots().SlotFile(4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        writeBytes(s.SaveSlots().SlotFile(2), c.Bytes);
        error.clear();
        EXPECT_FALSE(s.LoadFromSlot(2, error));
        EXPECT_NE(error.find("Save02.tfsave"), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        const std::vector<TSlotSummary> list = ReadSlotSummaries(s.SaveSlots());
        EXPECT_FALSE(list[1].Filled);
        EXPECT_EQ(list[1].Error, error) << "the list shows the same reason";
        EXPECT_EQ(FilledSlots(s.SaveSlots()), (std::vector<int>{1, 4}));
        EXPECT_EQ(bytesOf(s.SaveSlots().SlotFile(1)), first);
        EXPECT_EQ(bytesOf(s.SaveSlots().SlotFile(4)), fourth);
    }
    EXPECT_TRUE(s.LoadFromSlot(1, error)) << error;

    // Every cut of a good save is refused, never read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        TSaveGame out;
        EXPECT_FALSE(DecodeSaveGame({good.begin(), good.begin() + long(n)}, "Juego", out, error))
            << n;
    }
    // A save whose map is gone from the game cannot be loaded, and the game goes on unchanged.
    TSaveGame lost = s.Snapshot();
    lost.MapID = 9;
    WriteSaveFile(s.SaveSlots().SlotFile(5), lost);
    EXPECT_FALSE(s.LoadFromSlot(5, error));
    EXPECT_NE(error.find("mapa 9"), std::string::npos) << error;
    lost.MapID = 1;
    lost.X = 10; // the map is 10 cells wide
    WriteSaveFile(s.SaveSlots().SlotFile(5), lost);
    EXPECT_FALSE(s.LoadFromSlot(5, error));
    EXPECT_NE(error.find("fuera del mapa"), std::string::npos) << error;
}

// Saves changed at random but with a right checksum (what a made-up file can hold) are refused
// or loaded and played on; none makes the game fail.
TEST(Saving, MadeUpSavesLoadOrAreRefusedButNeverBreakTheGame)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    std::vector<uint8_t> good = EncodeSaveGame(s.Snapshot());
    const std::vector<uint8_t> payload(good.begin() + 18, good.end());
    std::mt19937 random(21);
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> changed = payload;
        for (int k = 0; k < 1 + round % 4; ++k)
            changed[random() % changed.size()] = uint8_t(random());
        TSaveGame save;
        std::string error;
        if (!DecodeSaveGame(withHeader(changed), "Juego", save, error))
            continue;
        if (!s.Restore(save, error))
            continue;
        ++loaded;
        frames(s, 3, Press(TGameKey(random() % 6)));
        (void)GameStateJson(s, THeadlessResult{});
    }
    EXPECT_GT(loaded, 100) << "most changes hit values, which load";
}

// A save killed while it writes leaves the slot with the save it had before, or the whole new
// one; never a file that cannot be read.
TEST(Saving, ASaveKilledMidWriteLeavesTheSlotReadable)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    std::string error;
    ASSERT_TRUE(s.SaveToSlot(6, error)) << error;
    TSaveGame big = s.Snapshot();
    big.Messages.assign(20000, std::string(200, 'x')); // some megabytes to write
    for (int delayUs : {0, 300, 2000, 8000}) {
        SCOPED_TRACE(delayUs);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                WriteSaveFile(s.SaveSlots().SlotFile(6), big);
        }
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        TSaveGame read;
        EXPECT_TRUE(ReadSaveFile(s.SaveSlots().SlotFile(6), "Juego", read, error)) << error;
    }
}

TEST(Saving, TheFolderIsTheOneAskedForElseTheGamesElseTheDataFolder)
{
    auto writable = [](bool yes) { return [yes](const fs::path&) { return yes; }; };
    TSaveFolderInputs in;
    in.GameFolder = "/juegos/valle";
    in.Home = "/home/ana";
    in.GameID = "El Valle";
    const std::string data = "/home/ana/.local/share/taleforge/";
    struct TCase {
        const char* Name;
        std::string Explicit, DataHome;
        bool TestPlay, Writable;
        std::string Expected; // a prefix when it ends with '/'
    } cases[] = {
        {"--saves wins", "/tmp/s", "", true, false, "/tmp/s"},
        {"the game's folder", "", "", false, true, "/juegos/valle"},
        {"test play apart", "", "", true, true, "/juegos/valle/TestPlay"},
        {"read-only game: home data", "", "", false, false, data},
        {"XDG_DATA_HOME", "", "/datos", false, false, "/datos/taleforge/"},
        {"a relative XDG_DATA_HOME is ignored", "", "datos", false, false, data},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        in.Explicit = c.Explicit;
        in.DataHome = c.DataHome;
        in.TestPlay = c.TestPlay;
        const std::string got = ChooseSaveFolder(in, writable(c.Writable)).string();
        if (c.Expected.back() == '/')
            EXPECT_EQ(got.rfind(c.Expected, 0), 0u) << got;
        else
            EXPECT_EQ(got, c.Expected);
    }
    // One folder per game under the data folder, and test play below it.
    in.Explicit.clear();
    in.DataHome.clear();
    in.TestPlay = false;
    const fs::path mine = ChooseSaveFolder(in, writable(false));
    in.TestPlay = true;
    EXPECT_EQ(ChooseSaveFolder(in, writable(false)), mine / "TestPlay");
    in.TestPlay = false;
    in.GameID = "El Valle II";
    EXPECT_NE(ChooseSaveFolder(in, writable(false)), mine);
    in.GameID = "El_Valle"; // folds like "El Valle"
    EXPECT_NE(ChooseSaveFolder(in, writable(false)), mine);
}

// The save menu from a script: the cursor starts on the first slot, decision saves and closes,
// the script goes on; while a script forbids saving every slot is greyed and nothing is written.
TEST(Saving, TheSaveMenuSavesUnlessForbidden)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    const TVudEventScriptList script =
        Script({L(kCallSave), L(kSetVariable, 0, {0, 9, 9, 0, 0, 1})});
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        s.State().Permissions().Save = allowed;
        s.StartScript(script);
        s.Frame({});
        ASSERT_TRUE(s.MenuOpen());
        const auto& menu = static_cast<const TSlotMenu&>(*s.TopMenu());
        EXPECT_STREQ(menu.Kind(), "save");
        EXPECT_EQ(menu.Cursor(), 0);
        EXPECT_EQ(menu.Forbidden(), !allowed);
        EXPECT_EQ(menu.Enabled(0), allowed);
        s.Frame(Press(TGameKey::Down));
        s.Frame(Press(TGameKey::Decision));
        EXPECT_EQ(fs::exists(s.SaveSlots().SlotFile(2)), allowed);
        EXPECT_EQ(s.MenuOpen(), !allowed) << "a refused decision keeps the list open";
        if (!allowed)
            s.Frame(Press(TGameKey::Cancel));
        frames(s, 2);
        EXPECT_FALSE(s.MenuOpen());
        EXPECT_EQ(s.State().Variable(9), 1) << "the script went on";
        s.State().SetVariable(9, 0);
    }
    EXPECT_EQ(FilledSlots(s.SaveSlots()), (std::vector<int>{2}));
    const TSlotSummary slot = ReadSlotSummaries(s.SaveSlots())[1];
    EXPECT_EQ(slot.Name, "Ñandú");
    EXPECT_EQ(slot.Level, 5);
    EXPECT_EQ(slot.Hp, 3);
    EXPECT_EQ(PlayTimeText(slot.PlayTime), PlayTimeText(s.PlayTime()));
    EXPECT_EQ(PlayTimeText(60 * 3725), "01:02:05");

    // A folder that cannot be made: the list says why and stays open.
    writeBytes(g.Folder.Path / "archivo", {1});
    s.SetSaveSlots({g.Folder.Path / "archivo" / "partidas", "Juego"});
    s.StartScript(script);
    s.Frame({});
    s.Frame(Press(TGameKey::Decision));
    ASSERT_TRUE(s.MenuOpen());
    const auto& failed = static_cast<const TSlotMenu&>(*s.TopMenu());
    EXPECT_NE(failed.Problem().find("No se pudo crear la carpeta de partidas"), std::string::npos)
        << failed.Problem();
}

// A save point's script goes on after its save call once the game is loaded; when the event is
// gone from the map, the game loads without it.
TEST(Saving, TheScriptThatSavedGoesOnAfterLoading)
{
    TTempFolder folder;
    TTestGame g;
    AddEvent(*g.Maps[0], 1, 1, 2, 0, {L(kCallSave), L(kSetVariable, 0, {0, 9, 9, 0, 0, 1})});
    g.Start(1, 1);
    TGameSession& s = *g.Session;
    s.SetSaveSlots({folder.Path, "Juego"});
    s.Frame(Press(TGameKey::Decision)); // the hero faces the event below
    ASSERT_TRUE(s.MenuOpen());
    s.Frame(Press(TGameKey::Decision));
    frames(s, 2);
    ASSERT_EQ(s.State().Variable(9), 1);
    const TSaveGame saved = s.Snapshot(); // no script waits now
    EXPECT_TRUE(saved.MainScript.empty());
    TSaveGame fromSlot;
    std::string error;
    ASSERT_TRUE(ReadSaveFile(s.SaveSlots().SlotFile(1), "Juego", fromSlot, error)) << error;
    ASSERT_EQ(fromSlot.MainScript.size(), 1u);
    EXPECT_EQ(fromSlot.MainScript[0].EventID, 1);
    EXPECT_EQ(fromSlot.MainScript[0].Pc, 1);

    s.State().SetVariable(9, 0);
    s.GoToTitle();
    for (TGameKey k : {TGameKey::Down, TGameKey::Decision, TGameKey::Decision})
        s.Frame(Press(k));
    ASSERT_FALSE(s.AtTitle());
    frames(s, 2);
    EXPECT_EQ(s.State().Variable(9), 1) << "the line after the save call ran";

    s.State().SetVariable(9, 0);
    fromSlot.MainScript[0].EventID = 99;
    ASSERT_TRUE(s.Restore(fromSlot, error)) << error;
    frames(s, 2);
    EXPECT_EQ(s.State().Variable(9), 0);
    EXPECT_FALSE(s.MainRunning());
    ASSERT_FALSE(g.Log.empty());
    EXPECT_NE(g.Log.back().find("no longer"), std::string::npos) << g.Log.back();
}

// The title: "load game" greyed without saves; new game, load and end game.
TEST(Saving, TheTitleStartsLoadsOrEndsTheGame)
{
    TPlayedGame g;
    TGameSession& s = *g.Session;
    auto title = [&]() -> const TTitleMenu& {
        return static_cast<const TTitleMenu&>(*s.TopMenu());
    };
    s.GoToTitle();
    ASSERT_TRUE(s.AtTitle());
    EXPECT_STREQ(s.TopMenu()->Kind(), "title");
    EXPECT_EQ(title().Cursor(), 0);
    EXPECT_FALSE(title().Enabled(TTitleMenu::enLoadGame));
    EXPECT_EQ(title().Text(TTitleMenu::enNewGame), "Nueva partida");
    s.Frame(Press(TGameKey::Down));
    s.Frame(Press(TGameKey::Decision));
    EXPECT_STREQ(s.TopMenu()->Kind(), "title") << "a greyed line opens nothing";

    // New game: the start, a new state.
    s.Frame(Press(TGameKey::Up));
    s.Frame(Press(TGameKey::Decision));
    ASSERT_FALSE(s.AtTitle());
    EXPECT_EQ(s.MapID(), 1);
    EXPECT_EQ(s.World().Hero(), (TCellPos{2, 3}));
    EXPECT_TRUE(s.State().SwitchesOn().empty());
    EXPECT_EQ(s.State().Party(), (std::vector<int>{1}));
    EXPECT_EQ(s.PlayTime(), 0);

    s.State().SetVariable(1, 77);
    std::string error;
    ASSERT_TRUE(s.SaveToSlot(2, error)) << error;
    s.GoToTitle();
    EXPECT_TRUE(title().Enabled(TTitleMenu::enLoadGame));
    for (TGameKey k : {TGameKey::Down, TGameKey::Decision})
        s.Frame(Press(k));
    ASSERT_STREQ(s.TopMenu()->Kind(), "load");
    EXPECT_FALSE(static_cast<const TSlotMenu&>(*s.TopMenu()).Enabled(0)) << "slot 1 is empty";
    s.Frame(Press(TGameKey::Decision));
    EXPECT_STREQ(s.TopMenu()->Kind(), "load");
    for (TGameKey k : {TGameKey::Down, TGameKey::Decision})
        s.Frame(Press(k));
    EXPECT_FALSE(s.AtTitle());
    EXPECT_FALSE(s.MenuOpen());
    EXPECT_EQ(s.State().Variable(1), 77);

    s.GoToTitle();
    for (TGameKey k : {TGameKey::Up, TGameKey::Decision})
        s.Frame(Press(k));
    EXPECT_TRUE(s.QuitRequested());
}

// The demonstration in one automated run each: save in slot 3 from a save point, walk on, go
// back to the title by a script and load slot 3 there; the state reported equals the one at
// saving but for the frames.
TEST(Saving, AutomatedPlayLoadsFromTheTitleAndFindsTheStateSaved)
{
    TTempFolder folder;
    auto play = [&](const std::vector<TKeyPress>& presses, long limit) {
        TTestGame g;
        AddEvent(*g.Maps[0], 1, 1, 2, 0, {L(kCallSave)});
        AddEvent(*g.Maps[0], 2, 3, 2, 0, {L(kSetVariable, 0, {0, 5, 5, 0, 0, 99}), L(kToTitle)});
        g.Start(1, 1);
        g.Session->SetSaveSlots({folder.Path, "Juego"});
        THeadlessRun run;
        run.Presses = presses;
        run.FrameLimit = limit;
        const THeadlessResult result = RunHeadless(*g.Session, run);
        EXPECT_EQ(result.Frames, limit);
        std::string json = GameStateJson(*g.Session, result);
        const size_t at = json.find("\"frames\"");
        return json.erase(at, json.find('\n', at) - at);
    };
    using K = TGameKey;
    std::vector<TKeyPress> presses = {
        {5, K::Decision}, {15, K::Down}, {25, K::Down}, {35, K::Decision}};
    const std::string atSaving = play(presses, 36);
    EXPECT_NE(atSaving.find("\"saves\": [3]"), std::string::npos) << atSaving;
    for (TKeyPress p : std::vector<TKeyPress>{{50, K::Right},
                                              {80, K::Right},
                                              {110, K::Down},
                                              {120, K::Decision},
                                              {140, K::Down},
                                              {150, K::Decision},
                                              {160, K::Down},
                                              {170, K::Down},
                                              {180, K::Decision}})
        presses.push_back(p);
    const std::string loaded = play(presses, 181);
    EXPECT_EQ(loaded, atSaving);
    // Without the load, the walk and the script show.
    presses.resize(presses.size() - 4);
    const std::string walked = play(presses, 300);
    EXPECT_NE(walked.find("\"5\": 99"), std::string::npos) << walked;
}
