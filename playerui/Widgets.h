// The controls of the player-side dialogs (Setup, Sweeper, and the game's own windows later):
// labels, buttons, check boxes, lists, a text field and a folder list, inside a dialog that
// moves the keyboard focus with Tab and Shift+Tab, takes Enter for its default button and Esc
// for cancel. Everything is drawn into a canvas; everything works from the keyboard alone.
#pragma once
#include "Canvas.h"
#include "PlayerWindow.h"
#include "Text.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The dialogs' look.
namespace dialog_look {
inline constexpr TArgb Face = Argb(236, 236, 240);
inline constexpr TArgb Text = Argb(20, 20, 28);
inline constexpr TArgb Grey = Argb(140, 140, 150);
inline constexpr TArgb Edge = Argb(110, 110, 125);
inline constexpr TArgb Field = Argb(255, 255, 255);
inline constexpr TArgb Accent = Argb(40, 90, 170);
inline constexpr TArgb AccentText = Argb(255, 255, 255);
inline constexpr TFontSpec Font{13, false};
} // namespace dialog_look

class TWidget {
public:
    virtual ~TWidget() = default;
    TPRect Rect;
    bool Enabled = true;
    bool Visible = true;

    virtual bool Focusable() const { return false; }
    // What a screen reader would say: the control's kind and text.
    virtual std::string Describe() const = 0;
    virtual void Draw(TCanvas& canvas, bool focused) const = 0;
    // True when the control used the event.
    virtual bool Key(const TInputEvent&) { return false; }
    virtual bool Mouse(const TInputEvent&) { return false; }
    // The focus came by the keyboard (Tab).
    virtual void GotKeyboardFocus() {}
};

class TLabel : public TWidget {
public:
    std::string Text;
    int Align = taLeft | taVCenter;
    TFontSpec Font = dialog_look::Font;
    std::string Describe() const override { return "texto: " + Text; }
    void Draw(TCanvas& canvas, bool focused) const override;
};

// A frame with a title over a group of controls.
class TGroupBox : public TWidget {
public:
    std::string Text;
    std::string Describe() const override { return "grupo: " + Text; }
    void Draw(TCanvas& canvas, bool focused) const override;
};

class TButton : public TWidget {
public:
    std::string Text;
    std::function<void()> OnClick;
    bool Focusable() const override { return Enabled && Visible; }
    std::string Describe() const override { return "botón: " + Text; }
    void Draw(TCanvas& canvas, bool focused) const override;
    bool Key(const TInputEvent& e) override;
    bool Mouse(const TInputEvent& e) override;
    void Click();
};

class TCheckBox : public TWidget {
public:
    std::string Text;
    bool Checked = false;
    std::function<void(bool)> OnChange;
    bool Focusable() const override { return Enabled && Visible; }
    std::string Describe() const override
    {
        return std::string("casilla ") + (Checked ? "marcada" : "sin marcar") + ": " + Text;
    }
    void Draw(TCanvas& canvas, bool focused) const override;
    bool Key(const TInputEvent& e) override;
    bool Mouse(const TInputEvent& e) override;
    void Toggle();
};

// One line of text the user edits: typing, Backspace, Delete, Left, Right, Home, End.
class TTextField : public TWidget {
public:
    std::function<void()> OnChange;
    bool Focusable() const override { return Enabled && Visible; }
    std::string Describe() const override { return "campo de texto: " + FText; }
    void Draw(TCanvas& canvas, bool focused) const override;
    bool Key(const TInputEvent& e) override;
    bool Mouse(const TInputEvent& e) override;
    // As in any text box reached by Tab, the whole text is selected: typing replaces it.
    void GotKeyboardFocus() override { SelectAll(); }

