/*
 * Exports a project as a browser game. It loads the database and map tree, then gathers into a
 * list of bundle entries the project's files, every map, and the materials that its records and
 * event commands name. It renders MIDI music to Ogg, packs the list into game.data, and writes it
 * with the page and the browser run time into the destination folder. TExport carries the shared
 * state: the loaded project, the growing bundle, the material names found so far and the progress
 * counters. Run fixes the order: names are collected before addMaterials resolves them, and music
 * is rendered only once every Music/ file is in the bundle.
 */
#include "WebExport.h"
#include "WebMusic.h"
#include "SystemFiles.h"

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "GameBundle.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MaterialNames.h"
#include "PlainIni.h"
#include "PlainMaterials.h"
#include "RecordUses.h"
#include "ReferenceIndex.h"
#include "VudError.h"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Every project, material and run-time file read here is refused above 512 MiB (512 << 20 =
// 536870912 bytes).
constexpr uint64_t kMaxProjectFile = uint64_t(512) << 20;

[[noreturn]] void fail(TWebExportFault fault, const fs::path& file, const std::string& message)
{
    throw EWebExport(fault, file, message);
}

// Reads the whole file within that bound; a missing, unreadable or oversized file stops the export
// as DamagedFile, with the reader's reason.
std::vector<uint8_t> readFile(const fs::path& file)
{
    std::vector<uint8_t> data;
    const TReadFault fault = ReadFileBounded(file, kMaxProjectFile, data);
    if (fault != TReadFault::None)
        fail(TWebExportFault::DamagedFile, file,
             file.string() + ": " + ReadFaultReason(fault, kMaxProjectFile));
    return data;
}

struct TProject {
    fs::path Folder;
    TVudDataBase DataBase;
    TVudMapTree Tree;
};

// Reads the file first, so read faults keep their own message, then parses it; only EVudError
// parse errors become DamagedFile naming what was being loaded, and other exceptions pass through
// unchanged.
template <class Load> void loadFile(const fs::path& file, const char* what, Load load)
{
    const std::vector<uint8_t> bytes = readFile(file);
    TReader r(bytes);
    try {
        load(r);
    } catch (const EVudError& e) {
        fail(TWebExportFault::DamagedFile, file,
             file.string() + ": " + what + " dañado o ilegible (" + e.what() + ")");
    }
}

// Both files must exist as regular files before either is parsed, so a folder that is not a
// project gets NotProject rather than a read error.
void loadProject(const fs::path& folder, TProject& p)
{
    p.Folder = folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        fail(TWebExportFault::NotProject, folder, folder.string() + ": no es una carpeta");
    const fs::path dbFile = folder / TVudDataBase::FileName;
    const fs::path treeFile = folder / kMapTreeFileName;
    if (!fs::is_regular_file(dbFile, ec) || !fs::is_regular_file(treeFile, ec))
        fail(TWebExportFault::NotProject, folder,
             folder.string() + ": no es un proyecto (faltan " + TVudDataBase::FileName + " o " +
                 kMapTreeFileName + ")");
    loadFile(dbFile, "base de datos", [&](TReader& r) { p.DataBase.LoadFromStream(r); });
    loadFile(treeFile, "árbol de mapas", [&](TReader& r) { p.Tree.LoadTreeFromStream(r); });
}

class TExport {
public:
    TExport(const TWebExportJob& job, const TWebExportProgress& progress)
        : job(job), progress(progress)
    {
    }
    TWebExportResult Run();

private:
    // Counts one finished step, first enlarging the total by grow, so the fraction stays within
    // bounds as more work is found; without a progress callback only the counters move.
    void step(int grow = 0)
    {
        total += grow;
        if (progress)
            progress(++done, total);
    }
    void addProjectFiles();
    void addScriptMaterials();
    std::vector<std::string> addMaterials();
    std::string page() const;
    void writeGame(const std::string& page, const std::vector<uint8_t>& data);

    const TWebExportJob& job;
    const TWebExportProgress& progress;
    TProject project;
    std::vector<TBundleFile> bundle;
    std::vector<TMaterialName> used;
    // done rises by one per step; total starts at maps + 6 in Run and grows by the number of MIDI
    // pieces to render.
    int done = 0, total = 0;
};

