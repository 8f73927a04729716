// The switch chooser "Interruptor" and the variable chooser "Variable": choose one by ID, name
// them, change how many there are, and find where one is used. Names and the count reach the
// database only when applied ("Apli&car", or "Aceptar" while there is something to apply).
#pragma once
#include <QStringList>
#include <functional>
#include <memory>

#include "CommandTable.h"
#include "VudBase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TCatalog;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

class TFormSelNamedRecord : public TFormVudBase {
    Q_OBJECT
public:
    ~TFormSelNamedRecord() override;
    bool NamesChanged = false; // the database's names or count were changed by applying
    // Where "Buscar usos" looks: the project's maps (the edited one as it is in memory).
    TVudMapTree* MapTree = nullptr;
    const TVudMap* Map = nullptr;
    // The entry selected on showing; 0 selects the one chosen last.
    int StartID = 0;

    // The chosen ID after "Aceptar"; 0 when there is none to choose.
    int ChosenID() const { return FChosen; }
    int WorkingCount() const { return int(FNames.size()); }
    const QStringList& WorkingNames() const { return FNames; }

    QListWidget* GroupList() const { return FGroups; }
    QListWidget* DataList() const { return FData; }
    QLineEdit* EditName() const { return FName; }
    QPushButton* ButtonApply() const { return FButtonApply; }
    QPushButton* ButtonOk() const { return FButtonOk; }
    QPushButton* ButtonMax() const { return FButtonMax; }
    QMenu* PopupMenu() const { return FMenu; }

    void ButtonApplyClick();
    void ButtonOkClick();
    void ButtonMaxClick();
    void ButtonUsesClick();
    // F4 and F5: one entry up or down, across pages.
    void SelectPrevious();
    void SelectNext();
    // The pop-up menu's items.
    void CopyName();
    void PasteName();
    void ClearName();

    static constexpr int kPageSize = 20;
    static constexpr int kMaxNameLength = 20;

protected:
    TFormSelNamedRecord(TParamKind kind, TVudDataBase* db, QWidget* owner);
    void showEvent(QShowEvent* event) override;

private:
    TCatalog& records() const;
    const char* memoryName() const;
    void fillGroups();
    void groupChanged();
    void dataChanged();
    void nameEdited(const QString& text);
    void setName(int id, const QString& name);
    void selectID(int id);
    QString entryText(int id) const;

    TParamKind FKind;
    // Without a project's database the chooser offers a fresh one's single entry.
    std::unique_ptr<TVudDataBase> FOwnDataBase;
    TVudDataBase* FDataBase;
    QStringList FNames;
    int FChosen = 0;
    QListWidget* FGroups;
    QListWidget* FData;
    QLabel* FLabelID;
    QLineEdit* FName;
    QPushButton *FButtonApply, *FButtonOk, *FButtonMax;
    QMenu* FMenu;
    bool FFilling = false;
};

class TFormSelSwitch : public TFormSelNamedRecord {
    Q_OBJECT
public:
    explicit TFormSelSwitch(QWidget* owner = nullptr, TVudDataBase* db = nullptr);
};

class TFormSelVariable : public TFormSelNamedRecord {
    Q_OBJECT
public:
    explicit TFormSelVariable(QWidget* owner = nullptr, TVudDataBase* db = nullptr);
};

// SetOpenMapHandler: the map a double click on a use opens.
#include "ProjectUses.h"