    const std::string& Text() const { return FText; }
    // Replaces the text; the cursor goes to its end, nothing selected.
    void SetText(const std::string& text);
    // Byte offset of the cursor, always on a character boundary.
    std::size_t Cursor() const { return FCursor; }
    // The whole text selected (Ctrl+A): typing, Backspace or Delete replace it.
    void SelectAll();
    bool AllSelected() const { return FAllSelected && !FText.empty(); }

private:
    // Drops the selected text; true when there was any.
    bool eraseSelection();
    std::string FText;
    std::size_t FCursor = 0;
    bool FAllSelected = false;
};

// A list of lines with one current line: Up, Down, Home, End, PageUp, PageDown move it; Enter
// (or a click on the current line) activates it.
class TListBox : public TWidget {
public:
    std::vector<std::string> Items;
    std::function<void(int)> OnChange;
    std::function<void(int)> OnActivate;
    bool Focusable() const override { return Enabled && Visible; }
    std::string Describe() const override;
    void Draw(TCanvas& canvas, bool focused) const override;
    bool Key(const TInputEvent& e) override;
    bool Mouse(const TInputEvent& e) override;

    int Current() const { return FCurrent; }
    void SetCurrent(int index);
    int VisibleRows() const;
    int TopRow() const { return FTop; }
    static constexpr int RowHeight = 18;

private:
    int FCurrent = -1;
    int FTop = 0;
};

// The sub-folders of one folder, ".." first (above the root there is none); Enter on a line goes
// into that folder.
class TFolderList : public TListBox {
public:
    TFolderList();
    std::function<void(const std::filesystem::path&)> OnFolderChange;
    std::string Describe() const override { return "carpetas de " + FFolder.string(); }
    const std::filesystem::path& Folder() const { return FFolder; }
    // Lists `folder` (made absolute and normal); a folder that cannot be read lists nothing.
    void SetFolder(const std::filesystem::path& folder);
    // The folder the current line names.
    std::filesystem::path CurrentPath() const;

private:
    std::filesystem::path FFolder;
};

class TDialog {
public:
    std::string Caption;
    TPRect Rect;
    // Run by Enter when the focus is not on a button, and by Esc.
    std::function<void()> OnDefault, OnCancel;

    template <class T> T* Add(const TPRect& rect)
    {
        auto w = std::make_unique<T>();
        w->Rect = rect.Translated(Rect.X, Rect.Y + CaptionHeight);
        T* raw = w.get();
        FWidgets.push_back(std::move(w));
        if (FFocus < 0 && raw->Focusable())
            FFocus = int(FWidgets.size()) - 1;
        return raw;
    }
    // The inside of the dialog (below the caption), relative to which Add places controls.
    TPRect Client() const { return {0, 0, Rect.W, Rect.H - CaptionHeight}; }
    static constexpr int CaptionHeight = 24;

    void Draw(TCanvas& canvas) const;
    void Handle(const TInputEvent& e);
    TWidget* Focused() const { return FFocus >= 0 ? FWidgets[std::size_t(FFocus)].get() : nullptr; }
    void SetFocus(const TWidget* widget);
    // One line per control, in focus order, for tests and screen readers.
    std::vector<std::string> Describe() const;

private:
    void moveFocus(int step);
    std::vector<std::unique_ptr<TWidget>> FWidgets;
    int FFocus = -1;
};

// Lines of at most `width` pixels, broken at spaces (and at explicit line breaks).
std::vector<std::string> WrapText(const TFontSpec& font, const std::string& text, int width);

// Shows `dialog` over `background` in the window (at the canvas' own size) until `finished()`
// says so; false when the window was closed first.
bool RunDialog(TPlayerWindow& window, const TCanvas& background, TDialog& dialog,
               const std::function<bool()>& finished);

enum class TMessageButtons { Ok, OkCancel, YesNo };
enum class TMessageResult { None, Ok, Cancel, Yes, No };
// A message box centred in a screen of `screenWidth` x `screenHeight`; `done` gets the answer.
// Esc answers Cancel or No.
std::unique_ptr<TDialog> MakeMessageBox(const std::string& caption, const std::string& text,
                                        TMessageButtons buttons, int screenWidth, int screenHeight,
                                        std::function<void(TMessageResult)> done);
