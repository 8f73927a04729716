/*
 * Draws and drives the player-side dialog controls: each widget paints itself into a canvas and
 * reacts to key and mouse events, and a TDialog owns the widgets, draws them in the order they
 * were added and routes every event. Key and text events go to the focused widget first; Tab, Esc
 * and Enter fall to the dialog when the widget does not use them, and mouse presses go to the
 * topmost widget under the pointer. TFolderList builds on TListBox by filling its lines from a
 * folder on disk and entering a folder on activation. MakeMessageBox assembles a dialog from
 * labels and buttons, and RunDialog draws it and feeds it window events until a caller-supplied
 * test says it is done.
 */
#include "Widgets.h"

#include <algorithm>

namespace look = dialog_look;
namespace fs = std::filesystem;

namespace {
// Disabled controls draw their text grey.
TArgb textColour(const TWidget& w)
{
    return w.Enabled ? look::Text : look::Grey;
}

// A press counts only when it is a mouse-down inside the control's rectangle; wheel and other
// events never click.
bool clicked(const TWidget& w, const TInputEvent& e)
{
    return e.Kind == TInputEvent::TKind::MouseDown && w.Rect.Contains(e.X, e.Y);
}

// Start of the UTF-8 character before / after byte offset `at`.
std::size_t previousChar(const std::string& s, std::size_t at)
{
    // Continuation bytes have the form 10xxxxxx, so stepping back past them lands on a lead byte.
    // For "aé" (bytes 61 C3 A9), from offset 3 it goes back to 1; at 0 it stays 0.
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && (std::uint8_t(s[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

std::size_t nextChar(const std::string& s, std::size_t at)
{
    // At or past the end the end is returned, so Right and Delete at the end of the text change
    // nothing; otherwise it skips the lead byte and its continuation bytes.
    if (at >= s.size())
        return s.size();
    ++at;
    while (at < s.size() && (std::uint8_t(s[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

// Two nested one-pixel frames give a two-pixel focus ring inside the rectangle.
void drawFocus(TCanvas& canvas, const TPRect& r)
{
    canvas.DrawFrame(r, look::Accent);
    canvas.DrawFrame(r.Adjusted(1, 1, -1, -1), look::Accent);
}
} // namespace

void TLabel::Draw(TCanvas& canvas, bool) const
{
    DrawText(canvas, Rect, Align, Font, Text, textColour(*this));
}

void TGroupBox::Draw(TCanvas& canvas, bool) const
{
    // The frame starts half a line down so its top edge runs through the middle of the title.
    const int half = LineHeight(look::Font) / 2;
    canvas.DrawFrame(Rect.Adjusted(0, half, 0, 0), look::Edge);
    const int w = TextWidth(look::Font, Text) + 8;
    // A face-coloured strip 8 pixels wider than the title hides the frame under it; the title is
    // drawn 4 pixels inside that strip.
    canvas.FillRect({Rect.X + 8, Rect.Y, w, half * 2}, look::Face);
    DrawText(canvas, {Rect.X + 12, Rect.Y, w, half * 2}, taLeft | taVCenter, look::Font, Text,
             textColour(*this));
}

void TButton::Draw(TCanvas& canvas, bool focused) const
{
    // Text is elided to the button width less 8, keeping 4 pixels from each edge.
    canvas.FillVerticalGradient(Rect, Rect, Argb(250, 250, 252), Argb(214, 214, 222));
    canvas.DrawFrame(Rect, look::Edge);
    if (focused)
        drawFocus(canvas, Rect);
    DrawText(canvas, Rect, taCenter, look::Font, ElideText(look::Font, Text, Rect.W - 8),
             textColour(*this));
}

void TButton::Click()
{
    // Disabled buttons and ones with no handler ignore clicks, whether they come from the mouse,
    // the keyboard or code.
    if (Enabled && OnClick)
        OnClick();
}

bool TButton::Key(const TInputEvent& e)
{
    // Repeats are ignored so holding Enter or Space clicks once; an Enter used here never reaches
    // the dialog's OnDefault.
    if (e.Kind == TInputEvent::TKind::KeyDown && !e.Repeat &&
        (e.Key == TKey::Enter || e.Key == TKey::Space)) {
        Click();
        return true;
    }
    return false;
}

bool TButton::Mouse(const TInputEvent& e)
{
    if (!clicked(*this, e))
        return false;
    Click();
    return true;
}

void TCheckBox::Draw(TCanvas& canvas, bool focused) const
{
    // A 14-pixel box, 2 pixels in from the left and centred vertically.
    const TPRect box{Rect.X + 2, Rect.Y + (Rect.H - 14) / 2, 14, 14};
    canvas.FillRect(box, look::Field);
    canvas.DrawFrame(box, look::Edge);
    if (Checked) {
        const TArgb mark = Enabled ? look::Accent : look::Grey;
        // Each stroke is drawn twice, one pixel apart, for a two-pixel check mark.
        for (int d = 0; d < 2; ++d) {
            canvas.DrawLine(box.X + 3, box.Y + 7 + d, box.X + 6, box.Y + 10 + d, mark);
            canvas.DrawLine(box.X + 6, box.Y + 10 + d, box.X + 11, box.Y + 4 + d, mark);
        }
    }
    // The text starts 6 pixels right of the box, at X + 22, and gets the rest of the width.
    const TPRect text{box.Right() + 6, Rect.Y, Rect.W - 22, Rect.H};
    DrawText(canvas, text, taLeft | taVCenter, look::Font, ElideText(look::Font, Text, text.W),
             textColour(*this));
    if (focused)
        canvas.DrawFrame(Rect, look::Accent);
}

void TCheckBox::Toggle()
{
    // Disabled boxes neither change nor call OnChange; OnChange receives the new state.
    if (!Enabled)
        return;
    Checked = !Checked;
    if (OnChange)
        OnChange(Checked);
}

bool TCheckBox::Key(const TInputEvent& e)
{
    // Only Space toggles; Enter is left for the dialog's default action.
    if (e.Kind == TInputEvent::TKind::KeyDown && !e.Repeat && e.Key == TKey::Space) {
        Toggle();
        return true;
    }
    return false;
}

bool TCheckBox::Mouse(const TInputEvent& e)
{
    if (!clicked(*this, e))
        return false;
    Toggle();
    return true;
}

void TTextField::SetText(const std::string& text)
{
    // OnChange runs here too, not only when the user types.
    FText = text;
    FCursor = FText.size();
    FAllSelected = false;
    if (OnChange)
        OnChange();
}

void TTextField::Draw(TCanvas& canvas, bool focused) const
{
    canvas.FillRect(Rect, Enabled ? look::Field : look::Face);
    canvas.DrawFrame(Rect, look::Edge);
    if (focused)
        drawFocus(canvas, Rect);
    const TPRect inner = Rect.Adjusted(5, 2, -5, -2);
    // Long text scrolls so the cursor stays in view.
    const int cursorX = TextWidth(look::Font, std::string_view(FText).substr(0, FCursor));
    // Shift is how far the text must move left so the cursor stays 2 pixels inside the right edge.
    // With inner.W 100 and cursorX 130, shift is 32 and the cursor lands at x 98; when the text
    // fits, shift is 0.
    const int shift = std::max(0, cursorX - inner.W + 2);
    // The text goes into a separate canvas the size of the inner area, so glyphs shifted off
    // either side are cut at the field's padding when it is copied in.
    TCanvas strip(inner.W, inner.H, Enabled ? look::Field : look::Face);
    const bool selected = focused && AllSelected();
    // The highlight runs from the strip's left edge to the cursor, which SelectAll puts at the end
    // of the text and which no key moves while the selection lasts.
    if (selected)
        strip.FillRect({std::max(0, -shift), 1, std::min(inner.W, cursorX - shift + 1), inner.H - 2},
                       look::Accent);
    DrawText(strip, {-shift, 0, inner.W + shift, inner.H}, taLeft | taVCenter, look::Font, FText,
             selected ? look::AccentText : textColour(*this));
    canvas.DrawCanvas(inner.X, inner.Y, strip);
    if (focused) {
        const int x = inner.X + cursorX - shift;
        canvas.DrawLine(x, inner.Y + 2, x, inner.Bottom() - 3, look::Text);
    }
}

void TTextField::SelectAll()
{
    FAllSelected = true;
    FCursor = FText.size();
}

bool TTextField::eraseSelection()
{
    // Returns false and drops the flag when nothing counts as selected, including a SelectAll on
    // empty text.
    if (!AllSelected()) {
        FAllSelected = false;
        return false;
    }
    FText.clear();
    FCursor = 0;
    FAllSelected = false;
    return true;
}

bool TTextField::Key(const TInputEvent& e)
{
    if (!Enabled)
        return false;
    if (e.Kind == TInputEvent::TKind::Text) {
        // Control characters never enter a line of text.
        std::string typed;
        // Bytes below 0x20 and DEL are dropped; UTF-8 bytes of 0x80 and above pass because they
        // are compared unsigned.
        for (char c : e.Text)
            if (std::uint8_t(c) >= 0x20 && c != 0x7F)
                typed += c;
        // A text event made only of control characters is still consumed, changing nothing.
        if (typed.empty())
            return true;
        // Typed text replaces a whole selection; the cursor then sits after the inserted bytes.
        eraseSelection();
        FText.insert(FCursor, typed);
        FCursor += typed.size();
        if (OnChange)
            OnChange();
        return true;
    }
    if (e.Kind != TInputEvent::TKind::KeyDown)
        return false;
    // Ctrl+A selects everything and moves the cursor to the end.
    if (e.Control && e.Key == TKey::A) {
        SelectAll();
        return true;
    }
    // With a selection, Backspace and Delete clear the text; otherwise eraseSelection has dropped
    // the flag and the key falls through to erase one character.
    if ((e.Key == TKey::Backspace || e.Key == TKey::Delete) && eraseSelection()) {
        if (OnChange)
            OnChange();
        return true;
    }
    // Moving the cursor ends the selection; a printable key's text comes after its key press.
    if (e.Key == TKey::Left || e.Key == TKey::Right || e.Key == TKey::Home || e.Key == TKey::End)
        FAllSelected = false;
    switch (e.Key) {
    case TKey::Left:
        FCursor = previousChar(FText, FCursor);
        return true;
    case TKey::Right:
        FCursor = nextChar(FText, FCursor);
        return true;
    case TKey::Home:
        FCursor = 0;
        return true;
    case TKey::End:
        FCursor = FText.size();
        return true;
    case TKey::Backspace:
        // Backspace removes the whole UTF-8 character before the cursor and Delete the one after
        // it; at the start or the end nothing changes but the key is still consumed.
        if (FCursor > 0) {
            const std::size_t from = previousChar(FText, FCursor);
            FText.erase(from, FCursor - from);
            FCursor = from;
            if (OnChange)
                OnChange();
        }
        return true;
    case TKey::Delete:
        if (FCursor < FText.size()) {
            FText.erase(FCursor, nextChar(FText, FCursor) - FCursor);
            if (OnChange)
                OnChange();
        }
        return true;
    // Other keys return false so the dialog can use them, such as Enter for OnDefault and Esc.
    default:
        return false;
    }
}

bool TTextField::Mouse(const TInputEvent& e)
{
    if (!clicked(*this, e))
        return false;
    // A click puts the cursor at the end and deselects; the click position does not place the
    // cursor.
    FCursor = FText.size();
    FAllSelected = false;
    return true;
}

std::string TListBox::Describe() const
{
    // An empty string when no line is current.
    const std::string current =
        FCurrent >= 0 && FCurrent < int(Items.size()) ? Items[std::size_t(FCurrent)] : "";
    return "lista (" + std::to_string(Items.size()) + "): " + current;
}

int TListBox::VisibleRows() const
{
    // The list has a 2-pixel border top and bottom; with RowHeight 18 a 184-pixel list shows 10
    // rows. At least 1 row is reported even for a shorter list.
    return std::max(1, (Rect.H - 4) / RowHeight);
}

void TListBox::SetCurrent(int index)
{
    const int count = int(Items.size());
    // Out-of-range indices are clamped; an empty list has no current line (-1).
    const int next = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (next >= 0) {
        // Scrolls just enough to show the new current line: with 10 visible rows and FTop 0, index
        // 15 gives FTop 6, putting it on the last row.
        if (next < FTop)
            FTop = next;
        else if (next >= FTop + VisibleRows())
            FTop = next - VisibleRows() + 1;
    }
    // FTop is kept between 0 and the start of the last full page, also after the list has shrunk.
    FTop = std::clamp(FTop, 0, std::max(0, count - VisibleRows()));
    // OnChange runs only when the current line actually changes.
    if (next == FCurrent)
        return;
    FCurrent = next;
    if (OnChange)
        OnChange(FCurrent);
}

void TListBox::Draw(TCanvas& canvas, bool focused) const
{
    canvas.FillRect(Rect, look::Field);
    canvas.DrawFrame(Rect, focused ? look::Accent : look::Edge);
    const TPRect inner = Rect.Adjusted(2, 2, -2, -2);
    for (int row = 0; row < VisibleRows() && FTop + row < int(Items.size()); ++row) {
        const int i = FTop + row;
        const TPRect line{inner.X, inner.Y + row * RowHeight, inner.W, RowHeight};
        const bool current = i == FCurrent;
        // The current line is filled with the accent when the list has focus and a muted blue
        // otherwise.
        if (current)
            canvas.FillRect(line, focused ? look::Accent : Argb(200, 204, 216));
        DrawText(canvas, line.Adjusted(4, 0, -4, 0), taLeft | taVCenter, look::Font,
                 ElideText(look::Font, Items[std::size_t(i)], line.W - 8),
                 current && focused ? look::AccentText : textColour(*this));
    }
}

bool TListBox::Key(const TInputEvent& e)
{
    // An empty list consumes no keys, leaving them for the dialog.
    if (e.Kind != TInputEvent::TKind::KeyDown || Items.empty())
        return false;
    const int page = VisibleRows();
    switch (e.Key) {
    case TKey::Up:
        SetCurrent(std::max(0, FCurrent - 1));
        return true;
    case TKey::Down:
        SetCurrent(FCurrent + 1);
        return true;
    case TKey::Home:
        SetCurrent(0);
        return true;
    case TKey::End:
        SetCurrent(int(Items.size()) - 1);
        return true;
    case TKey::PageUp:
        SetCurrent(std::max(0, FCurrent - page));
        return true;
    case TKey::PageDown:
        SetCurrent(FCurrent + page);
        return true;
    case TKey::Enter:
        // Enter is refused, so the dialog may run OnDefault, on a repeat, with no current line or
        // with no OnActivate.
        if (e.Repeat || FCurrent < 0 || !OnActivate)
            return false;
        OnActivate(FCurrent);
        return true;
    default:
        return false;
    }
}

bool TListBox::Mouse(const TInputEvent& e)
{
    if (e.Kind == TInputEvent::TKind::MouseWheel) {
        // Each wheel step scrolls three rows, a positive Wheel towards the top; the current line
        // stays where it is.
        FTop = std::clamp(FTop - e.Wheel * 3, 0, std::max(0, int(Items.size()) - VisibleRows()));
        return true;
    }
    if (!clicked(*this, e))
        return false;
    // Rows are counted from inside the 2-pixel border. A click below the last item is consumed but
    // changes nothing.
    const int row = (e.Y - Rect.Y - 2) / RowHeight;
    const int i = FTop + row;
    if (row < 0 || row >= VisibleRows() || i >= int(Items.size()))
        return true;
    // A click on the current line activates it, so a second click goes into a folder.
    if (i == FCurrent && OnActivate)
        OnActivate(i);
    else
        SetCurrent(i);
    return true;
}

// Activation enters the folder the current line names, ".." going up; assigning another OnActivate
// replaces this.
TFolderList::TFolderList()
{
    OnActivate = [this](int) {
        const fs::path target = CurrentPath();
        if (!target.empty())
            SetFolder(target);
    };
}

void TFolderList::SetFolder(const fs::path& folder)
{
    std::error_code ec;
    const fs::path previous = FFolder;
    // Folders are made absolute and normal; a trailing separator leaves an empty filename, so
    // "/a/b/" becomes "/a/b" while the root keeps its separator.
    FFolder = fs::absolute(folder, ec).lexically_normal();
    if (FFolder.has_filename() == false && FFolder != FFolder.root_path())
        FFolder = FFolder.parent_path();
    std::vector<std::string> names;
    // An error opening or reading the folder stops the listing, leaving only "..". Names starting
    // with '.' and entries whose type cannot be read are left out.
    for (fs::directory_iterator it(FFolder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code dirError;
        if (!name.empty() && name[0] != '.' && it->is_directory(dirError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    Items.clear();
    // The root gets no ".." line.
    if (FFolder != FFolder.root_path())
        Items.push_back("..");
    Items.insert(Items.end(), names.begin(), names.end());
    // Coming up out of a folder, the line of the folder left is the current one.
    int current = 0;
    // Going from /a/b up to /a, the line "b" becomes current.
    if (previous.parent_path() == FFolder)
        if (auto it = std::find(Items.begin(), Items.end(), previous.filename().string());
            it != Items.end())
            current = int(it - Items.begin());
    SetCurrent(-1);
    SetCurrent(current);
    if (OnFolderChange)
        OnFolderChange(FFolder);
}

fs::path TFolderList::CurrentPath() const
{
    // Empty when there is no current line, which the activation handler set in the constructor
    // takes as nothing to enter.
    if (Current() < 0 || Current() >= int(Items.size()))
        return {};
    const std::string& name = Items[std::size_t(Current())];
    return name == ".." ? FFolder.parent_path() : FFolder / name;
}

void TDialog::Draw(TCanvas& canvas) const
{
    canvas.FillRect(Rect, look::Face);
    canvas.DrawFrame(Rect, look::Edge);
    // The caption bar sits inside the one-pixel border.
    const TPRect bar{Rect.X + 1, Rect.Y + 1, Rect.W - 2, CaptionHeight - 1};
    canvas.FillVerticalGradient(bar, bar, Argb(60, 110, 190), look::Accent);
    DrawText(canvas, bar.Adjusted(8, 0, -8, 0), taLeft | taVCenter, {13, true}, Caption,
             look::AccentText);
    // Widgets draw in the order they were added, later ones over earlier; only the one at index
    // FFocus draws as focused.
    for (std::size_t i = 0; i < FWidgets.size(); ++i)
        if (FWidgets[i]->Visible)
            FWidgets[i]->Draw(canvas, int(i) == FFocus);
}

void TDialog::SetFocus(const TWidget* widget)
{
    // Widgets not in this dialog or not focusable are ignored; unlike Tab, this does not call
    // GotKeyboardFocus, so a text field is not selected.
    for (std::size_t i = 0; i < FWidgets.size(); ++i)
        if (FWidgets[i].get() == widget && widget->Focusable())
            FFocus = int(i);
}

void TDialog::moveFocus(int step)
{
    const int n = int(FWidgets.size());
    for (int k = 1; k <= n; ++k) {
        // Walks the list circularly from the focused index; the double modulo keeps negatives in
        // range: n 5, FFocus 0, step -1 gives 4. With FFocus -1 a forward step starts at 0, and
        // with no widgets the loop does not run.
        const int i = ((FFocus + step * k) % n + n) % n;
        if (FWidgets[std::size_t(i)]->Focusable()) {
            FFocus = i;
            // If nothing is focusable, the focus stays where it was.
            FWidgets[std::size_t(i)]->GotKeyboardFocus();
            return;
        }
    }
}

void TDialog::Handle(const TInputEvent& e)
{
    using K = TInputEvent::TKind;
    // A control that lost its focusability (disabled, hidden) hands the focus on.
    if (TWidget* f = Focused(); f && !f->Focusable())
        moveFocus(1);
    if (e.Kind == K::KeyDown && e.Key == TKey::Tab) {
        moveFocus(e.Shift ? -1 : 1);
        return;
    }
    // Only keys the focused widget leaves unused reach Esc and Enter, and repeats of those are
    // ignored.
    if (e.Kind == K::KeyDown || e.Kind == K::Text) {
        if (TWidget* f = Focused(); f && f->Key(e))
            return;
        if (e.Kind == K::KeyDown && !e.Repeat && e.Key == TKey::Escape && OnCancel)
            OnCancel();
        else if (e.Kind == K::KeyDown && !e.Repeat && e.Key == TKey::Enter && OnDefault)
            OnDefault();
        return;
    }
    if (e.Kind == K::MouseDown || e.Kind == K::MouseWheel) {
        // Topmost first: a control added later is drawn over the frames and labels before it.
        for (std::size_t i = FWidgets.size(); i-- > 0;) {
            TWidget& w = *FWidgets[i];
            // Hidden and disabled widgets let the press fall through to what lies beneath.
            if (!w.Visible || !w.Enabled || !w.Rect.Contains(e.X, e.Y))
                continue;
            // A group's frame lies under the controls it holds: the click goes through it.
            if (!w.Focusable()) {
                if (w.Mouse(e))
                    return;
                continue;
            }
            // A press moves the focus to the widget without GotKeyboardFocus; the wheel scrolls
            // without moving focus. Events of other kinds are ignored.
            if (e.Kind == K::MouseDown)
                FFocus = int(i);
            w.Mouse(e);
            return;
        }
    }
}

std::vector<std::string> TDialog::Describe() const
{
    // Hidden controls are left out and disabled ones are marked.
    std::vector<std::string> lines{"diálogo: " + Caption};
    for (const auto& w : FWidgets)
        if (w->Visible)
            lines.push_back(w->Describe() + (w->Enabled ? "" : " (desactivado)"));
    return lines;
}

std::vector<std::string> WrapText(const TFontSpec& font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Using <= gives one line for empty text and an empty last line after a trailing newline;
    // "a\nb" splits into paragraphs "a" and "b" and stops with start 4.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', pos);
            if (space == std::string::npos)
                space = paragraph.size();
            const std::string word = paragraph.substr(pos, space - pos);
            const std::string candidate = line.empty() ? word : line + ' ' + word;
            // A word wider than `width` is never split; it takes a line of its own. Consecutive
            // spaces yield empty words, which keep their spaces in the line.
            if (!line.empty() && TextWidth(font, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::unique_ptr<TDialog> MakeMessageBox(const std::string& caption, const std::string& text,
                                        TMessageButtons buttons, int screenWidth, int screenHeight,
                                        std::function<void(TMessageResult)> done)
{
    auto box = std::make_unique<TDialog>();
    box->Caption = caption;
    // The width is the text's single-line width plus margins, at least 300 and at most 40 less
    // than the screen: a 1000-pixel text on an 800-pixel screen gives 760.
    const int width =
        std::clamp(TextWidth(look::Font, text) + 48, 300, std::max(300, screenWidth - 40));
    // Wrapped to the labels' width, 16 pixels in from each side.
    const std::vector<std::string> lines = WrapText(look::Font, text, width - 32);
    const int lineHeight = LineHeight(look::Font) + 2;
    // Caption, a 20-pixel margin, the text lines, a 20-pixel gap, a 28-pixel button row and 14
    // below it: two lines at LineHeight 15 give 24+20+34+20+28+14 = 140.
    const int height = TDialog::CaptionHeight + 20 + int(lines.size()) * lineHeight + 20 + 28 + 14;
    // Rect must be set before Add, which offsets each control by the dialog's position at that
    // moment.
    box->Rect = {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* label = box->Add<TLabel>({16, 20 + int(i) * lineHeight, width - 32, lineHeight});
        label->Text = lines[i];
    }
    struct TChoice {
        const char* Text;
        TMessageResult Result;
    };
    std::vector<TChoice> choices;
    switch (buttons) {
    case TMessageButtons::Ok:
        choices = {{"Aceptar", TMessageResult::Ok}};
        break;
    case TMessageButtons::OkCancel:
        choices = {{"Aceptar", TMessageResult::Ok}, {"Cancelar", TMessageResult::Cancel}};
        break;
    case TMessageButtons::YesNo:
        choices = {{"Sí", TMessageResult::Yes}, {"No", TMessageResult::No}};
        break;
    }
    const int buttonWidth = 96, gap = 10;
    const int total = int(choices.size()) * buttonWidth + (int(choices.size()) - 1) * gap;
    // The button row's top in client coordinates, 14 pixels above the bottom.
    const int top = height - TDialog::CaptionHeight - 28 - 14;
    // One `done` is shared by every button and by Esc.
    auto shared = std::make_shared<std::function<void(TMessageResult)>>(std::move(done));
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Buttons are centred: two 96-pixel buttons with a 10-pixel gap make 202 pixels. The first
        // button takes the initial focus since labels are not focusable.
        auto* b = box->Add<TButton>(
            {(width - total) / 2 + int(i) * (buttonWidth + gap), top, buttonWidth, 28});
        b->Text = choices[i].Text;
        const TMessageResult result = choices[i].Result;
        b->OnClick = [shared, result] { (*shared)(result); };
    }
    // Esc gives the last button's answer: Ok, Cancel or No.
    const TMessageResult cancel =
        choices.back().Result == TMessageResult::Ok ? TMessageResult::Ok : choices.back().Result;
    box->OnCancel = [shared, cancel] { (*shared)(cancel); };
    return box;
}

bool RunDialog(TPlayerWindow& window, const TCanvas& background, TDialog& dialog,
               const std::function<bool()>& finished)
{
    // Platform text input is on only while a text field has focus, switched when the focus
    // changes.
    bool typing = false;
    while (!finished()) {
        const bool wantsText = dynamic_cast<TTextField*>(dialog.Focused()) != nullptr;
        if (wantsText != typing)
            window.SetTextInput(typing = wantsText);
        // Each pass redraws the whole dialog over a fresh copy of the background, waits on the
        // window, then handles every pending event.
        TCanvas frame = background;
        dialog.Draw(frame);
        window.Present(frame);
        window.Wait(50);
        TInputEvent e;
        while (window.Poll(e)) {
            // Closing the window ends the loop at once with false.
            if (e.Kind == TInputEvent::TKind::Close)
                return false;
            dialog.Handle(e);
            // Once finished, the remaining events stay queued.
            if (finished())
                break;
        }
    }
    if (typing)
        window.SetTextInput(false);
    return true;
}
