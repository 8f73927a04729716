// The sample game shipped in samples/LaLeyenda: made by samplegen, accepted by the project
// checks, and played by the real run time from its walkthrough to the committed final state.
#include "BoundedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kSample = fs::path(TF_SOURCE_DIR) / "samples" / "LaLeyenda";
const fs::path kProgram = TF_PROGRAM_DIR;
// The tools' limits; a sanitized build takes more memory for the same work.
const TRunLimits kTool{20000, TestMemoryLimitKb(150 * 1024)};

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The files the editor keeps for a project (the walkthrough and the notes beside them are ours).
std::vector<std::string> projectFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".ldb" || ext == ".lmt" || ext == ".lmu" || ext == ".ini")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path freshFolder(const std::string& name)
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The scenes in the order they are played, each with the switch it turns on last (0: none), the
// quest counter (variable 1) it leaves and whether it leaves a save in slot 1. The first scene
// whose marks are missing is named.
std::string sceneReached(const std::string& state)
{
    static const struct {
        const char* Name;
        int Switch, Quest;
        bool Saved;
    } scenes[] = {
        {"the opening scene", 1, 1, false},
        {"talking to the elder", 2, 2, false},
        {"the healer's errand", 8, 2, false},
        {"the chest", 3, 3, false},
        {"the crystal's save", 0, 3, true},
        {"Nuria joining", 7, 3, true},
        {"arriving at the pass", 6, 4, true},
        {"arriving in the forest", 15, 5, true},
        {"the forest's chest", 13, 5, true},
        {"the third herb", 18, 5, true},
        {"the healer's reward", 9, 5, true},
        {"arriving in the cave", 19, 6, true},
        {"the western lever", 10, 6, true},
        {"the eastern lever", 11, 6, true},
        {"the cave's chest", 14, 6, true},
        {"the locked door", 12, 7, true},
        {"the golem's battle", 4, 8, true},
        {"the ending", 5, 9, true},
    };
    std::smatch m;
    std::string on;
    if (std::regex_search(state, m, std::regex(R"("switches": \[([0-9, ]*)\])")))
        on = ", " + m[1].str() + ",";
    int quest = 0;
    if (std::regex_search(state, m, std::regex(R"("variables": \{"1": (\d+))")))
        quest = std::stoi(m[1]);
    const bool saved = state.find(R"("saves": [1)") != std::string::npos;
    for (const auto& s : scenes) {
        const bool switchOn =
            s.Switch == 0 || on.find(", " + std::to_string(s.Switch) + ",") != std::string::npos;
        if (!switchOn || quest < s.Quest || (s.Saved && !saved))
            return "it went wrong at " + std::string(s.Name) + " (quest counter " +
                   std::to_string(quest) + ")";
    }
    return "every scene was played";
}

// The first line where two texts differ, both sides shown.
std::string firstDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "no difference";
        if (la != lb || ha != hb)
            return "line " + std::to_string(n) + ":\n  expected " + (ha ? la : "<end>") +
                   "\n  got      " + (hb ? lb : "<end>");
    }
}

struct TWalkthrough {
    std::string Seed;
    bool Title = false;
};

// The walkthrough's first lines tell how it is played: "# seed N", and "# title" when it
// starts at the title screen.
TWalkthrough readHeader(const fs::path& file)
{
    TWalkthrough w;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
        if (line.rfind("# seed ", 0) == 0)
            w.Seed = line.substr(7);
        else if (line == "# title")
            w.Title = true;
    }
    return w;
}

// A copy of the sample made playable the way a new project is: the run time and its libraries
// beside the files, and the run-time package where the editor's settings say.
fs::path playableCopy(const fs::path& root)
{
    const fs::path game = root / "LaLeyenda";
    fs::create_directories(game);
    for (const std::string& name : projectFiles(kSample))
        fs::copy_file(kSample / name, game / name);
    fs::copy_file(kProgram / "TFPLAY.exe.dat", game / "TFPLAY.exe");
    fs::permissions(game / "TFPLAY.exe", fs::perms::owner_exec, fs::perm_options::add);
    fs::copy(kProgram / "lib", game / "lib", fs::copy_options::recursive);
    writeFile(root / "config/Taleforge/registry/user/Software/Corvel/Taleforge.ini",
              "[Values]\nRuntimePackagePath=" + (kProgram / "RTP").string() + "\n");
    return game;
}
} // namespace

