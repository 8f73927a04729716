// What a game remembers while it is played: switches, variables, money, items, the party and
// its heroes, the timer and the one random generator every script draws from. Plain values with
// the game's limits; no map, no drawing.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PlayerGrowth.h"

class TVudDataBase;
class TVudPlayerItem;
struct TSaveGame;

inline constexpr int32_t kVariableLimit = 9999999;
inline constexpr int32_t kMoneyLimit = 999999;
inline constexpr int32_t kItemLimit = 99;
inline constexpr int32_t kExpLimit = 999999;
inline constexpr int kPartyLimit = 4;
// Switch and variable IDs beyond this are ignored: a range read from a damaged script must not
// make the game allocate or loop for ever.
inline constexpr int kStateIDLimit = 5000;

struct TGameHero {
    enum TStat { stMaxHp, stMaxMp, stAttack, stDefence, stSpirit, stAgility, StatCount };
    int ID = 0;
    std::string Name, Title; // Windows-1252, as the database stores them
    std::string CharSet, Face;
    int CharIndex = 0, FaceIndex = 0;
    bool Transparent = false;
    int Level = 1;
    int32_t Exp = 0;
    int Hp = 0, Mp = 0;
    std::array<int, StatCount> Bonus{};
    std::array<int, 5> Equipment{}; // weapon, shield, armour, helmet, accessory
    std::set<int> Skills;
    std::set<int> Conditions;
};

struct TGameMusic {
    std::string Name; // Windows-1252
    int FadeIn = 0, Volume = 100, Tempo = 100, Balance = 50;
    friend bool operator==(const TGameMusic&, const TGameMusic&) = default;
};
struct TGameSound {
    std::string Name;
    int Volume = 100, Tempo = 100, Balance = 50;
    friend bool operator==(const TGameSound&, const TGameSound&) = default;
};

// The system record's music, sounds, graphic and transitions as scripts have changed them.
struct TSystemSettings {
    enum TMusicKind {
        muBattle,
        muVictory,
        muInn,
        muBoat,
        muShip,
        muAirship,
        muGameOver,
        MusicCount
    };
    enum TSoundKind {
        soCursor,
        soDecision,
        soCancel,
        soBuzzer,
        soBattleStart,
        soEscape,
        soEnemyAttack,
        soEnemyDamage,
        soHeroDamage,
        soEvasion,
        soEnemyDeath,
        soItem,
        SoundCount
    };
    enum TTransitionKind {
        trTeleportErase,
        trTeleportShow,
        trBattleStartErase,
        trBattleStartShow,
        trBattleEndErase,
        trBattleEndShow,
        TransitionCount
    };
    std::array<TGameMusic, MusicCount> Music;
    std::array<TGameSound, SoundCount> Sounds;
    std::array<int, TransitionCount> Transitions{};
    std::string SystemGraphic;
    int Wallpaper = 0, Font = 0;
};

// The boat, the ship and the airship: where each waits, how it looks, and which one the party
// rides (kVehicleNone: on foot). Map 0 means the vehicle is nowhere.
enum TVehicleKind : int {
    kVehicleNone = -1,
    kVehicleBoat = 0,
    kVehicleShip = 1,
    kVehicleAirship = 2
};
inline constexpr int kVehicleCount = 3;

struct TGameVehicle {
    int MapID = 0, X = 0, Y = 0;
    int Facing = 3;      // as TDir: up, right, down, left
    std::string CharSet; // Windows-1252
    int CharIndex = 0;
};

struct TVehicleState {
    std::array<TGameVehicle, kVehicleCount> List;
    int Boarded = kVehicleNone;
};

// What the scripts allow the player, all allowed on a new game.
struct TPermissions {
    bool Save = true, Menu = true, Escape = true, Teleport = true;
};

// Where a teleport or escape skill takes the party, and the switch it turns on there (0: none).
struct TPlace {
    int MapID = 0, X = 0, Y = 0, SwitchID = 0;
    bool operator==(const TPlace&) const = default;
};

class TGameState {
public:
    // The heroes and the starting party come from the database, which must outlive the state.
    explicit TGameState(const TVudDataBase& db, uint32_t seed = 1);

    const TVudDataBase& DataBase() const { return FDb; }
    // Everything back to a new game's (the random numbers go on).
    void NewGame();
    // Into and out of a saved game; heroes the database lacks and their party places are
    // dropped, and every value is held within the game's limits.
    void SaveInto(TSaveGame& save) const;
    void LoadFrom(const TSaveGame& save);

