// "Probar batalla": the party for a battle test of one troop, and the test itself. The game run
// time is started on the database as it is in memory; the project's file is put back after.
#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <functional>

#include "BattleTestParty.h"
#include "VudBase.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabBar;
class TVudDataBase;

// What the test needs from the editor's shell: starting the game and waiting for it in the
// wait box, and the sound previews that hold the audio devices meanwhile.
struct TBattleTestHooks {
    // False when the game could not be started.
    std::function<bool(QWidget* owner, const QString& projectFolder, const QStringList& arguments,
                       const QString& caption)>
        RunGame;
    std::function<void()> ReleaseSound;
    std::function<void()> RecreateSound;
    // "FullScreenFlag"; none: the stored setting.
    std::function<bool()> FullScreen;
};
TBattleTestHooks& BattleTestHooks();

// Opening a project that a killed battle test left with its backup: the database file is put
// back and the user told. False when there was nothing to do.
bool RecoverBattleTest(const std::filesystem::path& projectFolder);

class TFormEDMonGroupBattleTest : public TFormVudBase {
    Q_OBJECT
public:
    TFormEDMonGroupBattleTest(QWidget* owner, TVudDataBase& db, int troopID,
                              std::filesystem::path projectFolder);

    const TTestParty& Party() const { return FParty; }
    QButtonGroup* SizeGroup() const { return FSize; }
    QTabBar* SlotTabs() const { return FTabs; }
    QGroupBox* SlotGroup() const { return FSlotGroup; }
    QComboBox* ComboHero() const { return FHero; }
    QSpinBox* EditLevel() const { return FLevel; }
    QPushButton* ButtonInitial() const { return FInitial; }
    // Weapon, shield (or second weapon), armour, helmet, accessory; the label says which.
    QComboBox* ComboEquipment(int slot) const { return FEquipment[size_t(slot)]; }
    QLabel* EquipmentLabel(int slot) const { return FEquipmentLabels[size_t(slot)]; }
    // Max HP, max MP, attack, defense, spirit, agility at the chosen level with the equipment.
    QLabel* Parameter(int curve) const { return FParameters[size_t(curve)]; }
    QPushButton* ButtonStart() const { return FStart; }
    QPushButton* ButtonOk() const { return FOk; }

    void SetPartySize(int size);
    void ButtonOkClick();
    // "Iniciar Prueba" (F9).
    void ImageButton1Click();
    void NextSlot();
    void PreviousSlot();

    // A test ran: the system record's party changed even if the dialog is cancelled.
    bool TestRun() const { return FTestRun; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildTabs();
    void showSlot();
    void heroChosen(int row);
    void levelChanged(int level);
    void initialState();
    void equipmentChosen(int slot, int row);
    void showEquipment();
    TTestSlot* currentSlot();
    void writeBack();

    TVudDataBase& FDataBase;
    int FTroopID;
    std::filesystem::path FFolder;
    TTestParty FParty;
    bool FFilling = false;
    bool FTestRun = false;
    QButtonGroup* FSize;
    QTabBar* FTabs;
    QGroupBox* FSlotGroup;
    QComboBox* FHero;
    QSpinBox* FLevel;
    QPushButton *FInitial, *FStart, *FOk;
    std::array<QComboBox*, 5> FEquipment{};
    std::array<QLabel*, 5> FEquipmentLabels{};
    std::array<QLabel*, 6> FParameters{};
};
