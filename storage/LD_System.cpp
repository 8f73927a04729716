/*
 * Holds the transition name lists and implements the battle test party and the system record. The
 * system record keeps the starting party as a byte block of 16-bit hero IDs. Its stored size,
 * chunk 21, is recomputed from that block in GetVarData before writing. After loading, the size is
 * checked against the block, noted if it disagrees, and reset from the block. The test party
 * loader reads the leading count ahead of the base catalog load and rejects counts above 5000.
 */
#include "LD_System.h"

#include <algorithm>

#include "LoadProblems.h"

const char* const kEraseTransitions[21] = {
    "Disolver",
    "Bloques Aleatorios",
    "Bloques Arriba al Azar",
    "Bloques Abajo al Azar",
    "Cerrar Aleatorio",
    "Líenas Arriba - Abajo ",
    "Líneas Izquierda - Derecha",
    "Fuera - Dentro",
    "Dentro - Fuera",
    "Scroll Arriba",
    "Scroll Abajo",
    "Scroll Izquierda",
    "Scoll Derecja",
    "Dividir Izquierda - Derecha",
    "Divisione Sx-Dx",
    "Combinar Ar-Ab + Izq-Der",
    "Zoom In",
    "Mosaico",
    "Arrugar",
    "Inmediato",
    "No Borrar",
};

const char* const kShowTransitions[20] = {
    "Disolver",
    "Bloques Aleatorios",
    "Bloques Abajo Al Azar",
    "Bloques Abajo Al Azar",
    "Veneziana Aperta",
    "Líneas Arriba - Abajo",
    "Líneas Derecha - Arriba",
    "Fuera - Dentro",
    "Dentro - Fuera",
    "Scroll Abajo",
    "Scroll Arriba",
    "Scroll Derecha",
    "Scroll Izquierda",
    "Dividir Arriba - Abajo",
    "Dividir Izquierda - Derecha",
    "Combinar Ar - Ab + Izq - Der",
    "Zoom Out",
    "Mosaico",
    "Arrugar",
    "Inmediato",
};

// ---- TVudTestPlayerItem ------------------------------------------------------------------

const TFieldTable TVudTestPlayerItem::Table = {
    Names(Integer<&TVudTestPlayerItem::HeroID>(1, "HeroID", 1), TRefKind::Hero),
    Integer<&TVudTestPlayerItem::Level>(2, "Level", 1),
    Names(Integer<&TVudTestPlayerItem::Weapon>(11, "Weapon", 0), TRefKind::Item),
    Names(Integer<&TVudTestPlayerItem::Shield>(12, "Shield", 0), TRefKind::Item),
    Names(Integer<&TVudTestPlayerItem::Armor>(13, "Armor", 0), TRefKind::Item),
    Names(Integer<&TVudTestPlayerItem::Helmet>(14, "Helmet", 0), TRefKind::Item),
    Names(Integer<&TVudTestPlayerItem::Accessory>(15, "Accessory", 0), TRefKind::Item),
};

void TVudTestPlayerItem::Clear()
{
    HeroID = 1;
    Level = 1;
    Weapon = Shield = Armor = Helmet = Accessory = 0;
}

int TVudTestPlayerItem::Equipment(int slot) const
{
    // Reads from a local copy of the five fields in slot order, so slot 2 is Armor and slot 4 is
    // Accessory.
    const int32_t slots[SlotCount] = {Weapon, Shield, Armor, Helmet, Accessory};
    return (slot >= 0 && slot < SlotCount) ? slots[slot] : 0;
}

void TVudTestPlayerItem::SetEquipment(int slot, int itemID)
{
    int32_t* slots[SlotCount] = {&Weapon, &Shield, &Armor, &Helmet, &Accessory};
    if (slot >= 0 && slot < SlotCount)
        *slots[slot] = int32_t(uint16_t(itemID));
}

void TVudTestPlayer::LoadFromStream(TReader& s)
{
    // Each listed hero may cost far more memory than its two bytes in the file; a party count
    // no editor could have written is a corrupt file, not something to allocate for.
    TReader peek = s;
    // Reads from a copy of the reader, so s still starts at the count when the base load runs.
    if (ReadBerInt(peek) > 5000) {
        // Clears first so that a rejected load leaves an empty party and no partial data.
        Clear();
        throw EReadError();
    }
    TCatalogOf<TVudTestPlayerItem>::LoadFromStream(s);
}

