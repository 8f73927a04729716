// tfdata web: the browser game folder of the sample game, what goes into its data file, and the
// projects and destinations it refuses without leaving anything half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BoundedRead.h"
#include "GameBundle.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// The sample game every web test copies before changing anything, so the sources stay as they are.
const fs::path kSample = fs::path(TF_SOURCE_DIR) / "samples" / "LaLeyenda";

bool haveBrowserRuntime()
{
    // Tests needing a real export run only when the build produced TFPLAY.wasm in the program
    // folder.
    return fs::is_regular_file(fs::path(TF_PROGRAM_DIR) / "web" / "TFPLAY.wasm");
}

fs::path copySample(const fs::path& dir)
{
    const fs::path project = dir / "project";
    // A recursive copy into the test folder; later steps damage or extend this copy only.
    fs::copy(kSample, project, fs::copy_options::recursive);
    return project;
}

std::vector<TBundleFile> bundleOf(const fs::path& folder)
{
    std::vector<uint8_t> bytes;
    // The data file is read with a cap of 1 << 30 bytes and parsed; EXPECT is used rather than
    // ASSERT because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(ReadFileBounded(folder / "game.data", 1 << 30, bytes), TReadFault::None);
    std::vector<TBundleFile> files;
    std::string error;
    EXPECT_TRUE(ReadGameBundle(bytes.data(), bytes.size(), files, error)) << error;
    return files;
}

const TBundleFile* findFile(const std::vector<TBundleFile>& files, const std::string& path)
{
    // Linear search by exact path; the first match is returned, or nullptr when none.
    for (const TBundleFile& f : files)
        if (f.Path == path)
            return &f;
    return nullptr;
}

// Everything in `dir` but the test's own files and `keep`.
std::vector<std::string> leftovers(const fs::path& dir, const std::vector<std::string>& keep)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        // out, err and rc are the files RunTfData writes into the folder, so they never count as
        // leftovers.
        if (n != "out" && n != "err" && n != "rc" &&
            std::find(keep.begin(), keep.end(), n) == keep.end())
            names.push_back(n);
    }
    return names;
}

