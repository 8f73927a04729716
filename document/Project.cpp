#include "Project.h"

#include "DataBase.h"
#include "LD_CmnEvent.h"
#include "LD_MapTree.h"
#include "LD_MonGroup.h"
#include "ProjectSteps.h"
#include "VudError.h"

#include <cstdio>

namespace {
const char* const kCorrupt =
    "Los datos del árbol de mapas están corruptos. No se puede leer el proyecto.";
}

TProject::TProject()
    : FDataBase(std::make_unique<TVudDataBase>()), FOwnTree(std::make_unique<TVudMapTree>()),
      FMapDoc(std::make_unique<TMapDocument>()), FTree(FOwnTree.get()), FMap(&FMapDoc->Map())
{
    FMapDoc->SetMapTree(FTree);
    // Listeners hear when the first edit makes the maps differ from the files, and when an undo
    // or a save changes that.
    FMapDoc->CellsChanged.Connect([this](int, int, int, int) { NotifyMapsChanged(); });
    FMapDoc->HistoryChanged.Connect([this] { NotifyMapsChanged(); });
    // The map's steps join the project's history, tagged with their map.
    FLink = MakeProjectMapLink(*this);
    FMapDoc->History().SetLink(FLink.get());
    FHistory.Changed.Connect([this] { FMapDoc->HistoryChanged(); });
}

TProject::TProject(TVudMapTree& tree, TVudMap& map) : FTree(&tree), FMap(&map)
{
}

TProject::~TProject()
{
    // Nobody is told: the views may be going already.
    if (FMapDoc)
        FMapDoc->History().SetLink(nullptr);
    FMapDoc.reset();
    FOwnTree.reset();
    FDataBase.reset();
}

void TProject::mapReloaded()
{
    if (FMapDoc)
        FMapDoc->MapReloaded();
}

const TProjectFolders& TProject::Folders() const
{
    return FTree->Folders;
}

void TProject::SetFolders(TProjectFolders folders)
{
    FTree->Folders = std::move(folders);
}

void TProject::LoadMapTree(const std::string& gameTitle)
{
    FMap->Modified = false;
    // Steps of the tree as it was make no sense over the tree read again.
    if (FMapDoc)
        FMapDoc->History().ForgetApplied();
    FHistory.Clear();
    FKnown.clear();
    try {
        FTree->LoadFromFile();
    } catch (const EVudError&) {
        if (!FTree->Find(0))
            throw EVudError(kCorrupt);
        throw;
    }
    TVudMapTreeItem* root = FTree->Find(0);
    if (!root)
        throw EVudError(kCorrupt);
    root->Name = gameTitle;
    TreeLoaded();
    NotifyMapsChanged();
}

int TProject::MapIDOf(int entryID) const
{
    const TVudMapTreeItem* entry = FTree->Find(entryID);
    if (!entry)
        return 0;
    return entry->NodeType == ntArea ? entry->ParentID : entry->ID;
}

void TProject::LoadMap(int id)
{
    TVudMap& map = *FMap;
    const TVudMapTreeItem* entry = FTree->Find(id);
    if (!entry || entry->NodeType == ntRoot) {
        map.Unload();
    } else {
        const int n = MapIDOf(id);
        const TVudMapTreeItem* node = FTree->Find(n);
        try {
            // What the editor read is what it knows of the file from now on.
            if (node && node->Modified) {
                map.LoadWork(FTree->Folders, n);
                NoteFile(FTree->Folders.Scratch / MapFileName(n));
            } else {
                map.LoadFromProject(FTree->Folders, n);
                NoteFile(FTree->Folders.Project / MapFileName(n));
            }
        } catch (const EVudError&) {
            // A missing or unreadable map file opens as a new empty map.
            map.Clear();
        }
        map.ID = n;
        map.Modified = false;
    }
    mapReloaded();
}

