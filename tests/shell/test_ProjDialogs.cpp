/*
 * Tests for the new, open, rename and base-path project dialogs, and for the manager running the
 * new-project dialog. Widgets are reached by object name. Results are read from the dialog's
 * result, its visibility and the files under `base`. Each test installs a scripted message
 * service, which records every message and answers questions from a queue, so no real box blocks
 * the run. Modal dialogs opened by a call are driven through `onModal`, which must be armed before
 * the call that blocks in the dialog's loop.
 */
#include "DriveProbe.h"
#include "MessageService.h"
#include "ProjBasePath.h"
#include "ProjManager.h"
#include "ProjNew.h"
#include "ProjOpen.h"
#include "ProjRename.h"
#include "ProjectLock.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {
// Uses EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void. A
// missing widget is then reported by name without stopping the test.
template <class T = QWidget> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The tests compare exact lists, so they depend on the order in which `findChildren` yields the
// group boxes.
QStringList groupTitles(QWidget* w)
{
    QStringList titles;
    for (auto* g : w->findChildren<QGroupBox*>())
        titles << g->title();
    return titles;
}

// Runs `step` on the next modal dialog that opens.
void onModal(std::function<void(QWidget*)> step)
{
    // A zero-delay timer fires only once an event loop runs. The modal dialog's own loop provides
    // that loop, so the step runs inside the dialog while the caller is still blocked in it.
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        // ASSERT inside this void lambda leaves only the lambda, not the test.
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// Routes every dialog message through `messages`, so texts, icons and buttons can be checked
// afterwards, and questions take their answers from `messages.answers`.
class DialogTest : public ProjectBaseTest {
protected:
    void SetUp() override
    {
        ProjectBaseTest::SetUp();
        SetMessageService(&messages);
    }
    // Texts only, in the order they were shown.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& s : messages.shown)
            texts << s.text;
        return texts;
    }
    ScriptedMessageService messages;
};

TEST_F(DialogTest, NewProjectProposesRefusesAndCreates)
{
    QDir().mkdir(base + "Proyecto1");
    QDir().mkdir(base + "Proyecto2");
    TFormProjectNew form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Crear Nuevo Proyecto");
    EXPECT_EQ(groupTitles(&form),
              QStringList({"Carpeta", QStringLiteral("Título"), "Ruta del Proyecto"}));
    auto* folder = child<QLineEdit>(&form, "EditFolder");
    auto* title = child<QLineEdit>(&form, "EditTitle");
    // Proyecto1 and Proyecto2 exist, so the first free numbered name is Proyecto3.
    EXPECT_EQ(folder->text(), "Proyecto3");
    EXPECT_EQ(title->text(), QStringLiteral("Sin Título"));
    EXPECT_EQ(folder->maxLength(), 40);
    EXPECT_EQ(title->maxLength(), 40);
    // The path button's tool tip shows the base folder.
    EXPECT_EQ(child<QPushButton>(&form, "PathBox")->toolTip(), base);

    // Snapshot of the base folder, used to prove that refused names create nothing.
    const QStringList before = QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Both names contain a forbidden character. Each attempt shows the same error, which is why
    // two equal texts are expected.
    for (const char* bad : {"Mi/Juego", "Mi\"Juego"}) {
        folder->setText(bad);
        form.ButtonOkClick();
        // Rejected is the dialog's result before anything accepts it.
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(
        Shown(),
        QStringList(2, QStringLiteral("El nombre de la carpeta contiene caracteres no válidos.")));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "nothing created";

    // An existing folder and an empty name pass the character check but fail when the folder is
    // made. The dialog stays open for another try.
    for (const char* taken : {"Proyecto1", ""}) {
        folder->setText(taken);
        form.ButtonOkClick();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Shown().last(), QStringLiteral("No se puede crear la carpeta del proyecto."));
    }
    folder->setText("Aventura");
    // Accepting creates the folder itself. The manager fills it afterwards, as the `Create` helper
    // in the manager tests mirrors.
    form.ButtonOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(base + "Aventura").isDir());
    EXPECT_EQ(form.FolderName(), "Aventura");
}