TEST(SampleGame, TheCommittedFilesAreWhatTheGeneratorWrites)
{
    const fs::path out = freshFolder("sample-generated");
    const TBoundedRun r = RunBounded({TF_SAMPLEGEN, out.string()}, kTool);
    ASSERT_EQ(r.Status, 0) << r.Describe();
    const std::vector<std::string> names = projectFiles(kSample);
    ASSERT_EQ(projectFiles(out), names) << "run samplegen samples/LaLeyenda and commit the files";
    for (const std::string& name : names)
        EXPECT_TRUE(readFile(out / name) == readFile(kSample / name))
            << name << " differs from what samplegen writes now";
}

TEST(SampleGame, EveryFileIsValidAndNothingReferencedIsMissing)
{
    for (const std::string& name : projectFiles(kSample)) {
        if (fs::path(name).extension() == ".ini")
            continue;
        const TBoundedRun r = RunBounded({TF_TFDATA, "validate", (kSample / name).string()}, kTool);
        EXPECT_EQ(r.Status, 0) << name << ": " << r.Describe() << r.Out << r.Err;
    }
    // A dump and a build give the same bytes back.
    const fs::path scratch = freshFolder("sample-dump");
    for (const std::string& name : projectFiles(kSample)) {
        if (fs::path(name).extension() == ".ini")
            continue;
        const fs::path json = scratch / (name + ".json"), rebuilt = scratch / name;
        const TBoundedRun dump = RunBounded({TF_TFDATA, "dump", (kSample / name).string()}, kTool);
        ASSERT_EQ(dump.Status, 0) << name << ": " << dump.Err;
        writeFile(json, dump.Out);
        const TBoundedRun build =
            RunBounded({TF_TFDATA, "build", json.string(), rebuilt.string()}, kTool);
        ASSERT_EQ(build.Status, 0) << name << ": " << build.Err;
        EXPECT_TRUE(readFile(rebuilt) == readFile(kSample / name))
            << name << ": dump and build differ";
    }
    const TBoundedRun check = RunBounded(
        {TF_TFDATA, "check", kSample.string(), "--rtp", (kProgram / "RTP").string()}, kTool);
    EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
    EXPECT_EQ(check.Out.find("error\t"), std::string::npos) << check.Out;
    // Every switch and variable the story sets is also read somewhere, so nothing is left
    // dangling for an author who learns from the sample.
    EXPECT_EQ(check.Out.find("warning\t"), std::string::npos) << check.Out;
}

// Each walkthrough in its own copy of the game and save folder, so the second cannot load what
// the first saved.
TEST(SampleGame, TheWalkthroughsPlayToTheEndingAndTheirFinalStates)
{
    for (const char* name : {"walkthrough", "walkthrough-load"}) {
        SCOPED_TRACE(name);
        const fs::path walkthrough = kSample / (std::string(name) + ".txt");
        const TWalkthrough how = readHeader(walkthrough);
        ASSERT_FALSE(how.Seed.empty()) << "the walkthrough's first line gives its seed";
        const fs::path root = freshFolder(std::string("sample-") + name);
        const fs::path game = playableCopy(root);
        const fs::path state = root / "state.json";
        const TBoundedRun r = RunBounded(
            {(game / "TFPLAY.exe").string(), "TestPlay", how.Title ? "ShowTitle" : "HideTitle",
             "Window", "--headless", "--input", walkthrough.string(), "--seed", how.Seed, "--state",
             state.string(), "--saves", (root / "saves").string()},
            {50000, TestMemoryLimitKb(200 * 1024)},
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
             "XDG_CONFIG_HOME=" + (root / "config").string()},
            game.string());
        ASSERT_TRUE(r.Finished()) << r.Describe();
        const std::string got = readFile(state);
        const std::string want = readFile(kSample / (std::string(name) + ".expected.json"));
        EXPECT_EQ(r.Status, 0) << sceneReached(got) << ": " << r.Err;
        EXPECT_TRUE(got == want) << sceneReached(got)
                                 << "; first difference from the expected state, "
                                 << firstDifference(want, got);
    }
}

