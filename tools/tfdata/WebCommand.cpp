#include "WebCommand.h"

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "Cp1252.h"
#include "GameBundle.h"
#include "LD_Map.h"
#include "MaterialNames.h"
#include "PlainIni.h"
#include "PlainMaterials.h"
#include "ReferenceIndex.h"
#include "ProjectFiles.h"
#include "SystemFiles.h"
#include "WebMusic.h"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

const TCommandHelp kWebHelp = {
    "web PROYECTO DESTINO [--rtp CARPETA]",
    "crea en la carpeta DESTINO el juego para navegador: index.html,\n"
    "TFPLAY.js, TFPLAY.wasm y game.data (los archivos del proyecto y sus\n"
    "materiales, y la música MIDI convertida a Ogg Vorbis); con --rtp, los materiales que usa y sólo tiene el RTP de\n"
    "CARPETA; los materiales que faltan se nombran"};

namespace {
constexpr uint64_t kMaxProjectFile = uint64_t(512) << 20;
const char* const kRuntimeFiles[] = {"TFPLAY.js", "TFPLAY.wasm"};

struct TWebOptions {
    fs::path Project, Destination, RuntimePackage;
};

TWebOptions parseOptions(const std::vector<std::string>& args)
{
    TWebOptions o;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rtp") {
            if (i + 1 == args.size())
                throw TToolFailure{"--rtp necesita la CARPETA del RTP"};
            o.RuntimePackage = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw TToolFailure{"opción desconocida \"" + args[i] + "\""};
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        throw TToolFailure{"la orden web necesita PROYECTO y DESTINO"};
    o.Project = positional[0];
    o.Destination = fs::absolute(positional[1]).lexically_normal();
    if (o.Destination.filename().empty())
        o.Destination = o.Destination.parent_path();
    std::error_code ec;
    if (!o.RuntimePackage.empty() && !fs::is_directory(o.RuntimePackage, ec))
        throw TToolFailure{o.RuntimePackage.string() + ": no es una carpeta"};
    return o;
}

std::vector<uint8_t> readFile(const fs::path& file)
{
    std::vector<uint8_t> data;
    const TReadFault fault = ReadFileBounded(file, kMaxProjectFile, data);
    if (fault != TReadFault::None)
        throw TToolFailure{file.string() + ": " + ReadFaultReason(fault, kMaxProjectFile)};
    return data;
}

// The browser run time lies in the program folder's web/, beside tfdata.
fs::path runtimeFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = self.parent_path() / "web";
    for (const char* name : kRuntimeFiles)
        if (ec || !fs::is_regular_file(folder / name, ec))
            throw TToolFailure{(folder / name).string() +
                               ": falta el programa del juego para navegador"};
    return folder;
}

// The project's own files: the database, the tree, the settings and every map of the tree, each
// read strictly so a damaged one stops the export naming it.
void addProjectFiles(const TProjectFiles& project, std::vector<TBundleFile>& bundle,
                     std::vector<TMaterialName>& used)
{
    for (const char* name : {TVudDataBase::FileName, kMapTreeFileName})
        bundle.push_back({name, readFile(project.Folder / name)});
    std::error_code ec;
    if (fs::is_regular_file(project.Folder / "TFPLAY.ini", ec))
        bundle.push_back({"TFPLAY.ini", readFile(project.Folder / "TFPLAY.ini")});
    CollectMaterialNames(project.DataBase, used);
    CollectMaterialNames(project.Tree, used);
    for (int i = 0; i < project.Tree.Count(); ++i) {
        const TVudMapTreeItem* node = project.Tree.At(i);
        if (!node || node->NodeType != ntMap)
            continue;
        const std::string name = MapFileName(node->ID);
        const fs::path file = project.Folder / name;
        TVudMap map;
        try {
            map.LoadFromFileStrict(file);
        } catch (const std::exception& e) {
            throw TToolFailure{file.string() + ": mapa dañado o ilegible (" + e.what() + ")"};
        }
        CollectMaterialNames(map, used);
        bundle.push_back({name, readFile(file)});
    }
}

// Faces, pictures, sounds and the like that only event commands name: a browser has no run-time
// package to find them in.
void addScriptMaterials(const TProjectFiles& project, std::vector<TMaterialName>& used)
{
    TReferenceIndex index;
    index.Build(project.DataBase, project.Tree, project.SavedMaps());
    for (const TReference& r : index.Refs)
        if (r.Kind == TRefKind::Material && NamesMaterial(r.Name))
            used.emplace_back(r.Folder, r.Name);
}

