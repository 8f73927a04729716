// Saving and loading a game being played, the title and a new game.
#include "BattleFlow.h"
#include "DataBase.h"
#include "GameSession.h"
#include "LD_Map.h"
#include "LD_System.h"
#include "SaveFile.h"
#include "TitleMenu.h"

#include <algorithm>
#include <filesystem>

// Copies the game state into the save. Heroes go from the ID-keyed map into a plain list.
void TGameState::SaveInto(TSaveGame& s) const
{
    s.SwitchesOn = SwitchesOn();
    s.Variables = FVariables;
    s.Money = FMoney;
    s.Items = FItems;
    s.Party = FParty;
    s.Heroes.clear();
    for (const auto& [id, hero] : FHeroes)
        s.Heroes.push_back(hero);
    s.TimerFrames = FTimerFrames;
    s.TimerRunning = FTimerRunning;
    s.Permissions = FPermissions;
    s.Vehicles = FVehicles;
    s.System = FSystem;
    s.TeleportPlaces = FTeleportPlaces;
    s.EscapePlace = FEscapePlace;
    s.ItemUsesSpent = FItemUsesSpent;
}

void TGameState::LoadFrom(const TSaveGame& s)
{
    // Starting from NewGame means anything the save lacks keeps its new-game value. Values that
    // are present go through the setters, not straight into the fields.
    NewGame();
    for (int id : s.SwitchesOn)
        SetSwitch(id, true);
    for (const auto& [id, value] : s.Variables)
        SetVariable(id, value);
    SetMoney(s.Money);
    for (const auto& [id, count] : s.Items)
        SetItemCount(id, count);
    for (const TGameHero& saved : s.Heroes) {
        // Saved heroes whose ID the current game no longer has are dropped.
        TGameHero* hero = Hero(saved.ID);
        if (!hero)
            continue;
        *hero = saved;
        hero->Level = std::clamp(hero->Level, 1, 50);
        hero->Exp = std::clamp<int32_t>(hero->Exp, 0, kExpLimit);
        // HP and MP are clamped after the level, so the maxima used are those of the clamped
        // level.
        hero->Hp = std::clamp(hero->Hp, 0, MaxHp(*hero));
        hero->Mp = std::clamp(hero->Mp, 0, MaxMp(*hero));
    }
    FParty.clear();
    // The party is rebuilt through AddToParty after the heroes, so it follows the same rules as a
    // party formed in play.
    for (int id : s.Party)
        AddToParty(id);
    // Timer frames are clamped to 0..359940, which is 5999 seconds at 60 frames each.
    FTimerFrames = std::clamp(s.TimerFrames, 0, 5999 * 60);
    FTimerRunning = s.TimerRunning;
    FPermissions = s.Permissions;
    FVehicles = s.Vehicles;
    FSystem = s.System;
    for (const TPlace& p : s.TeleportPlaces)
        AddTeleportPlace(p);
    FEscapePlace = s.EscapePlace;
    for (const auto& [id, spent] : s.ItemUsesSpent)
        if (spent > 0 && ItemCount(id) > 0)
            FItemUsesSpent[id] = std::min(spent, 99);
    Touch();
}

TSaveGame TGameSession::Snapshot() const
{
    TSaveGame s;
    s.GameID = FSaveSlots.GameID;
    s.MapID = FMapID;
    // Hero position and actors are saved only while a map world exists. Otherwise they keep their
    // defaults.
    if (FWorld) {
        s.X = FWorld->Hero().X;
        s.Y = FWorld->Hero().Y;
        s.Facing = int(FWorld->Facing());
        s.HeroLook = FWorld->HeroLook();
        for (const TActor& a : FWorld->Actors())
            s.Actors.push_back({a.Event->ID, a.Cell.X, a.Cell.Y, int(a.Facing), a.Look});
    }
    s.PlayTime = FPlayTime;
    FState.SaveInto(s);
    s.EncounterRate = FEncounterRate;
    s.Erased.assign(FErased.begin(), FErased.end());
    s.ChipSetID = FMap ? FMap->ChipSetID : 0;
    s.Tone = FScreen.Tone;
    s.Weather = FScreen.Weather;
    s.WeatherStrength = FScreen.WeatherStrength;
    s.TimerShown = FScreen.TimerShown;
    s.HeroTransparent = FScreen.HeroTransparent;
    s.Pictures = FScreen.Pictures;
    s.Look = FLook;
    s.Music = {FMusic.Name, FMusic.FadeIn, FMusic.Volume, FMusic.Tempo, FMusic.Balance};
    s.MusicBeforeVehicle = {FMusicBeforeVehicle.Name, FMusicBeforeVehicle.FadeIn,
                            FMusicBeforeVehicle.Volume, FMusicBeforeVehicle.Tempo,
                            FMusicBeforeVehicle.Balance};
    s.MemorizedMusic = {FMemorizedMusic.Name, FMemorizedMusic.FadeIn, FMemorizedMusic.Volume,
                        FMemorizedMusic.Tempo, FMemorizedMusic.Balance};
    // The main script's stack is saved only at the places where it waits on a menu. These places
    // let Restore resume the script that opened the save menu.
    for (const TInterpreter::TPlace& p : FMain.MenuWaitPlaces())
        s.MainScript.push_back({p.Origin.EventID, p.Origin.PageID, p.Origin.CommonID, p.Pc});
    s.MainByDecisionKey = FMain.ByDecisionKey();
    // The talked-to event is saved only while the main script runs. Otherwise it is saved as 0.
    s.TalkingTo = FMain.Running() ? FTalkingTo : 0;
    s.Messages = FShownMessages;
    s.Choices = FChosen;
    s.Skipped = FSkipped;
    s.Battles = FBattles;
    s.BattleMessages = FBattleMessages;
    return s;
}

