// "Grupos Enemigos": the troops met in battle. Beside the record list: the troop's enemies on
// the battle screen (added from the enemy list, dragged, aligned, named from the members), the
// terrains it is met on, and its battle event pages with their conditions and scripts. The
// battle test starts from here.
#pragma once
#include <memory>

#include "DataRecordPage.h"
#include "EventCode.h"
#include "LD_MonGroup.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;
class TClickBox;
class TEvCmdChooserSource;
class TMonGroupLayoutView;
class TScriptEditCommands;
class TScriptEditing;
class TScriptBreakpoints;
class TScriptListBox;
class TVudBattleEventPageItem;

class TFormEDMonGroup : public TFormDataRecordPage<TVudMonGroupItem> {
    Q_OBJECT
public:
    explicit TFormEDMonGroup(QWidget* owner = nullptr);
    ~TFormEDMonGroup() override;

    QLineEdit* EditName() const { return FName; }
    QListWidget* EnemyList() const { return FEnemies; }
    QListWidget* TerrainList() const { return FTerrains; }
    TMonGroupLayoutView* Layout() const { return FLayout; }
    QPushButton* ButtonAdd() const { return FAdd; }
    QPushButton* ButtonRemove() const { return FRemove; }
    QPushButton* ButtonClear() const { return FClear; }
    QPushButton* ButtonAlign() const { return FAlign; }
    QPushButton* ButtonAutoName() const { return FAutoName; }
    QPushButton* ButtonBattleTest() const { return FBattleTest; }
    QTabBar* PageTabs() const { return FTabs; }
    QPushButton* ButtonNewPage() const { return FNewPage; }
    QPushButton* ButtonDeletePage() const { return FDeletePage; }
    QPushButton* ButtonCopyPage() const { return FCopyPage; }
    QPushButton* ButtonPastePage() const { return FPastePage; }
    TClickBox* TriggerBox() const { return FTrigger; }
    TScriptListBox* ScriptList() const { return FList; }
    TScriptEditCommands* Commands() const { return FCommands.get(); }

    // The battle event page shown (0-based), and its record.
    int CurrentPage() const;
    TVudBattleEventPageItem* Page() const;

    void Setup() override;
    void AddMember();
    void RemoveMember();
    void ClearMembers();
    void AlignMembers();
    void AutoName();
    void NewPage();
    void DeletePage();
    void CopyPage();
    void PastePage();
    void TriggerBoxClick();
    void BattleTestClick();
    void ChangeBackdrop();
    void TerrainDoubleClick(int row);

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudMonGroupItem& r) override;
    void UpdateControls() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* owner();
    void fillLists();
    void rebuildTabs(int select);
    void showPage();
    void scriptEdited();
    void terrainChanged(QListWidgetItem* item);
    void insertPage(const TVudBattleEventPageItem* contents);

    QLineEdit* FName;
    QPushButton *FAutoName, *FAdd, *FRemove, *FClear, *FAlign, *FBattleTest, *FBackdrop;
    QListWidget *FEnemies, *FTerrains;
    TMonGroupLayoutView* FLayout;
    QTabBar* FTabs;
    QPushButton *FNewPage, *FDeletePage, *FCopyPage, *FPastePage;
    TClickBox* FTrigger;
    TScriptListBox* FList;
    TScriptBreakpoints* FBreakpoints = nullptr;
    TVudEventScriptList FScript; // the shown page's script while it is edited
    TEventScriptConverter FNames;
    std::unique_ptr<TEvCmdChooserSource> FSource;
    std::unique_ptr<TScriptEditing> FEditing;
    std::unique_ptr<TScriptEditCommands> FCommands;
    bool FFillingTabs = false;
};
