// A saved game: everything the session needs to go on where the player stopped, as plain
// values, and its file form.
//
// File: the 8 bytes "TFSAVE\x1A\0", a 16-bit format version, the payload's size and CRC-32
// (32 bits each, little-endian), then the payload: the game's name, then tagged sections
// (16-bit tag, 32-bit size, bytes). A version adds tags; a reader refuses a tag its version does
// not know, a newer version, a file that is cut, damaged or of another game. Every count and
// length read is bounded by the bytes that remain, so no file makes the game allocate much.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GameSession.h"

inline constexpr uint16_t kSaveFormatVersion = 1;

struct TSavedActor {
    int ID = 0;
    int X = 0, Y = 0;
    int Facing = 2;
    TCharacterLook Look;
};

struct TSavedMusic {
    std::string Name;
    int FadeIn = 0, Volume = 100, Tempo = 100, Balance = 50;
};

// One frame of the script that called the save menu: its event and page, or common event, and
// the line it goes on from.
struct TSavedScriptFrame {
    int EventID = 0, PageID = 0, CommonID = 0;
    int Pc = 0;
};

struct TSaveGame {
    std::string GameID; // whose save it is (the game's title)
    // Where the party stands.
    int MapID = 0, X = 0, Y = 0, Facing = 2;
    int64_t PlayTime = 0; // logic frames played
    // The game's state.
    std::vector<int> SwitchesOn;
    std::map<int, int32_t> Variables;
    int32_t Money = 0;
    std::map<int, int> Items;
    std::vector<int> Party;
    std::vector<TGameHero> Heroes;
    int TimerFrames = 0;
    bool TimerRunning = false;
    TPermissions Permissions;
    int EncounterRate = 0;
    // The map being played.
    TCharacterLook HeroLook;
    std::vector<TSavedActor> Actors;
    std::vector<int> Erased;
    int ChipSetID = 0;
    // The screen, the message look and the music.
    std::array<double, 4> Tone{100, 100, 100, 100};
    int Weather = 0, WeatherStrength = 0;
    bool TimerShown = false, HeroTransparent = false;
    std::array<TPicture, 50> Pictures;
    TMessageLook Look;
    TSavedMusic Music, MemorizedMusic;
    // The script that called the save menu, from its first frame (empty: none).
    std::vector<TSavedScriptFrame> MainScript;
    bool MainByDecisionKey = false;
    int TalkingTo = 0; // the event it speaks for, turned to the hero
    // The vehicles, the system's settings as scripts changed them, and the music that plays
    // again when the party leaves its vehicle.
    TVehicleState Vehicles;
    TSystemSettings System;
    TSavedMusic MusicBeforeVehicle;
    // Places the menu's skills take the party to, and uses spent of items in hand.
    std::vector<TPlace> TeleportPlaces;
    TPlace EscapePlace;
    std::map<int, int> ItemUsesSpent;
    // What automated play reports of the game so far.
    std::vector<std::string> Messages;
    std::vector<int> Choices;
    std::map<int, int> Skipped;
    std::vector<TBattleRecord> Battles;
    std::vector<std::string> BattleMessages;
};

std::vector<uint8_t> EncodeSaveGame(const TSaveGame& save);
// False with the reason (Spanish, without the file's name) when the bytes are not a save of
// game `gameID` that this version can read.
bool DecodeSaveGame(const std::vector<uint8_t>& bytes, const std::string& gameID, TSaveGame& save,
                    std::string& error);

// Writes beside the file and renames it into place; throws with the file and the reason.
void WriteSaveFile(const std::filesystem::path& file, const TSaveGame& save);
// False with a message naming the file when it is missing, unreadable, damaged or foreign.
bool ReadSaveFile(const std::filesystem::path& file, const std::string& gameID, TSaveGame& save,
                  std::string& error);
