// "Editor de Eventos": one map event as a working copy, its pages with their start conditions,
// graphic, movement, trigger, priority and script. The map changes only through the apply step
// the caller sets ("Aplicar" and "Aceptar"); cancelling after changes asks first.
#pragma once
#include <QString>
#include <functional>

#include "EvCmdBase.h"
#include "EvCmdSource.h"
#include "EventCode.h"
#include "LD_Event.h"
#include "ScriptEditCommands.h"
#include "ScriptEditing.h"
#include "VireoSheet.h"
#include "VudBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTimer;
class TPickerPaintBox;
class TScriptBreakpoints;
class TScriptListBox;
class TVudChipSetGraphic;

class TFormEDEvent : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormEDEvent(QWidget* owner = nullptr);
    ~TFormEDEvent() override;

    // Set before showing.
    TVudEventItem Event; // the working copy
    int32_t EventID = 0;
    TVudMapTree* MapTree = nullptr;
    TVudMap* Map = nullptr;
    TVudDataBase* DataBase = nullptr;      // the project's; null: no names or lists to offer
    TVudChipSetGraphic* ChipSet = nullptr; // the map's tile set graphic, for tile graphics
    // The apply step: the working copy goes onto the map.
    std::function<void(const TVudEventItem&)> OnApply;
    // Saving the database after names changed (throws with the reason), and reloading it when
    // the editor closes with name changes not applied.
    std::function<void()> SaveDataBase;
    std::function<void()> ReloadDataBase;
    bool NamesChanged = false;

    // A new event can be applied at once.
    void SetApplyEnabled(bool on);
    // Fills the controls from the working copy (done when the form first shows).
    void ShowEvent();

    int CurrentPage() const; // index into Event.Pages
    TVudEventPageItem& Page() const;
    bool Changed() const { return FChanged; }

    // The buttons.
    bool ButtonApplyClick();
    void ButtonOkClick();
    void NewPage();
    void CopyPage();
    void PastePage();
    void DeletePage();
    void ChooseGraphic();
    void CreateRoute();
    void ChooseSwitch(int which); // 0 switch A, 1 switch B
    void ChooseVariable();
    // The graphic rule: a new graphic (file empty for a tile) with its priority and animation
    // consequences.
    void SetGraphic(const QString& file, int index, int direction, int pattern);
    // "Cancelar" (and Esc, and closing the window): asks first when something changed.
    void reject() override;
    // Closing: the owner repaints, and names changed but not applied are reloaded from disk.
    void done(int result) override;
    // Moves between pages as Ctrl+Tab and Shift+Ctrl+Tab do (wrapping).
    void CyclePage(bool forward);

    // The preview and its animation.
    const TVireoBoard& Preview() const { return FPreview; }
    int AnimationCounter() const { return FCounter; }
    int TimerInterval() const;
    void Tick();
    // The preview's frame source column and row in the 24 × 32 cell grid of the character.
    int FrameColumn() const;
    int FrameRow() const;

    // Controls (tests and accessibility find them by object name too).
    QLineEdit* EditName() const { return FName; }
    QTabBar* Tabs() const { return FTabs; }
    QPushButton* ButtonNewPage() const { return FNewPage; }
    QPushButton* ButtonPastePage() const { return FPastePage; }
    QPushButton* ButtonDeletePage() const { return FDeletePage; }
    QPushButton* ButtonApply() const { return FApply; }
    QPushButton* ButtonRoute() const { return FRoute; }
    QCheckBox* CheckCondition(int flagBit) const { return FCheck[flagBit]; }
    QSpinBox* EditVariableValue() const { return FVarValue; }
    QSpinBox* EditTimerMinutes() const { return FTimerMin; }
    QSpinBox* EditTimerSeconds() const { return FTimerSec; }
    QComboBox* ComboItem() const { return FItem; }
    QComboBox* ComboHero() const { return FHero; }
    QComboBox* ComboMoveType() const { return FMoveType; }
    QComboBox* ComboFrequency() const { return FFrequency; }
    QComboBox* ComboTrigger() const { return FTrigger; }
    QComboBox* ComboPriority() const { return FPriority; }
    QComboBox* ComboAnimation() const { return FAnimation; }
    QComboBox* ComboSpeed() const { return FSpeed; }
    QCheckBox* CheckTransparent() const { return FTransparent; }
    TScriptListBox* ScriptList() const { return FList; }
    TScriptEditCommands* ScriptCommands() const { return FCommands.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildConditions();
    QWidget* buildGraphic();
    QWidget* buildSettings();
    void refreshAll();
    void refreshPageButtons();
    void refreshConditions();
    void refreshSettings();
    void refreshScript();
    void loadCharSheet();
    void drawPreview();
    void restartTimer();
    void modified();
    void conditionToggled(int bit, bool on);
    void settingChanged();
    void namesWereChanged();
    void nameLeft();
    void selectPage(int index);
    // The breakpoints of the later pages follow a page put in or taken out.
    void pageMoved(int pageID, bool inserted);
    TVudDataBase* dataBase() const;

    TEventScriptConverter FConverter;
    TVudEventScriptList FNoScript;
    std::unique_ptr<TScriptEditing> FEditing;
    std::unique_ptr<TEvCmdChooserSource> FSource;
    std::unique_ptr<TScriptEditCommands> FCommands;
    TVireoSheet FSheet;
    bool FSheetLoaded = false;
    TVireoBoard FPreview;
    int FCounter = 0;
    bool FChanged = false;
    bool FNameEdited = false;
    bool FFilling = false;
    bool FShown = false;
    int FShownPage = -1;

    QLineEdit* FName;
    QTabBar* FTabs;
    QPushButton *FNewPage, *FCopyPage, *FPastePage, *FDeletePage;
    QCheckBox* FCheck[6];
    QPushButton *FSwitchA, *FSwitchB, *FVariable;
    QSpinBox *FVarValue, *FTimerMin, *FTimerSec;
    QComboBox *FItem, *FHero;
    QList<QWidget*> FConditionParts[6];
    TPickerPaintBox* FPreviewBox;
    QCheckBox* FTransparent;
    QComboBox *FMoveType, *FFrequency, *FTrigger, *FPriority, *FAnimation, *FSpeed;
    QLabel* FFrequencyLabel;
    QCheckBox* FNoOverlap;
    QPushButton* FRoute;
    TScriptListBox* FList;
    TScriptBreakpoints* FBreakpoints = nullptr;
    QPushButton *FOk, *FCancel, *FApply, *FHelp;
    QTimer* FTimer;
};
