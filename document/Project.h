// The open project without widgets: its database, its map tree and the map being edited with
// the work copies of the maps edited before, and the saving and reverting of the maps. Views
// (the main window, the map tree view) call it and listen to its notifications; they never
// touch the project's files themselves.
#pragma once

#include "Breakpoints.h"
#include "MapDocument.h"
#include "ProjectFolders.h"
#include "Signal.h"

#include <memory>
#include <string>

class TVudDataBase;
class TVudMapTree;
class TVudMapTreeItem;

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

private:
    void mapReloaded();

    std::unique_ptr<TVudDataBase> FDataBase;
    std::unique_ptr<TVudMapTree> FOwnTree;
    std::unique_ptr<TMapDocument> FMapDoc;
    TVudMapTree* FTree;
    TVudMap* FMap;
    bool FLastChanged = false;
    TBreakpoints FBreakpoints;
};
