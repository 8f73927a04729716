// The small game the automated-play tests use: a door, a villager who opens it, a cut-scene at
// the start and a parallel common event counting steps. Also written out as a project folder,
// so the desktop and browser run times can play it from files.
#pragma once
#include <filesystem>

#include "GameFixture.h"

inline constexpr int kFixtureStartX = 5, kFixtureStartY = 5;
// The input file the committed state (tests/data/runtime/fixture-state.json) was played with.
extern const char* const kFixtureInput;

// Builds the game into `g` (its map 1).
void MakeFixtureGame(TTestGame& g);
// Writes `g` as a project: TFPLAY.ldb, TFPLAY.lmt (its maps, the party at the fixture's start),
// the maps and TFPLAY.ini. `folder` must exist; throws on a file that cannot be written.
void WriteFixtureProject(TTestGame& g, const std::filesystem::path& folder);