TEST_F(DialogTest, TitleFieldsOnlyTakeWindows1252Text)
{
    TFormProjectNew form;
    form.show();
    auto* title = child<QLineEdit>(&form, "EditTitle");
    title->clear();
    // Ω has no Windows-1252 form, so this insert is refused. ñ and € have one, so the next insert
    // is kept whole.
    title->insert(QStringLiteral("Ω"));
    title->insert(QStringLiteral("Año €"));
    EXPECT_EQ(title->text(), QStringLiteral("Año €"));
}

TEST_F(DialogTest, ManagerRunsTheNewDialogAndCreatesTheProject)
{
    TEditorHarness editor;
    TProjectManager manager(nullptr);
    editor.Connect(manager);
    // Armed before `ShowNewProjectDialog`, which blocks in the dialog until the step clicks OK.
    onModal([](QWidget* dialog) {
        child<QLineEdit>(dialog, "EditTitle")->setText("Mi juego");
        child<QPushButton>(dialog, "ButtonOk")->click();
    });
    manager.ShowNewProjectDialog();
    EXPECT_TRUE(manager.Opened());
    // No project folders exist yet, so the proposed name is Proyecto1.
    EXPECT_EQ(manager.ProjectFolderName(), "Proyecto1");
    EXPECT_EQ(ReadGameTitle(base + "Proyecto1"), "Mi juego");
    manager.CloseProject();
}

// Makes the three projects out of alphabetical order, so that the listing's sort is tested. It
// also makes `SoloDatos`, which holds only TFPLAY.ldb and must not be listed.
class OpenDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        MakeProject("Bosque", "El bosque");
        MakeProject("Castillo", QStringLiteral("Castillo de Ámbar"));
        MakeProject("Aldea", "La aldea");
        WriteFile("projects/SoloDatos/TFPLAY.ldb");
    }
    // Returns one "folder|title" string per row, in display order.
    QStringList Listed(QWidget* form)
    {
        QStringList names;
        auto* list = child<QTreeWidget>(form, "ListProjects");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        return names;
    }
};

TEST_F(OpenDialogTest, ListsProjectsAndOpensTheSelectedOne)
{
    TFormProjectOpen form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Abrir proyecto");
    EXPECT_EQ(groupTitles(&form), QStringList({"Lista de proyectos", "Ruta del proyecto"}));
    auto* list = child<QTreeWidget>(&form, "ListProjects");
    EXPECT_EQ(list->headerItem()->text(0), "Nombre de la carpeta");
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Título del juego"));
    EXPECT_EQ(child<QPushButton>(&form, "ButtonOpen")->text(), "&Abrir");
    EXPECT_EQ(child<QPushButton>(&form, "ButtonCancel")->text(), "Cancelar");
    EXPECT_EQ(child<QPushButton>(&form, "ButtonRename")->text(), "Cambia&r nombre...");
    EXPECT_EQ(child<QPushButton>(&form, "ButtonDelete")->text(), "&Eliminar...");
    // Rows are sorted by folder name whatever order the projects were made in, and the first row
    // is current.
    EXPECT_EQ(Listed(&form), QStringList({"Aldea|La aldea", "Bosque|El bosque",
                                          QStringLiteral("Castillo|Castillo de Ámbar")}));
    EXPECT_EQ(list->currentItem()->text(0), "Aldea");
    // The two columns together fill the visible width exactly.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());

    list->clearSelection();
    // With no selection, Open neither accepts nor closes.
    form.ButtonOpenClick();
    EXPECT_TRUE(form.isVisible()) << "nothing selected: nothing happens";
    // Index 2 after sorting is Castillo.
    list->setCurrentItem(list->topLevelItem(2));
    form.ButtonOpenClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.FolderName(), "Castillo");
}

