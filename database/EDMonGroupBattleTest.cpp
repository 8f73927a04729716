/*
 * Dialog that sets up the battle test party and starts a test. It edits a copy of the party read
 * from the system record and writes it back on OK and before each test run. The size buttons, the
 * slot tabs and the slot group follow FParty: rebuildTabs matches the tab count to the party size,
 * showSlot fills the hero and level for the current tab, and showEquipment fills the equipment
 * boxes and the computed parameters. FFilling stops tab and level signals from acting while
 * widgets are refilled. A test run goes through RunBattleTestSequence, whose steps call the
 * process-wide hooks from BattleTestHooks.
 */
#include "EDMonGroupBattleTest.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "BattleTestRun.h"
#include "ButtonRow.h"
#include "DataBase.h"
#include "GameRunTime.h"
#include "MessageService.h"
#include "PlayerEquipment.h"
#include "PlayerGrowth.h"
#include "Settings.h"
#include "TextCodec.h"

// One hooks object per process, created on first use; callers fill in its function fields, and
// ImageButton1Click skips any that are unset.
TBattleTestHooks& BattleTestHooks()
{
    static TBattleTestHooks hooks;
    return hooks;
}

// Returns false when no backup is restored or the restore throws, in which case the error text is
// shown; returns true only after telling the user the restore happened.
bool RecoverBattleTest(const std::filesystem::path& projectFolder)
{
    try {
        if (!RecoverBattleTestBackup(projectFolder))
            return false;
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
        return false;
    }
    Messages().Information(QString::fromUtf8(kBattleTestRecovered));
    return true;
}

