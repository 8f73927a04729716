// The dialog controls, driven by the keyboard and the pointer as a player would, read back through
// their descriptions and their pixels.
#include "Widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Key-down event; Control stays at its default and is set by hand where Ctrl is needed.
TInputEvent key(TKey k, bool shift = false)
{
    TInputEvent e;
    e.Kind = TInputEvent::TKind::KeyDown;
    e.Key = k;
    e.Shift = shift;
    return e;
}

// Typed characters arrive as a separate Text event, apart from the key press.
TInputEvent typed(const std::string& text)
{
    TInputEvent e;
    e.Kind = TInputEvent::TKind::Text;
    e.Text = text;
    return e;
}

// Clicks are in window coordinates; the tests add the dialog's position and TDialog::CaptionHeight
// to reach a control.
TInputEvent click(int x, int y)
{
    TInputEvent e;
    e.Kind = TInputEvent::TKind::MouseDown;
    e.X = x, e.Y = y;
    return e;
}

class Widgets : public testing::Test {
protected:
    void SetUp() override { SetFontFolder(TF_PROGRAM_DIR "/lib"); }
};

TEST_F(Widgets, TabWalksTheFocusableControlsAndEnterOrEscAnswerTheDialog)
{
    TDialog d;
    d.Rect = {10, 10, 400, 220};
    // Control rectangles are in client coordinates below the caption; the label never takes the
    // focus.
    d.Add<TLabel>({10, 10, 300, 20})->Text = "Instalación de Mi Juego";
    auto* field = d.Add<TTextField>({10, 40, 300, 24});
    auto* box = d.Add<TCheckBox>({10, 70, 300, 20});
    box->Text = "Crear acceso directo";
    auto* off = d.Add<TButton>({10, 100, 90, 28});
    off->Text = "Nada";
    off->Enabled = false;
    auto* start = d.Add<TButton>({110, 100, 90, 28});
    start->Text = "Iniciar";
    int started = 0, cancelled = 0, defaulted = 0;
    start->OnClick = [&] { ++started; };
    d.OnCancel = [&] { ++cancelled; };
    d.OnDefault = [&] { ++defaulted; };

    EXPECT_EQ(d.Focused(), field) << "the first control that takes the focus has it";
    d.Handle(key(TKey::Tab));
    EXPECT_EQ(d.Focused(), box);
    // Space toggles the focused check box.
    d.Handle(key(TKey::Space));
    EXPECT_TRUE(box->Checked);
    d.Handle(key(TKey::Tab));
    EXPECT_EQ(d.Focused(), start) << "a disabled button is passed over";
    // Enter on a focused button clicks it, so started becomes 1.
    d.Handle(key(TKey::Enter));
    EXPECT_EQ(started, 1);
    d.Handle(key(TKey::Tab));
    EXPECT_EQ(d.Focused(), field) << "Tab wraps round";
    d.Handle(key(TKey::Tab, true));
    EXPECT_EQ(d.Focused(), start) << "Shift+Tab goes back";
    // Tab from Iniciar wraps to the field, so the Enter below arrives at a text field.
    d.Handle(key(TKey::Tab));
    d.Handle(key(TKey::Enter));
    EXPECT_EQ(defaulted, 1) << "Enter in a text field is the dialog's default";
    d.Handle(key(TKey::Escape));
    EXPECT_EQ(cancelled, 1);
    // A click takes the focus and acts; a disabled control ignores it.
    d.Handle(click(10 + 20, 10 + TDialog::CaptionHeight + 110));
    EXPECT_EQ(d.Focused(), field);
    // Client point (120, 110) is on Iniciar (columns 110 to 200), which takes the focus and
    // clicks, making started 2.
    d.Handle(click(10 + 120, 10 + TDialog::CaptionHeight + 110));
    EXPECT_EQ(started, 2);
    // Each line pairs a role with its text. The dialog has no caption, so it reads "diálogo: ",
    // and the disabled button gets a suffix.
    EXPECT_EQ(d.Describe(),
              (std::vector<std::string>{"diálogo: ", "texto: Instalación de Mi Juego",
                                        "campo de texto: ", "casilla marcada: Crear acceso directo",
                                        "botón: Nada (desactivado)", "botón: Iniciar"}));
}