void TProject::StashCurrentMap()
{
    const int id = MapIDOf(FTree->ActiveMapID);
    const TVudMapTreeItem* node = FTree->Find(id);
    if (!node || node->NodeType != ntMap)
        return;
    // A work copy that went with its folder is written again from the open map, which still
    // holds every edit: leaving the map or saving must not lose them.
    const bool workLost =
        node->Modified && FMap->ID == id && !TVudMap::HasWork(FTree->Folders, id);
    if (!FMap->Modified && !workLost)
        return;
    try {
        WriteWorkCopy(id);
    } catch (const EVudError& e) {
        char head[80];
        std::snprintf(head, sizeof head,
                      "No se pudo escribir la copia de trabajo del mapa %.4d: ", id);
        throw EVudError(head + std::string(e.what()));
    }
}

void TProject::WriteWorkCopy(int id)
{
    FMap->SaveWork(FTree->Folders, id);
    NoteFile(FTree->Folders.Scratch / MapFileName(id));
    if (TVudMapTreeItem* node = FTree->Find(id))
        node->Modified = true;
}

void TProject::SaveAllMaps()
{
    // The files the save writes or removes are the editor's own doing.
    std::vector<int> touched;
    const auto noteTouched = [&] {
        for (int id : touched)
            noteMapFiles(id);
    };
    try {
        StashCurrentMap();
        for (int i = 0; i < FTree->Count(); ++i)
            if (FTree->At(i)->Modified)
                touched.push_back(FTree->At(i)->ID);
        touched.insert(touched.end(), FTree->DeletedMaps.begin(), FTree->DeletedMaps.end());
        FTree->SaveToFile();
    } catch (...) {
        noteTouched();
        NotifyMapsChanged();
        throw;
    }
    ++FSaves;
    noteTouched();
    NotifyMapsChanged();
}

void TProject::RevertAllMaps(const std::string& gameTitle)
{
    LoadMapTree(gameTitle);
}

void TProject::Close()
{
    FTree->ClearTree();
    FTree->DeletedMaps.clear();
    FTree->ActiveMapID = 0;
    if (FMapDoc)
        FMapDoc->History().ForgetApplied();
    FHistory.Clear();
    FKnown.clear();
    // The no-map state (no size), so views show nothing rather than an empty default map.
    Map().Clear();
    Map().Unload();
    mapReloaded();
    FBreakpoints.Close();
    TreeLoaded();
    NotifyMapsChanged();
}

bool TProject::MapsChanged() const
{
    return FMap->Modified || FTree->IsModified();
}

void TProject::NotifyMapsChanged()
{
    const bool changed = MapsChanged();
    if (changed == FLastChanged)
        return;
    FLastChanged = changed;
    MapsChangedChanged(changed);
}

int TProject::ScriptLineCount(const TScriptPlace& script)
{
    const TVudEventScriptList* lines = nullptr;
    TVudMap loaded;
    if (script.Kind == TScriptPlace::TKind::Common) {
        if (FDataBase)
            if (const auto* common = FDataBase->CommonEvents().Find(script.CommonID))
                lines = &common->Script;
    } else if (script.Kind == TScriptPlace::TKind::Troop) {
        if (FDataBase)
            if (const auto* troop = FDataBase->MonGroups().Find(script.TroopID))
                if (const auto* page = troop->Pages.Find(script.PageID))
                    lines = &page->Script;
    } else {
        const TVudMap* map = FMap && FMap->ID == script.MapID ? FMap : nullptr;
        const TVudMapTreeItem* node = FTree->Find(script.MapID);
        if (!map && node && node->NodeType != ntRoot && node->NodeType != ntArea) {
            try {
                if (node->Modified)
                    loaded.LoadWork(FTree->Folders, script.MapID);
                else
                    loaded.LoadFromProject(FTree->Folders, script.MapID);
                map = &loaded;
            } catch (const EVudError&) {
            }
        }
        if (map)
            if (const auto* event = map->Events.Find(script.EventID))
                if (const auto* page = event->Pages.Find(script.PageID))
                    lines = &page->Script;
    }
    return lines ? lines->Count() : 0;
}

std::string TProject::LoadBreakpoints()
{
    return FBreakpoints.Load(Folders().Project,
                             [this](const TScriptPlace& s) { return ScriptLineCount(s); });
}