TFormEDMonGroupBattleTest::TFormEDMonGroupBattleTest(QWidget* owner, TVudDataBase& db, int troopID,
                                                     std::filesystem::path projectFolder)
    : TFormVudBase(owner), FDataBase(db), FTroopID(troopID), FFolder(std::move(projectFolder))
{
    setObjectName(QStringLiteral("FormEDMonGroupBattleTest"));
    setWindowTitle(QStringLiteral("Probar batalla"));
    FParty = ReadTestParty(db.System().BattleTestParty);

    auto* layout = new QVBoxLayout(this);
    auto* sizeBox = new QGroupBox(QStringLiteral("Número de Héroes "), this);
    auto* sizeLayout = new QHBoxLayout(sizeBox);
    FSize = new QButtonGroup(this);
    const char* sizes[] = {"Ninguno", "1 ", "2", "3", "4"};
    // The radio button ID is the party size it selects; the caption table covers sizes 0 to 4.
    for (int n = 0; n <= TTestParty::MaxSize; ++n) {
        auto* b = new QRadioButton(QString::fromUtf8(sizes[n]), sizeBox);
        b->setObjectName(QStringLiteral("RadioSize%1").arg(n));
        FSize->addButton(b, n);
        sizeLayout->addWidget(b);
    }
    layout->addWidget(sizeBox);

    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("TabSlots"));
    FTabs->setExpanding(false);
    layout->addWidget(FTabs);
    FSlotGroup = new QGroupBox(this);
    FSlotGroup->setObjectName(QStringLiteral("GroupSlot"));
    auto* slotForm = new QFormLayout(FSlotGroup);
    FHero = new QComboBox(FSlotGroup);
    FHero->setObjectName(QStringLiteral("ComboHero"));
    slotForm->addRow(QStringLiteral("Héroe "), FHero);
    auto* levelRow = new QHBoxLayout;
    FLevel = new QSpinBox(FSlotGroup);
    FLevel->setObjectName(QStringLiteral("EditLevel"));
    FLevel->setAccessibleName(QStringLiteral("Nivel "));
    FInitial = new QPushButton(QStringLiteral("Estado Inicial"), FSlotGroup);
    FInitial->setObjectName(QStringLiteral("ButtonInitial"));
    levelRow->addWidget(FLevel);
    levelRow->addWidget(FInitial);
    levelRow->addStretch(1);
    slotForm->addRow(QStringLiteral("Nivel "), levelRow);

    auto* gear = new QHBoxLayout;
    auto* equipmentBox = new QGroupBox(QStringLiteral("Equipamiento "), FSlotGroup);
    auto* equipmentForm = new QFormLayout(equipmentBox);
    for (int k = 0; k < 5; ++k) {
        FEquipmentLabels[size_t(k)] = new QLabel(equipmentBox);
        FEquipment[size_t(k)] = new QComboBox(equipmentBox);
        FEquipment[size_t(k)]->setObjectName(QStringLiteral("ComboEquipment%1").arg(k));
        FEquipment[size_t(k)]->setMinimumWidth(150);
        equipmentForm->addRow(FEquipmentLabels[size_t(k)], FEquipment[size_t(k)]);
        // activated fires only on a user choice, so refilling the boxes in showEquipment does not
        // call equipmentChosen.
        connect(FEquipment[size_t(k)], &QComboBox::activated, this,
                [this, k](int row) { equipmentChosen(k, row); });
    }
    gear->addWidget(equipmentBox);
    auto* parameterBox = new QGroupBox(QStringLiteral("Parámetros  "), FSlotGroup);
    auto* parameterGrid = new QGridLayout(parameterBox);
    const char* names[] = {"PV Máx", "PM Máx", "Ataque", "Defesa", "Espiritu", "Agilidad"};
    for (int c = 0; c < 6; ++c) {
        auto* name = new QLabel(QString::fromUtf8(names[c]), parameterBox);
        FParameters[size_t(c)] = new QLabel(parameterBox);
        FParameters[size_t(c)]->setObjectName(QStringLiteral("LabelParameter%1").arg(c));
        FParameters[size_t(c)]->setAccessibleName(name->text());
        FParameters[size_t(c)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FParameters[size_t(c)]->setMinimumWidth(40);
        parameterGrid->addWidget(name, c, 0);
        parameterGrid->addWidget(FParameters[size_t(c)], c, 1);
    }
    gear->addWidget(parameterBox);
    slotForm->addRow(gear);
    layout->addWidget(FSlotGroup);

    auto* bottom = new QHBoxLayout;
    FStart = new QPushButton(QStringLiteral("Iniciar Prueba"), this);
    FStart->setObjectName(QStringLiteral("ButtonStart"));
    bottom->addWidget(FStart);
    bottom->addStretch(1);
    const TButtonRow buttons = MakeButtonRow(this, {.Mnemonics = true});
    FOk = buttons.Ok;
    bottom->addLayout(buttons.Layout);
    layout->addLayout(bottom);

    auto* start = new QAction(QStringLiteral("Inicio Prueba Lucha"), this);
    start->setObjectName(QStringLiteral("ActionStart"));
    start->setShortcut(QKeySequence(Qt::Key_F9));
    addAction(start);
    connect(start, &QAction::triggered, this, [this] {
        if (FStart->isEnabled())
            ImageButton1Click();
    });
    connect(FStart, &QPushButton::clicked, this, &TFormEDMonGroupBattleTest::ImageButton1Click);
    connect(FOk, &QPushButton::clicked, this, &TFormEDMonGroupBattleTest::ButtonOkClick);
    connect(FSize, &QButtonGroup::idClicked, this, &TFormEDMonGroupBattleTest::SetPartySize);
    connect(FTabs, &QTabBar::currentChanged, this, [this] {
        if (!FFilling)
            showSlot();
    });
    // activated, not currentIndexChanged, so the clear and refill in showSlot does not reset the
    // slot.
    connect(FHero, &QComboBox::activated, this, &TFormEDMonGroupBattleTest::heroChosen);
    // valueChanged also fires on setRange and setValue; levelChanged ignores it while FFilling is
    // set.
    connect(FLevel, &QSpinBox::valueChanged, this, &TFormEDMonGroupBattleTest::levelChanged);
    connect(FInitial, &QPushButton::clicked, this, &TFormEDMonGroupBattleTest::initialState);

    // A stored party larger than the heroes is cut to them; sizes beyond them cannot be chosen.
    const int heroes = db.Players().Count();
    // Buttons 0 and 1 are always enabled. Example: with 2 heroes, a stored size of 4 is cut to 2,
    // buttons 3 and 4 are disabled, and only two slots have their levels clamped.
    for (int n = 2; n <= TTestParty::MaxSize; ++n)
        FSize->button(n)->setEnabled(heroes >= n);
    FParty.Size = std::min(FParty.Size, std::min(heroes, TTestParty::MaxSize));
    for (int i = 0; i < FParty.Size; ++i) {
        TTestSlot& s = FParty.Slots[size_t(i)];
        s.Level = ClampTestLevel(db.Players(), s.HeroID, s.Level);
    }
    FSize->button(FParty.Size)->setChecked(true);
    rebuildTabs();
}