TEST_F(Widgets, AClickReachesAControlInsideAGroupFrame)
{
    TDialog d;
    d.Rect = {0, 0, 400, 200};
    // Added first, so it is the first focusable control and holds the focus.
    auto* start = d.Add<TButton>({10, 120, 90, 28});
    // The frame's rectangle covers both controls added after it, yet clicks must still reach them.
    d.Add<TGroupBox>({10, 10, 300, 100})->Text = "Opciones";
    auto* box = d.Add<TCheckBox>({22, 30, 260, 20});
    box->Text = "Crear acceso directo";
    auto* path = d.Add<TButton>({22, 60, 260, 22});
    int opened = 0;
    path->OnClick = [&] { ++opened; };
    ASSERT_EQ(d.Focused(), start);
    // The dialog is at the origin, so client (30, 40) is on the check box, rows 30 to 50. The
    // click checks it and moves the focus.
    d.Handle(click(30, TDialog::CaptionHeight + 40));
    EXPECT_TRUE(box->Checked);
    EXPECT_EQ(d.Focused(), box);
    // Client (100, 70) is on the path button, rows 60 to 82.
    d.Handle(click(100, TDialog::CaptionHeight + 70));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(d.Focused(), path);
    // On the frame itself, nothing happens.
    d.Handle(click(300, TDialog::CaptionHeight + 90));
    EXPECT_EQ(d.Focused(), path);
    EXPECT_EQ(opened, 1);
}

TEST_F(Widgets, TheTextFieldEditsWholeCharacters)
{
    TTextField f;
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    // One text event inserts the whole string at the cursor.
    f.Key(typed("/home/ñandú"));
    EXPECT_EQ(f.Text(), "/home/ñandú");
    // ú takes two bytes in UTF-8, and Backspace removes both.
    f.Key(key(TKey::Backspace));
    EXPECT_EQ(f.Text(), "/home/ñand") << "one character, not one byte";
    f.Key(key(TKey::Home));
    // Home then Right leaves the cursor after the leading slash.
    f.Key(key(TKey::Right));
    // The tab is dropped, so only xy is inserted there.
    f.Key(typed("x\ty"));
    EXPECT_EQ(f.Text(), "/xyhome/ñand") << "control characters are dropped";
    f.Key(key(TKey::End));
    // From the end, two Lefts land before the n of ñand, which Delete removes.
    f.Key(key(TKey::Left));
    f.Key(key(TKey::Left));
    f.Key(key(TKey::Delete));
    EXPECT_EQ(f.Text(), "/xyhome/ñad");
    f.Key(key(TKey::Home));
    f.Key(key(TKey::Backspace));
    f.Key(key(TKey::End));
    f.Key(key(TKey::Delete));
    EXPECT_EQ(f.Text(), "/xyhome/ñad") << "nothing to delete at either end";
    // Only edits that changed the text count: the typing, the Backspace, the second typing and the
    // Delete. The keys that had nothing to remove at either end do not count.
    EXPECT_EQ(changes, 4);
    f.SetText("C:\\");
    // SetText puts the cursor at the end, 3 for the three characters of C:\.
    EXPECT_EQ(f.Cursor(), 3u);
}