TEST_F(OpenDialogTest, DeleteAsksFirst)
{
    TFormProjectOpen form;
    form.show();
    auto* list = child<QTreeWidget>(&form, "ListProjects");
    // Index 1 is Bosque.
    list->setCurrentItem(list->topLevelItem(1));
    // Each question takes the next queued answer. No leaves the folder in place, and the second
    // try answers Yes.
    messages.answers = {MessageAnswer::No};
    form.ButtonDeleteClick();
    EXPECT_TRUE(QFileInfo::exists(base + "Bosque"));
    messages.answers = {MessageAnswer::Yes};
    form.ButtonDeleteClick();
    EXPECT_FALSE(QFileInfo::exists(base + "Bosque"));
    // One message per question: the second one, asked before the deletion that happened, is
    // checked.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(
        messages.shown[1].text,
        QStringLiteral("Se va a eliminar el proyecto 'Bosque'. Un proyecto eliminado luego no "
                       "se puede recuperar. ¿Eliminar realmente?"));
    EXPECT_EQ(messages.shown[1].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[1].buttons, MessageButtons::YesNo);
    // The list is rebuilt without the deleted project: three rows minus Bosque.
    EXPECT_EQ(Listed(&form).size(), 2);
}

TEST_F(OpenDialogTest, RenameFromTheListSelectsTheNewName)
{
    TFormProjectOpen form;
    form.show();
    auto* list = child<QTreeWidget>(&form, "ListProjects");
    list->setCurrentItem(list->topLevelItem(0));
    // The rename dialog opens filled with the selected row's folder and title.
    onModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Cambiar nombre");
        EXPECT_EQ(child<QLineEdit>(dialog, "EditFolder")->text(), "Aldea");
        EXPECT_EQ(child<QLineEdit>(dialog, "EditTitle")->text(), "La aldea");
        child<QLineEdit>(dialog, "EditFolder")->setText("Zona");
        child<QPushButton>(dialog, "ButtonOk")->click();
    });
    form.ButtonRenameClick();
    // The renamed folder keeps its contents, and the list selects the row under its new name.
    EXPECT_TRUE(QFileInfo::exists(base + "Zona/TFPLAY.exe"));
    EXPECT_EQ(list->currentItem()->text(0), "Zona");
}

TEST_F(OpenDialogTest, RenameRules)
{
    { // Only the title: the ini changes, the folder stays.
        TFormProjectRename form(nullptr, base, "Bosque", "El bosque");
        form.show();
        child<QLineEdit>(&form, "EditTitle")->setText("Bosque oscuro");
        form.ButtonOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(ReadGameTitle(base + "Bosque"), "Bosque oscuro");
        // Four folders: the three projects plus SoloDatos. The folder count is unchanged, so no
        // folder was renamed or added.
        EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
    }
    // ':' is a forbidden character. An existing folder, an empty name and ".." pass that check but
    // fail the rename itself, so they share the generic message.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"Cas:tillo", "El nombre de la carpeta contiene caracteres no válidos."},
        {"Aldea", "No se puede cambiar el nombre de la carpeta del proyecto."},
        {"", "No se puede cambiar el nombre de la carpeta del proyecto."},
        {"..", "No se puede cambiar el nombre de la carpeta del proyecto."},
    };
    for (const auto& r : refused) {
        // A fresh dialog per case, so no state carries from one refusal to the next.
        TFormProjectRename form(nullptr, base, "Castillo", "C");
        form.show();
        child<QLineEdit>(&form, "EditFolder")->setText(r.name);
        form.ButtonOkClick();
        EXPECT_TRUE(form.isVisible()) << r.name;
        EXPECT_EQ(Shown().last(), QString::fromUtf8(r.message)) << r.name;
        EXPECT_TRUE(QFileInfo::exists(base + "Castillo/TFPLAY.exe"));
        // Aldea keeps its title, so renaming onto an existing folder overwrote nothing.
        EXPECT_EQ(ReadGameTitle(base + "Aldea"), "La aldea");
    }
}

