// The material manager, its transparent colour dialog and the picture open dialog, on a
// throw-away project and run-time package; file dialogs and message boxes answered by fakes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "MaterialBase.h"
#include "MaterialBase2.h"
#include "MaterialImport.h"
#include "Materials.h"
#include "MessageService.h"
#include "OpenPictureDialogEx.h"
#include "PickerTestProject.h"
#include "Settings.h"
#include "VireoImageFile.h"

namespace fs = std::filesystem;

namespace {

// Replaces the file dialogs with queues: each call takes the next queued path and returns an empty
// string when the queue is empty. Every request is kept, so tests can check the filter, the
// proposed name and the suffix through requests.last().
struct FakeDialogs : TMaterialFileDialogs {
    QStringList opens, saves;
    QList<TRequest> requests;
    QString Open(QWidget*, const TRequest& r) override
    {
        requests << r;
        return opens.isEmpty() ? QString() : opens.takeFirst();
    }
    QString Save(QWidget*, const TRequest& r) override
    {
        requests << r;
        return saves.isEmpty() ? QString() : saves.takeFirst();
    }
};

// SetUp installs the fake dialogs and TearDown removes them, so the global setting never points at
// this fixture's dialogs after the fixture is destroyed.
struct ManagerTest : testing::Test {
    PickerTestProject project;
    QTemporaryDir outside;
    FakeDialogs dialogs;
    ScopedMessageService messages;
    void SetUp() override { SetMaterialFileDialogs(&dialogs); }
    void TearDown() override { SetMaterialFileDialogs(nullptr); }