TEST_F(Widgets, ATextFieldReachedByTabOrCtrlAIsReplacedByWhatIsTyped)
{
    TDialog d;
    d.Rect = {0, 0, 400, 200};
    d.Add<TButton>({10, 10, 90, 28}); // has the focus first
    auto* field = d.Add<TTextField>({10, 40, 300, 24});
    field->SetText("/opt/juegos/");
    d.Handle(key(TKey::Tab));
    ASSERT_EQ(d.Focused(), field);
    // Reaching a field by Tab selects all its text.
    EXPECT_TRUE(field->AllSelected());
    d.Handle(key(TKey::Other)); // the key press before its text, as the window hands them out
    d.Handle(typed("/home/yo/"));
    EXPECT_EQ(field->Text(), "/home/yo/") << "typing replaces the text Tab selected";

    // Ctrl+A is the A key with Control set, and each case below shows what replaces or drops that
    // selection.
    TInputEvent ctrlA = key(TKey::A);
    ctrlA.Control = true;
    // After Ctrl+A, typing, Backspace and Delete act on the whole text. Home or End drops the
    // selection and moves the cursor, and a click inside the field drops it too.
    const struct {
        const char* what;
        std::vector<TInputEvent> events;
        std::string text;
    } cases[] = {
        {"Ctrl+A, typing", {ctrlA, key(TKey::Other), typed("/srv/")}, "/srv/"},
        {"Ctrl+A, Backspace", {ctrlA, key(TKey::Backspace)}, ""},
        {"Ctrl+A, Delete", {ctrlA, key(TKey::Delete)}, ""},
        {"Ctrl+A, Home, typing", {ctrlA, key(TKey::Home), typed("x")}, "x/home/yo/"},
        {"Ctrl+A, End, Backspace", {ctrlA, key(TKey::End), key(TKey::Backspace)}, "/home/yo"},
        {"Ctrl+A, click, typing", {ctrlA, click(100, 40 + TDialog::CaptionHeight + 5), typed("x")},
         "/home/yo/x"},
        {"a without Ctrl is not taken", {key(TKey::A)}, "/home/yo/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh text with the focus set directly, so any selection comes
        // only from its own events.
        field->SetText("/home/yo/");
        d.SetFocus(field);
        EXPECT_FALSE(field->AllSelected()) << "new text is not selected";
        for (const TInputEvent& e : c.events)
            d.Handle(e);
        EXPECT_EQ(field->Text(), c.text);
    }
    // The selection shows: the text is drawn light on the accent colour.
    field->SetText("/home/yo/");
    // The later SetText drops this selection, so the two drawings differ only by it.
    field->SelectAll();
    TCanvas plain(400, 200), selected(400, 200);
    field->Draw(selected, true);
    field->SetText("/home/yo/");
    field->Draw(plain, true);
    EXPECT_FALSE(plain == selected);
}

TEST_F(Widgets, ListsMoveByLineAndPageAndKeepTheCurrentLineInView)
{
    TListBox list;
    // Five rows plus 4 pixels of border give VisibleRows 5; the clicks below add 2 for the top
    // border.
    list.Rect = {0, 0, 200, 4 + 5 * TListBox::RowHeight};
    for (int i = 0; i < 20; ++i)
        list.Items.push_back("línea " + std::to_string(i));
    int activated = -1;
    list.OnActivate = [&](int i) { activated = i; };
    list.SetCurrent(0);
    ASSERT_EQ(list.VisibleRows(), 5);
    list.Key(key(TKey::PageDown));
    EXPECT_EQ(list.Current(), 5);
    EXPECT_EQ(list.TopRow(), 1);
    list.Key(key(TKey::End));
    EXPECT_EQ(list.Current(), 19);
    EXPECT_EQ(list.TopRow(), 15);
    list.Key(key(TKey::Down));
    EXPECT_EQ(list.Current(), 19) << "stays on the last line";
    list.Key(key(TKey::Home));
    list.Key(key(TKey::Up));
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.TopRow(), 0);
    list.Key(key(TKey::Enter));
    EXPECT_EQ(activated, 0);
    // y = 2 + 2 × RowHeight + 3 is 3 pixels into row 2, and this first click only makes it
    // current.
    list.Mouse(click(10, 2 + 2 * TListBox::RowHeight + 3));
    EXPECT_EQ(list.Current(), 2);
    list.Mouse(click(10, 2 + 2 * TListBox::RowHeight + 3));
    EXPECT_EQ(activated, 2) << "a click on the current line activates it";
    TListBox empty;
    // An empty list does not take the key, so Key returns false, and it has no current line (-1).
    EXPECT_FALSE(empty.Key(key(TKey::Down)));
    EXPECT_EQ(empty.Current(), -1);
}

