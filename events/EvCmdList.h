// The command choosers: "Lista de Comandos" (three tabs of 30 buttons) for map and common
// events, "Comandos de Evento" (32 buttons) for troop battle pages. A button opens the dialog of
// its command; a confirmed dialog closes the chooser with its lines, a cancelled one leaves the
// chooser open. EditLines opens the dialog of given lines without showing the chooser.
#pragma once
#include <QList>

#include "EvCmdBase.h"

class QPushButton;
class QTabWidget;

class TFormEvCmdChooser : public TFormVudBase {
    Q_OBJECT
public:
    TVudEventScriptList Lines; // the lines exchanged with the dialog it opens
    bool NamesChanged = false;

    // The dialog of the first line's code; false, and nothing opened, when this chooser has no
    // dialog for it.
    bool EditLines();
    // Presses button `index` (as a click does).
    void ButtonClick(int index);

    QPushButton* Button(int index) const { return FButtons.value(index); }
    int ButtonCount() const { return int(FButtons.size()); }
    QPushButton* ButtonCancel() const { return FButtonCancel; }

protected:
    TFormEvCmdChooser(QWidget* owner);
    // The dialog of button `index`, and of a code in this chooser (null for none).
    virtual const TCommandDialog* ButtonDialog(int index) const = 0;
    virtual bool Offers(const TCommandDialog& dialog) const = 0;
    virtual const char* ButtonText(const TCommandDialog& dialog) const = 0;
    virtual TEvCmdContext DialogContext() const = 0;
    virtual const char* MemoryName() const = 0;
    // Which button starts focused.
    int LastButton() const;
    QPushButton* MakeButton(int index, QWidget* parent);
    void AddCancel(QBoxLayout* layout);

private:
    bool run(int32_t code);

    QList<QPushButton*> FButtons;
    QPushButton* FButtonCancel = nullptr;
};

class TFormEvCmdList : public TFormEvCmdChooser {
    Q_OBJECT
public:
    explicit TFormEvCmdList(QWidget* owner = nullptr);

    int32_t EventID = 0;
    TVudEventItem* Event = nullptr;
    TVudMapTree* MapTree = nullptr;
    TVudMap* Map = nullptr;
    TVudDataBase* DataBase = nullptr;

    QTabWidget* PageControl() const { return FPages; }

protected:
    const TCommandDialog* ButtonDialog(int index) const override { return ChooserDialog(index); }
    bool Offers(const TCommandDialog& dialog) const override { return dialog.InChooser(); }
    const char* ButtonText(const TCommandDialog& dialog) const override
    {
        return dialog.ChooserText;
    }
    TEvCmdContext DialogContext() const override;
    const char* MemoryName() const override { return "chooserButton"; }
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* FPages;
};

class TFormEvCmdList2 : public TFormEvCmdChooser {
    Q_OBJECT
public:
    explicit TFormEvCmdList2(QWidget* owner = nullptr);

    TVudMonGroupItem* MonGroup = nullptr;
    TVudDataBase* DataBase = nullptr;

protected:
    const TCommandDialog* ButtonDialog(int index) const override
    {
        return BattleChooserDialog(index);
    }
    bool Offers(const TCommandDialog& dialog) const override { return dialog.InBattleChooser(); }
    const char* ButtonText(const TCommandDialog& dialog) const override
    {
        return dialog.BattleText;
    }
    TEvCmdContext DialogContext() const override;
    const char* MemoryName() const override { return "battleChooserButton"; }
    void showEvent(QShowEvent* event) override;
};
