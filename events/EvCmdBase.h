// The base of every event command dialog: the lines in and out, the context of the script being
// edited, and Execute. Form dialogs start from the remembered values, then from the given line,
// and on "Aceptar" remember their values and give back the new lines with relative indents
// (0 for the command and its labels, 1 and deeper for bodies).
#pragma once
#include <memory>

#include "CommandDialogs.h"
#include "LD_Event.h"
#include "RememberedValues.h"
#include "VudBase.h"

class QBoxLayout;
class QPushButton;
class TVudDataBase;
class TVudMap;
class TVudMapTree;
class TVudMonGroupItem;

// What the editor tells a chooser about the script it edits; the chooser hands it on.
struct TEvCmdContext {
    int32_t EventID = 0;            // 0 where there is no map event
    TVudEventItem* Event = nullptr; // its working copy
    TVudMapTree* MapTree = nullptr;
    TVudMap* Map = nullptr;               // the map holding the event
    TVudMonGroupItem* MonGroup = nullptr; // the troop whose battle pages are edited
    TVudDataBase* DataBase = nullptr;     // the project's; null: no names or lists to offer
};

// While alive, dialogs made on this thread take this context from their first moment on.
class TEvCmdBuildScope {
public:
    explicit TEvCmdBuildScope(const TEvCmdContext& context);
    ~TEvCmdBuildScope();
    TEvCmdBuildScope(const TEvCmdBuildScope&) = delete;
    TEvCmdBuildScope& operator=(const TEvCmdBuildScope&) = delete;

private:
    const TEvCmdContext* FOuter;
};

class TFormEvCmdBase : public TFormVudBase {
    Q_OBJECT
public:
    TFormEvCmdBase(const TCommandDialog& dialog, QWidget* owner);

    bool NamesChanged = false; // a switch or variable chooser opened from here renamed records
    TVudEventScriptList Lines; // in: the command's lines (empty for a new one); out: the new ones
    int32_t EventID = 0;
    TVudEventItem* Event = nullptr;
    TVudMapTree* MapTree = nullptr;
    TVudMap* Map = nullptr;
    TVudMonGroupItem* MonGroup = nullptr;

    void SetContext(const TEvCmdContext& context);
    TEvCmdContext Context() const;
    TVudDataBase* DataBase() const;

    // Shows the dialog modally; true when it closed with "Aceptar" (Lines then holds the result).
    virtual bool Execute();

    const TCommandDialog& Dialog() const { return FDialog; }
    int32_t Code() const { return FDialog.Code; }
    QPushButton* ButtonOk() const { return FButtonOk; }
    QPushButton* ButtonCancel() const { return FButtonCancel; }

    void ButtonOkClick();
    void ButtonHelpClick();

protected:
    // Form dialogs: the row "Aceptar", "Cancelar", "Ayuda" at the bottom of `layout`.
    void AddButtonRow(QBoxLayout* layout);
    // Called when the form shows: take the remembered values, then the line's own when Lines is
    // not empty, and set the controls.
    virtual void LoadValues() {}
    // Called on "Aceptar": remember the values and fill Lines. False keeps the dialog open.
    virtual bool StoreValues() { return true; }
    void showEvent(QShowEvent* event) override;

    TRememberedValues& Memory() const { return Remembered(); }
    int32_t Recall(const char* name, int32_t start) const
    {
        return Memory().Int(Code(), name, start);
    }
    void Remember(const char* name, int32_t value) const { Memory().SetInt(Code(), name, value); }
    // The first given line, or null for a new command.
    const TVudEventScriptLine* GivenLine() const { return Lines.Line(0); }

private:
    const TCommandDialog& FDialog;
    TVudDataBase* FDataBase = nullptr;
    QPushButton* FButtonOk = nullptr;
    QPushButton* FButtonCancel = nullptr;
    bool FLoaded = false;
};

// The dialog of that code, or null for a code without one. Its owner is the chooser's owner. The
// context is the dialog's while it is built, since forms fill their record lists then.
std::unique_ptr<TFormEvCmdBase> CreateEvCmdDialog(int32_t code, QWidget* owner,
                                                  const TEvCmdContext& context);
// Whether the code's dialog exists yet (the others say so and give nothing back).
bool EvCmdDialogAvailable(int32_t code);