    bool Switch(int id) const;
    void SetSwitch(int id, bool on);
    int32_t Variable(int id) const;
    void SetVariable(int id, int64_t value); // clamped to the variable range
    int32_t Money() const { return FMoney; }
    void SetMoney(int64_t value);
    int ItemCount(int id) const;
    void SetItemCount(int id, int64_t count);
    // Items a party member wears, counted per item.
    int EquippedCount(int id) const;
    // One use of an item: an item of several uses goes from the bag once they are all spent, one
    // of unlimited uses never. False when the party has none.
    bool UseUpItem(int id);
    const std::map<int, int>& Items() const { return FItems; }
    const std::map<int, int32_t>& Variables() const { return FVariables; }
    std::vector<int> SwitchesOn() const;

    const std::vector<int>& Party() const { return FParty; }
    bool InParty(int heroID) const;
    // False when the party is full, the hero is already in it or does not exist.
    bool AddToParty(int heroID);
    void RemoveFromParty(int heroID);
    // Null for a hero the database lacks.
    TGameHero* Hero(int id);
    const TGameHero* Hero(int id) const;
    const std::map<int, TGameHero>& Heroes() const { return FHeroes; }

    // Derived values: curve at the level plus the bonus, within 1..999 (0..999 for MP).
    int Stat(const TGameHero& hero, int stat) const;
    int MaxHp(const TGameHero& hero) const { return Stat(hero, TGameHero::stMaxHp); }
    int MaxMp(const TGameHero& hero) const { return Stat(hero, TGameHero::stMaxMp); }
    // Experience moves the level with it and the level the experience; skills of the levels
    // reached are learnt.
    void SetExperience(TGameHero& hero, int64_t exp);
    void SetLevel(TGameHero& hero, int level);
    void SetHp(TGameHero& hero, int64_t hp, bool mayKnockOut = true);
    void SetMp(TGameHero& hero, int64_t mp);
    void FullRecovery(TGameHero& hero);
    // Experience still missing for the next level; -1 at the last level or when out of reach.
    int32_t ExpToNextLevel(const TGameHero& hero) const;

    // The timer, counted in frames; it runs down while started.
    int TimerSeconds() const { return (FTimerFrames + 59) / 60; }
    bool TimerRunning() const { return FTimerRunning; }
    void SetTimer(int seconds);
    void StartTimer(bool run) { FTimerRunning = run; }
    void TickTimer();

    TSystemSettings& System() { return FSystem; }
    const TSystemSettings& System() const { return FSystem; }
    TVehicleState& Vehicles() { return FVehicles; }
    const TVehicleState& Vehicles() const { return FVehicles; }
    TPermissions& Permissions() { return FPermissions; }
    const TPermissions& Permissions() const { return FPermissions; }

    // Teleport destinations, one per map, in the order they were added.
    const std::vector<TPlace>& TeleportPlaces() const { return FTeleportPlaces; }
    void AddTeleportPlace(const TPlace& place);
    void RemoveTeleportPlace(int mapID);
    // The escape place; MapID 0 while none is set.
    const TPlace& EscapePlace() const { return FEscapePlace; }
    void SetEscapePlace(const TPlace& place) { FEscapePlace = place; }

    // Uniform in lo..hi (either order).
    int32_t Random(int32_t lo, int32_t hi);
    std::mt19937& Generator() { return FRandom; }

    // Told when a switch or variable marked by Notify() changes value (test play's watches);
    // the others cost nothing but a look at their mark.
    std::function<void(bool isSwitch, int id, int32_t from, int32_t to)> OnChange;
    void Notify(bool isSwitch, int id);
    void NotifyNone() { FNotify.clear(); }

    // Bumped by every change that may turn pages: switches, variables, items, the party.
    uint64_t Generation() const { return FGeneration; }
    void Touch() { ++FGeneration; }

private:
    const TVudPlayerItem* record(const TGameHero& hero) const;
    void learnUpTo(TGameHero& hero, int level);

    bool notified(bool isSwitch, int id) const
    {
        return size_t(id) < FNotify.size() && (FNotify[size_t(id)] & (isSwitch ? 1 : 2));
    }

    const TVudDataBase& FDb;
    std::vector<uint8_t> FNotify; // by ID: 1 the switch, 2 the variable is watched
    std::vector<uint8_t> FSwitches;
    std::map<int, int32_t> FVariables; // non-zero ones
    int32_t FMoney = 0;
    std::map<int, int> FItems; // non-zero counts
    std::vector<int> FParty;
    std::map<int, TGameHero> FHeroes;
    int FTimerFrames = 0;
    bool FTimerRunning = false;
    TPermissions FPermissions;
    TVehicleState FVehicles;
    TSystemSettings FSystem;
    std::map<int, int> FItemUsesSpent; // item -> uses spent of the one in hand
    std::vector<TPlace> FTeleportPlaces;
    TPlace FEscapePlace;
    std::mt19937 FRandom;
    uint64_t FGeneration = 0;
};