TTestSlot* TFormEDMonGroupBattleTest::currentSlot()
{
    const int i = FTabs->currentIndex();
    // Null when no tab is selected or the tab is past the party size.
    return i >= 0 && i < FParty.Size ? &FParty.Slots[size_t(i)] : nullptr;
}

void TFormEDMonGroupBattleTest::SetPartySize(int size)
{
    ResizeTestParty(FParty, size, FDataBase.Players());
    // ResizeTestParty may settle on a different size, so the checked button is reset to the size
    // actually used.
    if (QAbstractButton* b = FSize->button(FParty.Size))
        b->setChecked(true);
    rebuildTabs();
}

void TFormEDMonGroupBattleTest::rebuildTabs()
{
    // Keeps the selected tab where it can. Example: going from 4 heroes with tab 3 shown down to 2
    // selects tab 1; an empty bar (-1) starts on tab 0.
    const int selected = FTabs->currentIndex();
    FFilling = true;
    while (FTabs->count() > FParty.Size)
        FTabs->removeTab(FTabs->count() - 1);
    while (FTabs->count() < FParty.Size)
        FTabs->addTab(QStringLiteral("%1 héroe").arg(FTabs->count() + 1));
    FTabs->setCurrentIndex(
        selected >= 0 && selected < FParty.Size ? selected : (selected < 0 ? 0 : FParty.Size - 1));
    FFilling = false;
    FTabs->setVisible(FParty.Size > 0);
    FSlotGroup->setVisible(FParty.Size > 0);
    FStart->setEnabled(FParty.Size > 0);
    // Called once here, after FFilling is cleared, instead of from each tab signal during the
    // refill.
    showSlot();
}

void TFormEDMonGroupBattleTest::showSlot()
{
    const TTestSlot* slot = currentSlot();
    if (!slot)
        return;
    FFilling = true;
    FHero->clear();
    // The hero list offered for this tab comes from TestSlotChoices; each row's data holds the
    // hero ID that heroChosen reads back.
    for (int id : TestSlotChoices(FParty, FTabs->currentIndex(), FDataBase.Players())) {
        FHero->addItem(FromCp1252(FDataBase.Players().Find(id)->Name), id);
        if (id == slot->HeroID)
            FHero->setCurrentIndex(FHero->count() - 1);
    }
    const TVudPlayerItem* hero = FDataBase.Players().Find(slot->HeroID);
    // Levels run from the hero's initial level up to its maximum, both kept within 1 to 50.
    // Example: initial 3 and maximum 99 give 3 to 50; with no hero the range is 1 to 50.
    const int low = hero ? std::clamp(int(hero->InitialLevel), 1, 50) : 1;
    FLevel->setRange(low, hero ? std::clamp(int(hero->MaxLevel), low, 50) : 50);
    // Set after the range, so the spin box clamps the value into it.
    FLevel->setValue(slot->Level);
    FFilling = false;
    showEquipment();
}

void TFormEDMonGroupBattleTest::showEquipment()
{
    const TTestSlot* slot = currentSlot();
    const TVudPlayerItem* hero = slot ? FDataBase.Players().Find(slot->HeroID) : nullptr;
    const TVudItem& items = FDataBase.Items();
    const char* captions[] = {"Arma:", "Escudo:", "Armadura:", "Casco:", "Otros:"};
    for (int k = 0; k < 5; ++k) {
        QComboBox* box = FEquipment[size_t(k)];
        // When the hero's second slot holds a weapon, that box is labelled as a weapon too.
        const bool secondWeapon = k == 1 && hero && EquipmentSlotKind(*hero, 1) == ikWeapon;
        FEquipmentLabels[size_t(k)]->setText(
            QString::fromUtf8(secondWeapon ? "Arma:" : captions[k]));
        box->clear();
        if (!hero)
            continue;
        // ShownEquipment decides which entry is selected from the slot's stored item; ID 0 is the
        // empty entry.
        const int shown = ShownEquipment(*hero, items, k, slot->Equipment[size_t(k)]);
        for (int id : EquipmentChoices(*hero, items, k)) {
            box->addItem(id == 0 ? QStringLiteral("(Nada)") : FromCp1252(items.Find(id)->Name), id);
            if (id == shown)
                box->setCurrentIndex(box->count() - 1);
        }
    }
    // The six parameters are recomputed from the hero, its level and all of its equipment, so any
    // change to these goes through here; with no hero they are blank.
    for (int c = 0; c < 6; ++c)
        FParameters[size_t(c)]->setText(
            hero ? QString::number(HeroParameter(*hero, items, c, slot->Level, slot->Equipment))
                 : QString());
}