// The project's own files: the database, the tree, the settings and every map of the tree, each
// read strictly so a damaged one stops the export naming it.
void TExport::addProjectFiles()
{
    for (const char* name : {TVudDataBase::FileName, kMapTreeFileName})
        bundle.push_back({name, readFile(project.Folder / name)});
    std::error_code ec;
    if (fs::is_regular_file(project.Folder / "TFPLAY.ini", ec))
        bundle.push_back({"TFPLAY.ini", readFile(project.Folder / "TFPLAY.ini")});
    CollectMaterialNames(project.DataBase, used);
    CollectMaterialNames(project.Tree, used);
    // Only map nodes are taken, the same ones Run counted, so each map adds exactly one step.
    for (int i = 0; i < project.Tree.Count(); ++i) {
        const TVudMapTreeItem* node = project.Tree.At(i);
        if (!node || node->NodeType != ntMap)
            continue;
        const std::string name = MapFileName(node->ID);
        const fs::path file = project.Folder / name;
        TVudMap map;
        // Parsed strictly only to check it and collect its material names; the bytes put in the
        // bundle are the file read again raw, not the parsed map saved anew.
        try {
            map.LoadFromFileStrict(file);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            fail(TWebExportFault::DamagedMap, file,
                 file.string() + ": mapa dañado o ilegible (" + e.what() + ")");
        }
        CollectMaterialNames(map, used);
        bundle.push_back({name, readFile(file)});
        step();
    }
}

// Faces, pictures, sounds and the like that only event commands name: a browser has no run-time
// package to find them in.
void TExport::addScriptMaterials()
{
    TReferenceIndex index;
    // The index loads maps through this callback; a map that LoadProjectMap cannot load is given
    // as nullptr instead of a map.
    index.Build(project.DataBase, project.Tree, [this](int32_t id, TVudMap& map) -> const TVudMap* {
        return LoadProjectMap(project.Folder, {}, project.Tree, id, map) ? &map : nullptr;
    });
    // Only references that NamesMaterial accepts are kept; duplicates are allowed here and are
    // dropped in addMaterials.
    for (const TReference& r : index.Refs)
        if (r.Kind == TRefKind::Material && NamesMaterial(r.Name))
            used.emplace_back(r.Folder, r.Name);
}

// Every file of the project's material folders goes (event commands may name any of them), and
// of the run-time package's only those the records name. What neither has is returned.
std::vector<std::string> TExport::addMaterials()
{
    std::error_code ec;
    for (const std::string& folder : PlainMaterialFolders()) {
        const fs::path dir = job.Project / folder;
        if (!fs::is_directory(dir, ec))
            continue;
        std::vector<fs::path> files;
        // A listing error ends the loop quietly through ec; the sort gives game.data the same
        // order on every run, whatever order the directory lists in.
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            bundle.push_back({folder + "/" + f.filename().string(), readFile(f)});
    }
    std::set<std::string> seen, missing;
    // Names stored in CP1252 are compared as UTF-8. A name is skipped when it is not a bare name,
    // when the same folder and case-folded name was already handled (so "Hero" and "HERO" resolve
    // once), or when the project has it, since those files were bundled above.
    for (const auto& [folder, stored] : used) {
        const std::string name = Cp1252ToUtf8(stored);
        if (!IsPlainBareName(name) || !seen.insert(folder + "/" + FoldNameCase(name)).second ||
            PlainMaterialExists(job.Project, folder, name))
            continue;
        fs::path found;
        // Extensions are tried in PlainMaterialExtensions order and the first file found in the
        // package wins; with no package, every remaining name is missing.
        if (!job.RuntimePackage.empty())
            for (const std::string& ext : PlainMaterialExtensions(folder))
                if (found.empty())
                    found = FindFileIgnoringCase(job.RuntimePackage / folder, name + "." + ext);
        if (found.empty())
            missing.insert(folder + "/" + name);
        else
            bundle.push_back({folder + "/" + found.filename().string(), readFile(found)});
    }
    // The set gives the missing names sorted and without repeats.
    return {missing.begin(), missing.end()};
}

// Escapes the title for the page, e.g. "A&B" becomes "A&amp;B", so it is not read as markup.
std::string htmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string TExport::page() const
{
    std::string page;
    const fs::path file = job.RuntimeFolder / "index.html";
    // The page is limited to 1 MiB; any read fault is reported as a missing page.
    if (ReadTextBounded(file, uint64_t(1) << 20, page) != TReadFault::None)
        fail(TWebExportFault::NoRuntime, file, file.string() + ": falta la página del juego");
    const std::string mark = "@GAME_TITLE@", text = htmlText(PlainGameTitle(job.Project));
    // Every occurrence of the mark takes the escaped title.
    for (size_t at; (at = page.find(mark)) != std::string::npos;)
        page.replace(at, mark.size(), text);
    return page;
}

void writeFile(const fs::path& file, const void* data, size_t size)
{
    SaveFileAtomic(file, std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
}

// Whether `folder` holds an earlier export and nothing else, so it may be replaced.
bool replaceable(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::exists(folder, ec))
        return true;
    if (!fs::is_directory(folder, ec))
        return false;
    // Only the four names an export writes are allowed; a missing or empty folder counts as
    // replaceable, and a listing error makes it not replaceable through the final !ec.
    static const std::set<std::string> ours = {"index.html", "TFPLAY.js", "TFPLAY.wasm",
                                               "game.data"};
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!ours.count(entry.path().filename().string()))
            return false;
    return !ec;
}

