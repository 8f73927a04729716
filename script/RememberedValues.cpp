/*
 * Keeps the integer and text values the command dialogs last confirmed, in one store for the whole
 * process, under string keys built from a command code and a value name. A (code, name) pair
 * listed in the shared table maps to one key for every code in its row, so a value set through one
 * dialog is what the others read back. An unset shared integer falls back to the row's start value
 * rather than the caller's. Reset empties both maps.
 */
#include "RememberedValues.h"

#include <algorithm>
#include <iterator>

#include "CommandCodes.h"

namespace {

// One value that several dialogs share.
struct TSharedValue {
    // Names the group of values the row belongs to; it becomes part of the key, so the same name
    // under two memories is kept apart.
    const char* Memory;
    const char* Name;
    // What Int returns for this value before any dialog set it; the caller's start is then
    // ignored.
    int32_t Start;
    // The zeros filling unused places are why findShared refuses code 0.
    int32_t Codes[8]; // unused places 0
};

// A name can appear in several rows, as "xVariable" does under "place" and "pictureAttributes";
// the command code picks the row. Rows are searched in order, so the first row that lists both the
// name and the code wins.
const TSharedValue kShared[] = {
    {"place", "mapVariable", 1, {ccMemorizePlace, ccGoToMemorized, ccVehiclePlace}},
    {"place",
     "xVariable",
     1,
     {ccMemorizePlace, ccGoToMemorized, ccVehiclePlace, ccEventPlace, ccTerrainID, ccEventIDAt}},
    {"place",
     "yVariable",
     1,
     {ccMemorizePlace, ccGoToMemorized, ccVehiclePlace, ccEventPlace, ccTerrainID, ccEventIDAt}},
    {"transition", "transition", -1, {ccEraseScreen, ccShowScreen}},
    {"wait",
     "wait",
     1,
     {ccTone, ccFlash, ccShake, ccPanScreen, ccMovePicture, ccAnimation, ccCharacterFlash,
      ccBattleAnimation}},
    {"picture", "picture", 1, {ccShowPicture, ccMovePicture, ccErasePicture}},
    {"pictureAttributes", "placeMode", 0, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "x", 160, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "y", 120, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "xVariable", 1, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "yVariable", 1, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "magnification", 100, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "transparency", 0, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "red", 100, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "green", 100, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "blue", 100, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "chroma", 100, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "effect", 0, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "rotationSpeed", 5, {ccShowPicture, ccMovePicture}},
    {"pictureAttributes", "waveStrength", 5, {ccShowPicture, ccMovePicture}},
    {"troopMember", "member", 0, {ccEnemyHp, ccEnemyMp, ccEnemyCondition, ccEnemyAppears}},
    {"label", "label", 1, {ccLabel, ccGoToLabel}},
};

// Linear scan; for example (ccMovePicture, "x") finds the "pictureAttributes" row, and
// (ccMovePicture, "wait") finds the "wait" row.
const TSharedValue* findShared(int32_t code, std::string_view name)
{
    // Without the code check, kChoosers (0) with the name "x" would match the "x" row through its
    // zero-filled places and be treated as shared.
    for (const TSharedValue& v : kShared)
        if (code != 0 && name == v.Name &&
            std::find(std::begin(v.Codes), std::end(v.Codes), code) != std::end(v.Codes))
            return &v;
    return nullptr;
}

} // namespace

TRememberedValues& TRememberedValues::Instance()
{
    // Built on the first call and kept until the process ends.
    static TRememberedValues store;
    return store;
}

void TRememberedValues::Reset()
{
    FInts.clear();
    FTexts.clear();
}

std::string_view TRememberedValues::SharedMemory(int32_t code, std::string_view name)
{
    const TSharedValue* v = findShared(code, name);
    return v ? std::string_view(v->Memory) : std::string_view();
}

std::string TRememberedValues::key(int32_t code, std::string_view name,
                                   const int32_t** sharedStart) const
{
    if (const TSharedValue* v = findShared(code, name)) {
        if (sharedStart)
            *sharedStart = &v->Start;
        // Every code in the row yields the same key, such as "shared.place.xVariable" for
        // ccMemorizePlace and ccEventPlace alike. The prefix cannot clash with per-command keys,
        // which begin with a digit or a minus sign.
        return std::string("shared.") + v->Memory + "." + v->Name;
    }
    // A code of 10 with the name "count" gives "10.count".
    return std::to_string(code) + "." + std::string(name);
}

int32_t TRememberedValues::Int(int32_t code, std::string_view name, int32_t start) const
{
    const int32_t* sharedStart = nullptr;
    auto it = FInts.find(key(code, name, &sharedStart));
    if (it != FInts.end())
        return it->second;
    // A stored value comes first, then the shared start, then the caller's: "transition" answers
    // -1 until it is set.
    return sharedStart ? *sharedStart : start;
}

void TRememberedValues::SetInt(int32_t code, std::string_view name, int32_t value)
{
    FInts[key(code, name, nullptr)] = value;
}

std::string TRememberedValues::Text(int32_t code, std::string_view name,
                                    std::string_view start) const
{
    // Shared keys apply to texts too, but no row gives a text start, so the caller's start is the
    // only fallback.
    auto it = FTexts.find(key(code, name, nullptr));
    return it != FTexts.end() ? it->second : std::string(start);
}

void TRememberedValues::SetText(int32_t code, std::string_view name, std::string value)
{
    FTexts[key(code, name, nullptr)] = std::move(value);
}
