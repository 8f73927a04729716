// Every view that draws from the project's records, reached the way an author reaches it from
// the main window of a freshly made project: each must show a picture, not a blank or black
// area. (The real program's map view and palette are compared pixel for pixel in
// EditorWindow_test under Xvfb.)
#include "ChipSelector.h"
#include "AnimationCanvas.h"
#include "DataBaseForm.h"
#include "ED_Area.h"
#include "ED_Event.h"
#include "EDAnimation.h"
#include "EDChipSet.h"
#include "EDMonGroup.h"
#include "EDMonGroupLayout.h"
#include "EDMonster.h"
#include "EDPlayer.h"
#include "EDSystem.h"
#include "MainUnit.h"
#include "MainUnitFixture.h"
#include "MapEditor.h"
#include "AreaMaker.h"
#include "MapSetArea.h"
#include "MapTreeView.h"
#include "MaterialBase.h"
#include "ProgramFolder.h"
#include "ProjManager.h"
#include "SelEvChar.h"
#include "Settings.h"
#include "TestSandbox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QHash>
#include <QTest>

namespace {

// A picture, not a blank or black area: a view without its sheet shows one or two colours, or
// one colour nearly everywhere (a black sheet under a selection frame).
template <typename Pixel>
::testing::AssertionResult showsPicture(int width, int height, Pixel pixel)
{
    // counts maps each pixel value to the number of times it occurs. The verdict rests on two
    // figures taken from it: how many distinct values there are, and the share of the commonest
    // one.
    QHash<quint32, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++counts[pixel(x, y)];
    // most ends as the count of the commonest colour. On an empty area counts stays empty, so most
    // stays 0.
    int most = 0;
    for (int n : counts)
        most = std::max(most, n);
    const int area = width * height;
    // A zero area gives a share of 1.0, so an empty grab or board fails instead of dividing by
    // zero. Example: a 10×10 grab whose commonest colour covers 96 pixels has a share of 0.96.
    const double share = area > 0 ? double(most) / area : 1.0;
    // Both tests must hold. Three colours spread evenly fail on the count. Five colours with one
    // on 96 of 100 pixels fail on the share. Five colours with the commonest on 90% pass.
    if (counts.size() >= 4 && share <= 0.95)
        return ::testing::AssertionSuccess();
    // The percentage is truncated by the int cast, so a share of 0.958 prints as 95% even though
    // it failed the 0.95 limit.
    return ::testing::AssertionFailure() << counts.size() << " colours, one of them on "
                                         << int(share * 100) << "% of the area";
}

::testing::AssertionResult showsPicture(const QImage& image)
{
    // QImage::pixel returns an ARGB value, so two colours that differ only in alpha count as two.
    return showsPicture(image.width(), image.height(),
                        [&](int x, int y) { return quint32(image.pixel(x, y)); });
}

::testing::AssertionResult showsPicture(QWidget* widget)
{
    // A null widget fails with its own message instead of crashing in grab. findChild returns null
    // when no child has the asked name.
    if (!widget)
        return ::testing::AssertionFailure() << "no such view";
    return showsPicture(widget->grab().toImage());
}

::testing::AssertionResult showsPicture(const TVireoBoard& board)
{
    // Each row is read through ScanLine(y), and its element x, cast to quint32, is taken as the
    // colour key.
    return showsPicture(board.Width(), board.Height(),
                        [&](int x, int y) { return quint32(board.ScanLine(y)[x]); });
}

// A project made through "Nuevo Proyecto" with the program's own default database and its
// run-time package: what a new author starts with.
class MainViewsTest : public ProjectBaseTest {
protected:
    void SetUp() override
    {
        ProjectBaseTest::SetUp();
        const QString program = Path("program");
        // The sandbox's copy is removed first because QFile::copy does not overwrite an existing
        // file. The real default database then goes in its place, so the new project starts with
        // the program's own records.
        QFile::remove(program + "/TFPLAY.ldb.dat");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TF_PROGRAM_DIR "/TFPLAY.ldb.dat"),
                                program + "/TFPLAY.ldb.dat"));
        // The run-time package points at the program's real RTP folder, so the views have real
        // graphics to draw.
        WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
        window = std::make_unique<TFormVudMain>(nullptr, false);
        window->resize(1000, 760);
        window->show();
        CreateProjectThroughDialog(*window, QStringLiteral("Vistas"));
        ASSERT_TRUE(window->ProjectManager().Opened());
        // Pending layout and paint events run here, so the first grab in each test sees a drawn
        // window.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed before the base tear-down, while the sandbox it writes to on
        // closing still exists.
        window.reset();
        ProjectBaseTest::TearDown();
    }

    std::unique_ptr<TFormVudMain> window;
};

