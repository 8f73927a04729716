// Damaged project files: the project still opens, one message lists what could not be read,
// what was read stays, and the first save keeps the damaged original in "Dañados".
#include "AtomicFile.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LoadProblems.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "MessageService.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "TestSandbox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <functional>

namespace {
// Every helper addresses a file as base + project + '/' + name, so they all work on the project
// folder that the dialog created under the sandbox base.
class DamagedProjectTest : public ProjectBaseTest {
protected:
    // Map 1 with five events, each saying "Hola<ID>".
    void addEvents(const QString& project)
    {
        // The map is loaded strictly and written back with the five events, so the good copy taken
        // later already holds the events that each case damages or keeps.
        TVudMap map;
        map.LoadFromFileStrict(file(project, "Map0001.lmu"));
        for (int id = 1; id <= 5; ++id) {
            auto* ev = map.Events.Obtain(id);
            ev->Name = "Evento" + std::to_string(id);
            ev->X = id;
            auto& lines = ev->Pages.ItemByID(1)->Script.Lines;
            // Inserting at the front keeps the page's existing lines after the new one, and the
            // distinct text "Hola<ID>" is the marker that the first damage case finds with
            // indexOf.
            lines.insert(lines.begin(), TVudEventScriptLine(10110, 0, "Hola" + std::to_string(id)));
        }
        map.SaveToFile(file(project, "Map0001.lmu"));
    }
    std::filesystem::path file(const QString& project, const char* name) const
    {
        return ToStoragePath(base + project + '/' + name);
    }
    QByteArray bytes(const QString& project, const char* name) const
    {
        QFile f(base + project + '/' + name);
        // A missing or unreadable file reads as a null QByteArray, which is the same value the
        // change functions return to mean that the file is removed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& project, const char* name, const QByteArray& data)
    {
        QFile f(base + project + '/' + name);
        // Truncate replaces the whole file, so a damaged copy that is shorter than the good one
        // leaves none of the old bytes at its end.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    QStringList damaged(const QString& project) const
    {
        // Only plain files are listed, so the count checked after a save is the number of kept
        // copies.
        return QDir(base + project + '/' + QString::fromUtf8(kDamagedFolderName))
            .entryList(QDir::Files);
    }
};

struct TDamage {
    // Passed to SCOPED_TRACE, so a failure names the damage case that ran.
    const char* name;
    // Relative to the project folder; the warning must contain it followed by ": ", and the kept
    // copy's name must start with it followed by a dot.
    const char* file;
    std::function<QByteArray(QByteArray)> change; // a null result removes the file
    int eventsKept;                               // -1: not checked
};
} // namespace

TEST_F(DamagedProjectTest, OpensTellsKeepsWhatWasReadAndKeepsTheOriginalAtTheFirstSave)
{
    const TDamage cases[] = {
        {"a byte in an event's script", "Map0001.lmu",
         [](QByteArray b) {
             // The byte just before "Hola3" is overwritten, yet all five events are expected back,
             // so damage inside one script line must not cost the map its events.
             b[b.indexOf("Hola3") - 1] = char(0x7F);
             return b;
         },
         5},
        {"a map cut in half", "Map0001.lmu", [](QByteArray b) { return b.left(b.size() / 2); }, -1},
        {"random bytes", "Map0001.lmu",
         [](QByteArray b) {
             for (int i = 0; i < b.size(); ++i)
                 b[i] = char(i * 37 + 11);
             return b;
         },
         0},
        {"a missing map file", "Map0001.lmu", [](QByteArray) { return QByteArray(); }, 0},
        {"a truncated database", "TFPLAY.ldb", [](QByteArray b) { return b.left(b.size() - 40); },
         5},
        {"a byte after the map tree", "TFPLAY.lmt", [](QByteArray b) { return b + '\x01'; }, 5},
    };
    TFormVudMain w(nullptr, false);
    w.show();
    // The project is closed before addEvents, so the events exist only on disk and each later
    // OpenProject reads them from there.
    CreateProjectThroughDialog(w, QStringLiteral("Dañado"));
    ASSERT_TRUE(w.ProjectManager().Opened());
    w.ProjectManager().CloseProject();
    addEvents("Proyecto1");
    // The good copies are taken once, and each case restores all three files first, so damage from
    // one case never carries into the next.
    const QByteArray goodMap = bytes("Proyecto1", "Map0001.lmu");
    const QByteArray goodDb = bytes("Proyecto1", "TFPLAY.ldb");
    const QByteArray goodTree = bytes("Proyecto1", "TFPLAY.lmt");

    for (const TDamage& c : cases) {
        SCOPED_TRACE(c.name);
        put("Proyecto1", "Map0001.lmu", goodMap);
        put("Proyecto1", "TFPLAY.ldb", goodDb);
        put("Proyecto1", "TFPLAY.lmt", goodTree);
        // Clearing the damaged folder makes the count of kept copies start from zero in every
        // case.
        QDir(base + "Proyecto1/" + QString::fromUtf8(kDamagedFolderName)).removeRecursively();
        const QByteArray original = c.change(bytes("Proyecto1", c.file));
        // A null result from change deletes the file, as in the missing-map case, and then no copy
        // is expected after the save.
        if (original.isNull())
            QFile::remove(base + "Proyecto1/" + c.file);
        else
            put("Proyecto1", c.file, original);

        // The scoped service records boxes in fake.shown, which lets the test count the messages
        // from one open.
        ScopedMessageService boxes;
        w.ProjectManager().OpenProject("Proyecto1");
        ASSERT_TRUE(w.ProjectManager().Opened()) << "a damaged project still opens";
        ASSERT_EQ(boxes.fake.shown.size(), 1) << "one message for the whole project";
        EXPECT_EQ(boxes.fake.shown[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(boxes.fake.shown[0].text.contains(QString(c.file) + ": "))
            << boxes.fake.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.fake.shown[0].text.contains(QString::fromUtf8(kDamagedFolderName)));
        // -1 skips the count, as for the half map, where the number of events read back is not
        // fixed.
        if (c.eventsKept >= 0) {
            EXPECT_EQ(w.Map().Events.Count(), c.eventsKept);
        }
        // Only damage to the map is expected to fill the status note; a damaged database or tree
        // leaves it empty.
        const bool mapDamaged = QString(c.file) == "Map0001.lmu";
        const auto* note = w.findChild<QLabel*>("StatusDamaged");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text().isEmpty(), !mapDamaged);

        // Paint and save: the map file (or, for the database, the database) is written over.
        w.MapMode(1);
        w.MapEditor()->Brush(w.MapEditor()->EditMode()).SetSingle(5010);
        // Painting gives the map a change, which is what the save action's enabled check below
        // relies on.
        PaintCellWithMouse(w, {1, 1});
        if (mapDamaged) {
            // The note beside the cursor's place leaves it readable.
            const auto* place = w.findChild<QLabel*>("StatusPanel2");
            // Processing events lets the status bar lay out after the cursor moves, before widths
            // and geometry are compared.
            QApplication::processEvents();
            // Cell (1,1) shows as "(001,001)", padded to three digits.
            EXPECT_TRUE(place->text().endsWith("(001,001)")) << place->text().toStdString();
            EXPECT_GE(place->width(), place->sizeHint().width());
            EXPECT_FALSE(place->geometry().intersects(note->geometry()));
        }
        w.UpdateActions();
        ASSERT_TRUE(w.Action_MapSave->isEnabled());
        // When the map was intact, the database is written to the project directly; the map save
        // that follows must still report where the original went.
        if (!mapDamaged)
            w.DataBase().SaveToProject(ToStoragePath(base + "Proyecto1"));
        // Saving the maps tells where any original went.
        w.Action_MapSave->trigger();
        const QStringList kept = damaged("Proyecto1");
        if (original.isNull()) {
            EXPECT_TRUE(kept.isEmpty());
        } else {
            ASSERT_EQ(kept.size(), 1);
            // For example, a copy of the map must start with "Map0001.lmu.".
            EXPECT_TRUE(kept[0].startsWith(QString(c.file) + '.'));
            QFile copy(base + "Proyecto1/" + QString::fromUtf8(kDamagedFolderName) + '/' + kept[0]);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), original) << "kept byte for byte";
            ASSERT_EQ(boxes.fake.shown.size(), 2);
            EXPECT_EQ(boxes.fake.shown[1].icon, MessageIcon::Information);
            EXPECT_TRUE(boxes.fake.shown[1].text.contains(kept[0]));
        }
        // After the save the note is empty in every case, including the map cases.
        EXPECT_TRUE(note->text().isEmpty()) << "saved: no longer damaged";
        w.ProjectManager().CloseProject();
    }
}