// ---- TVudSystem --------------------------------------------------------------------------

const TFieldTable TVudSystem::Table = {
    MaterialIn(String<&TVudSystem::BoatCharSet>(11, "BoatCharSet", true), "CharSet"),
    MaterialIn(String<&TVudSystem::ShipCharSet>(12, "ShipCharSet", true), "CharSet"),
    MaterialIn(String<&TVudSystem::AirshipCharSet>(13, "AirshipCharSet", true), "CharSet"),
    Integer<&TVudSystem::BoatCharIndex>(14, "BoatCharIndex", 0),
    Integer<&TVudSystem::ShipCharIndex>(15, "ShipCharIndex", 0),
    Integer<&TVudSystem::AirshipCharIndex>(16, "AirshipCharIndex", 0),
    MaterialIn(String<&TVudSystem::TitleName>(17, "TitleName", true), "Title"),
    MaterialIn(String<&TVudSystem::GameOverName>(18, "GameOverName", true), "GameOver"),
    MaterialIn(String<&TVudSystem::SystemName>(19, "SystemName", true), "System"),
    AskedOnSave(Integer<&TVudSystem::StoredPartySize>(21, "PartySize", 1)), // follows the members
    NamesEach(Block<&TVudSystem::PartyMembers>(22, "PartyMembers", 2), TRefKind::Hero),
    Nested<&TVudSystem::TitleMusic>(31, "TitleMusic"),
    Nested<&TVudSystem::BattleMusic>(32, "BattleMusic"),
    Nested<&TVudSystem::VictoryMusic>(33, "VictoryMusic"),
    Nested<&TVudSystem::InnMusic>(34, "InnMusic"),
    Nested<&TVudSystem::BoatMusic>(35, "BoatMusic"),
    Nested<&TVudSystem::ShipMusic>(36, "ShipMusic"),
    Nested<&TVudSystem::AirshipMusic>(37, "AirshipMusic"),
    Nested<&TVudSystem::GameOverMusic>(38, "GameOverMusic"),
    Nested<&TVudSystem::CursorSound>(41, "CursorSound"),
    Nested<&TVudSystem::DecisionSound>(42, "DecisionSound"),
    Nested<&TVudSystem::CancelSound>(43, "CancelSound"),
    Nested<&TVudSystem::BuzzerSound>(44, "BuzzerSound"),
    Nested<&TVudSystem::BattleStartSound>(45, "BattleStartSound"),
    Nested<&TVudSystem::EscapeSound>(46, "EscapeSound"),
    Nested<&TVudSystem::EnemyAttackSound>(47, "EnemyAttackSound"),
    Nested<&TVudSystem::EnemyDamageSound>(48, "EnemyDamageSound"),
    Nested<&TVudSystem::HeroDamageSound>(49, "HeroDamageSound"),
    Nested<&TVudSystem::EvasionSound>(50, "EvasionSound"),
    Nested<&TVudSystem::EnemyDeathSound>(51, "EnemyDeathSound"),
    Nested<&TVudSystem::ItemSound>(52, "ItemSound"),
    Bytes<&TVudSystem::TeleportErase>(61, "TeleportErase"),
    Bytes<&TVudSystem::TeleportShow>(62, "TeleportShow"),
    Bytes<&TVudSystem::BattleStartErase>(63, "BattleStartErase"),
    Bytes<&TVudSystem::BattleStartShow>(64, "BattleStartShow"),
    Bytes<&TVudSystem::BattleEndErase>(65, "BattleEndErase"),
    Bytes<&TVudSystem::BattleEndShow>(66, "BattleEndShow"),
    Integer<&TVudSystem::Wallpaper>(71, "Wallpaper", 0),
    Integer<&TVudSystem::Font>(72, "Font", 0),
    Integer<&TVudSystem::AnimPreviewEnemy>(81, "AnimPreviewEnemy", 1),
    Bytes<&TVudSystem::AnimSnapToGrid>(82, "AnimSnapToGrid"),
    MaterialIn(String<&TVudSystem::BattleTestBackdrop>(84, "BattleTestBackdrop", true), "Backdrop"),
    Nested<&TVudSystem::BattleTestParty>(85, "BattleTestParty"),
    Integer<&TVudSystem::SaveCount>(91, "SaveCount", 0),
};

