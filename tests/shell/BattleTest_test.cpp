// "Probar batalla" with the stand-in game: the command line, the party, and the project's
// database file put back exactly, whatever happens on the way.
#include "BattleTestRun.h"
#include "DataBase.h"
#include "EDMonGroupBattleTest.h"
#include "LD_Item.h"
#include "MessageService.h"
#include "PlayerEquipment.h"
#include "PlayerGrowth.h"
#include "ProgramFolder.h"
#include "TestPlayFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <memory>

namespace {

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture with a database of four heroes and monster group 5. It routes the battle-test hooks
// through counters and records what the game was handed.
class BattleTestTest : public TestPlayTest {
protected:
    void SetUp() override
    {
        TestPlayTest::SetUp();
        // Heroes 1 to 4 get initial levels 2, 4, 6 and 8 (id × 2), a maximum of 30 and nothing in
        // equipment slot 0.
        db.Reset();
        for (int id = 1; id <= 4; ++id) {
            TVudPlayerItem* hero = db.Players().Obtain(id);
            hero->Name = "Hero" + std::to_string(id);
            hero->InitialLevel = id * 2;
            hero->MaxLevel = 30;
            hero->SetEquipment(0, 0);
        }
        // Monster group 5 is the one every dialog in these tests is opened on.
        db.MonGroups().Obtain(5);
        // BattleTestHooks() is shared state, so the hooks found here are saved and put back in
        // TearDown.
        hooks = BattleTestHooks();
        BattleTestHooks().RunGame = [this](QWidget* owner, const QString& folder,
                                           const QStringList& args, const QString& caption) {
            seenByGame = readFile(folder + "TFPLAY.ldb");
            gameCaption = caption;
            return RunGameAndWait(owner, folder, args, caption);
        };
        BattleTestHooks().ReleaseSound = [this] { sound.Release(); };
        BattleTestHooks().RecreateSound = [this] { sound.Recreate(); };
        BattleTestHooks().FullScreen = [this] { return fullScreen; };
    }
    void TearDown() override
    {
        // Restoring the hooks keeps later tests from calling into this fixture after it is gone.
        BattleTestHooks() = hooks;
        TestPlayTest::TearDown();
    }
    QString ldb() const { return project + "TFPLAY.ldb"; }
    std::filesystem::path folder() const { return ToStoragePath(project); }
    // A finished run leaves neither the backup nor the marker for a missing file in the project
    // folder.
    bool clean() const
    {
        return !QFileInfo::exists(project + kBattleTestBackupName) &&
               !QFileInfo::exists(project + kBattleTestNoFileName);
    }
    // The database the game was given, as read back.
    std::unique_ptr<TVudDataBase> given()
    {
        // The captured bytes go to a scratch file because the database loads from a path.
        const QString file = Path("given.ldb");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(seenByGame);
        out.close();
        auto read = std::make_unique<TVudDataBase>();
        read->LoadFromFile(ToStoragePath(file));
        return read;
    }

    TVudDataBase db;
    TBattleTestHooks hooks;
    CountingSound sound;
    bool fullScreen = false;
    QByteArray seenByGame;
    QString gameCaption;
};

} // namespace

// Both display modes run with the same dialog setup, and the author's non-database bytes must come
// back unchanged each time.
TEST_F(BattleTestTest, CommandLineForAWindowAndFullScreenAndTheFileIsPutBack)
{
    InstallFakeGame();
    const QByteArray before("not a database, but the author's bytes");
    WriteFile("Mis Juegos/Mi Proyecto 1/TFPLAY.ldb", before);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        // The old record is removed so Record() reflects only this run.
        QFile::remove(recordPath);
        fullScreen = full;
        ScopedMessageService boxes;
        TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
        dialog.SetPartySize(2);
        dialog.ImageButton1Click();
        const TFakeGameRecord record = Record();
        ASSERT_TRUE(record.Ran);
        // After the program path come the mode words and the monster group's id, 5.
        EXPECT_EQ(record.Arguments.mid(1),
                  QStringList({"BattleTest", "HideTitle", full ? "FullScreen" : "Window", "5"}));
        EXPECT_EQ(QFileInfo(record.Arguments.value(0)).fileName(), QStringLiteral("TFPLAY.exe"));
        // Paths are compared canonically so a trailing slash or a different spelling of the
        // project folder does not matter.
        EXPECT_EQ(QFileInfo(record.WorkingFolder).canonicalFilePath(),
                  QFileInfo(project).canonicalFilePath());
        EXPECT_EQ(gameCaption, QStringLiteral("Probar batalla"));
        // A good run shows no message box.
        EXPECT_TRUE(boxes.fake.shown.isEmpty());
        // The game had the database in memory, party included; the author's file is back.
        EXPECT_EQ(db.System().BattleTestParty.Count(), 2);
        const auto seen = given();
        EXPECT_EQ(seen->System().BattleTestParty.Count(), 2);
        EXPECT_NE(seen->MonGroups().Find(5), nullptr);
        EXPECT_EQ(readFile(ldb()), before);
        EXPECT_TRUE(clean());
        EXPECT_TRUE(dialog.TestRun());
    }
    // Two runs, each releasing sound before the game and recreating it after.
    EXPECT_EQ(sound.Released, 2);
    EXPECT_EQ(sound.Recreated, 2);
}

