/*
 * Runs one check over both switch and variable lists. It covers the saved bytes of an unnamed and
 * a named item, the ID-prefixed display names, and the lookup of a missing ID, which throws the
 * list's own message unless lenient mode is on, then returns null.
 */
#include <gtest/gtest.h>

#include "LD_Switch.h"
#include "LD_Variable.h"
#include "TestRecords.h"

using ByteVec = std::vector<uint8_t>;

template <class List> void checkNameList(const char* message)
{
    List list;
    list.Append();
    // The 0x80 byte is saved and shown unchanged, with no text conversion.
    list.Append()->Name = "Puerta\x80";
    EXPECT_EQ(Save(list), (ByteVec{0x02, 0x01, 0x00, 0x02, 0x01, 0x07, 'P', 'u', 'e', 'r', 't', 'a',
                                   0x80, 0x00}));
    EXPECT_EQ(TCatalog::DisplayName(*list.ItemByID(1)), "0001");
    EXPECT_EQ(TCatalog::DisplayName(*list.ItemByID(2)), "0002:Puerta\x80");
    try {
        list.ItemByID(3);
        FAIL() << message;
    } catch (const EVudError& e) {
        EXPECT_STREQ(e.what(), message);
    }
    SetLenientMode(true);
    EXPECT_EQ(list.ItemByID(3), nullptr);
    // Lenient mode is global, so it is switched back off before the next list type runs.
    SetLenientMode(false);
}

TEST(SwitchAndVariable, NameListsAndMessages)
{
    checkNameList<TVudSwitch>("Interruptor no válido.");
    checkNameList<TVudVariable>("Variable no válida.");
}
