// Where a game's saves live and what each of its slots holds.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kSaveSlotCount = 15;

struct TSaveFolderInputs {
    std::string Explicit;   // --saves DIR; wins when given
    std::string GameFolder; // the game's own folder
    bool TestPlay = false;  // the editor's test play keeps apart from a player's saves
    std::string DataHome;   // $XDG_DATA_HOME
    std::string Home;       // $HOME
    std::string GameID;     // names the game's folder under the data folder
};

// The folder the game saves into: the one asked for; else the game's own folder when it is
// writable, else one per game under the user's data folder; test play in a subfolder of that.
std::filesystem::path
ChooseSaveFolder(const TSaveFolderInputs& in,
                 const std::function<bool(const std::filesystem::path&)>& writable);
// Whether a file can be created in the folder (by trying).
bool FolderWritable(const std::filesystem::path& folder);

// Where the game's saves go and whose they are; an empty folder saves nothing.
struct TSaveSlots {
    TSaveSlots() = default;
    TSaveSlots(std::filesystem::path folder, std::string gameID)
        : Folder(std::move(folder)), GameID(std::move(gameID))
    {
    }

    std::filesystem::path Folder;
    std::string GameID;
    // Called after a save was written into the folder (the browser copies it to lasting storage).
    std::function<void()> Written;

    bool Usable() const { return !Folder.empty(); }
    // Slot 1..15.
    std::filesystem::path SlotFile(int slot) const;
};

// What a slot shows in the save and load lists.
struct TSlotSummary {
    int Slot = 0;
    bool Filled = false; // a readable save of this game
    std::string Error;   // a file is there but refused (the reason, naming the file)
    std::string Face;    // the leader's face, Windows-1252
    int FaceIndex = 0;
    std::string Name; // the leader's name
    int Level = 0, Hp = 0;
    int64_t PlayTime = 0; // frames
};

std::vector<TSlotSummary> ReadSlotSummaries(const TSaveSlots& slots);
// Slot numbers holding a readable save, ascending.
std::vector<int> FilledSlots(const TSaveSlots& slots);
// "hh:mm:ss" of a play time in logic frames (60 a second); hours stop at 99.
std::string PlayTimeText(int64_t frames);