// With no file before the run, the game still gets a database, and the file is removed afterwards
// rather than left behind.
TEST_F(BattleTestTest, WithoutADatabaseFileBeforeThereIsNoneAfter)
{
    InstallFakeGame();
    ScopedMessageService boxes;
    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    dialog.SetPartySize(1);
    dialog.ImageButton1Click();
    EXPECT_TRUE(Record().Ran);
    EXPECT_FALSE(seenByGame.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ldb()));
    EXPECT_TRUE(clean());
}

// InstallFakeGame is not called, so starting the game fails.
TEST_F(BattleTestTest, AGameThatCannotStartIsReportedAndTheFileRestored)
{
    // No TFPLAY.exe in the project.
    const QByteArray before("author's bytes");
    WriteFile("Mis Juegos/Mi Proyecto 1/TFPLAY.ldb", before);
    ScopedMessageService boxes;
    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    dialog.SetPartySize(1);
    dialog.ImageButton1Click();
    // Exactly one box, carrying the start error, and the author's file is back.
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].text, QString::fromUtf8(kBattleTestStartError));
    EXPECT_EQ(readFile(ldb()), before);
    EXPECT_TRUE(clean());
    // Sound is recreated even though the game never started.
    EXPECT_EQ(sound.Recreated, 1);
}

// The backup cannot be written because a non-empty folder holds its name, so the run stops before
// anything else happens.
TEST_F(BattleTestTest, AFailedBackupIsReportedAndNothingIsWritten)
{
    InstallFakeGame();
    const QByteArray before("author's bytes");
    WriteFile("Mis Juegos/Mi Proyecto 1/TFPLAY.ldb", before);
    // A folder stands where the backup would go.
    ASSERT_TRUE(QDir().mkpath(project + kBattleTestBackupName + "/x"));
    ScopedMessageService boxes;
    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    dialog.SetPartySize(1);
    dialog.ImageButton1Click();
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].text, QString::fromUtf8(kBattleTestBackupError));
    // The game never ran, the file is untouched and sound was never released.
    EXPECT_FALSE(Record().Ran);
    EXPECT_EQ(readFile(ldb()), before);
    EXPECT_EQ(sound.Released, 0);
}

// The replacement RunGame copies the project folder as it is mid-run, backup included, and reports
// success. The copy stands for the folder an editor killed at that moment would leave.
TEST_F(BattleTestTest, AnEditorKilledDuringTheGameIsRecoveredWhenTheProjectOpens)
{
    InstallFakeGame();
    const QByteArray before("author's bytes");
    WriteFile("Mis Juegos/Mi Proyecto 1/TFPLAY.ldb", before);
    const QString crashed = Path("crashed/");
    // What a kill while the game runs leaves on the disk.
    BattleTestHooks().RunGame = [&](QWidget*, const QString& folder, const QStringList&,
                                    const QString&) {
        QDir().mkpath(crashed);
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QFile::copy(folder + name, crashed + name);
        return true;
    };
    ScopedMessageService boxes;
    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    dialog.SetPartySize(1);
    dialog.ImageButton1Click();
    // The copy holds the database written for the game, not the author's file.
    ASSERT_NE(readFile(crashed + "TFPLAY.ldb"), before);

    // Recovery puts the author's file back, removes the backup and shows one message.
    EXPECT_TRUE(RecoverBattleTest(ToStoragePath(crashed)));
    EXPECT_EQ(readFile(crashed + "TFPLAY.ldb"), before);
    EXPECT_FALSE(QFileInfo::exists(crashed + kBattleTestBackupName));
    ASSERT_EQ(boxes.fake.shown.size(), 1);
    EXPECT_EQ(boxes.fake.shown[0].text, QString::fromUtf8(kBattleTestRecovered));
    // A second recovery finds nothing to do, returns false and shows no further box.
    EXPECT_FALSE(RecoverBattleTest(ToStoragePath(crashed)));
    EXPECT_EQ(boxes.fake.shown.size(), 1);
}