TEST_F(MainViewsTest, TheMapViewThePaletteAndTheAreaPicker)
{
    TFormMapEditor* editor = window->MapEditor();
    EXPECT_TRUE(showsPicture(editor->PaintBox())) << "the map view";
    EXPECT_TRUE(showsPicture(window->Palette()->findChild<QWidget*>("PaintBox")))
        << "the palette";

    // "Nueva área" from the map tree, and the picker its area box opens.
    ::testing::AssertionResult picker = ::testing::AssertionFailure() << "not opened";
    // The handler tells each modal widget apart by qobject_cast. The area box opens the picker
    // from its area box click, so the same handler meets the picker while the area box is still
    // open.
    ModalSteps steps([&](QWidget* modal) {
        if (auto* area = qobject_cast<TFormEDArea*>(modal)) {
            area->AreaBoxClick();
            // Rejecting cancels the area box after the picker has been judged and closed.
            area->reject();
        } else if (auto* place = qobject_cast<TFormMapSetArea*>(modal)) {
            // The short wait lets the picker paint before it is grabbed.
            QTest::qWait(50);
            picker = showsPicture(place->AreaMaker()->PaintBox());
            place->reject();
        }
    });
    window->MapTreeView()->NewArea();
    // picker keeps its initial "not opened" failure if the handler never met the picker.
    EXPECT_TRUE(picker) << "the area picker";
}

