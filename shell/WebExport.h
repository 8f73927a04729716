// A project as a game for the browser: the page, the browser run time and game.data (the
// project's files and materials) in one folder for any static web host. Qt-free: "tfdata web"
// and the editor's pack dialog both run it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The browser run time's files, in the program folder's web/.
inline const char* const kWebRuntimeFiles[] = {"TFPLAY.js", "TFPLAY.wasm", "index.html"};

// The program folder's web/ when it holds the whole browser run time, else empty.
std::filesystem::path WebRuntimeFolder(const std::filesystem::path& programFolder);

struct TWebExportJob {
    std::filesystem::path Project;
    std::filesystem::path Destination;    // the game's folder, created or replaced
    std::filesystem::path RuntimePackage; // empty: materials only the package has go missing
    std::filesystem::path RuntimeFolder;  // TFPLAY.js, TFPLAY.wasm, index.html
    std::filesystem::path SoundFont;      // for the MIDI music; empty: the system's, as the desktop
};

enum class TWebExportFault {
    NotProject,     // the folder is missing or lacks the database or the map tree
    DamagedFile,    // a project or material file cannot be read (File names it)
    DamagedMap,     // a map of the tree is damaged (File names it)
    NoRuntime,      // the browser run time is incomplete (File names the missing one)
    DestinationTaken, // the destination holds something other than an earlier export
    WriteFailed,    // the destination cannot be written
};

// What stopped an export; nothing was written where the game goes. what() is the message.
class EWebExport : public std::runtime_error {
public:
    EWebExport(TWebExportFault fault, std::filesystem::path file, const std::string& message)
        : std::runtime_error(message), Fault(fault), File(std::move(file))
    {
    }
    TWebExportFault Fault;
    std::filesystem::path File;
};

struct TWebExportResult {
    size_t Files = 0;     // in game.data
    uint64_t DataSize = 0; // game.data's bytes
    std::vector<std::string> Missing; // "Folder/Name" that neither the project nor package has
    std::vector<std::string> Unrendered; // "Music/X.mid (reason)": MIDI left without its rendering
};

// Steps done of a total that may grow while reading; called from the exporting thread.
using TWebExportProgress = std::function<void(int done, int total)>;

// Throws EWebExport (and std::bad_alloc).
TWebExportResult ExportWebGame(const TWebExportJob& job, const TWebExportProgress& progress = {});
