// "Eventos comunes": scripts of the database that run when called, start by themselves or run
// in parallel, optionally only while a switch is on. The script is edited as on map events,
// with the same commands and undo history.
#pragma once
#include <memory>

#include "DataRecordPage.h"
#include "EventCode.h"
#include "LD_CmnEvent.h"

class QGroupBox;
class QListWidget;
class TClickBox;
class TEvCmdChooserSource;
class TScriptEditCommands;
class TScriptEditing;
class TScriptBreakpoints;
class TScriptListBox;

class TFormEDCommonEvent : public TFormDataRecordPage<TVudCommonEventItem> {
    Q_OBJECT
public:
    explicit TFormEDCommonEvent(QWidget* owner = nullptr);
    ~TFormEDCommonEvent() override;

    // The trigger of each row of "Condiciones de activación".
    static constexpr int kTriggers[3] = {TVudCommonEventItem::ctCall,
                                         TVudCommonEventItem::ctAutoStart,
                                         TVudCommonEventItem::ctParallel};

    QLineEdit* EditName() const { return FName; }
    QListWidget* TriggerList() const { return FTriggers; }
    QGroupBox* SwitchGroup() const { return FSwitchGroup; }
    QCheckBox* CheckSwitch() const { return FUseSwitch; }
    TClickBox* SwitchBox() const { return FSwitch; }
    TScriptListBox* ScriptList() const { return FList; }
    TScriptEditCommands* Commands() const { return FCommands.get(); }

    void Setup() override;
    void SwitchBoxClick();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudCommonEventItem& r) override;
    void UpdateControls() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void scriptEdited();

    QLineEdit* FName;
    QListWidget* FTriggers;
    QGroupBox* FSwitchGroup;
    QCheckBox* FUseSwitch;
    TClickBox* FSwitch;
    TScriptListBox* FList;
    TScriptBreakpoints* FBreakpoints = nullptr;
    TVudEventScriptList FScript; // the shown record's script while it is edited
    TEventScriptConverter FNames;
    std::unique_ptr<TEvCmdChooserSource> FSource;
    std::unique_ptr<TScriptEditing> FEditing;
    std::unique_ptr<TScriptEditCommands> FCommands;
};
