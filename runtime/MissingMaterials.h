// Which pictures a map scene needs that the game cannot find, the words that name them for the
// player, and the stand-in drawn in their place. Plain code: no window layer, so every front end
// reports and draws the same.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TVudDataBase;
class TVudMap;
class TVireoSheet;

struct TGameMaterialRef {
    std::string Folder; // "ChipSet", "CharSet", "Panorama"
    std::string Name;   // as stored (Windows-1252)
    friend bool operator==(const TGameMaterialRef&, const TGameMaterialRef&) = default;
};

// True when the material can be found (a file of the folder with that name).
using TMaterialExists = std::function<bool(const std::string& folder, const std::string& name)>;

// The pictures of `map` that cannot be found: its tile set, its panorama when it uses one, the
// characters of the hero `heroID` and of the events' pages. Each once (letter case ignored), in
// that order.
std::vector<TGameMaterialRef> MissingMapMaterials(const TVudDataBase& db, const TVudMap& map,
                                                  int heroID, const TMaterialExists& exists);

// Remembers what the player was already told, so a later map names only what is new.
class TMissingMaterialLog {
public:
    // The entries of `missing` not reported before; they count as reported from now on.
    std::vector<TGameMaterialRef> TakeNew(const std::vector<TGameMaterialRef>& missing);

private:
    std::set<std::pair<std::string, std::string>> FReported;
};

// UTF-8 text for the player: one line per material ("ChipSet/Campo") after a heading.
std::string MissingMaterialsMessage(const std::vector<TGameMaterialRef>& missing);
// One UTF-8 line for the error output.
std::string MissingMaterialLine(const TGameMaterialRef& material);

// Fills the whole sheet with a checkerboard of `square`-pixel squares, bright (red, green, blue)
// and dark grey (palette 1 and 2, never the transparent 0), so what is missing shows instead of
// staying black. Tiles are magenta; characters take another colour to stand out on them.
struct TStandInColour {
    std::uint8_t Red, Green, Blue;
};
inline constexpr TStandInColour kTileStandIn{224, 0, 224};
inline constexpr TStandInColour kCharacterStandIn{0, 224, 224};
void PaintMissingStandIn(TVireoSheet& sheet, int square = 8, TStandInColour bright = kTileStandIn);