// Writes the folder beside the destination and puts it in place at the end, so a failure leaves
// no half-written game where the old one (or nothing) was.
void TExport::writeGame(const std::string& page, const std::vector<uint8_t>& data)
{
    const fs::path& dest = job.Destination;
    if (!replaceable(dest))
        fail(TWebExportFault::DestinationTaken, dest,
             dest.string() + ": existe y no es un juego para navegador; elija una carpeta nueva");
    // For /out/game and process 1234, the stage is /out/.game.web1234-new and the old export moves
    // to /out/.game.web1234-old, both beside the destination in the same parent folder.
    const std::string stem = "." + dest.filename().string() + ".web" + std::to_string(getpid());
    const fs::path stage = dest.parent_path() / (stem + "-new");
    const fs::path old = dest.parent_path() / (stem + "-old");
    std::error_code ec;
    // Leftovers of an earlier stage with the same name are cleared first.
    fs::remove_all(stage, ec);
    try {
        fs::create_directories(stage);
        writeFile(stage / "index.html", page.data(), page.size());
        for (const char* name : {"TFPLAY.js", "TFPLAY.wasm"}) {
            const std::vector<uint8_t> bytes = readFile(job.RuntimeFolder / name);
            writeFile(stage / name, bytes.data(), bytes.size());
            step();
        }
        writeFile(stage / "game.data", data.data(), data.size());
        // The old export is moved aside only after every file is written, and the stage takes its
        // name right after, so the game is absent only between two renames.
        if (fs::exists(dest, ec))
            fs::rename(dest, old);
        fs::rename(stage, dest);
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(stage, ec);
        // The old export goes back only when the destination is empty, that is, when the failure
        // came between the two renames.
        if (fs::exists(old, ec) && !fs::exists(dest, ec))
            fs::rename(old, dest, ec);
        fail(TWebExportFault::WriteFailed, dest,
             dest.string() + ": no se puede escribir (" + e.code().message() + ")");
    } catch (const EVudError& e) {
        // The atomic save reports a full disk or a refused write this way.
        fs::remove_all(stage, ec);
        fail(TWebExportFault::WriteFailed, dest, e.what());
    } catch (...) {
        fs::remove_all(stage, ec);
        throw;
    }
    // Reached only on success: the moved-aside export is deleted, and a failure to delete it is
    // ignored.
    fs::remove_all(old, ec);
    step();
}

TWebExportResult TExport::Run()
{
    loadProject(job.Project, project);
    int maps = 0;
    for (int i = 0; i < project.Tree.Count(); ++i)
        if (const TVudMapTreeItem* node = project.Tree.At(i); node && node->NodeType == ntMap)
            ++maps;
    // Maps, the script scan, the materials, the bundle, the two run-time files and the rename.
    total = maps + 6;
    step();
    addProjectFiles();
    addScriptMaterials();
    // One step for the script scan, after the per-map steps of addProjectFiles.
    step();
    // The page is looked for when it is filled in, with a message of its own.
    for (const char* name : {"TFPLAY.js", "TFPLAY.wasm"}) {
        std::error_code ec;
        // The two program files are checked before the materials and the music are gathered, so a
        // missing one fails before that work.
        if (job.RuntimeFolder.empty() || !fs::is_regular_file(job.RuntimeFolder / name, ec))
            fail(TWebExportFault::NoRuntime, job.RuntimeFolder / name,
                 (job.RuntimeFolder / name).string() +
                     ": falta el programa del juego para navegador");
    }
    TWebExportResult result;
    result.Missing = addMaterials();
    step();
    // Rendering takes a moment a piece: a step each.
    total += MidiMusicCount(bundle);
    // An empty SoundFont falls back to the system's; pieces that fail to render are listed in the
    // result, not fatal.
    result.Unrendered = AddRenderedMusic(
        bundle, job.SoundFont.empty() ? SystemSoundFontPath() : job.SoundFont.string(),
        [this] { step(); });
    // Files and DataSize are taken after rendering, so they include the added Ogg files.
    const std::vector<uint8_t> data = WriteGameBundle(bundle);
    result.Files = bundle.size();
    result.DataSize = data.size();
    // page() is filled in before writeGame runs, so a missing page fails before the destination is
    // touched.
    writeGame(page(), data);
    return result;
}
} // namespace

fs::path WebRuntimeFolder(const fs::path& programFolder)
{
    const fs::path folder = programFolder / "web";
    std::error_code ec;
    // All three files must be regular files; if any one is missing, the result is an empty path.
    for (const char* name : kWebRuntimeFiles)
        if (!fs::is_regular_file(folder / name, ec))
            return {};
    return folder;
}

TWebExportResult ExportWebGame(const TWebExportJob& job, const TWebExportProgress& progress)
{
    // A new TExport per call; job and progress are held by reference only for its length.
    return TExport(job, progress).Run();
}
