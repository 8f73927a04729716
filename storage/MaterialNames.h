// The materials a game names through its records: the database, the map tree and the maps (not
// those named inside event commands). Each as its material folder and stored name.
#pragma once
#include <string>
#include <utility>
#include <vector>

class TVudDataBase;
class TVudMap;
class TVudMapTree;

using TMaterialName = std::pair<std::string, std::string>; // folder ("CharSet"), name

// Appends what the records name; empty names and "(OFF)" are no material.
void CollectMaterialNames(const TVudDataBase& db, std::vector<TMaterialName>& out);
void CollectMaterialNames(const TVudMapTree& tree, std::vector<TMaterialName>& out);
void CollectMaterialNames(const TVudMap& map, std::vector<TMaterialName>& out);