TEST_F(OpenDialogTest, AProjectOpenInAnotherEditorIsNeitherDeletedNorRenamed)
{
    // A lock taken here through a separate `TProjectLock` stands in for another editor holding the
    // project.
    TProjectLock other(base + "Bosque");
    ASSERT_EQ(other.Take(), TLockResult::Taken);
    TFormProjectOpen form;
    form.show();
    auto* list = child<QTreeWidget>(&form, "ListProjects");
    list->setCurrentItem(list->topLevelItem(1));
    messages.answers = {MessageAnswer::Yes};
    form.ButtonDeleteClick();
    EXPECT_TRUE(QFileInfo::exists(base + "Bosque/TFPLAY.exe"));
    // The lock check comes before the yes/no question, so the queued Yes is never consumed.
    ASSERT_EQ(messages.shown.size(), 1) << "refused before the question";
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith(
        QStringLiteral("El proyecto está abierto en otro editor (usuario ")));
    EXPECT_TRUE(messages.shown[0].text.endsWith(
        QStringLiteral("). No se puede eliminar mientras esté abierto.")));

    // Both a folder rename and a title-only change are refused while the lock is held.
    for (const char* name : {"Selva", "Bosque"}) { // a new folder name, or only a new title
        TFormProjectRename rename(nullptr, base, "Bosque", "El bosque");
        rename.show();
        child<QLineEdit>(&rename, "EditFolder")->setText(name);
        child<QLineEdit>(&rename, "EditTitle")->setText("Selva negra");
        rename.ButtonOkClick();
        EXPECT_TRUE(rename.isVisible()) << name;
        EXPECT_TRUE(Shown().last().endsWith(
            QStringLiteral("). No se puede cambiar mientras esté abierto.")))
            << Shown().last().toStdString();
        EXPECT_TRUE(QFileInfo::exists(base + "Bosque/TFPLAY.exe")) << name;
        EXPECT_EQ(ReadGameTitle(base + "Bosque"), "El bosque") << name;
    }

    // Closed there: renamed here, and the folder keeps no lock of the rename.
    other.Release();
    TFormProjectRename rename(nullptr, base, "Bosque", "El bosque");
    rename.show();
    child<QLineEdit>(&rename, "EditFolder")->setText("Selva");
    rename.ButtonOkClick();
    EXPECT_EQ(rename.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(base + "Selva/TFPLAY.exe"));
    EXPECT_FALSE(QFileInfo::exists(ProjectLockPath(base + "Selva")));
    EXPECT_FALSE(QFileInfo::exists(ProjectLockPath(base + "Bosque")));
}

TEST_F(DialogTest, BasePathOkForAnyAbsoluteFolder)
{
    // The OK button is enabled only for an absolute path, with or without a trailing separator. A
    // folder that does not exist still enables OK, because creating it is asked later. Relative or
    // empty text disables OK. The edit takes up to 250 characters.
    TFormProjectBasePath form(nullptr, base);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Ruta de Proyecto");
    auto* ok = child<QPushButton>(&form, "ButtonOk");
    EXPECT_EQ(child<QLineEdit>(&form, "EditPath")->maxLength(), 250);
    const struct {
        QString text;
        bool enabled;
    } cases[] = {{base, true},        {base.chopped(1), true},
                 {"projects", false}, {Path("nowhere"), true},
                 {"", false},         {Path("projects/../projects"), true}};
    for (const auto& c : cases) {
        form.SetEditText(c.text);
        EXPECT_EQ(ok->isEnabled(), c.enabled) << c.text.toStdString();
    }
    form.SetEditText(Path("projects/../projects"));
    form.ButtonOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The ".." step is resolved, and `Path()` comes back as `base` with its trailing separator.
    EXPECT_EQ(form.Path(), base);
}

