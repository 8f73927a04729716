// The database window from the main window: an edit confirmed with OK reaches TFPLAY.ldb, as
// the command-line tool reads it.
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include "BattleTestRun.h"
#include "ChipSetEdit.h"
#include "DataBase.h"
#include "DataBaseForm.h"
#include "EDChipSet.h"
#include "EDGround.h"
#include "MaterialBase.h"
#include "MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {
class MainDataBaseTest : public ProjectBaseTest {
protected:
    QJsonObject dump(const QString& file)
    {
        QProcess tfdata;
        tfdata.start(QStringLiteral(TF_TFDATA), {QStringLiteral("dump"), file});
        EXPECT_TRUE(tfdata.waitForFinished(60000));
        EXPECT_EQ(tfdata.exitCode(), 0) << tfdata.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(tfdata.readAllStandardOutput()).object();
    }
};
} // namespace

TEST_F(MainDataBaseTest, TerrainNameAndPassabilityReachTheFileOnOk)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Base"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.UpdateActions();
    ASSERT_TRUE(w.Action_ToolDataBase->isEnabled());
    const QString file = base + "Proyecto1/TFPLAY.ldb";
    // The flag is read before the edit so that the expected file value can be derived from it.
    const int flagBefore = w.DataBase().ChipSets().Find(1)->LowerFlag(18);
    ASSERT_EQ(PassMarkOf(flagBefore), TPassMark::Circle);

    bool ran = false;
    // The lambda runs while the modal opened by the trigger below is up; ran proves that it did.
    OnNextModal([&](QWidget* modal) {
        auto* form = qobject_cast<TFormDataBase*>(modal);
        ASSERT_NE(form, nullptr);
        form->SelectTab(TFormDataBase::tabTerrains);
        auto* ground = qobject_cast<TFormEDGround*>(form->Page());
        ASSERT_NE(ground, nullptr);
        // The name is selected first, so the typed text replaces it instead of being added to it.
        ground->EditName()->selectAll();
        QTest::keyClicks(ground->EditName(), "Pantano");
        form->SelectTab(TFormDataBase::tabChipSets);
        auto* chips = qobject_cast<TFormEDChipSet*>(form->Page());
        ASSERT_NE(chips, nullptr);
        // Lower cell 18 (row 3): circle to cross.
        QTest::mouseClick(chips->Grid(), Qt::LeftButton, Qt::NoModifier, QPoint(16, 3 * 32 + 16));
        form->ButtonOk()->click();
        ran = true;
    });
    w.Action_ToolDataBase->trigger();
    ASSERT_TRUE(ran);

    const QJsonObject db = dump(file);
    // The test treats array index 0 as the ground record that Find(1) returns.
    EXPECT_EQ(db["Grounds"].toArray()[0].toObject()["Name"].toString(), QStringLiteral("Pantano"));
    // The low six bits are cleared, e.g. 0x4F & ~0x3F = 0x40.
    EXPECT_EQ(db["ChipSets"].toArray()[0].toObject()["LowerFlags"].toArray()[18].toInt(),
              flagBefore & ~0x3F);
    // The editor's database is the file's again.
    EXPECT_EQ(w.DataBase().Grounds().Find(1)->Name, "Pantano");
}