void TFormEDMonGroupBattleTest::equipmentChosen(int k, int row)
{
    TTestSlot* slot = currentSlot();
    if (!slot || row < 0)
        return;
    // A two-handed weapon empties the other hand, as on the hero page.
    ChooseEquipment(slot->Equipment, k, FEquipment[size_t(k)]->itemData(row).toInt(),
                    FDataBase.Items());
    // Every box is refilled, because a choice in one slot can empty another.
    showEquipment();
}

void TFormEDMonGroupBattleTest::heroChosen(int row)
{
    TTestSlot* slot = currentSlot();
    if (!slot || row < 0)
        return;
    *slot = InitialTestSlot(FDataBase.Players(), FHero->itemData(row).toInt());
    showSlot();
}

void TFormEDMonGroupBattleTest::levelChanged(int level)
{
    if (TTestSlot* slot = currentSlot(); slot && !FFilling) {
        slot->Level = level;
        // Parameters depend on the level, so they are recomputed.
        showEquipment();
    }
}

void TFormEDMonGroupBattleTest::initialState()
{
    if (TTestSlot* slot = currentSlot()) {
        *slot = InitialTestSlot(FDataBase.Players(), slot->HeroID);
        showSlot();
    }
}

void TFormEDMonGroupBattleTest::NextSlot()
{
    if (FTabs->count() > 0)
        FTabs->setCurrentIndex((FTabs->currentIndex() + 1) % FTabs->count());
}

void TFormEDMonGroupBattleTest::PreviousSlot()
{
    if (FTabs->count() > 0)
        FTabs->setCurrentIndex((FTabs->currentIndex() + FTabs->count() - 1) % FTabs->count());
}

void TFormEDMonGroupBattleTest::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        event->modifiers() & Qt::ShiftModifier ? PreviousSlot() : NextSlot();
        return;
    }
    // Qt can report Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab is also matched here.
    if (event->key() == Qt::Key_Backtab && (event->modifiers() & Qt::ControlModifier)) {
        PreviousSlot();
        return;
    }
    TFormVudBase::keyPressEvent(event);
}

void TFormEDMonGroupBattleTest::writeBack()
{
    // Writes only into the in-memory system record; saving happens elsewhere.
    WriteTestParty(FParty, FDataBase.System().BattleTestParty);
}

void TFormEDMonGroupBattleTest::ButtonOkClick()
{
    writeBack();
    accept();
}

void TFormEDMonGroupBattleTest::ImageButton1Click()
{
    // The test party is kept in memory even if the dialog is cancelled afterwards.
    writeBack();
    const TBattleTestHooks& hooks = BattleTestHooks();
    // A FullScreen hook takes precedence over the stored setting.
    const bool fullScreen = hooks.FullScreen ? hooks.FullScreen() : ReadFullScreenFlag();
    const QString folder = QString::fromStdString(FFolder.string());
    TBattleTestSteps steps;
    // hooks refers to the static object from BattleTestHooks, so the lambdas can hold it by
    // reference.
    steps.ReleaseSound = [&hooks] {
        if (hooks.ReleaseSound)
            hooks.ReleaseSound();
    };
    steps.RecreateSound = [&hooks] {
        if (hooks.RecreateSound)
            hooks.RecreateSound();
    };
    steps.SaveDataBase = [this](const std::filesystem::path& f) { FDataBase.SaveToProject(f); };
    steps.RunGame = [&, this] {
        return hooks.RunGame &&
               hooks.RunGame(this, folder, BattleTestArguments(fullScreen, FTroopID),
                             windowTitle());
    };
    // Set before the run, so it stays true even when the sequence fails or throws; BattleTestClick
    // then marks the record modified so the written party can be saved.
    FTestRun = true;
    try {
        // Backup and start failures each show their own message; a played test shows nothing.
        switch (RunBattleTestSequence(FFolder, steps)) {
        case TBattleTestOutcome::BackupFailed:
            Messages().Error(QString::fromUtf8(kBattleTestBackupError));
            break;
        case TBattleTestOutcome::StartFailed:
            Messages().Error(QString::fromUtf8(kBattleTestStartError));
            break;
        case TBattleTestOutcome::Played:
            break;
        }
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
    }
}
