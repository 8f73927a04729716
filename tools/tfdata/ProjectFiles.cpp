/*
 * Loads a project folder's database and map tree into a TProjectFiles and provides helpers that
 * the whole-project commands share. Load must run before SavedMaps, because the returned loader
 * reads maps from Folder through Tree. ReportUnreadMaps turns unreadable map IDs into messages and
 * an exit code, and ParsePositiveID checks IDs given on the command line.
 */
#include "ProjectFiles.h"

#include <algorithm>
#include <cctype>

#include "AtomicFile.h"
#include "LD_Map.h"

namespace fs = std::filesystem;

namespace {

// The size cap passed to ReadWholeFile: 512 << 20 bytes, which is 512 MiB.
constexpr uint64_t kMaxFileSize = uint64_t(512) << 20;

// Only an EVudError thrown while parsing is reworded with the file's name and what it holds;
// anything ReadWholeFile throws passes through unchanged.
template <class Load> void loadFile(const fs::path& file, const char* what, Load load)
{
    const auto bytes = ReadWholeFile(file, kMaxFileSize);
    TReader r(bytes);
    try {
        load(r);
    } catch (const EVudError& e) {
        throw TToolFailure{file.string() + ": " + what + " dañado o ilegible (" + e.what() + ")"};
    }
}

} // namespace

void TProjectFiles::Load(const fs::path& folder)
{
    Folder = folder;
    std::error_code ec;
    // Because an error code is passed, a folder that cannot be examined counts as "not a folder"
    // instead of throwing.
    if (!fs::is_directory(folder, ec))
        throw TToolFailure{folder.string() + ": no es una carpeta"};
    const fs::path dbFile = folder / TVudDataBase::FileName;
    const fs::path treeFile = folder / kMapTreeFileName;
    // Both files are checked before either one is loaded.
    if (!fs::is_regular_file(dbFile, ec) || !fs::is_regular_file(treeFile, ec))
        throw TToolFailure{folder.string() + ": no es un proyecto (faltan " +
                           TVudDataBase::FileName + " o " + kMapTreeFileName + ")"};
    loadFile(dbFile, "base de datos", [&](TReader& r) { DataBase.LoadFromStream(r); });
    loadFile(treeFile, "árbol de mapas", [&](TReader& r) { Tree.LoadTreeFromStream(r); });
}

TMapLoader TProjectFiles::SavedMaps() const
{
    // The loader keeps this pointer, so the TProjectFiles must outlive it. On success it fills the
    // caller's map and returns that map's address, otherwise nullptr.
    return [this](int32_t id, TVudMap& map) -> const TVudMap* {
        return LoadProjectMap(Folder, {}, Tree, id, map) ? &map : nullptr;
    };
}

int ReportUnreadMaps(const TProjectFiles& project, const std::vector<int32_t>& unread,
                     std::ostream& out, std::ostream& err)
{
    // Flushing first puts all normal output ahead of the error lines when both streams reach the
    // same terminal.
    out.flush();
    for (int32_t id : unread)
        err << "tfdata: " << (project.Folder / MapFileName(id)).string()
            << ": no se pudo leer el mapa; no se buscó en él\n";
    // A failed out stream also gives 1, even when every map was read.
    return (out && unread.empty()) ? 0 : 1;
}

int32_t ParsePositiveID(const std::string& option, const std::string& text)
{
    // With nine digits at most, the value stays below 1e9, which fits int32_t, so stol cannot
    // overflow. Signs, spaces and empty text are refused; "007" gives 7, while "0" and
    // "1234567890" fail.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stol(text) == 0)
        throw TToolFailure{option + " necesita un número entero positivo y no \"" + text + "\""};
    return int32_t(std::stol(text));
}