// The sample as a player gets it: packed onto a game disk with tfdata, its archive extracted as
// Setup does, and the installed copy plays the walkthrough to the same state.
TEST(SampleGame, APackedAndInstalledCopyPlaysTheWalkthroughToTheSameState)
{
    const fs::path root = freshFolder("sample-disk");
    const fs::path game = playableCopy(root);
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "XDG_CONFIG_HOME=" + (root / "config").string()};
    const TBoundedRun pack =
        RunBounded({TF_TFDATA, "pack", game.string(), (root / "disk").string()},
                   {120000, TestMemoryLimitKb(400 * 1024)}, env);
    ASSERT_EQ(pack.Status, 0) << pack.Describe() << pack.Out << pack.Err;
    fs::path archive;
    for (const auto& entry : fs::directory_iterator(root / "disk"))
        if (entry.path().extension() == ".lzh")
            archive = entry.path();
    ASSERT_FALSE(archive.empty()) << "no archive on the disk";
    const fs::path installed = root / "installed";
    fs::create_directories(installed);
    const TBoundedRun extract =
        RunBounded({(kProgram / "tflha").string(), "x", archive.string(), installed.string()},
                   {60000, TestMemoryLimitKb(200 * 1024)});
    ASSERT_EQ(extract.Status, 0) << extract.Describe() << extract.Err;
    const fs::path walkthrough = kSample / "walkthrough.txt";
    const TWalkthrough how = readHeader(walkthrough);
    const fs::path state = root / "state.json";
    const TBoundedRun r = RunBounded(
        {(installed / "TFPLAY.exe").string(), "TestPlay", how.Title ? "ShowTitle" : "HideTitle",
         "Window", "--headless", "--input", walkthrough.string(), "--seed", how.Seed, "--state",
         state.string(), "--saves", (root / "saves").string()},
        {50000, TestMemoryLimitKb(200 * 1024)}, env, installed.string());
    ASSERT_TRUE(r.Finished()) << r.Describe();
    const std::string got = readFile(state);
    EXPECT_EQ(r.Status, 0) << sceneReached(got) << ": " << r.Err;
    EXPECT_TRUE(got == readFile(kSample / "walkthrough.expected.json"))
        << sceneReached(got) << "; first difference from the expected state, "
        << firstDifference(readFile(kSample / "walkthrough.expected.json"), got);
}

// Random keys over the sample, from the start position: ten seeds of 20,000 frames each. The
// game never crashes, hangs or stops on a script error (in the sanitized step, never a report).
TEST(SampleGame, RandomKeysNeverBreakIt)
{
    const fs::path root = freshFolder("sample-soak");
    const fs::path game = playableCopy(root);
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        const fs::path state = root / ("soak-" + std::to_string(seed) + ".json");
        const TBoundedRun r = RunBounded({(game / "TFPLAY.exe").string(), "TestPlay", "HideTitle",
                                          "Window", "--headless", "--random-input", "--frames",
                                          "20000", "--seed", std::to_string(seed), "--state",
                                          state.string(), "--saves", (root / "saves").string()},
                                         {120000, TestMemoryLimitKb(400 * 1024)},
                                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                          "XDG_CONFIG_HOME=" + (root / "config").string()},
                                         game.string());
        ASSERT_TRUE(r.Finished()) << r.Describe();
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(readFile(state).find("\"error\""), std::string::npos) << readFile(state);
    }
}
