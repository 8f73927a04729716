// "Protagonistas": the heroes, with their levels, options, growth curves and experience, initial
// equipment under the two-handed rules, walking and face graphics, skills learnt by level and
// the condition and attribute ranks.
#pragma once
#include <QTimer>
#include <array>

#include "DataRecordPage.h"
#include "LD_Player.h"
#include "VireoSheet.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMarkList;

// One curve's preview: a 2-pixel bar per level on black, and the value at the initial level.
class TCurvePreview : public QWidget {
    Q_OBJECT
public:
    TCurvePreview(int curve, QWidget* parent = nullptr);
    void SetValues(const TVudPlayerItem* hero, int current);
    int Current() const { return FCurrent; }
    std::function<void(int curve)> OnOpen;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FCurve;
    const TVudPlayerItem* FHero = nullptr;
    int FCurrent = 0;
};

// A picture drawn by its owner, opened with a double click.
class TPicturePreview : public QWidget {
public:
    TPicturePreview(QSize size, const QString& name, QWidget* parent = nullptr);
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return FImage; }
    std::function<void()> OnOpen;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QImage FImage;
};

class TFormEDPlayer : public TFormDataRecordPage<TVudPlayerItem> {
    Q_OBJECT
public:
    explicit TFormEDPlayer(QWidget* owner = nullptr);

    QLineEdit* EditName() const { return FName; }
    QSpinBox* EditInitialLevel() const { return FInitialLevel; }
    QSpinBox* EditMaxLevel() const { return FMaxLevel; }
    QCheckBox* CheckCritical() const { return FCritical; }
    QSpinBox* EditCriticalRate() const { return FCriticalRate; }
    QCheckBox* CheckTwoWeapons() const { return FTwoWeapons; }
    QComboBox* ComboEquipment(int slot) const { return FEquipment[size_t(slot)]; }
    QLabel* LabelEquipment(int slot) const { return FEquipmentLabels[size_t(slot)]; }
    TCurvePreview* CurvePreview(int curve) const { return FCurves[size_t(curve)]; }
    QLabel* LabelExperience() const { return FExpSummary; }
    QComboBox* ComboUnarmed() const { return FUnarmed; }
    QCheckBox* CheckCommand() const { return FCommand; }
    QLineEdit* EditCommand() const { return FCommandName; }
    QListWidget* ListLearning() const { return FLearning; }
    TMarkList* ListConditions() const { return FConditions; }
    TMarkList* ListAttributes() const { return FAttributes; }
    TPicturePreview* WalkingPreview() const { return FWalking; }
    TPicturePreview* FacePreview() const { return FFace; }
    int WalkingStep() const { return FStep; }

    void Setup() override;
    // The equipment choice of a list row, under the two-handed rules.
    void EquipmentChosen(int slot, int row);
    // Runs the dialogs and stores what they return.
    void ExperienceClick();
    void OpenCurves(int curve);
    void ChooseWalking();
    void ChooseFace();
    void LearningEdit(int row);
    void LearningDelete(int row);
    void BalanceClick();
    // Stores a learning entry as the learning dialog's "Aceptar" does (entryID 0: a new one).
    void StoreLearning(int entryID, int level, int skillID);
    void StepWalking();

protected:
    TCatalog& Catalog() const override;
    void ShowMore(TVudPlayerItem& r) override;
    void UpdateControls() override;

private:
    QWidget* buildLeft();
    QWidget* buildMiddle();
    QWidget* buildRight();
    void fillEquipment(const TVudPlayerItem& r);
    void fillLearning(const TVudPlayerItem& r);
    void showLevels(const TVudPlayerItem& r);
    void showPreviews(const TVudPlayerItem& r);
    void loadWalking(const TVudPlayerItem& r);
    void drawWalking();
    void loadFace(const TVudPlayerItem& r);
    void learningMenu(const QPoint& at);

    QLineEdit *FName, *FTitle, *FCommandName;
    QSpinBox *FInitialLevel, *FMaxLevel, *FCriticalRate;
    QCheckBox *FCritical, *FTwoWeapons, *FTransparent, *FCommand;
    QLabel* FCriticalLabel;
    std::array<QComboBox*, 5> FEquipment{};
    std::array<QLabel*, 5> FEquipmentLabels{};
    std::array<std::vector<int>, 5> FEquipmentIDs;
    std::array<TCurvePreview*, 6> FCurves{};
    QLabel* FExpSummary;
    QComboBox* FUnarmed;
    QListWidget* FLearning;
    TMarkList *FConditions, *FAttributes;
    TPicturePreview *FWalking, *FFace;
    TVireoSheet FWalkingSheet;
    QTimer FTimer;
    int FStep = 0;
};