TEST_F(BattleTestTest, PartySizeSlotsAndLevels)
{
    ScopedMessageService boxes;
    // The stored party starts as one slot: hero 2 at level 99.
    TVudTestPlayer& stored = db.System().BattleTestParty;
    stored.Clear();
    TVudTestPlayerItem* first = stored.Append();
    first->HeroID = 2;
    first->Level = 99; // beyond the hero's maximum
    {
        TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Probar batalla"));
        EXPECT_EQ(dialog.Party().Size, 1);
        // Level 99 is shown clamped to hero 2's maximum of 30.
        EXPECT_EQ(dialog.EditLevel()->value(), 30);
        // Slot 1 holds hero 2: the new slots get heroes 1 and 3 at their initial levels.
        dialog.SizeGroup()->button(3)->click();
        // The new slots take the lowest free hero ids at their initial levels: hero 1 gets 2 and
        // hero 3 gets 6.
        ASSERT_EQ(dialog.Party().Size, 3);
        EXPECT_EQ(dialog.Party().Slots[1].HeroID, 1);
        EXPECT_EQ(dialog.Party().Slots[1].Level, 2);
        EXPECT_EQ(dialog.Party().Slots[2].HeroID, 3);
        EXPECT_EQ(dialog.Party().Slots[2].Level, 6);
        ASSERT_EQ(dialog.SlotTabs()->count(), 3);
        // The tab text follows the pattern "<number> héroe".
        EXPECT_EQ(dialog.SlotTabs()->tabText(2), QStringLiteral("3 héroe"));
        // Each slot offers only the heroes no other slot holds.
        dialog.SlotTabs()->setCurrentIndex(2);
        QStringList offered;
        for (int i = 0; i < dialog.ComboHero()->count(); ++i)
            offered << dialog.ComboHero()->itemText(i);
        // Slot 3 offers only heroes 3 and 4, since slots 1 and 2 hold heroes 2 and 1.
        EXPECT_EQ(offered, QStringList({"Hero3", "Hero4"}));
        // The level floor is the slot hero's initial level, 6 for hero 3.
        EXPECT_EQ(dialog.EditLevel()->minimum(), 6);
        dialog.EditLevel()->setValue(12);
        // An edited level is written into the party straight away, and Initial sets it back to 6.
        EXPECT_EQ(dialog.Party().Slots[2].Level, 12);
        dialog.ButtonInitial()->click();
        EXPECT_EQ(dialog.Party().Slots[2].Level, 6);
        // Ctrl+Tab wraps around.
        dialog.NextSlot();
        // From the last tab, the next slot wraps to the first, and the previous slot wraps back.
        EXPECT_EQ(dialog.SlotTabs()->currentIndex(), 0);
        dialog.PreviousSlot();
        EXPECT_EQ(dialog.SlotTabs()->currentIndex(), 2);
        // None: no slots, no test.
        dialog.SizeGroup()->button(0)->click();
        // With size 0 the slot group is hidden and the test cannot start.
        EXPECT_FALSE(dialog.SlotGroup()->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.ButtonStart()->isEnabled());
        dialog.SizeGroup()->button(2)->click();
        dialog.ButtonOk()->click();
        // Grown from none again: the first heroes, in slot order.
        ASSERT_EQ(stored.Count(), 2);
        // Growing from none again fills the slots with heroes 1 and 2, and OK writes them back to
        // the stored party.
        EXPECT_EQ(stored.At(0)->HeroID, 1);
        EXPECT_EQ(stored.At(1)->HeroID, 2);
    }
    // Two heroes: "3" and "4" are off, and a stored party of three shows as two.
    db.Players().Remove(4);
    db.Players().Remove(3);
    stored.Append()->HeroID = 3;
    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    EXPECT_FALSE(dialog.SizeGroup()->button(3)->isEnabled());
    EXPECT_FALSE(dialog.SizeGroup()->button(4)->isEnabled());
    EXPECT_TRUE(dialog.SizeGroup()->button(2)->isEnabled());
    EXPECT_EQ(dialog.Party().Size, 2);
    EXPECT_TRUE(dialog.SizeGroup()->button(2)->isChecked());
}

