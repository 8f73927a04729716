/*
 * Builds one table that pairs each run-time package material (folder, bare name, extension,
 * expected size) with the function that writes it, and serves that table two ways. entries() holds
 * the fixed picture materials, and allEntries() appends one Sound entry per SoundEffects() name
 * and one Music entry per MusicPieces() name. RtpMaterials() keeps only the descriptions, and
 * GenerateRtp creates the folders and then runs each maker. Both walk allEntries() in the same
 * order, so the listed order is the writing order.
 */
#include "Rtp.h"

#include "Artwork.h"
#include "ChipSets.h"
#include "People.h"
#include "Sounds.h"

#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

using TMaker = std::function<void(const fs::path&)>;

// Make receives the full output file path, already joined from the folder, Name and Extension.
struct TEntry {
    TRtpMaterial Material;
    TMaker Make;
};

const std::vector<TEntry>& entries()
{
    // Built once, on the first call. Variants of one kind share a maker and differ only by the
    // index bound in their lambda; for example, Dragon calls MakeMonster(f, 5). Monster and
    // Picture rows give 0 by 0 because their sizes vary.
    static const std::vector<TEntry> list = {
        {{"ChipSet", "Campo", "png", 480, 256}, MakeFieldChipSet},
        {{"ChipSet", "Pueblo", "png", 480, 256}, MakeTownChipSet},
        {{"ChipSet", "Mazmorra", "png", 480, 256}, MakeDungeonChipSet},
        {{"CharSet", "Heroes", "png", 288, 256}, MakeHeroCharSet},
        {{"CharSet", "Aldeanos", "png", 288, 256}, MakeVillagerCharSet},
        {{"CharSet", "Vehiculos", "png", 288, 256}, MakeVehicleCharSet},
        {{"CharSet", "Objetos", "png", 288, 256}, MakeObjectCharSet},
        {{"CharSet", "Criaturas", "png", 288, 256}, MakeCreatureCharSet},
        {{"FaceSet", "CarasHeroes", "png", 192, 192}, MakeHeroFaceSet},
        {{"FaceSet", "CarasAldeanos", "png", 192, 192}, MakeVillagerFaceSet},
        {{"System", "Sistema", "png", 160, 80}, MakeSystemGraphic},
        {{"System", "SistemaNoche", "png", 160, 80}, MakeNightSystemGraphic},
        {{"Title", "Titulo", "png", 320, 240}, MakeTitle},
        {{"GameOver", "FinDelJuego", "png", 320, 240}, MakeGameOver},
        {{"Monster", "Limo", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 0); }},
        {{"Monster", "Murcielago", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 1); }},
        {{"Monster", "Seta", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 2); }},
        {{"Monster", "Golem", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 3); }},
        {{"Monster", "Espectro", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 4); }},
        {{"Monster", "Dragon", "png", 0, 0}, [](const fs::path& f) { MakeMonster(f, 5); }},
        {{"Backdrop", "Pradera", "png", 320, 160}, [](const fs::path& f) { MakeBackdrop(f, 0); }},
        {{"Backdrop", "Bosque", "png", 320, 160}, [](const fs::path& f) { MakeBackdrop(f, 1); }},
        {{"Backdrop", "Cueva", "png", 320, 160}, [](const fs::path& f) { MakeBackdrop(f, 2); }},
        {{"Backdrop", "Playa", "png", 320, 160}, [](const fs::path& f) { MakeBackdrop(f, 3); }},
        {{"Backdrop", "Nieve", "png", 320, 160}, [](const fs::path& f) { MakeBackdrop(f, 4); }},
        {{"Panorama", "Cielo", "png", 320, 240}, [](const fs::path& f) { MakePanorama(f, 0); }},
        {{"Panorama", "Noche", "png", 320, 240}, [](const fs::path& f) { MakePanorama(f, 1); }},
        {{"Picture", "Mapamundi", "png", 0, 0}, [](const fs::path& f) { MakePicture(f, 0); }},
        {{"Picture", "Carta", "png", 0, 0}, [](const fs::path& f) { MakePicture(f, 1); }},
        {{"Battle", "Golpes", "png", 480, 480}, [](const fs::path& f) { MakeBattleSheet(f, 0); }},
        {{"Battle", "Fuego", "png", 480, 480}, [](const fs::path& f) { MakeBattleSheet(f, 1); }},
        {{"Battle", "Hielo", "png", 480, 480}, [](const fs::path& f) { MakeBattleSheet(f, 2); }},
        {{"Battle", "Luz", "png", 480, 480}, [](const fs::path& f) { MakeBattleSheet(f, 3); }},
    };
    return list;
}

// Builds a fresh copy on each call. Sound and Music entries give no size, so Width and Height keep
// their default 0. Each lambda captures its name by value, so it stays valid after the loop
// variable is gone.
std::vector<TEntry> allEntries()
{
    std::vector<TEntry> all = entries();
    for (const auto& s : SoundEffects())
        all.push_back({{"Sound", s, "wav"}, [s](const fs::path& f) { WriteSoundEffect(f, s); }});
    for (const auto& m : MusicPieces())
        all.push_back({{"Music", m, "mid"}, [m](const fs::path& f) { WriteMusic(f, m); }});
    return all;
}

} // namespace

const std::vector<TRtpMaterial>& RtpMaterials()
{
    // The immediately invoked lambda runs once, on first use, and copies out only the material
    // half of every entry.
    static const std::vector<TRtpMaterial> list = [] {
        std::vector<TRtpMaterial> out;
        for (const auto& e : allEntries())
            out.push_back(e.Material);
        return out;
    }();
    return list;
}

void GenerateRtp(const fs::path& folder)
{
    // Fourteen folders, matching the count stated for TRtpMaterial::Folder. Movie receives no
    // entry here, so it is created empty.
    static const char* const kFolders[] = {"Backdrop", "Battle",  "CharSet", "ChipSet", "FaceSet",
                                           "GameOver", "Monster", "Movie",   "Music",   "Panorama",
                                           "Picture",  "Sound",   "System",  "Title"};
    // create_directories also creates `folder` itself when it is missing, and it does nothing for
    // folders that already exist.
    for (const char* f : kFolders)
        fs::create_directories(folder / f);
    // Each maker writes to folder/Folder/Name.Extension, for example Sound/<name>.wav. Its folder
    // must already exist, which is why the creation loop comes first.
    for (const auto& e : allEntries())
        e.Make(folder / e.Material.Folder / (e.Material.Name + "." + e.Material.Extension));
}
