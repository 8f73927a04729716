// The sample game "La Leyenda de Brisa": its database, map tree and maps, written into a
// project folder exactly as the editor stores them.
#pragma once
#include <filesystem>

// Writes TFPLAY.ldb, TFPLAY.lmt, the maps and TFPLAY.ini into `folder` (which must exist).
// Throws on a file that cannot be written.
void WriteSampleGame(const std::filesystem::path& folder);