TEST_F(Widgets, TheFolderListGoesIntoFoldersAndBackUp)
{
    // A fresh tree: Juegos with Pradera inside, Alfa, a hidden .oculta folder and a plain file.
    const fs::path root = fs::temp_directory_path() / "tf_folderlist";
    fs::remove_all(root);
    fs::create_directories(root / "Juegos" / "Pradera");
    fs::create_directories(root / "Alfa");
    fs::create_directories(root / ".oculta");
    std::ofstream(root / "archivo.txt") << "x";
    TFolderList list;
    list.Rect = {0, 0, 200, 200};
    fs::path shown;
    list.OnFolderChange = [&](const fs::path& p) { shown = p; };
    list.SetFolder(root);
    // Alfa comes before Juegos although it was created after it, so the names are sorted after the
    // .. entry.
    EXPECT_EQ(list.Items, (std::vector<std::string>{"..", "Alfa", "Juegos"}))
        << "folders only, hidden ones left out";
    // End picks Juegos, the last line, and Enter opens it and reports it through OnFolderChange.
    list.Key(key(TKey::End));
    list.Key(key(TKey::Enter));
    EXPECT_EQ(list.Folder(), root / "Juegos");
    EXPECT_EQ(shown, root / "Juegos");
    EXPECT_EQ(list.Items, (std::vector<std::string>{"..", "Pradera"}));
    // Home picks .., and Enter goes back up to root.
    list.Key(key(TKey::Home));
    list.Key(key(TKey::Enter));
    EXPECT_EQ(list.Folder(), root);
    EXPECT_EQ(list.CurrentPath(), root / "Juegos") << "the folder just left is the current line";
    // At the file system root, no .. entry is offered.
    list.SetFolder("/");
    EXPECT_TRUE(list.Items.empty() || list.Items.front() != "..") << "nothing above the root";
    list.SetFolder(root / "no-existe");
    // A folder that does not exist still offers .. as a way out.
    EXPECT_EQ(list.Items, std::vector<std::string>{".."});
    fs::remove_all(root);
}

TEST_F(Widgets, AMessageBoxAnswersByKeyAndItsTextWraps)
{
    // Enter answers with the initially focused Yes, and Tab then Space picks No. Escape gives No
    // for YesNo, Cancel for OkCancel, and Ok when Ok is the only button.
    const struct {
        TMessageButtons Buttons;
        std::vector<TInputEvent> Keys;
        TMessageResult Answer;
    } cases[] = {
        {TMessageButtons::YesNo, {key(TKey::Enter)}, TMessageResult::Yes},
        {TMessageButtons::YesNo, {key(TKey::Tab), key(TKey::Space)}, TMessageResult::No},
        {TMessageButtons::YesNo, {key(TKey::Escape)}, TMessageResult::No},
        {TMessageButtons::OkCancel, {key(TKey::Escape)}, TMessageResult::Cancel},
        {TMessageButtons::Ok, {key(TKey::Escape)}, TMessageResult::Ok},
    };
    for (const auto& c : cases) {
        TMessageResult answer = TMessageResult::None;
        // The answer starts as None, so a key sequence that answers nothing fails the check below.
        auto box = MakeMessageBox("Setup", "Introduce el disco 2 en al unidad.", c.Buttons, 640,
                                  480, [&](TMessageResult r) { answer = r; });
        for (const TInputEvent& e : c.Keys)
            box->Handle(e);
        EXPECT_EQ(answer, c.Answer);
    }
    const TFontSpec font{13, false};
    const std::string text =
        "La carpeta no existe. ¿Desea crearla? Se creará con todas las carpetas que falten.";
    // At 150 pixels this sentence needs more than two lines, and no line may be wider than that.
    const std::vector<std::string> lines = WrapText(font, text, 150);
    EXPECT_GT(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_LE(TextWidth(font, line), 150) << line;
    // A newline forces a break even though both words would fit in 500 pixels.
    EXPECT_EQ(WrapText(font, "uno\ndos", 500), (std::vector<std::string>{"uno", "dos"}));
    // Drawn: the caption bar and the buttons leave their marks.
    auto box = MakeMessageBox("Setup", "Instalación completada.", TMessageButtons::Ok, 640, 480,
                              [](TMessageResult) {});
    TCanvas screen(640, 480, Argb(0, 0, 0));
    box->Draw(screen);
    // Five pixels inside the top-left corner must be drawn on; two pixels left of the box must
    // stay black.
    EXPECT_NE(screen.Pixel(box->Rect.X + 5, box->Rect.Y + 5), Argb(0, 0, 0));
    EXPECT_EQ(screen.Pixel(box->Rect.X - 2, box->Rect.Y), Argb(0, 0, 0));
}
} // namespace