// "Aceptar" in the database window is one step of the project's history: the "Edición" menu
// names it, and undoing puts the record back in the editor and in TFPLAY.ldb.
TEST_F(MainDataBaseTest, AnAcceptedDatabaseEditIsUndoneFromTheEditionMenu)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Base"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.UpdateActions();
    const QString file = base + "Proyecto1/TFPLAY.ldb";
    // The old name is kept so that the undo can be checked against it both in memory and in the
    // file.
    const std::string name = w.DataBase().Grounds().Find(1)->Name;
    ASSERT_NE(name, "Pantano");

    OnNextModal([&](QWidget* modal) {
        auto* form = qobject_cast<TFormDataBase*>(modal);
        ASSERT_NE(form, nullptr);
        form->SelectTab(TFormDataBase::tabTerrains);
        auto* ground = qobject_cast<TFormEDGround*>(form->Page());
        ASSERT_NE(ground, nullptr);
        ground->EditName()->selectAll();
        QTest::keyClicks(ground->EditName(), "Pantano");
        form->ButtonOk()->click();
    });
    w.Action_ToolDataBase->trigger();
    ASSERT_EQ(w.DataBase().Grounds().Find(1)->Name, "Pantano");
    EXPECT_EQ(w.Action_EditUndo->text(), QStringLiteral("Deshacer: cambiar terreno 'Pantano'"));

    w.Action_EditUndo->trigger();
    EXPECT_EQ(w.DataBase().Grounds().Find(1)->Name, name);
    // Undo also rewrites TFPLAY.ldb, as the tool's dump shows.
    EXPECT_EQ(dump(file)["Grounds"].toArray()[0].toObject()["Name"].toString().toStdString(), name);
    EXPECT_EQ(w.Action_EditRedo->text(), QStringLiteral("Rehacer: cambiar terreno 'Pantano'"));
    w.Action_EditRedo->trigger();
    EXPECT_EQ(w.DataBase().Grounds().Find(1)->Name, "Pantano");
    EXPECT_EQ(dump(file)["Grounds"].toArray()[0].toObject()["Name"].toString(),
              QStringLiteral("Pantano"));
}

TEST_F(MainDataBaseTest, OpeningAProjectAfterAKilledBattleTestPutsTheDatabaseBack)
{
    TFormVudMain w(nullptr, false);
    w.show();
    CreateProjectThroughDialog(w, QStringLiteral("Base"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    const QString folder = base + "Proyecto1/";
    // A missing file reads as an empty array, which the ASSERT_FALSE below rejects for the
    // author's database.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray author = read(folder + "TFPLAY.ldb");
    ASSERT_FALSE(author.isEmpty());
    w.Action_ProjectClose->trigger();
    ASSERT_FALSE(w.ProjectManager().Opened());

    // What an editor killed while the game ran leaves: the test's database, the author's beside it.
    ASSERT_TRUE(QFile::copy(folder + "TFPLAY.ldb", folder + kBattleTestBackupName));
    {
        // The scope ends the test database before the project is opened again.
        TVudDataBase test;
        test.LoadFromProject(ToStoragePath(folder));
        test.Grounds().Find(1)->Name = "Prueba";
        test.SaveToProject(ToStoragePath(folder));
    }
    // The file must differ from the author's, or the restore could not be seen.
    ASSERT_NE(read(folder + "TFPLAY.ldb"), author);

    ScopedMessageService boxes;
    OpenFirstProjectThroughDialog(w);
    ASSERT_TRUE(w.ProjectManager().Opened());
    EXPECT_EQ(read(folder + "TFPLAY.ldb"), author);
    EXPECT_FALSE(QFile::exists(folder + kBattleTestBackupName));
    EXPECT_NE(w.DataBase().Grounds().Find(1)->Name, "Prueba");
    QStringList texts;
    // Other messages may appear on open, so the check looks for the recovery text among all of
    // them.
    for (const auto& shown : boxes.fake.shown)
        texts << shown.text;
    EXPECT_TRUE(texts.contains(QString::fromUtf8(kBattleTestRecovered)))
        << texts.join('|').toStdString();
}

TEST_F(MainDataBaseTest, TheToolMenuOpensTheMaterialManagerOnlyWithAProject)
{
    TFormVudMain w(nullptr, false);
    w.show();
    w.UpdateActions();
    EXPECT_FALSE(w.Action_ToolMaterial->isEnabled());
    CreateProjectThroughDialog(w, QStringLiteral("Materiales"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.UpdateActions();
    ASSERT_TRUE(w.Action_ToolMaterial->isEnabled());
    bool asked = false;
    // The assignment's value is true, so the stub both records the question and confirms the
    // delete.
    w.ConfirmMaterialDelete = [&](QWidget*, const QString&, const QString&) {
        return asked = true;
    };
    bool ran = false;
    OnNextModal([&](QWidget* modal) {
        auto* form = qobject_cast<TFormMaterialBase*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Gestor de Archivos");
        ASSERT_TRUE(static_cast<bool>(form->ConfirmDelete));
        // The form's ConfirmDelete must reach the main window's stub, which is what asked proves.
        form->ConfirmDelete("CharSet", "Heroe");
        ran = true;
        // Rejecting closes the modal without changes, so the trigger returns.
        form->reject();
    });
    w.Action_ToolMaterial->trigger();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(asked);
}