TEST(TfDataWeb, WritesThePageTheRunTimeAndTheProjectWithTheRuntimePackagesUsedMaterials)
{
    if (!haveBrowserRuntime())
        GTEST_SKIP() << "no browser run time in the program folder (emscripten not installed)";
    const fs::path dir = ToolTestDir("web_");
    const fs::path project = copySample(dir);
    // A package holding one material the sample uses and one it does not; the project has a
    // material of its own that no record names (an event command may).
    fs::create_directories(dir / "rtp" / "ChipSet");
    // Two package materials: pueblo.png, which the export is expected to take, and Otro.png, which
    // nothing uses.
    std::ofstream(dir / "rtp" / "ChipSet" / "pueblo.png") << "village tiles";
    std::ofstream(dir / "rtp" / "ChipSet" / "Otro.png") << "unused";
    // Named only by the elder's messages: a player's browser has no package to find it in.
    fs::create_directories(dir / "rtp" / "FaceSet");
    std::ofstream(dir / "rtp" / "FaceSet" / "CarasAldeanos.png") << "villagers' faces";
    fs::create_directories(project / "Picture");
    std::ofstream(project / "Picture" / "Mapa.png") << "own picture";

    // The --rtp folder is where the export looks for materials the project itself lacks.
    const TToolRun r = RunTfData(dir, "web '" + project.string() + "' '" + (dir / "game").string() +
                                          "' --rtp '" + (dir / "rtp").string() + "'");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The destination must get the page, the run time's script and wasm files, and the data file.
    for (const char* name : {"index.html", "TFPLAY.js", "TFPLAY.wasm", "game.data"})
        EXPECT_TRUE(fs::is_regular_file(dir / "game" / name)) << name;
    const std::string page = ReadTextFile(dir / "game" / "index.html");
    EXPECT_NE(page.find("<title>La Leyenda de Brisa</title>"), std::string::npos);
    // The title placeholder must be replaced in the page, not left in.
    EXPECT_EQ(page.find("@GAME_TITLE@"), std::string::npos);

    const std::vector<TBundleFile> files = bundleOf(dir / "game");
    // Each project file must be in the bundle unchanged, compared byte for byte with the copy on
    // disk.
    for (const char* name : {"TFPLAY.ldb", "TFPLAY.lmt", "TFPLAY.ini", "Map0001.lmu", "Map0002.lmu"}) {
        const TBundleFile* f = findFile(files, name);
        ASSERT_NE(f, nullptr) << name;
        std::vector<uint8_t> original;
        ReadFileBounded(project / name, 1 << 30, original);
        EXPECT_EQ(f->Data, original) << name;
    }
    ASSERT_NE(findFile(files, "ChipSet/pueblo.png"), nullptr);
    EXPECT_EQ(findFile(files, "ChipSet/Otro.png"), nullptr) << "only what the game uses";
    EXPECT_NE(findFile(files, "FaceSet/CarasAldeanos.png"), nullptr) << "what scripts name goes too";
    EXPECT_NE(findFile(files, "Picture/Mapa.png"), nullptr) << "the project's own materials all go";
    // The rest of the package's materials are named, once each, sorted; the one found is not.
    EXPECT_NE(r.err.find("tfdata: falta el material ChipSet/Campo\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tfdata: falta el material Music/Titulo\n"), std::string::npos);
    EXPECT_EQ(r.err.find("ChipSet/Pueblo"), std::string::npos) << r.err;
    // A summary line gives the total number of materials missing.
    EXPECT_NE(r.err.find("faltan 50 materiales"), std::string::npos) << r.err;

    // Exporting again replaces the earlier export in place.
    const TToolRun again = RunTfData(dir, "web '" + project.string() + "' '" +
                                              (dir / "game").string() + "'");
    ASSERT_EQ(again.rc, 0) << again.err;
    EXPECT_EQ(findFile(bundleOf(dir / "game"), "ChipSet/pueblo.png"), nullptr);
    EXPECT_EQ(leftovers(dir, {"project", "rtp", "game"}), std::vector<std::string>{});
}

TEST(TfDataWeb, ADamagedProjectFileStopsTheExportNamingItAndLeavesTheOldFolder)
{
    const fs::path dir = ToolTestDir("web_");
    const struct {
        const char* File;
        const char* Said;
    } cases[] = {{"Map0002.lmu", "Map0002.lmu: mapa dañado o ilegible"},
                 {"TFPLAY.ldb", "TFPLAY.ldb: base de datos dañado o ilegible"},
                 {"TFPLAY.lmt", "TFPLAY.lmt: árbol de mapas dañado o ilegible"}};
    for (const auto& c : cases) {
        fs::remove_all(dir / "project");
        const fs::path project = copySample(dir);
        // Each project file in turn is cut to half its size, then the export runs with no game
        // folder and with an earlier one.
        const uintmax_t size = fs::file_size(project / c.File);
        fs::resize_file(project / c.File, size / 2);
        // No folder yet, then an earlier export (or what stands for one) that must survive.
        for (bool earlier : {false, true}) {
            fs::remove_all(dir / "game");
            if (earlier) {
                fs::create_directories(dir / "game");
                std::ofstream(dir / "game" / "index.html") << "earlier";
            }
            const TToolRun r = RunTfData(dir, "web '" + project.string() + "' '" +
                                                  (dir / "game").string() + "'");
            EXPECT_EQ(r.rc, 1) << c.File;
            EXPECT_NE(r.err.find(c.Said), std::string::npos) << r.err;
            // With no earlier folder none may appear; with one, it must stay exactly as it was.
            EXPECT_EQ(fs::exists(dir / "game"), earlier) << c.File;
            if (earlier) {
                EXPECT_EQ(ReadTextFile(dir / "game" / "index.html"), "earlier");
            }
            // Nothing else may be left in the test folder after a refused export.
            EXPECT_EQ(leftovers(dir, {"project", "game"}), std::vector<std::string>{});
        }
    }
}