TEST_F(DialogTest, BasePathRefusesRemovableAndMissingDrives)
{
    // The fake probe classifies the given folders. Floppy and CD-ROM drives are refused, including
    // a folder below the floppy. The `usb` entry, added with false, gets the not-ready message
    // instead.
    FakeDriveProbe drives;
    QDir().mkpath(Path("floppy/GAME"));
    QDir().mkpath(Path("cdrom"));
    QDir().mkpath(Path("usb"));
    drives.AddDrive(Path("floppy"), FakeDriveProbe::Kind::Floppy);
    drives.AddDrive(Path("cdrom"), FakeDriveProbe::Kind::CdRom);
    drives.AddDrive(Path("usb"), FakeDriveProbe::Kind::Fixed, false);
    // Installed before any form is made, so every form below consults the fake.
    SetDriveProbe(&drives);
    const struct {
        QString path;
        const char* message;
    } cases[] = {{Path("floppy"), "No se puede establecer la ruta especificada."},
                 {Path("floppy/GAME"), "No se puede establecer la ruta especificada."},
                 {Path("cdrom"), "No se puede establecer la ruta especificada."},
                 {Path("usb"), "El dispositivo no está listo."}};
    for (const auto& c : cases) {
        TFormProjectBasePath form(nullptr, c.path);
        form.show();
        form.ButtonOkClick();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message)) << c.path.toStdString();
        EXPECT_EQ(messages.shown.last().icon, MessageIcon::Error);
    }
}

TEST_F(DialogTest, ANewBasePathIsCreatedOnRequest)
{
    // No runs first, so the Yes round still finds the folder missing. No keeps the dialog open and
    // creates nothing. Yes creates both levels and closes the dialog.
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        TFormProjectBasePath form(nullptr, base);
        form.show();
        form.SetEditText(Path("nuevos/proyectos"));
        auto* ok = child<QPushButton>(&form, "ButtonOk");
        ASSERT_TRUE(ok->isEnabled());
        messages.answers = {answer};
        ok->click();
        EXPECT_EQ(Shown().last(), QStringLiteral("La carpeta no existe. ¿Desea crearla?"));
        EXPECT_EQ(form.isVisible(), answer == MessageAnswer::No);
        EXPECT_EQ(QFileInfo(Path("nuevos/proyectos")).isDir(), answer == MessageAnswer::Yes);
    }
}

TEST_F(DialogTest, BasePathThatVanishedCanBeCreatedAgain)
{
    QDir().mkpath(Path("gone/deep"));
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        TFormProjectBasePath form(nullptr, Path("gone/deep"));
        form.show();
        // The folder existed when the dialog opened and is removed afterwards, parent included. OK
        // must check again rather than trust the earlier state, and Yes recreates both levels.
        QDir(Path("gone")).removeRecursively();
        messages.answers = {answer};
        form.ButtonOkClick();
        EXPECT_EQ(Shown().last(), QStringLiteral("La carpeta no existe. ¿Desea crearla?"));
        EXPECT_EQ(messages.shown.last().buttons, MessageButtons::YesNo);
        EXPECT_EQ(form.isVisible(), answer == MessageAnswer::No);
        EXPECT_EQ(QFileInfo(Path("gone/deep")).isDir(), answer == MessageAnswer::Yes);
    }
}

TEST_F(OpenDialogTest, ChangingTheBaseFolderRebuildsTheList)
{
    QDir().mkpath(Path("otros/Uno"));
    WriteFile("otros/Uno/TFPLAY.exe");
    TFormProjectOpen form;
    form.show();
    // `PathBoxClick` opens the base-path dialog modally, so the step is armed before it.
    onModal([this](QWidget* dialog) {
        child<QLineEdit>(dialog, "EditPath")->setText(Path("otros"));
        child<QPushButton>(dialog, "ButtonOk")->click();
    });
    form.PathBoxClick();
    // The list is rebuilt from the new base. Uno has no ini, so it shows the default title
    // "Untitled".
    EXPECT_EQ(Listed(&form), QStringList({"Uno|Untitled"}));
    // The stored base path gains a trailing separator.
    EXPECT_EQ(ReadProjectBasePath(), Path("otros/"));
}
} // namespace