void TVudSystem::Clear()
{
    BoatCharSet.clear();
    ShipCharSet.clear();
    AirshipCharSet.clear();
    BoatCharIndex = ShipCharIndex = AirshipCharIndex = 0;
    TitleName.clear();
    GameOverName.clear();
    SystemName.clear();
    StoredPartySize = 1;
    // Default party of one member, hero 1, stored low byte first as bytes 1, 0.
    PartyMembers = {1, 0};
    for (TVudMusic* m : {&TitleMusic, &BattleMusic, &VictoryMusic, &InnMusic, &BoatMusic,
                         &ShipMusic, &AirshipMusic, &GameOverMusic})
        m->Clear();
    for (TVudSound* s : {&CursorSound, &DecisionSound, &CancelSound, &BuzzerSound,
                         &BattleStartSound, &EscapeSound, &EnemyAttackSound, &EnemyDamageSound,
                         &HeroDamageSound, &EvasionSound, &EnemyDeathSound, &ItemSound})
        s->Clear();
    TeleportErase = TeleportShow = BattleStartErase = BattleStartShow = BattleEndErase =
        BattleEndShow = 0;
    Wallpaper = 0;
    Font = 0;
    AnimPreviewEnemy = 1;
    AnimSnapToGrid = 1;
    BattleTestBackdrop.clear();
    BattleTestParty.Clear();
    SaveCount = 0;
}

void TVudSystem::GetVarData(int ID, TCatalogVarData& vd, bool Reading)
{
    // The stored party size always follows the member block on the way out.
    if (ID == 21 && !Reading)
        StoredPartySize = PartySize();
    // Chunk 21 is refreshed only when writing; on reading it passes straight through, and
    // LoadFromStream corrects it afterwards.
    TCatalogBaseItem::GetVarData(ID, vd, Reading);
}

void TVudSystem::LoadFromStream(TReader& s)
{
    TCatalogBaseItem::LoadFromStream(s);
    // Notes two kinds of mismatch: an odd block length, and a stored size that differs from the
    // member count. Example: a 5-byte block with stored size 3 is noted, then cut to 4 bytes, and
    // the size becomes 2.
    if (PartyMembers.size() % 2 != 0 || size_t(StoredPartySize) != PartyMembers.size() / 2)
        TToleratedDamage::Note("el tamaño guardado del grupo no es el suyo");
    // The member block wins over a party size that disagrees with it; a stray odd byte is dropped.
    PartyMembers.resize(PartyMembers.size() & ~size_t(1));
    StoredPartySize = PartySize();
}

void TVudSystem::SetPartySize(int n)
{
    // n is clamped to 0..65535, so -1 empties the party. Shrinking drops trailing members, and
    // growing appends members with hero ID 0.
    PartyMembers.resize(size_t(std::clamp(n, 0, 0xFFFF)) * 2, 0);
    StoredPartySize = PartySize();
}

int TVudSystem::PartyMember(int i) const
{
    if (i < 0 || i >= PartySize())
        return 0;
    // Little-endian decode: bytes 0x2C, 0x01 give 0x012C, which is hero 300.
    return PartyMembers[size_t(i) * 2] | (PartyMembers[size_t(i) * 2 + 1] << 8);
}

void TVudSystem::SetPartyMember(int i, int heroID)
{
    if (i < 0 || i >= PartySize())
        return;
    // Hero 0 removes member i and every member after it. For example, SetPartyMember(1, 0) in a
    // four-member party leaves one member.
    if (heroID == 0) {
        SetPartySize(i);
        return;
    }
    // Splits heroID into its low and high bytes; any bits above 16 are lost.
    PartyMembers[size_t(i) * 2] = uint8_t(heroID);
    PartyMembers[size_t(i) * 2 + 1] = uint8_t(heroID >> 8);
}