    QString Outside(const QString& name) const { return outside.path() + "/" + name; }
    // An 8-bit picture outside the project; pixel (x, y) has index (x + y) % 8.
    QString Source(const QString& name, int w, int h)
    {
        TVireoBitmap b(w, h, 8);
        for (int i = 0; i < 256; ++i)
            b.Palette[i] = {std::uint8_t(i * 3), std::uint8_t(i), std::uint8_t(255 - i), 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.ScanLine(y)[x] = std::uint8_t((x + y) % 8);
        SaveImageFile(b, Outside(name).toStdString());
        return Outside(name);
    }
    QString TrueColour(const QString& name, int w, int h)
    {
        // A 24-bit picture whose three bytes per pixel are x, y and x ^ y, each truncated to 8
        // bits.
        TVireoBitmap b(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = b.ScanLine(y) + 3 * x;
                p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = std::uint8_t(x ^ y);
            }
        SaveImageFile(b, Outside(name).toStdString());
        return Outside(name);
    }
};

// findChild returns null when no child has that object name.
QListWidget* list(QWidget& form, const char* name)
{
    return form.findChild<QListWidget*>(name);
}

void selectFolder(TFormMaterialBase& form, const QString& folder)
{
    // The row comes from the folder's position in MaterialFolders(), so the list must be in that
    // same order. An unknown folder gives −1, which clears the current row.
    list(form, "IconListBox1")->setCurrentRow(int(MaterialFolders().indexOf(folder)));
}

// The texts as shown, including the " <RTP>" mark on package entries.
QStringList entries(TFormMaterialBase& form)
{
    QStringList names;
    QListWidget* l = list(form, "IconListBox2");
    for (int i = 0; i < l->count(); ++i)
        names << l->item(i)->text();
    return names;
}

// Requires exactly one exact match. A failed ASSERT returns only from this helper.
void selectEntry(TFormMaterialBase& form, const QString& text)
{
    QListWidget* l = list(form, "IconListBox2");
    const auto found = l->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    l->setCurrentItem(found.first());
}

bool enabled(QWidget& form, const char* name)
{
    return form.findChild<QWidget*>(name)->isEnabled();
}

std::string bytesOf(const QString& file)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TVireoBitmap load(const QString& file)
{
    // LoadImageFile's result is not checked: a picture that fails to load stays as a
    // default-constructed bitmap.
    TVireoBitmap b;
    LoadImageFile(b, file.toStdString());
    return b;
}

// The same colours at every pixel.
bool SamePixelsAs(const TVireoBitmap& a, const TVireoBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const TVireoBitmap x = a.ConvertedTo24Bit(), y = b.ConvertedTo24Bit();
    for (int row = 0; row < x.Height(); ++row)
        if (std::memcmp(x.ScanLine(row), y.ScanLine(row), x.BytesPerLine()) != 0)
            return false;
    return true;
}

} // namespace

TEST_F(ManagerTest, ListsFoldersMarksPackageMaterialsAndRemembersFolderAndFormat)
{
    // The first argument chooses the package (true) or the project (false). The project's hero.png
    // hides the package's HERO.bmp despite the different case, so only one "hero" is listed.
    project.Picture(false, "CharSet", "hero.png", 288, 256);
    project.Picture(true, "CharSet", "HERO.bmp", 288, 256);
    project.Picture(true, "CharSet", "Guard.png", 288, 256);
    {
        TFormMaterialBase form;
        form.show();
        EXPECT_EQ(list(form, "IconListBox1")->count(), 14);
        EXPECT_EQ(form.Folder(), "Backdrop");
        selectFolder(form, "CharSet");
        EXPECT_EQ(entries(form), QStringList({"hero", "Guard <RTP>"}));
        EXPECT_FALSE(enabled(form, "ButtonExport"));
        EXPECT_FALSE(enabled(form, "ButtonDelete"));
        selectEntry(form, "hero");
        EXPECT_TRUE(enabled(form, "ButtonExport"));
        EXPECT_TRUE(enabled(form, "ButtonDelete"));
        selectEntry(form, "Guard <RTP>");
        EXPECT_TRUE(enabled(form, "ButtonExport"));
        EXPECT_FALSE(enabled(form, "ButtonDelete"));
        // The format group is enabled for CharSet and disabled for Music. The second form then
        // shows that both the folder and the format choice were stored when the first form closed.
        EXPECT_TRUE(enabled(form, "GroupBox1"));
        form.findChild<QRadioButton*>("RadioButton2")->click();
        selectFolder(form, "Music");
        EXPECT_FALSE(enabled(form, "GroupBox1"));
        selectFolder(form, "CharSet");
    }
    TFormMaterialBase again;
    again.show();
    EXPECT_EQ(again.Folder(), "CharSet");
    EXPECT_TRUE(again.findChild<QRadioButton*>("RadioButton2")->isChecked());
    again.findChild<QRadioButton*>("RadioButton1")->click();
}

TEST_F(ManagerTest, ImportChoosesTheTransparentColourAndNamesByFormat)
{
    // The form is owned through a pointer so it can be destroyed in the middle of the test, after
    // which the stored path is checked.
    auto owned = std::make_unique<TFormMaterialBase>();
    TFormMaterialBase& form = *owned;
    form.show();
    selectFolder(form, "CharSet");
    form.findChild<QRadioButton*>("RadioButton2")->click(); // XYZ
    const QString source = Source("hero.bmp", 288, 256);

    // Cancelled: nothing is written.
    form.ChooseTransparent = [](TVireoBitmap&) { return false; };
    dialogs.opens << source;
    form.ButtonImportClick();
    EXPECT_TRUE(entries(form).isEmpty());
    EXPECT_EQ(dialogs.requests.last().Filter,
              "Archivos de imagen (*.bmp;*.png;*.xyz)|*.bmp;*.png;*.xyz|");
    EXPECT_TRUE(dialogs.requests.last().Picture);

    // The dialog's own code: pixel (5, 0) has index 5.
    form.ChooseTransparent = [](TVireoBitmap& picture) {
        TFormMaterialBase2 dialog(picture);
        dialog.PickPixel(5, 0);
        EXPECT_EQ(dialog.TransparentIndex(), 5);
        dialog.ButtonOkClick();
        return true;
    };
    dialogs.opens << source;
    form.ButtonImportClick();
    EXPECT_EQ(entries(form), QStringList({"hero"}));
    EXPECT_EQ(form.Selected(), "hero");
    // The pixel the user picks becomes index 0. Index 5 and index 0 trade places in both the
    // palette and the pixels: (5, 0) is now 0, and (0, 0), which was 0, is now 5.
    const TVireoBitmap before = load(source), after = load(project.Project() + "CharSet/hero.xyz");
    EXPECT_EQ(after.Palette[0], before.Palette[5]);
    EXPECT_EQ(after.PixelIndex(5, 0), 0);
    EXPECT_EQ(after.PixelIndex(0, 0), 5);
    // The folder of the last file dialog is kept for the next start.
    owned.reset();
    // The folder of the last file dialog is written when the form is destroyed.
    EXPECT_EQ(ReadMaterialPath(), outside.path());
}

TEST_F(ManagerTest, TrueColourPicturesOfTheRightSizeAreOfferedReduction)
{
    TFormMaterialBase form;
    form.show();
    selectFolder(form, "FaceSet");
    form.findChild<QRadioButton*>("RadioButton1")->click(); // PNG
    form.ChooseTransparent = [](TVireoBitmap&) { return true; };

    // The wrong size is said at once, with the size the folder needs; no reduction is offered.
    dialogs.opens << TrueColour("wide.png", 300, 200);
    // This queued Yes is never used because the size error comes first, so the queue is cleared
    // before the next case.
    messages.fake.answers << MessageAnswer::Yes;
    form.ButtonImportClick();
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].text,
              QString::fromUtf8(MaterialMsg::BadSize) +
                  QStringLiteral(" La imagen mide 300×200; se necesita 192×192."));
    EXPECT_TRUE(entries(form).isEmpty());
    messages.fake.answers.clear();

    messages.fake.shown.clear();
    dialogs.opens << TrueColour("face.png", 192, 192);
    // A true-colour picture of the right size asks whether to reduce it, and the empty answer
    // queue answers No. The third attempt answers Yes and the saved file is 8-bit.
    form.ButtonImportClick(); // the queue is empty: "No"
    EXPECT_EQ(messages.fake.shown.size(), 1);
    EXPECT_TRUE(entries(form).isEmpty());

    dialogs.opens << TrueColour("face.png", 192, 192);
    messages.fake.answers << MessageAnswer::Yes;
    form.ButtonImportClick();
    EXPECT_EQ(entries(form), QStringList({"face"}));
    EXPECT_EQ(load(project.Project() + "FaceSet/face.png").BitCount(), 8);
}