TEST_F(BattleTestTest, EquipmentListsTheTwoHandedRuleAndTheParameters)
{
    ScopedMessageService boxes;
    TVudItem& items = db.Items();
    items.Clear();
    // Helper that creates or overwrites an item with a name, kind, attack bonus and two-handed
    // flag.
    auto item = [&](int id, const char* name, int kind, int attack, bool twoHanded = false) {
        TVudItemItem* i = items.Obtain(id);
        i->Name = name;
        i->ItemType = uint8_t(kind);
        i->AttackBonus = attack;
        i->TwoHanded = twoHanded ? 1 : 0;
    };
    item(1, "Espada", ikWeapon, 5);
    item(2, "Hacha", ikWeapon, 12, true);
    item(3, "Escudo", ikShield, 1);
    item(4, "Casco", ikHelmet, 0);
    TVudPlayerItem& hero = *db.Players().Find(1);
    // Hero 1's attack curve is set to 20 at level 2, the level of the stored slot.
    hero.SetCurve(cvAttack, 2, 20);
    db.System().BattleTestParty.Clear();
    TVudTestPlayerItem* stored = db.System().BattleTestParty.Append();
    stored->HeroID = 1;
    stored->Level = 2;
    stored->SetEquipment(0, 1);
    stored->SetEquipment(1, 3);

    TFormEDMonGroupBattleTest dialog(nullptr, db, 5, folder());
    // Slot 1 is the shield hand unless the hero uses two weapons.
    EXPECT_EQ(dialog.EquipmentLabel(1)->text(), QStringLiteral("Escudo:"));
    QStringList weapons;
    for (int i = 0; i < dialog.ComboEquipment(0)->count(); ++i)
        weapons << dialog.ComboEquipment(0)->itemText(i);
    // The weapon list starts with "(Nada)" for no weapon, then the weapons in id order.
    EXPECT_EQ(weapons, QStringList({"(Nada)", "Espada", "Hacha"}));
    EXPECT_EQ(dialog.ComboEquipment(1)->currentText(), QStringLiteral("Escudo"));
    // Attack is the curve value at level 2 plus the sword's 5 plus the shield's 1: 26.
    EXPECT_EQ(dialog.Parameter(cvAttack)->text(), QString::number(20 + 5 + 1));

    // The two-handed axe empties the shield hand.
    dialog.ComboEquipment(0)->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it to reach the dialog's handler.
    emit dialog.ComboEquipment(0)->activated(2);
    EXPECT_EQ(dialog.Party().Slots[0].Equipment[0], 2);
    EXPECT_EQ(dialog.Party().Slots[0].Equipment[1], 0);
    EXPECT_EQ(dialog.ComboEquipment(1)->currentText(), QStringLiteral("(Nada)"));
    // With the shield dropped, attack is 20 plus the axe's 12: 32.
    EXPECT_EQ(dialog.Parameter(cvAttack)->text(), QString::number(20 + 12));
    // "Estado Inicial" gives the hero's own equipment back.
    dialog.ButtonInitial()->click();
    // Initial restores both the hero's own equipment and its initial level.
    EXPECT_EQ(dialog.Party().Slots[0].Equipment, InitialEquipmentOf(hero));
    EXPECT_EQ(dialog.Party().Slots[0].Level, hero.InitialLevel);

    // With two weapons the second hand lists weapons and says so.
    hero.TwoWeapons = 1;
    TFormEDMonGroupBattleTest twoWeapons(nullptr, db, 5, folder());
    // A hero with two weapons gets "Arma:" on slot 1, and its list has three entries: none plus
    // both weapons.
    EXPECT_EQ(twoWeapons.EquipmentLabel(1)->text(), QStringLiteral("Arma:"));
    EXPECT_EQ(twoWeapons.ComboEquipment(1)->count(), 3);
}
