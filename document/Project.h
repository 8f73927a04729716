// The open project without widgets: its database, its map tree and the map being edited with
// the work copies of the maps edited before, and the saving and reverting of the maps. Views
// (the main window, the map tree view) call it and listen to its notifications; they never
// touch the project's files themselves.
#pragma once

#include "Breakpoints.h"
#include "MapDocument.h"
#include "ProjectFolders.h"
#include "ProjectHistory.h"
#include "Signal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TVudDataBase;
class TVudMapTree;
class TVudMapTreeItem;
class TMapHistoryLink;

// What a file held when the editor last wrote or read it, to tell a change made outside.
struct TFileStamp {
    bool Exists = false;
    std::uint64_t Size = 0, Hash = 0;
    static TFileStamp Of(const std::filesystem::path& file);
    bool operator==(const TFileStamp&) const = default;
};

class TProject {
public:
    TProject();
    // Over a tree and a map kept elsewhere (a view made without a project): no database and no
    // map document then.
    TProject(TVudMapTree& tree, TVudMap& map);
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TVudDataBase& DataBase() { return *FDataBase; }
    // Null for a project over a tree and a map kept elsewhere.
    TVudDataBase* OwnDataBase() const { return FDataBase.get(); }
    TVudMapTree& MapTree() { return *FTree; }
    TMapDocument& MapDocument() { return *FMapDoc; }
    TVudMap& Map() { return *FMap; }

    // Where the project's files are (kept by its map tree). Set before the tree is loaded.
    const TProjectFolders& Folders() const;
    void SetFolders(TProjectFolders folders);

    // Reads the project's map tree (forgetting every work copy and the edited map's changes) and
    // names its root after the game. Throws EVudError; the project must not open then.
    void LoadMapTree(const std::string& gameTitle);
    // Loads map `id` (an area's map for an area) into the map document: from its work copy when
    // it has one, else from the project; an unreadable map opens empty. 0 or the root unloads.
    void LoadMap(int id);
    // Writes the edited map's changes into its work copy and marks its node; also when the
    // work copy it had is gone (its folder deleted). Throws EVudError (the edits stay in the
    // map).
    void StashCurrentMap();
    // Writes the map as it stands (pasted, shifted) into the work copy of map `id` and marks its
    // node. Throws EVudError with the file's own message.
    void WriteWorkCopy(int id);
    // The edited map into its work copy, then every work copy into the project and the tree into
    // TFPLAY.lmt. Throws EVudError when a map could not be saved (it stays marked).
    void SaveAllMaps();
    // Every change since the last save is discarded: the tree and the current map as saved.
    void RevertAllMaps(const std::string& gameTitle);
    // No project: an empty tree, no map.
    void Close();
    // Maps edited and not yet saved into the project folder.
    bool MapsChanged() const;
    // The map node of a tree entry (an area's parent), 0 when there is none.
    int MapIDOf(int entryID) const;

    // The breakpoints of test play, kept in the project folder.
    TBreakpoints& Breakpoints() { return FBreakpoints; }
    // Reads them for the project just opened; the note for the author about the ones dropped
    // (their lines are gone), empty when none was.
    std::string LoadBreakpoints();
    // The lines a script has now (the edited map as it stands, other maps as saved or stashed);
    // 0 when the script does not exist.
    int ScriptLineCount(const TScriptPlace& script);

    // The tree changed as a whole (loaded, reverted, closed).
    TSignal<> TreeLoaded;
    // Whether maps wait to be saved may have changed.
    TSignal<bool> MapsChangedChanged;

    // Tells the listeners when MapsChanged() differs from what they last heard.
    void NotifyMapsChanged();

    // --- the project's one undo history ---
    TProjectHistory& History() { return FHistory; }
    // Undoes or redoes the newest step; false when there is none or it could not be done (the
    // reason goes to Refused: files changed outside the editor, a file that cannot be written).
    bool Undo();
    bool Redo();
    // How many times the maps were saved since the project was opened.
    std::uint64_t Saves() const { return FSaves; }
    // Shows map `id` in the map document (the edited map stashed first) unless it is shown.
    void ShowMap(int id);

    // --- the map tree's operations; each one is a step of the history. Throw EVudError when
    // the edited map cannot be stashed first (nothing changes then). ---
    // A new map under `parentID` with the settings of `values` and the content of `content`;
    // it becomes the active map. Returns its ID, 0 when every ID is taken.
    int NewMap(int parentID, const TVudMapTreeItem& values, const TVudMap& content);
    // A new area on map `mapID` with the name, rectangle and encounters of `values`.
    int NewArea(int mapID, const TVudMapTreeItem& values);
    // A copied map (its map record and tree entry) under `parentID`.
    int PasteMap(int parentID, const std::string& name, const std::vector<std::uint8_t>& mapRecord,
                 const std::vector<std::uint8_t>& entryRecord);
    // The entry and everything under it; their files go at the next save and come back on undo.
    void DeleteNode(int id);
    // Makes `id` the last child of `targetID`; false when the tree's rules forbid it.
    bool CanMoveNode(int id, int targetID) const;
    bool MoveNode(int id, int targetID);
    // The name, rectangle and encounters of an area.
    void SetAreaProperties(int id, const TVudMapTreeItem& values);
    // One tree step: `change` edits the tree (and may load a map); the files of `maps` are kept
    // as they were before and after.
    void EditTree(const std::string& text, const std::vector<int>& maps,
                  const std::function<void()>& change);

    // The editor wrote or read this file: a later difference was made outside.
    void NoteFile(const std::filesystem::path& file);
    bool FileAsKnown(const std::filesystem::path& file) const;

    // Another map was shown to undo or redo one of its steps.
    TSignal<int> MapShown;
    // An undo or redo changed the tree: views fill themselves again.
    TSignal<> TreeChanged;
    // An undo or redo put records back into the database (and wrote its file).
    TSignal<> DataBaseChanged;
    // An undo or redo could not be done; the message says why.
    TSignal<const std::string&> Refused;

private:
    void mapReloaded();
    bool applyStep(bool undo);
    void noteMapFiles(int id);

    std::unique_ptr<TVudDataBase> FDataBase;
    std::unique_ptr<TVudMapTree> FOwnTree;
    std::unique_ptr<TMapDocument> FMapDoc;
    TVudMapTree* FTree;
    TVudMap* FMap;
    bool FLastChanged = false;
    TBreakpoints FBreakpoints;
    TProjectHistory FHistory;
    std::unique_ptr<TMapHistoryLink> FLink;
    std::uint64_t FSaves = 0;
    std::map<std::filesystem::path, TFileStamp> FKnown;
};