TEST_F(ManagerTest, AnImportHiddenByAnOlderFileIsToldAndNamesOutsideTheCodePageAreRefused)
{
    // The project already has Slime.bmp, so slime.png imported as PNG would be hidden by it. The
    // form warns with the older file's name and leaves that file in place.
    project.Picture(false, "Monster", "Slime.bmp", 32, 32);
    TFormMaterialBase form;
    form.show();
    selectFolder(form, "Monster");
    form.findChild<QRadioButton*>("RadioButton1")->click(); // PNG
    form.ChooseTransparent = [](TVireoBitmap&) { return true; };
    dialogs.opens << Source("slime.png", 40, 40);
    form.ButtonImportClick();
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.fake.shown[0].text.contains("Slime.bmp"))
        << messages.fake.shown[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(project.Project() + "Monster/Slime.bmp"));

    messages.fake.shown.clear();
    // A file name outside the code page is refused with an error, and the list still holds only
    // Slime.
    dialogs.opens << Source(QString::fromUtf8("怪物.png"), 40, 40);
    form.ButtonImportClick();
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(entries(form), QStringList({"Slime"}));
}

TEST_F(ManagerTest, DeleteAsksAndNeverTouchesThePackage)
{
    project.Picture(false, "CharSet", "hero.png", 288, 256);
    project.Picture(true, "CharSet", "Guard.png", 288, 256);
    TFormMaterialBase form;
    QStringList asked;
    bool agree = false;
    // ConfirmDelete stands in for the check of where the material is used: returning false stops
    // the delete before any question is asked.
    form.ConfirmDelete = [&](const QString& folder, const QString& name) {
        asked << folder + "/" + name;
        return agree;
    };
    form.show();
    selectFolder(form, "CharSet");

    // A package entry is left alone: no question is asked and its file stays.
    selectEntry(form, "Guard <RTP>");
    form.ButtonDeleteClick();
    EXPECT_TRUE(messages.fake.shown.isEmpty());
    EXPECT_TRUE(QFile::exists(project.Package() + "CharSet/Guard.png"));

    selectEntry(form, "hero");
    form.ButtonDeleteClick(); // the uses check says no
    EXPECT_EQ(asked, QStringList({"CharSet/hero"}));
    EXPECT_TRUE(messages.fake.shown.isEmpty());
    agree = true;
    // With the uses check passing, the question is asked. The empty answer queue means No, so the
    // file stays until a Yes is queued.
    form.ButtonDeleteClick(); // "No" to the question
    ASSERT_EQ(messages.fake.shown.size(), 1);
    EXPECT_EQ(messages.fake.shown[0].text, "¿Eliminar 'hero.png'?");
    EXPECT_EQ(messages.fake.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(QFile::exists(project.Project() + "CharSet/hero.png"));
    messages.fake.answers << MessageAnswer::Yes;
    form.ButtonDeleteClick();
    EXPECT_FALSE(QFile::exists(project.Project() + "CharSet/hero.png"));
    EXPECT_EQ(entries(form), QStringList({"Guard <RTP>"}));
}

TEST_F(ManagerTest, ExportConvertsByExtensionAndCopiesMedia)
{
    project.Picture(true, "CharSet", "Guard.png", 288, 256);
    project.Bytes(false, "Sound", "Door.wav", "RIFF-door");
    TFormMaterialBase form;
    form.show();
    selectFolder(form, "CharSet");
    selectEntry(form, "Guard <RTP>");
    // The export converts by the extension the user chose: .xyz output starts with "XYZ1" and
    // keeps the pixels of the package PNG.
    dialogs.saves << Outside("guard.xyz");
    form.ButtonExportClick();
    EXPECT_EQ(dialogs.requests.last().Proposed, "Guard");
    EXPECT_EQ(dialogs.requests.last().DefaultSuffix, "bmp");
    EXPECT_EQ(bytesOf(Outside("guard.xyz")).substr(0, 4), "XYZ1");
    EXPECT_TRUE(
        SamePixelsAs(load(Outside("guard.xyz")), load(project.Package() + "CharSet/Guard.png")));

    selectFolder(form, "Sound");
    selectEntry(form, "Door");
    // A media file is copied byte for byte, and the saved name gets ".wav" added when it has none.
    dialogs.saves << Outside("door");
    form.ButtonExportClick();
    EXPECT_EQ(dialogs.requests.last().Filter, "Archivo de ondas (*.wav)|*.wav|");
    EXPECT_EQ(bytesOf(Outside("door.wav")), "RIFF-door");
}

// tfdata and the dialog are one import: the same source and choices give the same bytes.
TEST_F(ManagerTest, TfdataImportsAndExportsTheSameFilesAsTheDialog)
{
    // The same source is imported twice, once through the dialog and once through tfdata, and the
    // bytes of both results must match.
    const QString source = Source("hero.bmp", 288, 256), song = Outside("Theme.mid");
    {
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MThd-theme");
    }
    TFormMaterialBase form;
    form.show();
    selectFolder(form, "CharSet");
    form.findChild<QRadioButton*>("RadioButton2")->click();
    form.ChooseTransparent = [](TVireoBitmap& picture) {
        TFormMaterialBase2 dialog(picture);
        // Pixel (3, 4) has index (3 + 4) % 8 = 7, the same pixel that tfdata is given with
        // --transparent-pixel 3,4.
        dialog.PickPixel(3, 4);
        dialog.ButtonOkClick();
        return true;
    };
    dialogs.opens << source;
    form.ButtonImportClick();
    selectFolder(form, "Music");
    dialogs.opens << song;
    form.ButtonImportClick();
    form.findChild<QRadioButton*>("RadioButton1")->click();

    QTemporaryDir other;
    QDir().mkpath(other.path() + "/CharSet");
    QDir().mkpath(other.path() + "/Music");
    // Runs the tfdata program through the shell. Arguments are single-quoted and stderr is
    // discarded; the result is std::system's status, and 0 means success.
    auto tfdata = [](const QString& args) {
        return std::system(
            (std::string("'" TF_PROGRAM_DIR "/tfdata' ") + args.toStdString() + " 2>/dev/null")
                .c_str());
    };
    EXPECT_EQ(tfdata(QString("import '%1' CharSet '%2' --as xyz --transparent-pixel 3,4")
                         .arg(other.path(), source)),
              0);
    // The lower-case "music" matches the Music folder.
    EXPECT_EQ(tfdata(QString("import '%1' music '%2'").arg(other.path(), song)), 0);
    EXPECT_EQ(bytesOf(other.path() + "/CharSet/hero.xyz"),
              bytesOf(project.Project() + "CharSet/hero.xyz"));
    EXPECT_EQ(bytesOf(other.path() + "/Music/Theme.mid"), "MThd-theme");

    // One file that fails makes the whole run fail; the others are still imported.
    EXPECT_NE(tfdata(QString("import '%1' FaceSet '%2' '%3'")
                         .arg(other.path(), source, Outside("missing.png"))),
              0);
    // The transparent index 256 makes the run fail.
    EXPECT_NE(
        tfdata(QString("import '%1' CharSet '%2' --transparent 256").arg(other.path(), source)), 0);

    // Export looks up "HERO" and finds the file imported as hero.xyz. --rtp names the package
    // folder.
    EXPECT_EQ(tfdata(QString("export '%1' CharSet HERO '%2' --rtp '%3'")
                         .arg(other.path(), Outside("out.png"), project.Package())),
              0);
    EXPECT_TRUE(SamePixelsAs(load(Outside("out.png")), load(other.path() + "/CharSet/hero.xyz")));
    EXPECT_NE(
        tfdata(QString("export '%1' CharSet nobody '%2'").arg(other.path(), Outside("x.png"))), 0);
}

// Zoom goes from 1 to 4. Five zoom-in clicks stop at 4 and disable the zoom-in button; at 1 the
// zoom-out button is disabled.
TEST(TransparentDialog, ZoomStepsBetweenOneAndFourAndTheChosenColourBlinks)
{
    PickerTestProject project;
    TVireoBitmap picture(8, 4, 8);
    picture.Palette[2] = {200, 50, 120, 0};
    picture.ScanLine(1)[6] = 2;
    const TVireoBitmap original = picture;
    TFormMaterialBase2 dialog(picture);
    EXPECT_EQ(dialog.Zoom(), 1);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ButtonZoomOut")->isEnabled());
    for (int i = 0; i < 5; ++i)
        dialog.ButtonZoomInClick();
    EXPECT_EQ(dialog.Zoom(), 4);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ButtonZoomIn")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("ButtonZoomOut")->isEnabled());

    dialog.PickPixel(6, 1);
    EXPECT_EQ(dialog.TransparentIndex(), 2);
    // Column 8 is just past the 8-pixel width, so the pick is ignored.
    dialog.PickPixel(8, 1); // outside: no change
    EXPECT_EQ(dialog.TransparentIndex(), 2);
    EXPECT_EQ(dialog.Shown().pixel(6, 1), qRgb(200, 50, 120));
    dialog.TimerBlink();
    // One blink shifts the chosen colour (200, 50, 120) to (100 + 80, 0 + 80, 20 + 80). Index 0,
    // which was not chosen, stays black.
    EXPECT_EQ(dialog.Shown().pixel(6, 1), qRgb(180, 80, 100)); // max(0, c - 100) + 80
    EXPECT_EQ(dialog.Shown().pixel(0, 0), qRgb(0, 0, 0));
    // Cancelled: the picture is untouched.
    dialog.reject();
    EXPECT_EQ(picture.Palette, original.Palette);
}

TEST(PictureOpenDialog, PreviewShowsSizeFitsLargePicturesAndSaysNothingOtherwise)
{
    PickerTestProject project;
    project.Picture(false, "Picture", "small.png", 40, 30);
    project.Picture(false, "Picture", "large.png", 320, 240);
    project.Bytes(false, "Picture", "broken.png", "\x89PNG broken");
    TOpenPictureDialogEx dialog;
    dialog.SelectionChanged(project.Project() + "Picture/small.png");
    EXPECT_EQ(dialog.Caption(), "Imagen: (40x30)");
    // A picture smaller than the preview is centred: (141 − 40) / 2 = 50.
    EXPECT_EQ(dialog.Preview().PictureRect(), QRect(50, 61, 40, 30));
    dialog.SelectionChanged(project.Project() + "Picture/large.png");
    EXPECT_EQ(dialog.Caption(), "Imagen: (320x240)");
    // A large picture is shrunk to the preview's width of 141, keeping its shape: 240 · 141 / 320
    // = 105.75, stored as 105.
    EXPECT_EQ(dialog.Preview().PictureRect(), QRect(0, 0, 141, 105));
    dialog.SelectionChanged(project.Project() + "Picture/broken.png");
    // A file that cannot be read, like an empty selection, leaves only the label and a null
    // preview image.
    EXPECT_EQ(dialog.Caption(), "Imagen:");
    EXPECT_TRUE(dialog.Preview().Image().isNull());
    dialog.SelectionChanged(QString());
    EXPECT_EQ(dialog.Caption(), "Imagen:");
    // The "description|patterns|" form becomes one Qt filter, with each pattern also added in
    // upper case.
    EXPECT_EQ(QtNameFilters("Archivos de imagen (*.bmp;*.png)|*.bmp;*.png|"),
              QStringList({"Archivos de imagen (*.bmp *.png *.BMP *.PNG)"}));
}

// Each of the five files is 37 × 23 and every pixel must match Qt's own reading of the file.
TEST(PictureOpenDialog, PreviewShowsGreyInterlacedDeepAndAlphaPngs)
{
    // Files written by another program: grey, 16-bit truecolour, interlaced, 4-bit palette,
    // and truecolour with alpha. The preview shows each with the colours Qt reads in it.
    PickerTestProject project; // the application and a private registry
    TOpenPictureDialogEx dialog;
    for (const char* name :
         {"im_gray.png", "im_rgb16.png", "im_interlaced.png", "im_pal4.png", "im_rgba.png"}) {
        SCOPED_TRACE(name);
        const QString file = QStringLiteral(TF_TEST_DATA "/images/") + QString::fromUtf8(name);
        dialog.SelectionChanged(file);
        EXPECT_EQ(dialog.Caption(), "Imagen: (37x23)");
        const QImage shown = dialog.Preview().Image();
        const QImage qt(file);
        ASSERT_EQ(shown.size(), qt.size());
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                for (int shift : {0, 8, 16}) {
                    // Qt narrows 16-bit samples on its own: one step of rounding apart.
                    const int a = int(shown.pixel(x, y) >> shift & 255),
                              b = int(qt.pixel(x, y) >> shift & 255);
                    // The shifts 0, 8 and 16 take the blue, green and red bytes of a QRgb. Alpha
                    // is not compared.
                    ASSERT_LE(std::abs(a - b), 1) << x << "," << y;
                }
    }
}
