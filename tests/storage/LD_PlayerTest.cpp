/*
 * Tests the hero record and its parts: the one-byte-per-entry rank array with its neutral value
 * and trimming, the experience curves and equipment, trimming of rank arrays to the lists
 * installed by TLimitsGuard, count and block chunks that disagree, a full Assign copy,
 * level-ordered learning lists and the hero list's error message.
 */
#include <gtest/gtest.h>

#include "LD_Attrib.h"
#include "LD_Player.h"
#include "LD_Status.h"
#include "RecordChunks.h"

TEST(VudIdArray, ReadsNeutralOutsideAndTrims)
{
    // This array reads 2 for any index it does not store. Set outside the stored range does
    // nothing, and SetCount pads with 2.
    TVudIdArray a(2, 2);
    EXPECT_EQ(a.Get(1), 2);
    a.Set(1, 4); // outside: ignored
    EXPECT_EQ(a.Count(), 0);
    a.SetCount(3);
    EXPECT_EQ(a.Bytes, (Bytes_{2, 2, 2}));
    a.Set(2, 0);
    EXPECT_EQ(a.Get(2), 0);
    EXPECT_EQ(a.Get(0), 2);
    EXPECT_EQ(a.Get(9), 2);

    const struct {
        Bytes_ in;
        int limit;
        Bytes_ out;
    } cases[] = {
        {{2, 2, 4}, 10, {2, 2, 4}}, // last entry differs: kept whole
        {{2, 2, 2}, 10, {}},        // all neutral: nothing left
        {{4, 2, 2, 2}, 10, {4}},    // trailing neutral entries cut
        {{4, 0, 3, 1}, 2, {4, 0}},  // entries beyond the list cut
        {{4, 2, 3}, 2, {4}},        // cut to the list, then trailing neutral
        {{4, 3}, -1, {4, 3}},       // no database: only neutral tails go
        {{4, 3}, 0, {}},
    };
    // Trim first cuts the array to limit entries, then drops trailing neutral ones. A limit of -1
    // skips the first step, and a limit of 0 empties the array.
    for (const auto& c : cases) {
        a.Bytes = c.in;
        a.Trim(c.limit);
        EXPECT_EQ(a.Bytes, c.out) << "limit " << c.limit;
    }
}

TEST(VudPlayer, ClearedHeroCurvesAndDefaults)
{
    TVudPlayerItem hero;
    const Bytes_ out = Save(hero);
    // Chunk 31 with length 600 (BER 84 58), first value 40.
    const Bytes_ head = {0x1F, 0x84, 0x58, 0x28, 0x00};
    EXPECT_NE(std::search(out.begin(), out.end(), head.begin(), head.end()), out.end());
    const auto chunks = ChunksOf(out);
    // 600 bytes is 6 curves times 50 levels times 2 bytes. Curve answers 0 outside that range, as
    // for curve 6 or level 51.
    EXPECT_EQ(chunks.at(31).size(), 600u);
    EXPECT_EQ(chunks.at(51), Bytes_(10, 0));
    EXPECT_EQ(chunks.at(63), Bytes_{0}); // empty learning list
    EXPECT_EQ(chunks.at(72), Bytes_{});  // empty arrays, no counts
    EXPECT_EQ(chunks.count(71), 0u);
    EXPECT_EQ(chunks.count(9), 0u); // critical hits on: the default

    EXPECT_EQ(hero.Curve(0, 50), 600);
    EXPECT_EQ(hero.Curve(3, 1), 15);
    EXPECT_EQ(hero.Curve(5, 50), 300);
    EXPECT_EQ(hero.Curve(6, 1), 0);
    EXPECT_EQ(hero.Curve(0, 51), 0);
    hero.SetCurve(-1, 1, 9); // ignored
    hero.SetCurve(2, 51, 9);
    // Equipment has slots 0 to 4, and slot 5 is ignored. Chunk 51 stores each slot as two
    // little-endian bytes, so 300 in slot 4 ends the chunk with 0x2C, 0x01.
    hero.SetEquipment(5, 3);
    EXPECT_EQ(hero.Equipment(5), 0);
    hero.SetEquipment(4, 300);
    EXPECT_EQ(ChunksOf(Save(hero)).at(51), (Bytes_{0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01}));
}

TEST(VudPlayer, RankArraysAreTrimmedToTheDatabase)
{
    TVudAttrib attributes;
    TVudStatus conditions;
    FillList(attributes, 10);
    FillList(conditions, 2);
    TLimitsGuard guard(&conditions, &attributes);

    TVudPlayerItem hero;
    hero.AttributeRanks.Bytes = {2, 2, 4};
    auto chunks = ChunksOf(Save(hero));
    // Chunk 73 holds the attribute count and 74 the bytes. {2, 2, 4} fits within the ten
    // attributes and ends with a non-neutral value, so it stays whole. An all-neutral array drops
    // the count chunk and writes an empty block.
    EXPECT_EQ(chunks.at(73), Bytes_{3});
    EXPECT_EQ(chunks.at(74), (Bytes_{2, 2, 4}));

    hero.AttributeRanks.Bytes = {2, 2, 2};
    chunks = ChunksOf(Save(hero));
    EXPECT_EQ(chunks.count(73), 0u);
    EXPECT_EQ(chunks.at(74), Bytes_{});

    // Ranks beyond the two conditions of the database are not written.
    hero.ConditionRanks.Bytes = {0, 1, 4, 4};
    chunks = ChunksOf(Save(hero));
    EXPECT_EQ(chunks.at(71), Bytes_{2});
    // With two conditions in the database, the four ranks are cut to {0, 1}, and chunk 71 carries
    // the count 2.
    EXPECT_EQ(chunks.at(72), (Bytes_{0, 1}));
}