bool TGameSession::SaveToSlot(int slot, std::string& error)
{
    // Slots are numbered from 1 to kSaveSlotCount. Slot 0 is refused.
    if (!FSaveSlots.Usable() || slot < 1 || slot > kSaveSlotCount) {
        error = "no hay dónde guardar la partida";
        return false;
    }
    return SaveToFile(FSaveSlots.SlotFile(slot), error);
}

bool TGameSession::SaveToFile(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "No se pudo crear la carpeta de partidas " + file.parent_path().string() + ".";
        return false;
    }
    try {
        // The Written callback runs only after WriteSaveFile returns. If it throws, the exception
        // becomes the error text.
        WriteSaveFile(file, Snapshot());
        if (FSaveSlots.Written)
            FSaveSlots.Written();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool TGameSession::LoadFromSlot(int slot, std::string& error)
{
    if (!FSaveSlots.Usable() || slot < 1 || slot > kSaveSlotCount) {
        error = "no hay partidas guardadas";
        return false;
    }
    return LoadFromFile(FSaveSlots.SlotFile(slot), error);
}

// Nothing changes here. The checked save waits in FPendingLoad until applyPending restores it, so
// a load asked for in mid-frame takes effect between frames.
bool TGameSession::LoadFromFile(const std::filesystem::path& file, std::string& error)
{
    auto save = std::make_unique<TSaveGame>();
    if (!ReadSaveFile(file, FSaveSlots.GameID, *save, error))
        return false;
    if (!canEnter(*save, error)) {
        error = file.filename().string() + ": " + error;
        return false;
    }
    FPendingLoad = std::move(save);
    return true;
}

bool TGameSession::canEnter(const TSaveGame& s, std::string& error) const
{
    std::string why;
    // With no loader set, every save is refused. An out-of-bounds position replaces any reason the
    // loader gave.
    const std::shared_ptr<TVudMap> map = FLoader ? FLoader(s.MapID, s.X, s.Y, why) : nullptr;
    // Bounds are exclusive of Width and Height. On a 20×15 map, (19,14) can be entered and (20,3)
    // cannot.
    if (map && (s.X < 0 || s.Y < 0 || s.X >= map->Width || s.Y >= map->Height))
        why = "(" + std::to_string(s.X) + "," + std::to_string(s.Y) + ") queda fuera del mapa";
    else if (map)
        return true;
    error = "no se puede entrar en el mapa " + std::to_string(s.MapID) +
            (why.empty() ? "" : " (" + why + ")");
    return false;
}

void TGameSession::stopEverything()
{
    FMenus.clear();
    FMenuResult = -1;
    FBattle.reset();
    FBattleResult = TBattleResult::None;
    FBattleShown = false;
    FVictoryPlayed = false;
    FTransition = {};
    FAfterTransition = TAfterTransition::Nothing;
    FMain.Clear();
    FParallels.clear();
    FWindow = {};
    FTeleport = {};
    FTalkingTo = 0;
    FNewGameRequested = false;
    FGameOver = FToTitle = FAtTitle = false;
}

bool TGameSession::Restore(const TSaveGame& s, std::string& error)
{
    // canEnter runs before anything is stopped, so a save that cannot be entered leaves the
    // running game as it was.
    if (!canEnter(s, error))
        return false;
    stopEverything();
    FState.LoadFrom(s);
    FScreen = {};
    FScreen.Tone = FScreen.ToneFrom = FScreen.ToneTo = s.Tone;
    FScreen.Weather = s.Weather;
    FScreen.WeatherStrength = s.WeatherStrength;
    FScreen.TimerShown = s.TimerShown;
    FScreen.HeroTransparent = s.HeroTransparent;
    FScreen.Pictures = s.Pictures;
    FLook = s.Look;
    FWorld.reset();
    // Facing & 3 keeps any saved number in the four directions.
    if (!enterMap(s.MapID, s.X, s.Y, TDir(s.Facing & 3))) {
        error = FError;
        FError.clear();
        return false;
    }
    FWorld->HeroLook() = s.HeroLook;
    if (s.ChipSetID != FMap->ChipSetID)
        SetChipSet(s.ChipSetID);
    FErased.clear();
    for (int id : s.Erased)
        if (FWorld->ActorIndex(id) >= 0)
            FErased.insert(id);
    // The generation is set to all ones before refreshPages. Actors are then restored after the
    // pages are chosen, so the saved cells, facings and looks land on the chosen pages.
    FPagesGeneration = ~uint64_t(0);
    refreshPages();
    for (const TSavedActor& a : s.Actors)
        FWorld->RestoreActor(FWorld->ActorIndex(a.ID), {a.X, a.Y}, TDir(a.Facing & 3), a.Look);
    // The script that called the save menu goes on after it.
    std::vector<TInterpreter::TPlace> places;
    for (const TSavedScriptFrame& f : s.MainScript)
        places.push_back({{f.EventID, f.PageID, f.CommonID}, f.Pc});
    FTalkingTo = s.TalkingTo;
    // A script that cannot be resumed is logged, and the restore still succeeds.
    if (!places.empty() && !FMain.Resume(places, s.MainByDecisionKey))
        Log("TFPLAY: the script that saved the game is no longer in it; the game goes on without");
    FEncounterRate = std::max(0, s.EncounterRate);
    FEncounterThreshold = -1;
    FShownMessages = s.Messages;
    FChosen = s.Choices;
    FSkipped = s.Skipped;
    FBattles = s.Battles;
    FBattleMessages = s.BattleMessages;
    FPlayTime = s.PlayTime;
    ++FRestores;
    FMusicBeforeVehicle = {s.MusicBeforeVehicle.Name, s.MusicBeforeVehicle.FadeIn,
                           s.MusicBeforeVehicle.Volume, s.MusicBeforeVehicle.Tempo,
                           s.MusicBeforeVehicle.Balance};
    FMemorizedMusic = {s.MemorizedMusic.Name, s.MemorizedMusic.FadeIn, s.MemorizedMusic.Volume,
                       s.MemorizedMusic.Tempo, s.MemorizedMusic.Balance};
    // Music is started last, once the map has been entered.
    PlayMusic(s.Music.Name, s.Music.FadeIn, s.Music.Volume, s.Music.Tempo, s.Music.Balance);
    return true;
}

void TGameSession::GoToTitle()
{
    stopEverything();
    // A load still waiting is dropped, so it cannot carry the game away from the title.
    FPendingLoad.reset();
    FAtTitle = true;
    FScreen = {};
    OpenMenu(MakeTitleMenu(*this));
    const TVudMusic& m = FDb.System().TitleMusic;
    PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
}

bool TGameSession::newGame()
{
    stopEverything();
    FState.NewGame();
    placeVehicles();
    FMusicBeforeVehicle = {};
    FScreen = {};
    FLook = {};
    FMusic = FMemorizedMusic = {};
    FShownMessages.clear();
    FChosen.clear();
    FSkipped.clear();
    FBattles.clear();
    FBattleMessages.clear();
    FPlayTime = 0;
    FWorld.reset();
    // The hero enters the new-game place facing down. A failed entry leaves the reason in FError,
    // which applyPending logs.
    return enterMap(FNewGamePlace.MapID, FNewGamePlace.X, FNewGamePlace.Y, TDir::Down);
}

void TGameSession::applyPending()
{
    // A waiting load wins over a new-game request. The save is moved out first, so FPendingLoad is
    // already empty while Restore runs. A successful Restore clears the request through
    // stopEverything.
    if (FPendingLoad) {
        const std::unique_ptr<TSaveGame> save = std::move(FPendingLoad);
        if (std::string error; !Restore(*save, error))
            Log("TFPLAY: " + error);
    } else if (FNewGameRequested) {
        FNewGameRequested = false;
        if (!newGame())
            Log("TFPLAY: " + FError);
    }
}
