// "Sistema": vehicle graphics, title, game over and system pictures, the starting party, the
// system music and sounds, and the screen transitions.
#pragma once
#include <QPoint>
#include <QTimer>
#include <array>
#include <vector>

#include "DataBaseBase.h"
#include "VireoSheet.h"

class QComboBox;
class QLabel;
class QPushButton;
class TVudSystem;

// The starting party's rules: slot k (0..3) may be chosen once the party has k members; it
// offers every hero not in another slot; choosing a hero at or past the end grows the party to
// k + 1, choosing none (0) cuts it to k.
bool PartySlotEnabled(const TVudSystem& system, int slot);
std::vector<int> PartySlotChoices(const TVudSystem& system, int heroCount, int slot);
void ChoosePartySlot(TVudSystem& system, int slot, int heroID);

// The cell of a vehicle's 72 × 128 block the preview shows at animation step n (a step every
// 266 milliseconds): x 24, 0, 24, 48 by n mod 4, y 96, 0, 32, 64 by (n div 16) mod 4.
QPoint VehicleFrameOffset(int step);
inline constexpr int kVehicleStepMs = 266;

class TFormEDSystem : public TFormDataBaseBase {
    Q_OBJECT
public:
    explicit TFormEDSystem(QWidget* owner = nullptr);

    QComboBox* PartySlot(int k) const { return FParty[size_t(k)]; }
    // The hero ID of each row of a slot's list (0 for "(Nada)").
    const std::vector<int>& PartySlotIDs(int k) const { return FPartyIDs[size_t(k)]; }
    QComboBox* Transition(int k) const { return FTransitions[size_t(k)]; }
    QLabel* VehiclePreview(int k) const { return FVehicles[size_t(k)].Preview; }
    int VehicleStep() const { return FStep; }
    // One tick of the vehicle animation (the timer's).
    void StepVehicles();

    void Setup() override;
    void UpdateControls() override;

private:
    struct TVehicle {
        QLabel* Name = nullptr;
        QLabel* Preview = nullptr;
        TVireoSheet Sheet;
    };
    void fillParty();
    void partyChosen(int slot, int row);
    void chooseVehicle(int k);
    void loadVehicle(int k);
    void drawVehicle(int k);
    void showPictures();
    QWidget* musicButton(int k);
    QWidget* soundButton(int k);

    std::array<TVehicle, 3> FVehicles;
    std::array<QComboBox*, 4> FParty{};
    std::array<std::vector<int>, 4> FPartyIDs;
    std::array<QComboBox*, 6> FTransitions{};
    QLabel *FTitle = nullptr, *FGameOver = nullptr, *FSystem = nullptr;
    QTimer FTimer;
    int FStep = 0;
    bool FFilling = false;
};