TEST_F(MainViewsTest, AnEventsGraphicsInItsEditorItsPickerAndOnTheMap)
{
    // In this mode, a double click on a cell opens the event editor that the handler below works
    // in.
    window->MapMode(3);
    TFormMapEditor* editor = window->MapEditor();
    const QPoint cell(3, 4);
    const QPoint p = editor->CellRectToPixels(QRect(cell, QSize(1, 1))).center();
    ::testing::AssertionResult preview = ::testing::AssertionFailure() << "not opened";
    ::testing::AssertionResult tiles = preview, characters = preview;
    ModalSteps steps([&](QWidget* modal) {
        if (auto* form = qobject_cast<TFormEDEvent*>(modal)) {
            // The picker opened here is judged and rejected by the second branch. SetGraphic then
            // sets the graphic directly.
            form->ChooseGraphic();
            form->SetGraphic(QStringLiteral("Aldeanos"), 1, 2, 1);
            QApplication::processEvents();
            preview = showsPicture(form->findChild<QWidget*>(QStringLiteral("Preview")));
            // Apply and then Ok, so the event keeps its graphic for the check on the map at the
            // end.
            form->ButtonApplyClick();
            form->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        } else if (auto* chooser = qobject_cast<TFormSelEvChar*>(modal)) {
            QApplication::processEvents();
            tiles = showsPicture(chooser->TileBoard());
            chooser->IconList()->setCurrentRow(chooser->IconList()->count() - 1); // a character set
            QApplication::processEvents();
            characters = showsPicture(chooser->CharBoard());
            chooser->reject();
        }
    });
    // A press and release on the centre of cell (3, 4), then a double click there. The modal
    // windows open inside these calls, so the expectations after them read what the handler
    // stored.
    QTest::mouseMove(editor->PaintBox(), p);
    QTest::mousePress(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(editor->PaintBox(), Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_TRUE(tiles) << "the graphic picker's tiles (the map's tile set)";
    EXPECT_TRUE(characters) << "the graphic picker's character set";
    EXPECT_TRUE(preview) << "the event editor's preview";
    // Back to mode 1, where the event is drawn on the map as part of the picture.
    window->MapMode(1);
    QApplication::processEvents();
    const QImage map = editor->PaintBox()->grab().toImage();
    // Only the cell's own rectangle is judged, so the painted map around it cannot make this pass.
    EXPECT_TRUE(showsPicture(map.copy(editor->CellRectToPixels(QRect(cell, QSize(1, 1))))))
        << "the event's character on the map";
}

TEST_F(MainViewsTest, TheDatabasePagesPictures)
{
    // Each verdict is paired with a label, so a failure names the page it came from.
    struct TShown {
        const char* what;
        ::testing::AssertionResult picture;
    };
    std::vector<TShown> shown;
    ModalSteps steps([&](QWidget* modal) {
        auto* form = qobject_cast<TFormDataBase*>(modal);
        if (!form)
            return;
        // look switches to one tab, lets it draw, and records the verdict for one widget of its
        // page. widgetOf casts the page to that tab's form type.
        const auto look = [&](int tab, const char* what, auto widgetOf) {
            form->SelectTab(tab);
            QApplication::processEvents();
            QTest::qWait(20);
            shown.push_back({what, showsPicture(widgetOf(form->Page()))});
        };
        look(TFormDataBase::tabChipSets, "tile set", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDChipSet*>(page)->Grid();
        });
        // The heroes tab is looked at twice, once for each of its two previews.
        look(TFormDataBase::tabHeroes, "hero's character", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDPlayer*>(page)->WalkingPreview();
        });
        look(TFormDataBase::tabHeroes, "hero's face", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDPlayer*>(page)->FacePreview();
        });
        look(TFormDataBase::tabEnemies, "enemy", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDMonster*>(page)->Preview();
        });
        look(TFormDataBase::tabTroops, "troop layout", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDMonGroup*>(page)->Layout();
        });
        look(TFormDataBase::tabAnimations, "battle animation", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDAnimation*>(page)->View();
        });
        look(TFormDataBase::tabSystem, "vehicle", [](QWidget* page) -> QWidget* {
            return qobject_cast<TFormEDSystem*>(page)->VehiclePreview(0);
        });
        form->reject();
    });
    window->Action_ToolDataBase->trigger();
    // Seven calls to look are made, so a count other than 7 means the database window never came
    // up or the handler returned early.
    ASSERT_EQ(shown.size(), 7u);
    for (const TShown& s : shown)
        EXPECT_TRUE(s.picture) << s.what;
}

TEST_F(MainViewsTest, TheMaterialManagerListsThePackagesMaterials)
{
    // -1 marks that the material manager was never opened, which the final EXPECT_GT also rejects.
    int listed = -1;
    ModalSteps steps([&](QWidget* modal) {
        auto* form = qobject_cast<TFormMaterialBase*>(modal);
        if (!form)
            return;
        auto* folders = form->findChild<QListWidget*>(QStringLiteral("IconListBox1"));
        auto* materials = form->findChild<QListWidget*>(QStringLiteral("IconListBox2"));
        folders->setCurrentRow(3); // ChipSet
        // The click handler is called directly, so the second list is refilled for the chosen
        // folder before it is read.
        form->IconListBox1Click();
        listed = 0;
        for (int i = 0; i < materials->count(); ++i)
            listed += materials->item(i)->text().endsWith(QStringLiteral("<RTP>"));
        form->reject();
    });
    window->Action_ToolMaterial->trigger();
    EXPECT_GT(listed, 0);
}

} // namespace