TEST(TfDataWeb, RefusesBadArgumentsAndAFolderThatIsNotAnExport)
{
    const fs::path dir = ToolTestDir("web_");
    const fs::path project = copySample(dir);
    fs::create_directories(dir / "docs");
    std::ofstream(dir / "docs" / "notes.txt") << "mine";
    const std::string p = "'" + project.string() + "'";
    const struct {
        std::string Args;
        const char* Said;
    } cases[] = {
        {"web " + p, "necesita PROYECTO y DESTINO"},
        {"web " + p + " x --rtp", "--rtp necesita la CARPETA"},
        {"web " + p + " x --rtp '" + (dir / "none").string() + "'", "no es una carpeta"},
        {"web " + p + " x --zip", "opción desconocida \"--zip\""},
        {"web '" + (dir / "none").string() + "' x", "no es una carpeta"},
        {"web '" + dir.string() + "' x", "no es un proyecto"},
    };
    // Each case must exit 1 with its message: a missing destination, --rtp without a folder or
    // with a missing one, an unknown option, a project path that is no folder, and a folder that
    // is not a project.
    for (const auto& c : cases) {
        const TToolRun r = RunTfData(dir, c.Args);
        EXPECT_EQ(r.rc, 1) << c.Args;
        EXPECT_NE(r.err.find(c.Said), std::string::npos) << c.Args << "\n" << r.err;
    }
    // The check of the destination runs only where the run time exists.
    if (!haveBrowserRuntime())
        return;
    // docs holds a user file and no earlier export; it must be refused and left as it was, with no
    // index.html written into it.
    const TToolRun r = RunTfData(dir, "web " + p + " '" + (dir / "docs").string() + "'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("no es un juego para navegador"), std::string::npos) << r.err;
    EXPECT_EQ(ReadTextFile(dir / "docs" / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir / "docs" / "index.html"));
}

// The data file as the browser reads it: a path that would leave the game's folder, or a file
// cut short, is refused before anything is unpacked.
TEST(GameBundle, ReadsWhatWasWrittenAndRefusesUnsafePathsAndCutFiles)
{
    // A path with a space and an entry with no data must both come back as written.
    const std::vector<TBundleFile> files = {{"TFPLAY.ldb", {1, 2, 3}}, {"ChipSet/a b.png", {}}};
    const std::vector<uint8_t> bytes = WriteGameBundle(files);
    std::vector<TBundleFile> back;
    std::string error;
    ASSERT_TRUE(ReadGameBundle(bytes.data(), bytes.size(), back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Data, files[0].Data);
    EXPECT_EQ(back[1].Path, "ChipSet/a b.png");

    // Paths that climb out, are absolute, have empty or dot segments, end in a slash, are empty,
    // or use backslashes around .. are each refused.
    for (const char* path : {"../x", "/etc/x", "a//b", "a/./b", "a/..", "a/", "", "a\\..\\b"}) {
        const std::vector<uint8_t> bad = WriteGameBundle({{path, {0}}});
        EXPECT_FALSE(ReadGameBundle(bad.data(), bad.size(), back, error)) << path;
    }
    // Cut inside the header, inside an entry, and exactly between the two entries.
    const size_t between = 10 + 4 + 8 + files[0].Path.size() + files[0].Data.size();
    for (size_t cut : {size_t(0), size_t(5), size_t(16), between, bytes.size() - 1}) {
        EXPECT_FALSE(ReadGameBundle(bytes.data(), cut, back, error)) << cut;
    }
    // One extra byte after the last entry is refused as well.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadGameBundle(longer.data(), longer.size(), back, error));
}

} // namespace
