/*
 * Finds which pictures a map needs but the game cannot find, names them once for the player, and
 * paints a checkerboard in their place. MissingMapMaterials feeds each name through a TCollector,
 * which skips repeats and asks the caller's exists function about the rest. TMissingMaterialLog
 * then filters a result down to names not yet reported, across maps. Both compare folder plus
 * lower-cased name, so names differing only in letter case count as one material.
 */
#include "MissingMaterials.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "LD_ChipSet.h"
#include "LD_Map.h"
#include "LD_Player.h"
#include "VireoSheet.h"

#include <algorithm>
#include <cctype>

namespace {
std::string lowerCase(std::string s)
{
    // Casting to unsigned char keeps Windows-1252 bytes above 127 from reaching tolower as
    // negative values. Only the bytes tolower maps in the current locale change.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

class TCollector {
public:
    explicit TCollector(const TMaterialExists& exists) : FExists(exists) {}
    // Checks a name only the first time it is seen, and records it as missing only when the exists
    // function says no. The first spelling seen is the one reported.
    void Check(const char* folder, const std::string& name)
    {
        // An empty name means no picture is set, so there is nothing to look for.
        if (name.empty())
            return;
        if (!FSeen.insert({folder, lowerCase(name)}).second)
            return;
        if (!FExists(folder, name))
            Missing.push_back({folder, name});
    }
    std::vector<TGameMaterialRef> Missing;

private:
    // Held by reference, so the collector must not outlive the function it was given.
    const TMaterialExists& FExists;
    // Keys are (folder, lower-cased name). "Hero" and "hero" in CharSet are checked once, but the
    // same name in ChipSet and CharSet is checked twice.
    std::set<std::pair<std::string, std::string>> FSeen;
};
} // namespace

std::vector<TGameMaterialRef> MissingMapMaterials(const TVudDataBase& db, const TVudMap& map,
                                                  int heroID, const TMaterialExists& exists)
{
    TCollector c(exists);
    // A tile-set ID missing from the database checks nothing; the same holds for an unknown hero
    // ID below.
    if (const TVudChipSetItem* chips = db.ChipSets().Find(map.ChipSetID))
        c.Check("ChipSet", chips->ChipSetName);
    if (map.UsePanorama)
        c.Check("Panorama", map.PanoramaName);
    if (const TVudPlayerItem* hero = db.Players().Find(heroID))
        c.Check("CharSet", hero->CharSetName);
    // Null events and null pages are skipped. Pages that share a character sheet produce a single
    // entry.
    for (int i = 0; i < map.Events.Count(); ++i) {
        const TVudEventItem* event = map.Events.At(i);
        for (int k = 0; event && k < event->Pages.Count(); ++k)
            if (const TVudEventPageItem* page = event->Pages.At(k))
                c.Check("CharSet", page->CharSetName);
    }
    return c.Missing;
}

std::vector<TGameMaterialRef>
TMissingMaterialLog::TakeNew(const std::vector<TGameMaterialRef>& missing)
{
    std::vector<TGameMaterialRef> fresh;
    for (const TGameMaterialRef& m : missing)
        if (FReported.insert({m.Folder, lowerCase(m.Name)}).second)
            fresh.push_back(m);
    return fresh;
}

std::string MissingMaterialLine(const TGameMaterialRef& material)
{
    return "TFPLAY: falta el material " + material.Folder + "/" + Cp1252ToUtf8(material.Name) +
           " (se muestra un sustituto a cuadros)";
}

std::string MissingMaterialsMessage(const std::vector<TGameMaterialRef>& missing)
{
    std::string text = missing.size() == 1 ? "No se encuentra este material del juego:\n"
                                           : "No se encuentran estos materiales del juego:\n";
    for (const TGameMaterialRef& m : missing)
        text += "    " + m.Folder + "/" + Cp1252ToUtf8(m.Name) + "\n";
    text += "\nEn su lugar se muestran cuadros. Puede que falte el paquete de ejecución (RTP) "
            "o que el disco del juego se creara sin él.";
    return text;
}

void PaintMissingStandIn(TVireoSheet& sheet, int square, TStandInColour bright)
{
    if (sheet.Width() <= 0 || sheet.Height() <= 0 || !sheet.Pixels())
        return;
    // Guards the divisions below: a square of 0 or less becomes 1, which gives a pixel-by-pixel
    // checkerboard.
    square = std::max(square, 1);
    sheet.Palette[1] = {bright.Red, bright.Green, bright.Blue, 0};
    sheet.Palette[2] = {32, 32, 32, 0};
    for (int y = 0; y < sheet.Height(); ++y) {
        std::uint8_t* row = sheet.ScanLine(y);
        for (int x = 0; x < sheet.Width(); ++x)
            row[x] = ((x / square + y / square) % 2) ? 2 : 1;
    }
    // Runs after the palette and pixels are both set.
    sheet.UpdateColorTable();
}