TEST(VudPlayer, BlockLengthWinsOverItsCount)
{
    // Count chunks that claim 5 and 1 entries around blocks of 3 and 2.
    const Bytes_ file = {0x47, 0x01, 0x05, 0x48, 0x03, 0x00, 0x01, 0x04,
                         0x49, 0x01, 0x01, 0x4A, 0x02, 0x03, 0x04, 0x00};
    TVudPlayerItem hero;
    Load(hero, file);
    // The arrays take their lengths from the blocks, 3 and 2, and the save then writes counts that
    // match them.
    EXPECT_EQ(hero.ConditionRanks.Bytes, (Bytes_{0, 1, 4}));
    EXPECT_EQ(hero.AttributeRanks.Bytes, (Bytes_{3, 4}));
    // Index 4 lies past the three stored entries, so it reads the neutral 2.
    EXPECT_EQ(hero.ConditionRanks.Get(4), 2);
    const auto chunks = ChunksOf(Save(hero));
    EXPECT_EQ(chunks.at(71), Bytes_{3});
    EXPECT_EQ(chunks.at(73), Bytes_{2});

    // A count without its block is an empty array.
    Load(hero, {0x47, 0x01, 0x05, 0x00});
    EXPECT_EQ(hero.ConditionRanks.Count(), 0);
}

TEST(VudPlayer, RichHeroRoundTrips)
{
    TVudPlayerItem hero;
    hero.Name = "Aldo\x80";
    hero.Title = "Caballero";
    hero.CharSetName = "Hero1";
    hero.CharSetIndex = 3;
    hero.Transparent = 1;
    hero.InitialLevel = 5;
    hero.MaxLevel = 40;
    hero.CriticalEnabled = 0;
    hero.CriticalRate = 7;
    hero.FaceName = "Face1";
    hero.FaceIndex = 2;
    hero.TwoWeapons = hero.FixedEquipment = hero.AiControl = hero.StrongDefense = 1;
    hero.SetCurve(1, 10, 999);
    hero.ExpBase = 12;
    hero.ExpExtra = 40;
    hero.ExpCorrection = -5;
    hero.SetEquipment(0, 7);
    hero.UnarmedAnimation = 4;
    hero.Learning.Obtain(1)->Level = 3;
    hero.Learning.Obtain(2)->SkillID = 9;
    hero.CustomCommand = 1;
    hero.CommandName = "Magia";
    hero.ConditionRanks.Bytes = {0, 4};
    hero.AttributeRanks.Bytes = {1};
    const Bytes_ first = Save(hero);

    TVudPlayerItem copy;
    // Assign copies every saved field, including the curves, the learning list and the rank
    // arrays, so the copy saves to the same bytes.
    copy.Assign(hero);
    EXPECT_EQ(Save(copy), first);
    EXPECT_EQ(copy.Curve(1, 10), 999);
    EXPECT_EQ(copy.Learning.Count(), 2);
    EXPECT_EQ(copy.CommandName, "Magia");
    EXPECT_EQ(copy.ExpCorrection, -5);
}

TEST(VudPlayer, LearningSortFollowsLevels)
{
    TVudPlayerLearning learning;
    learning.Append()->Level = 3;
    learning.Append()->Level = 8;
    auto* added = learning.Append();
    added->Level = 5;
    added->SkillID = 2;
    learning.Append()->Level = 5; // same level, lower skill: goes first
    // SortByLevel orders by level and then by skill, and renumbers the IDs 1 to 4 in the new
    // order. Appended entries default to skill 1.
    learning.SortByLevel();
    ASSERT_EQ(learning.Count(), 4);
    const int levels[] = {3, 5, 5, 8};
    const int skills[] = {1, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(learning.At(i)->ID, i + 1);
        EXPECT_EQ(learning.At(i)->Level, levels[i]);
        EXPECT_EQ(learning.At(i)->SkillID, skills[i]);
    }
}

TEST(VudPlayer, ListMessage)
{
    TVudPlayer heroes;
    // On an empty list, an unknown ID throws, but in lenient mode it returns null instead;
    // ItemByIndex throws with the message shown.
    EXPECT_THROW(heroes.ItemByID(1), EVudError);
    SetLenientMode(true);
    EXPECT_EQ(heroes.ItemByID(1), nullptr);
    SetLenientMode(false);
    try {
        heroes.ItemByIndex(0);
        ADD_FAILURE() << "no exception";
    } catch (const EVudError& e) {
        EXPECT_STREQ(e.what(), "Héroe no válido.");
    }
}
