/*
 * Drives the game disk dialog TFormProjectPack in-process on the PackTest sandbox, with every
 * message box caught by a fake service that records its text, icon and buttons and returns
 * scripted answers. The tests cover how the default destination is picked from the drive probe,
 * how the run-time package option is stored, what happens when the copy is cancelled, the refusal
 * of an empty title, floppy disk prompts, and the warning about materials that exist only in the
 * package. Each test sets its destination and a CopyProgress callback before pressing Start, so no
 * file dialog or real progress is involved.
 */
#include "ProjectPackFixture.h"

#include "DataBase.h"
#include "LD_Map.h"
#include "LD_Player.h"
#include "LD_System.h"
#include "MessageService.h"
#include "PathBox.h"
#include "ProgramFolder.h"
#include "ProjPack.h"
#include "ProjPackCore.h"
#include "ScratchFolder.h"
#include "Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {
// Adds a fake message service to PackTest; texts() returns the recorded box texts in the order
// they were shown.
class PackDialogTest : public PackTest {
protected:
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : messages.fake.shown)
            t << s.text;
        return t;
    }
    // Installed for the life of each test, so every box the dialog opens lands in `fake.shown`
    // instead of on screen.
    ScopedMessageService messages;
};
} // namespace

TEST_F(PackDialogTest, DefaultDestinationIsTheFirstFloppyDriveElseTheHomeFolder)
{
    // "a" is fixed and "b" and "c" are floppies; the first floppy in the order given, "b", is
    // picked and returned with a trailing slash.
    drives.AddDrive(Path("a"), FakeDriveProbe::Kind::Fixed);
    drives.AddDrive(Path("b"), FakeDriveProbe::Kind::Floppy);
    drives.AddDrive(Path("c"), FakeDriveProbe::Kind::Floppy);
    EXPECT_EQ(DefaultPackDestination({Path("a"), Path("b"), Path("c")}), Path("b/"));
    // With no floppy in the list, or with an empty list, the home folder with a trailing slash is
    // returned.
    EXPECT_EQ(DefaultPackDestination({Path("a")}), QDir::homePath() + '/');
    EXPECT_EQ(DefaultPackDestination({}), QDir::homePath() + '/');
}

TEST_F(PackDialogTest, StartPacksWithTheOptionAndStoresIt)
{
    MakeRuntimePackage();
    // The option is stored as false so the check box starts unchecked; after Start the stored
    // value must be true.
    WriteIncludeRtpOption(false);
    TFormProjectPack dialog(nullptr, project);
    dialog.show();
    auto* check = dialog.findChild<QCheckBox*>("CheckIncludeRtp");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(),
              QStringLiteral("Incluir RTP (Runtime Package Path) en la instalación "));
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true);
    dialog.SetDestination(Path("disk"));
    // SetDestination adds the trailing separator that the path box shows.
    EXPECT_EQ(dialog.findChild<TPathBox*>("PathBox")->Path(), Path("disk/"));
    // A callback that returns true lets the copy carry on; the cancel test below returns false.
    dialog.CopyProgress = [](qint64, qint64) { return true; };
    dialog.findChild<QPushButton*>("ButtonStart")->click();

    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("Creación de la instalación del juego completada.")}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadIncludeRtpOption());
    // frame.png exists only in the run-time package, so finding it in the archive shows the
    // checked option was used.
    EXPECT_TRUE(ArchiveNames(Path("disk/Game.lzh")).contains("System/frame.png"));
    EXPECT_FALSE(FlagInProject());
}

TEST_F(PackDialogTest, CancelledCopyEndsInterruptedAndTheDialogStays)
{
    TFormProjectPack dialog(nullptr, project);
    dialog.show();
    dialog.SetDestination(Path("disk"));
    // Returning false at the first progress report cancels the copy.
    dialog.CopyProgress = [](qint64, qint64) { return false; };
    dialog.ButtonStartClick();
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("Creación de la instalación del juego interrumpida.")}));
    EXPECT_EQ(messages.fake.shown.last().icon, MessageIcon::Error);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isEnabled());
    // The staging folder in the scratch area is removed even when the copy is cancelled.
    EXPECT_FALSE(StagingExists());
}