// Every file of the project's material folders goes (event commands may name any of them), and
// of the run-time package's only those the records name. What neither has is returned.
std::vector<std::string> addMaterials(const TWebOptions& o, const std::vector<TMaterialName>& used,
                                      std::vector<TBundleFile>& bundle)
{
    std::error_code ec;
    for (const std::string& folder : PlainMaterialFolders()) {
        const fs::path dir = o.Project / folder;
        if (!fs::is_directory(dir, ec))
            continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            bundle.push_back({folder + "/" + f.filename().string(), readFile(f)});
    }
    std::set<std::string> seen, missing;
    for (const auto& [folder, stored] : used) {
        const std::string name = Cp1252ToUtf8(stored);
        if (!IsPlainBareName(name) || !seen.insert(folder + "/" + FoldNameCase(name)).second ||
            PlainMaterialExists(o.Project, folder, name))
            continue;
        fs::path found;
        if (!o.RuntimePackage.empty())
            for (const std::string& ext : PlainMaterialExtensions(folder))
                if (found.empty())
                    found = FindFileIgnoringCase(o.RuntimePackage / folder, name + "." + ext);
        if (found.empty())
            missing.insert(folder + "/" + name);
        else
            bundle.push_back({folder + "/" + found.filename().string(), readFile(found)});
    }
    return {missing.begin(), missing.end()};
}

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

std::string pageFor(const fs::path& runtime, const std::string& title)
{
    std::string page;
    const fs::path file = runtime / "index.html";
    if (ReadTextBounded(file, uint64_t(1) << 20, page) != TReadFault::None)
        throw TToolFailure{file.string() + ": falta la página del juego"};
    const std::string mark = "@GAME_TITLE@", text = htmlText(title);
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
    static const std::set<std::string> ours = {"index.html", "TFPLAY.js", "TFPLAY.wasm",
                                               "game.data"};
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!ours.count(entry.path().filename().string()))
            return false;
    return !ec;
}

// Writes the folder beside the destination and puts it in place at the end, so a failure leaves
// no half-written game where the old one (or nothing) was.
void writeGame(const TWebOptions& o, const fs::path& runtime, const std::string& page,
               const std::vector<uint8_t>& data)
{
    if (!replaceable(o.Destination))
        throw TToolFailure{o.Destination.string() +
                           ": existe y no es un juego para navegador; elija una carpeta nueva"};
    const std::string stem = "." + o.Destination.filename().string() + ".web" +
                             std::to_string(getpid());
    const fs::path stage = o.Destination.parent_path() / (stem + "-new");
    const fs::path old = o.Destination.parent_path() / (stem + "-old");
    std::error_code ec;
    fs::remove_all(stage, ec);
    try {
        fs::create_directories(stage);
        writeFile(stage / "index.html", page.data(), page.size());
        for (const char* name : kRuntimeFiles) {
            const std::vector<uint8_t> bytes = readFile(runtime / name);
            writeFile(stage / name, bytes.data(), bytes.size());
        }
        writeFile(stage / "game.data", data.data(), data.size());
        if (fs::exists(o.Destination, ec))
            fs::rename(o.Destination, old);
        fs::rename(stage, o.Destination);
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(stage, ec);
        if (fs::exists(old, ec) && !fs::exists(o.Destination, ec))
            fs::rename(old, o.Destination, ec);
        throw TToolFailure{o.Destination.string() + ": no se puede escribir (" +
                           e.code().message() + ")"};
    } catch (...) {
        fs::remove_all(stage, ec);
        throw;
    }
    fs::remove_all(old, ec);
}

int run(const TWebOptions& o, std::ostream& err)
{
    TProjectFiles project;
    project.Load(o.Project);
    std::vector<TBundleFile> bundle;
    std::vector<TMaterialName> used;
    addProjectFiles(project, bundle, used);
    addScriptMaterials(project, used);
    const fs::path runtime = runtimeFolder();
    const std::vector<std::string> missing = addMaterials(o, used, bundle);
    const std::vector<std::string> unrendered = AddRenderedMusic(bundle, SystemSoundFontPath());
    const std::vector<uint8_t> data = WriteGameBundle(bundle);
    writeGame(o, runtime, pageFor(runtime, PlainGameTitle(o.Project)), data);
    for (const std::string& m : missing)
        err << "tfdata: falta el material " << m << "\n";
    for (const std::string& m : unrendered)
        err << "tfdata: no se puede convertir la música " << m << "; sonará sin ella\n";
    err << "Juego para navegador creado en " << o.Destination.string() << " (" << bundle.size()
        << " archivos, " << ByteSizeText(data.size()) << " de datos)";
    if (missing.size() == 1)
        err << "; falta 1 material";
    else if (!missing.empty())
        err << "; faltan " << missing.size() << " materiales";
    err << ".\n";
    return 0;
}
} // namespace

int RunWebCommand(const std::vector<std::string>& args, std::ostream& err)
{
    return RunToolCommand(err, [&] { return run(parseOptions(args), err); });
}
