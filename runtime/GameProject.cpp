/*
 * Loads a project's database, map tree and maps from its folder, turning each read or validation
 * failure into an EGameLoadError whose message names the file. LoadGameProject fills a
 * TGameProject in order: database, then the tree and its start position, then the start map.
 * CheckGameMap, LoadGameMap and GameMapCopy later validate and read other maps against the same
 * tree. GameMapLoader adapts GameMapCopy so errors arrive through a string.
 */
#include "GameProject.h"

#include "AtomicFile.h"
#include "Stream.h"

#include <algorithm>
#include <filesystem>

namespace {
[[noreturn]] void failOn(const std::string& fileName, const std::string& why)
{
    // Every failure here goes through this one exception type with a ready message naming the
    // file.
    throw EGameLoadError("No se puede cargar el archivo " + fileName + ": " + why);
}

void loadDataBase(TGameProject& p)
{
    const std::string name = "TFPLAY.ldb";
    try {
        p.DataBase->LoadFromFile(std::filesystem::path(p.Folder + name));
    } catch (const std::exception& e) {
        failOn(name, e.what());
    }
}

void loadTree(TGameProject& p)
{
    // Read from the bytes: the tree's own file loader also tidies the editor's work copies.
    const std::string name = "TFPLAY.lmt";
    try {
        const std::vector<uint8_t> bytes =
            ReadWholeFile(std::filesystem::path(p.Folder + name), uint64_t(64) << 20);
        TReader s(bytes);
        p.Tree.LoadTreeFromStream(s);
    } catch (const std::exception& e) {
        failOn(name, e.what());
    }
    const TVudMapStartPosition& start = p.Tree.StartPosition;
    p.MapID = start.PartyMapID;
    p.StartX = start.PartyX;
    p.StartY = start.PartyY;
    const TVudMapTreeItem* node = p.Tree.Find(p.MapID);
    // The start position must name an existing tree node of type ntMap.
    if (p.MapID <= 0 || !node || node->NodeType != ntMap)
        failOn(name, "no hay posición inicial del grupo en un mapa");
}

void loadMapInto(TVudMap& map, const std::string& folder, int mapID, int x, int y,
                 const std::string& placeSource)
{
    const std::string name = MapFileName(mapID);
    try {
        map.LoadFromFileStrict(std::filesystem::path(folder + name));
    } catch (const std::exception& e) {
        failOn(name, e.what());
    }
    if (map.Width <= 0 || map.Height <= 0)
        failOn(name, "el mapa no tiene celdas");
    // The position error names placeSource, so a bad start reports TFPLAY.lmt and a bad teleport
    // reports the map's own file.
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height)
        failOn(placeSource, "la posición del grupo está fuera del mapa");
}

void loadMap(TGameProject& p)
{
    loadMapInto(p.Map, p.Folder, p.MapID, p.StartX, p.StartY, "TFPLAY.lmt");
}
} // namespace

void LoadGameProject(TGameProject& p, const std::string& folder, bool databaseOnly)
{
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal().string();
    // Trailing slashes are trimmed before one is added back, so "demo//" ends as ".../demo/".
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    p.Folder = absolute + '/';
    // An existing database object is kept and reloaded in place.
    if (!p.DataBase)
        p.DataBase = std::make_unique<TVudDataBase>();
    loadDataBase(p);
    // With databaseOnly, the tree, the start map and the start fields are left as they were.
    if (databaseOnly)
        return;
    loadTree(p);
    loadMap(p);
}

void CheckGameMap(const TGameProject& p, int mapID, int x, int y)
{
    // Clamped only for the message: an id of -5 is reported under map 0's file name.
    const std::string name = MapFileName(std::clamp(mapID, 0, kMaxMapID));
    const TVudMapTreeItem* node = p.Tree.Find(mapID);
    if (mapID <= 0 || mapID > kMaxMapID || !node || node->NodeType != ntMap)
        failOn(name, "el mapa no está en el árbol de mapas");
    // Loading into a throwaway map validates the file fully without touching the project's map.
    TVudMap probe;
    loadMapInto(probe, p.Folder, mapID, x, y, name);
}

void LoadGameMap(TGameProject& p, int mapID, int x, int y)
{
    CheckGameMap(p, mapID, x, y);
    p.MapID = mapID;
    p.StartX = x;
    p.StartY = y;
    loadMap(p);
}

std::shared_ptr<TVudMap> GameMapCopy(const TGameProject& p, int mapID, int x, int y)
{
    auto map = std::make_shared<TVudMap>();
    // The project's own map is copied from memory, and the position is not checked against it.
    if (mapID == p.MapID) {
        map->Assign(p.Map);
        return map;
    }
    const std::string name = MapFileName(std::clamp(mapID, 0, kMaxMapID));
    const TVudMapTreeItem* node = p.Tree.Find(mapID);
    if (mapID <= 0 || mapID > kMaxMapID || !node || node->NodeType != ntMap)
        failOn(name, "el mapa no está en el árbol de mapas");
    loadMapInto(*map, p.Folder, mapID, x, y, name);
    return map;
}

const TVudMusic* MapMusic(const TVudMapTree& tree, int mapID)
{
    // The tree is normalised on load, so parents lead to the root without cycles; the bound is
    // only a guard.
    const TVudMapTreeItem* node = tree.Find(mapID);
    // At most kMaxMapID + 1 nodes are visited.
    for (int depth = 0; node && depth <= kMaxMapID; ++depth) {
        // MusicType 1, or reaching the root, means no music; 2 uses the node's own music; any
        // other value defers to the parent.
        if (node->MusicType == 1 || node->NodeType == ntRoot)
            return nullptr;
        if (node->MusicType == 2)
            return node->Music.Name.empty() || node->Music.Name == "(OFF)" ? nullptr : &node->Music;
        node = tree.Find(node->ParentID);
    }
    return nullptr;
}

int LeadingHeroID(const TVudDataBase& db)
{
    return db.System().PartySize() > 0 ? db.System().PartyMember(0) : 0;
}

std::function<std::shared_ptr<TVudMap>(int id, int x, int y, std::string& error)>
GameMapLoader(const TGameProject& project)
{
    // The lambda holds `project` by reference, so the project must outlive the returned function.
    return [&project](int id, int x, int y, std::string& error) -> std::shared_ptr<TVudMap> {
        try {
            return GameMapCopy(project, id, x, y);
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    };
}