TEST_F(PackDialogTest, EmptyTitleIsRefusedBeforeAnythingIsTouched)
{
    WriteGameTitle(project, QString());
    TFormProjectPack dialog(nullptr, project);
    dialog.show();
    dialog.SetDestination(Path("disk"));
    dialog.ButtonStartClick();
    // Only the title problem is shown, with no completion or interruption message after it.
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].text, GamePackTitleProblem(project));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(Path("disk")));
}

TEST_F(PackDialogTest, FloppyCountAndDiskPromptsAreShownAsBoxes)
{
    // 700000 bytes of noise do not compress, which is enough to need the two floppies reported
    // below.
    WriteFile("projects/Game/Movie/intro.avi", NoiseBytes(700000, 3));
    const QString floppy = Path("floppy");
    QDir().mkpath(floppy);
    drives.AddDrive(floppy, FakeDriveProbe::Kind::Floppy);
    // Answers are used in order: Ok for the disk count box, Ok for disk 1, and Cancel for disk 2,
    // which interrupts the pack.
    messages.fake.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Cancel};
    TFormProjectPack dialog(nullptr, project);
    dialog.show();
    dialog.SetDestination(floppy);
    dialog.CopyProgress = [](qint64, qint64) { return true; };
    dialog.ButtonStartClick();
    EXPECT_EQ(texts(),
              QStringList({QStringLiteral("Se necesitan 2 disquetes de 1.44 MB."),
                           QStringLiteral("Por favor, inserte el disco 1 previamente formateado."),
                           QStringLiteral("Por favor, inserte el disco 2 previamente formateado."),
                           QStringLiteral("Creación de la instalación del juego interrumpida.")}));
    // Disk prompts offer Ok and Cancel, so the author can stop between disks.
    EXPECT_EQ(messages.fake.shown[1].buttons, MessageButtons::OkCancel);
    EXPECT_FALSE(FlagInProject());
}

// Beyond the design: packing without the package says what players without it will miss.
TEST_F(PackDialogTest, WithoutTheRuntimePackageTheDialogCountsWhatPlayersWillMiss)
{
    MakeRuntimePackage();
    {
        TVudDataBase db;
        db.LoadFromFile(ToStoragePath(project + "TFPLAY.ldb"));
        // These four names set up the count: "frame" exists only in the package, "Field" matches
        // the package's field.mid in a different letter case, "hero" is the project's own, and a
        // character set named "field" has no file anywhere and is not counted, even though a music
        // file of that name exists.
        db.System().SystemName = "frame";         // only in the package
        db.System().TitleMusic.Name = "Field";    // only there, another letter case
        db.Players().At(0)->CharSetName = "hero"; // the project's own
        db.SaveToFile(ToStoragePath(project + "TFPLAY.ldb"));
        TVudMap map;
        map.LoadFromFileStrict(ToStoragePath(project + "Map0001.lmu"));
        TVudEventItem* e = map.Events.Obtain(1);
        e->Pages.Obtain(1)->CharSetName = "field"; // a picture nobody has: no music file counts
        map.SaveToFile(ToStoragePath(project + "Map0001.lmu"));
    }
    // The result is sorted, and it keeps each name as the data spells it ("Field", not the file's
    // "field").
    EXPECT_EQ(MaterialsOnlyInRuntimePackage(project, RuntimePackagePath()),
              QStringList({"Music/Field", "System/frame"}));
    // Without a package path there is nothing to compare against, so the list is empty.
    EXPECT_TRUE(MaterialsOnlyInRuntimePackage(project, QString()).isEmpty());

    WriteIncludeRtpOption(false);
    TFormProjectPack dialog(nullptr, project);
    dialog.show();
    auto* warning = dialog.findChild<QLabel*>("LabelRtpWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().startsWith(QStringLiteral("El juego usa 2 materiales del RTP")))
        << warning->text().toStdString();
    dialog.findChild<QCheckBox*>("CheckIncludeRtp")->setChecked(true);
    // Checking the option hides the warning, since the missing materials would then go onto the
    // disk.
    EXPECT_FALSE(warning->isVisible());
}
