// Where the game finds its materials and how it turns a picture file into a canvas.
//
// The project's own folders come first, then the run-time package named by the editor's
// settings. A game packed together with the package ("FullPackageFlag" in TFPLAY.ini) never
// looks outside its folder, so what it shows on the player's machine is what was packed.
// Paths and names here are UTF-8.
#pragma once
#include "Canvas.h"
#include "PlainMaterials.h"

#include <string>

struct TGameMaterialRoots {
    std::string Project;        // with a trailing '/'
    std::string RuntimePackage; // with a trailing '/', empty when not used
};

// Reads TFPLAY.ini of the project and the settings the editor shares with the game.
TGameMaterialRoots GameMaterialRootsOf(const std::string& projectFolder);

// The roots every later look-up uses (the program sets them once at start).
void SetGameMaterialRoots(const TGameMaterialRoots& roots);
const TGameMaterialRoots& GameMaterialRoots();

// Full path of material `name` (a bare file name, no extension) of material folder `folder`
// ("Title", "Monster", "Backdrop", "CharSet", "Music" ...), trying the folder's extensions in
// order and ignoring letter case; empty when there is no such file or the name is not bare.
std::string ResolveGameMaterial(const std::string& folder, const std::string& name);
std::string ResolveGameMaterialIn(const TGameMaterialRoots& roots, const std::string& folder,
                                  const std::string& name);

// A picture file (BMP, PNG or XYZ, by signature) decoded by our codecs. For palette pictures
// index 0 is transparent (alpha 0) when `transparent` is set (character sheets, monsters);
// backdrops and title pictures are opaque. Truecolour pictures keep their own alpha. A null
// canvas when the file cannot be read; `error` gets the message.
TCanvas LoadGameImage(const std::string& file, bool transparent = true,
                      std::string* error = nullptr);
// Both steps at once; a null canvas when the material is missing or unreadable.
TCanvas LoadGameMaterialImage(const std::string& folder, const std::string& name,
                              bool transparent = true);
