/*
 * Builds the "Protagonistas" page, which edits one hero record in three columns of controls, plus
 * two small painted preview widgets. Plain fields are tied to the record through the Bind*
 * helpers; fields that affect other controls are connected by hand and change the record inside
 * Edit, then refresh whatever depends on them. ShowMore pushes a whole record into the controls,
 * and UpdateControls enables the dependent controls and rewrites the experience summary. The
 * equipment combos keep parallel item-ID lists so a chosen row maps back to an item. The learning
 * list always ends in a blank row for adding an entry, and a timer started in Setup animates the
 * walking graphic.
 */
#include "EDPlayer.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "DataBase.h"
#include "EDPlayerGrowth.h"
#include "LD_Animation.h"
#include "LD_Item.h"
#include "LD_Skill.h"
#include "MarkList.h"
#include "PagePictures.h"
#include "PlayerEquipment.h"
#include "PlayerGrowth.h"
#include "SelChar.h"
#include "SelFace.h"

namespace {
// Interval of the walking-preview timer; each tick advances FStep by one frame.
constexpr int kWalkStepMs = 200;
constexpr int kPreviewHeight = 54;
// The curve widget is this caption strip plus the drawing area; its width of 100 fits 50 levels at
// 2 pixels each.
constexpr int kCaptionHeight = 15;
// Captions in slot order 0 to 4; fillEquipment gives slot 1 the weapon caption when the hero uses
// two weapons.
const char* const kSlotCaptions[5] = {"Arma:", "Escudo:", "Armadura:", "Casco:", "Accesorio:"};

// Builds a list row such as "Nv 5  Name" with the level padded to two places; a skill ID not found
// in the skill list shows "?".
QString learningRow(const TVudDataBase& db, const TVudPlayerLearningItem& l)
{
    const TVudSkillItem* skill = db.Skills().Find(l.SkillID);
    return QString::asprintf("Nv%2d  ", int(l.Level)) +
           (skill ? FromCp1252(skill->Name) : QStringLiteral("?"));
}
} // namespace

// ---- previews ---------------------------------------------------------------------------------

TCurvePreview::TCurvePreview(int curve, QWidget* parent) : QWidget(parent), FCurve(curve)
{
    setObjectName(QStringLiteral("PreviewCurve%1").arg(curve));
    setFixedSize(100, kCaptionHeight + kPreviewHeight);
    // Strong focus is needed so keyPressEvent can open the curve from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(CurveCaption(curve));
}

// Only the pointer is kept and is read again on every repaint, so the record must outlive its use
// here or be replaced by another SetValues call.
void TCurvePreview::SetValues(const TVudPlayerItem* hero, int current)
{
    FHero = hero;
    FCurrent = current;
    setAccessibleDescription(QStringLiteral("Actual: %1").arg(current));
    update();
}

void TCurvePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().windowText().color());
    p.drawText(QRect(0, 0, width(), kCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter,
               CurveCaption(FCurve));
    // The drawing area below the caption.
    const QRect area(0, kCaptionHeight, width(), kPreviewHeight);
    // The black area is drawn even with no hero, so an empty page still shows the frame.
    p.fillRect(area, Qt::black);
    if (!FHero)
        return;
    const int divisor = CurveLimits(FCurve).PreviewDivisor;
    // Clipping keeps bars taller than the 54-pixel area from painting over the caption.
    p.setClipRect(area);
    for (int level = 1; level <= 50; ++level) {
        // Bar height is the value divided by the curve's divisor; with a divisor of 10, for
        // example, a value of 500 gives a 50-pixel bar.
        const int h = FHero->Curve(FCurve, level) / divisor;
        // Level 1 starts at x 0 and level 50 at x 98; bars grow upward from the area's last row,
        // since QRect::bottom is the last pixel row and +1 makes the bar end exactly there.
        p.fillRect(QRect(2 * (level - 1), area.bottom() + 1 - h, 2, h), CurveColour(FCurve));
    }
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(area.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Actual:%1").arg(FCurrent));
    // The widget paints itself, so keyboard focus is shown with this dotted rectangle.
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(area.adjusted(1, 1, -2, -2));
    }
}

void TCurvePreview::mouseDoubleClickEvent(QMouseEvent*)
{
    if (OnOpen)
        OnOpen(FCurve);
}

void TCurvePreview::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space act like a double click; every other key goes to QWidget so focus
    // navigation still works.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        if (OnOpen)
            OnOpen(FCurve);
        return;
    }
    QWidget::keyPressEvent(event);
}

TPicturePreview::TPicturePreview(QSize size, const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setFixedSize(size);
}

void TPicturePreview::SetPicture(const QImage& image)
{
    FImage = image;
    update();
}

void TPicturePreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With no image the widget shows the window colour; images are drawn at the origin without
    // scaling, so callers pass pictures already sized to the widget.
    if (FImage.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawImage(0, 0, FImage);
}

void TPicturePreview::mouseDoubleClickEvent(QMouseEvent*)
{
    if (OnOpen)
        OnOpen();
}

// ---- page ---------------------------------------------------------------------------------------

TFormEDPlayer::TFormEDPlayer(QWidget* owner) : TFormDataRecordPage(owner, "player", CF_HEROES)
{
    setObjectName(QStringLiteral("FormEDPlayer"));
    auto* layout = new QHBoxLayout(Fields());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildLeft());
    layout->addWidget(buildMiddle());
    // The right column takes all extra width; the other two keep their natural size.
    layout->addWidget(buildRight(), 1);
    FTimer.setInterval(kWalkStepMs);
    // The timer is only configured here; Setup starts it.
    connect(&FTimer, &QTimer::timeout, this, &TFormEDPlayer::StepWalking);
}

QWidget* TFormEDPlayer::buildLeft()
{
    using T = TVudPlayerItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Protagonistas"), column));
    auto* names = new QGridLayout;
    FName = NewTextEdit(column, 12, QStringLiteral("EditName"));
    FTitle = NewTextEdit(column, 12, QStringLiteral("EditTitle"));
    names->addWidget(new QLabel(QStringLiteral("Nombre"), column), 0, 0);
    names->addWidget(new QLabel(QStringLiteral("Título"), column), 0, 1);
    names->addWidget(FName, 1, 0);
    names->addWidget(FTitle, 1, 1);
    // Both spins start at 1 to 50; showLevels narrows them so the initial level never exceeds the
    // maximum.
    FInitialLevel = NewNumberEdit(column, 1, 50, QStringLiteral("EditInitialLevel"));
    FMaxLevel = NewNumberEdit(column, 1, 50, QStringLiteral("EditMaxLevel"));
    names->addWidget(new QLabel(QStringLiteral("Nivel inicial"), column), 2, 0);
    names->addWidget(new QLabel(QStringLiteral("Nivel máximo"), column), 2, 1);
    names->addWidget(FInitialLevel, 3, 0);
    names->addWidget(FMaxLevel, 3, 1);
    v->addLayout(names);

    auto* critical = new QHBoxLayout;
    FCritical = new QCheckBox(QStringLiteral("Tasa de ataque crítico"), column);
    FCritical->setObjectName(QStringLiteral("CheckCritical"));
    FCriticalLabel = new QLabel(QStringLiteral("de estos:1"), column);
    FCriticalRate = NewNumberEdit(column, 1, 100, QStringLiteral("EditCriticalRate"));
    critical->addWidget(FCritical);
    critical->addWidget(FCriticalLabel);
    critical->addWidget(FCriticalRate);
    v->addLayout(critical);

    auto* options = new QGroupBox(QStringLiteral("Opciones"), column);
    auto* o = new QGridLayout(options);
    auto* ai = new QCheckBox(QStringLiteral("Control por IA"), options);
    FTwoWeapons = new QCheckBox(QStringLiteral("Modo 2 armas"), options);
    FTwoWeapons->setObjectName(QStringLiteral("CheckTwoWeapons"));
    auto* fixed = new QCheckBox(QStringLiteral("Equipo fijo"), options);
    auto* strong = new QCheckBox(QStringLiteral("Defensa fuerte"), options);
    o->addWidget(ai, 0, 0);
    o->addWidget(FTwoWeapons, 0, 1);
    o->addWidget(fixed, 1, 0);
    o->addWidget(strong, 1, 1);
    v->addWidget(options);

    auto* equipment = new QGroupBox(QStringLiteral("Equipo inicial"), column);
    auto* e = new QGridLayout(equipment);
    e->setVerticalSpacing(2);
    for (int slot = 0; slot < 5; ++slot) {
        FEquipmentLabels[size_t(slot)] =
            new QLabel(QString::fromUtf8(kSlotCaptions[slot]), equipment);
        auto* box = new QComboBox(equipment);
        box->setObjectName(QStringLiteral("ComboEquipment%1").arg(slot));
        FEquipment[size_t(slot)] = box;
        e->addWidget(FEquipmentLabels[size_t(slot)], slot, 0);
        e->addWidget(box, slot, 1);
        // activated fires only on user choice, not when fillEquipment rebuilds the box, so
        // refilling cannot re-enter EquipmentChosen.
        connect(box, &QComboBox::activated, this,
                [this, slot](int row) { EquipmentChosen(slot, row); });
    }
    v->addWidget(equipment);
    v->addStretch(1);

    BindName(FName);
    BindText(FTitle, &T::Title);
    BindCheck(FCritical, &T::CriticalEnabled);
    BindNumber(FCriticalRate, &T::CriticalRate);
    BindCheck(ai, &T::AiControl);
    BindCheck(fixed, &T::FixedEquipment);
    BindCheck(strong, &T::StrongDefense);
    // The previews are computed at the initial level, so changing it redraws them as well as the
    // level ranges.
    connect(FInitialLevel, &QSpinBox::valueChanged, this, [this](int level) {
        Edit([&](T& r) {
            r.InitialLevel = level;
            showLevels(r);
            showPreviews(r);
        });
    });
    // The maximum level only limits the initial level's range; the previews do not depend on it.
    connect(FMaxLevel, &QSpinBox::valueChanged, this, [this](int level) {
        Edit([&](T& r) {
            r.MaxLevel = level;
            showLevels(r);
        });
    });
    // Two-weapon mode changes what slot 1 may hold, so the equipment boxes are rebuilt.
    connect(FTwoWeapons, &QCheckBox::toggled, this, [this](bool on) {
        Edit([&](T& r) {
            r.TwoWeapons = on;
            fillEquipment(r);
        });
    });
    return column;
}

QWidget* TFormEDPlayer::buildMiddle()
{
    using T = TVudPlayerItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto* curves = new QGroupBox(QStringLiteral("Curvas de capacidades"), column);
    auto* c = new QGridLayout(curves);
    c->setSpacing(2);
    for (int k = 0; k < 6; ++k) {
        FCurves[size_t(k)] = new TCurvePreview(k, curves);
        FCurves[size_t(k)]->OnOpen = [this](int curve) { OpenCurves(curve); };
        // Six previews in three rows of two: curve k goes to row k/2, column k%2, so curve 3 sits
        // at row 1, column 1.
        c->addWidget(FCurves[size_t(k)], k / 2, k % 2);
    }
    v->addWidget(curves);

    auto* pictures = new QHBoxLayout;
    auto* walking = new QGroupBox(QStringLiteral("Gráfico caminando"), column);
    auto* w = new QGridLayout(walking);
    // 56×64 is the size of the canvas drawWalking paints.
    FWalking = new TPicturePreview(QSize(56, 64), QStringLiteral("PreviewWalking"), walking);
    FWalking->setAccessibleName(QStringLiteral("Gráfico caminando"));
    FWalking->OnOpen = [this] { ChooseWalking(); };
    auto* walkChoose = new QPushButton(QStringLiteral("Elegir..."), walking);
    walkChoose->setObjectName(QStringLiteral("ButtonWalking"));
    FTransparent = new QCheckBox(QStringLiteral("Transp."), walking);
    FTransparent->setObjectName(QStringLiteral("CheckTransparent"));
    w->addWidget(FWalking, 0, 0, 2, 1);
    w->addWidget(walkChoose, 0, 1);
    w->addWidget(FTransparent, 1, 1);
    connect(walkChoose, &QPushButton::clicked, this, &TFormEDPlayer::ChooseWalking);
    pictures->addWidget(walking);

    auto* face = new QGroupBox(QStringLiteral("Gráfico de cara"), column);
    auto* f = new QVBoxLayout(face);
    // 96×96 fits the 48-pixel face that loadFace doubles.
    FFace = new TPicturePreview(QSize(96, 96), QStringLiteral("PreviewFace"), face);
    FFace->setAccessibleName(QStringLiteral("Gráfico de cara"));
    FFace->OnOpen = [this] { ChooseFace(); };
    auto* faceChoose = new QPushButton(QStringLiteral("Elegir..."), face);
    faceChoose->setObjectName(QStringLiteral("ButtonFace"));
    f->addWidget(FFace);
    f->addWidget(faceChoose);
    connect(faceChoose, &QPushButton::clicked, this, &TFormEDPlayer::ChooseFace);
    pictures->addWidget(face);
    v->addLayout(pictures);
    v->addStretch(1);

    BindCheck(FTransparent, &T::Transparent);
    // drawWalking reads the transparency flag from the record, not from the check box.
    connect(FTransparent, &QCheckBox::toggled, this, [this] { drawWalking(); });
    return column;
}

QWidget* TFormEDPlayer::buildRight()
{
    using T = TVudPlayerItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Animación de batalla al atacar sin armas"), column));
    FUnarmed = new QComboBox(column);
    FUnarmed->setObjectName(QStringLiteral("ComboUnarmed"));
    v->addWidget(FUnarmed);
    auto* exp = new QGroupBox(QStringLiteral("Curva de la experiencia"), column);
    auto* x = new QHBoxLayout(exp);
    FExpSummary = new QLabel(exp);
    FExpSummary->setObjectName(QStringLiteral("LabelExperience"));
    auto* choose = new QPushButton(QStringLiteral("Elegir..."), exp);
    choose->setObjectName(QStringLiteral("ButtonExperience"));
    FExpSummary->setWordWrap(true);
    x->addWidget(FExpSummary, 1);
    x->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, &TFormEDPlayer::ExperienceClick);
    v->addWidget(exp);

    connect(FUnarmed, &QComboBox::activated, this,
            [this](int row) { Edit([row](T& r) { r.UnarmedAnimation = row + 1; }); });

    auto* skills = new QGroupBox(QStringLiteral("Habilidades"), column);
    auto* s = new QGridLayout(skills);
    FCommand = new QCheckBox(QStringLiteral("Comando en batalla:"), skills);
    FCommand->setObjectName(QStringLiteral("CheckCommand"));
    FCommandName = NewTextEdit(skills, 10, QStringLiteral("EditCommand"));
    s->addWidget(FCommand, 0, 0);
    s->addWidget(FCommandName, 0, 1);
    FLearning = new QListWidget(skills);
    FLearning->setObjectName(QStringLiteral("ListLearning"));
    FLearning->setContextMenuPolicy(Qt::CustomContextMenu);
    s->addWidget(FLearning, 1, 0, 1, 2);
    v->addWidget(skills, 1);
    connect(FLearning, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { LearningEdit(FLearning->row(it)); });
    connect(FLearning, &QListWidget::customContextMenuRequested, this,
            &TFormEDPlayer::learningMenu);
    auto* editKey = new QAction(FLearning);
    editKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Widget-wide shortcut context limits Return, Enter and Delete to the learning list while it
    // has focus.
    editKey->setShortcutContext(Qt::WidgetShortcut);
    FLearning->addAction(editKey);
    connect(editKey, &QAction::triggered, this, [this] { LearningEdit(FLearning->currentRow()); });
    auto* deleteKey = new QAction(FLearning);
    deleteKey->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    FLearning->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this,
            [this] { LearningDelete(FLearning->currentRow()); });

    auto* ranks = new QHBoxLayout;
    auto* conditions = new QGroupBox(QStringLiteral("Efectividad estados"), column);
    auto* cl = new QVBoxLayout(conditions);
    FConditions = new TMarkList(TMarkList::mkRank, QStringLiteral("ListConditions"), conditions);
    cl->addWidget(FConditions);
    auto* attributes = new QGroupBox(QStringLiteral("Efectividad atributos"), column);
    auto* al = new QVBoxLayout(attributes);
    FAttributes = new TMarkList(TMarkList::mkRank, QStringLiteral("ListAttributes"), attributes);
    al->addWidget(FAttributes);
    ranks->addWidget(conditions);
    ranks->addWidget(attributes);
    v->addLayout(ranks, 1);
    FConditions->OnMarksChanged = [this] {
        // The whole set of marks is written back on each change, not just the one that changed.
        Edit([this](T& r) { FConditions->WriteMarks(r.ConditionRanks); });
    };
    FAttributes->OnMarksChanged = [this] {
        Edit([this](T& r) { FAttributes->WriteMarks(r.AttributeRanks); });
    };

    auto* balance = new QPushButton(QStringLiteral("Hoja de equilibrio..."), column);
    balance->setObjectName(QStringLiteral("ButtonBalance"));
    connect(balance, &QPushButton::clicked, this, &TFormEDPlayer::BalanceClick);
    v->addWidget(balance, 0, Qt::AlignRight);

    BindCheck(FCommand, &T::CustomCommand);
    BindText(FCommandName, &T::CommandName);
    return column;
}

TCatalog& TFormEDPlayer::Catalog() const
{
    return DataBase->Players();
}

void TFormEDPlayer::Setup()
{
    // Choice lists of the other sections are made once, when the page is built.
    FUnarmed->clear();
    // ShowMore checks UnarmedAnimation against FUnarmed's count, so this list must be filled
    // before a record is shown.
    const TVudAnimation& anims = DataBase->Animations();
    for (int i = 0; i < anims.Count(); ++i)
        FUnarmed->addItem(FromCp1252(anims.At(i)->Name));
    FConditions->SetEntries(DataBase->Statuses());
    FAttributes->SetEntries(DataBase->Attribs());
    TFormDataRecordPage::Setup();
    // The walking animation runs only after Setup.
    FTimer.start();
}

// Keeps initial level ≤ maximum level: the initial spin tops out at the maximum and the maximum
// spin starts at the initial level, both clamped to 1 to 50. For initial 10 and maximum 40, the
// ranges become 1 to 40 and 10 to 50.
void TFormEDPlayer::showLevels(const TVudPlayerItem& r)
{
    const bool was = FUpdating;
    // Setting FUpdating stops the setValue calls from feeding back into Edit; the old value is
    // restored because this runs inside Edit lambdas as well as from ShowMore.
    FUpdating = true;
    FInitialLevel->setRange(1, std::clamp(int(r.MaxLevel), 1, 50));
    FMaxLevel->setRange(std::clamp(int(r.InitialLevel), 1, 50), 50);
    FInitialLevel->setValue(r.InitialLevel);
    FMaxLevel->setValue(r.MaxLevel);
    FUpdating = was;
}

void TFormEDPlayer::ShowMore(TVudPlayerItem& r)
{
    // A stored animation beyond the list goes back to the first.
    if (r.UnarmedAnimation < 1 || r.UnarmedAnimation > FUnarmed->count())
        r.UnarmedAnimation = 1;
    // With no animations the stored ID has just been reset to 1, and index -1 leaves the combo
    // with no selection.
    FUnarmed->setCurrentIndex(FUnarmed->count() > 0 ? r.UnarmedAnimation - 1 : -1);
    // TwoWeapons is not bound through BindCheck, so it is shown here by hand.
    FTwoWeapons->setChecked(r.TwoWeapons != 0);
    showLevels(r);
    fillEquipment(r);
    fillLearning(r);
    FConditions->ShowMarks(r.ConditionRanks);
    FAttributes->ShowMarks(r.AttributeRanks);
    showPreviews(r);
    loadWalking(r);
    loadFace(r);
}

void TFormEDPlayer::UpdateControls()
{
    const TVudPlayerItem* r = Record();
    if (!r)
        return;
    // The rate and its label are usable only while critical attacks are on; the command name only
    // while a custom command is on.
    FCriticalRate->setEnabled(r->CriticalEnabled != 0);
    FCriticalLabel->setEnabled(r->CriticalEnabled != 0);
    FCommandName->setEnabled(r->CustomCommand != 0);
    FExpSummary->setText(QStringLiteral("Inicial = %1 ; Incremento = %2 ; Corrección = %3")
                             .arg(r->ExpBase)
                             .arg(r->ExpExtra)
                             .arg(r->ExpCorrection));
}

// Rebuilds the five equipment boxes from the record with signals blocked, storing in FEquipmentIDs
// the item ID of each row, with 0 shown as "(Nada)". The selected row is found by searching that
// list for the ID ShownEquipment reports for the slot.
void TFormEDPlayer::fillEquipment(const TVudPlayerItem& r)
{
    const TVudItem& items = DataBase->Items();
    FEquipmentLabels[1]->setText(
        QString::fromUtf8(r.TwoWeapons ? kSlotCaptions[0] : kSlotCaptions[1]));
    for (int slot = 0; slot < 5; ++slot) {
        QComboBox* box = FEquipment[size_t(slot)];
        const QSignalBlocker block(box);
        box->clear();
        FEquipmentIDs[size_t(slot)] = EquipmentChoices(r, items, slot);
        for (int id : FEquipmentIDs[size_t(slot)])
            box->addItem(id == 0 ? QStringLiteral("(Nada)") : ItemName(*DataBase, id));
        const auto& ids = FEquipmentIDs[size_t(slot)];
        const int shown = ShownEquipment(r, items, slot, r.Equipment(slot));
        box->setCurrentIndex(int(std::find(ids.begin(), ids.end(), shown) - ids.begin()));
    }
}

void TFormEDPlayer::EquipmentChosen(int slot, int row)
{
    const auto& ids = FEquipmentIDs[size_t(slot)];
    // Rows outside the slot's ID list are ignored.
    if (row < 0 || size_t(row) >= ids.size())
        return;
    Edit([&](TVudPlayerItem& r) {
        // Works on a copy of all five slots and writes every slot back, so any change
        // ChooseEquipment makes to another slot is stored too.
        TEquipmentSlots held = InitialEquipmentOf(r);
        ChooseEquipment(held, slot, ids[size_t(row)], DataBase->Items());
        for (int s = 0; s < 5; ++s)
            r.SetEquipment(s, held[size_t(s)]);
        fillEquipment(r);
        // Parameters include equipment bonuses, so the curve previews are recomputed.
        showPreviews(r);
    });
}

void TFormEDPlayer::showPreviews(const TVudPlayerItem& r)
{
    // Each preview's current value is the parameter at the initial level with the initial
    // equipment.
    const TEquipmentSlots held = InitialEquipmentOf(r);
    for (int c = 0; c < 6; ++c)
        FCurves[size_t(c)]->SetValues(&r,
                                      HeroParameter(r, DataBase->Items(), c, r.InitialLevel, held));
}

void TFormEDPlayer::loadWalking(const TVudPlayerItem& r)
{
    // The sheet is kept in FWalkingSheet so timer ticks can redraw without reloading; FStep
    // restarts at the first frame.
    LoadPageSheet(FWalkingSheet, r.CharSetName, "CharSet");
    FWalking->setToolTip(
        QStringLiteral("%1 (%2)").arg(FromCp1252(r.CharSetName)).arg(r.CharSetIndex));
    FStep = 0;
    drawWalking();
}

void TFormEDPlayer::drawWalking()
{
    const TVudPlayerItem* r = Record();
    QImage canvas(56, 64, QImage::Format_RGB32);
    const TVireoPaletteEntry& back = FWalkingSheet.Palette[0];
    // The background is the sheet's first palette entry, so an absent sheet still gives a filled
    // canvas.
    canvas.fill(QColor(back.Red, back.Green, back.Blue));
    if (r && FWalkingSheet.Width() > 0) {
        // Up to eight characters per sheet, four per row in 72×128 blocks; the frame x offset
        // cycles 24, 0, 24, 48 with FStep, and the row offset changes every 16 steps.
        const int index = std::clamp(int(r->CharSetIndex), 0, 7);
        static const int kColumn[4] = {24, 0, 24, 48}, kRow[4] = {64, 96, 0, 32};
        const QPoint cell((index % 4) * 72 + kColumn[FStep % 4],
                          (index / 4) * 128 + kRow[(FStep / 16) % 4]);
        QPainter p(&canvas);
        p.setOpacity(r->Transparent ? 160 / 255.0 : 1.0);
        // The cell is doubled to 48×64 and drawn 4 pixels in, centred in the 56-pixel canvas.
        p.drawImage(QRect(4, 0, 48, 64),
                    SheetImageKeyed(FWalkingSheet, QRect(cell, QSize(24, 32))));
    }
    FWalking->SetPicture(canvas);
}

void TFormEDPlayer::StepWalking()
{
    ++FStep;
    drawWalking();
}

void TFormEDPlayer::loadFace(const TVudPlayerItem& r)
{
    // The face sheet is loaded into a local sheet on each call and not cached.
    TVireoSheet sheet;
    LoadPageSheet(sheet, r.FaceName, "FaceSet");
    FFace->setToolTip(QStringLiteral("%1 (%2)").arg(FromCp1252(r.FaceName)).arg(r.FaceIndex));
    if (sheet.Width() == 0) {
        FFace->SetPicture({});
        return;
    }
    // Sixteen faces in a 4×4 grid of 48-pixel cells; index 6 reads the cell at (96, 48).
    const int i = std::clamp(int(r.FaceIndex), 0, 15);
    const QImage face = SheetImage(sheet, QRect(48 * (i % 4), 48 * (i / 4), 48, 48));
    // Fast transformation doubles the pixels without smoothing.
    FFace->SetPicture(face.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TFormEDPlayer::ChooseWalking()
{
    TVudPlayerItem* r = Record();
    if (!r)
        return;
    QString name = FromCp1252(r->CharSetName);
    int index = r->CharSetIndex;
    // The picker edits copies; on cancel the record is left untouched.
    if (!TFormSelChar(this).Execute(name, index))
        return;
    Edit([&](TVudPlayerItem& h) {
        // Names are held in the record as Cp1252 text and converted both ways.
        h.CharSetName = ToCp1252(name);
        h.CharSetIndex = index;
        loadWalking(h);
    });
}

void TFormEDPlayer::ChooseFace()
{
    TVudPlayerItem* r = Record();
    if (!r)
        return;
    QString name = FromCp1252(r->FaceName);
    int index = r->FaceIndex;
    if (!TFormSelFace(this).Execute(name, index))
        return;
    Edit([&](TVudPlayerItem& h) {
        h.FaceName = ToCp1252(name);
        h.FaceIndex = index;
        loadFace(h);
    });
}

void TFormEDPlayer::ExperienceClick()
{
    TVudPlayerItem* r = Record();
    if (!r)
        return;
    TFormEDPlayerExp dialog(this);
    dialog.SetValues(r->ExpBase, r->ExpExtra, r->ExpCorrection);
    // The experience values are written only when the dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    Edit([&](TVudPlayerItem& h) {
        h.ExpBase = dialog.Base();
        h.ExpExtra = dialog.Increment();
        h.ExpCorrection = dialog.Correction();
    });
}

void TFormEDPlayer::OpenCurves(int curve)
{
    TVudPlayerItem* r = Record();
    if (!r)
        return;
    TFormEDPlayerParameter dialog(this);
    // The clicked curve is passed so the dialog opens on it; previews are redrawn only after an
    // accepted change.
    dialog.SetCurves(*r, curve);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Edit([&](TVudPlayerItem& h) {
        dialog.WriteCurves(h);
        showPreviews(h);
    });
}

void TFormEDPlayer::BalanceClick()
{
    // The balance sheet is modal and changes nothing on this page.
    TFormEDPlayerBalance(this, *DataBase).exec();
}

// ---- learning list ------------------------------------------------------------------------------

void TFormEDPlayer::fillLearning(const TVudPlayerItem& r)
{
    // The selected row is kept across the refill and clamped into the new row count, which
    // includes the trailing blank row.
    const int row = FLearning->currentRow();
    FLearning->clear();
    for (int i = 0; i < r.Learning.Count(); ++i)
        FLearning->addItem(learningRow(*DataBase, *r.Learning.At(i)));
    // This blank row is always last, so its index equals the number of entries.
    FLearning->addItem(QString()); // the row for a new entry
    FLearning->setCurrentRow(std::clamp(row, 0, FLearning->count() - 1));
}

void TFormEDPlayer::LearningEdit(int row)
{
    TVudPlayerItem* r = Record();
    // Rows run from 0 to the entry count inclusive; the extra row is the blank one.
    if (!r || row < 0 || row > r->Learning.Count())
        return;
    const bool isNew = row == r->Learning.Count();
    // A new entry is refused once the list holds 500.
    if (isNew && r->Learning.Count() >= 500)
        return;
    const int entryID = isNew ? 0 : r->Learning.At(row)->ID;
    TFormEDPlayerLearning dialog(this, *DataBase, *r, entryID);
    // A dialog closed without a skill chosen stores nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.SkillID() == 0)
        return;
    StoreLearning(entryID, dialog.Level(), dialog.SkillID());
}

void TFormEDPlayer::StoreLearning(int entryID, int level, int skillID)
{
    Edit([&](TVudPlayerItem& h) {
        // Entries are located by ID rather than row because sorting by level reorders them; an ID
        // of 0 or one not found appends a new entry, still limited to 500.
        TVudPlayerLearningItem* entry = entryID > 0 ? h.Learning.Find(entryID) : nullptr;
        if (!entry) {
            if (h.Learning.Count() >= 500)
                return;
            entry = h.Learning.Append();
        }
        entry->Level = level;
        entry->SkillID = skillID;
        h.Learning.SortByLevel();
        fillLearning(h);
        // After sorting, the row matching the stored level and skill is selected; with duplicates
        // the last match wins because the loop does not stop.
        for (int i = 0; i < h.Learning.Count(); ++i)
            if (h.Learning.At(i)->Level == level && h.Learning.At(i)->SkillID == skillID) {
                FLearning->setCurrentRow(i);
                FLearning->scrollToItem(FLearning->item(i));
            }
    });
}

void TFormEDPlayer::LearningDelete(int row)
{
    TVudPlayerItem* r = Record();
    // The blank row and out-of-range rows cannot be deleted; removal goes by entry ID.
    if (!r || row < 0 || row >= r->Learning.Count())
        return;
    Edit([&](TVudPlayerItem& h) {
        h.Learning.Remove(h.Learning.At(row)->ID);
        fillLearning(h);
    });
}

void TFormEDPlayer::learningMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("E&ditar..."));
    edit->setShortcut(QKeySequence(Qt::Key_Return));
    QAction* remove = menu.addAction(QStringLiteral("&Eliminar"));
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // The row is read before the menu runs; Edit stays enabled on the blank row because editing it
    // adds an entry, while Remove needs a real entry.
    const int row = FLearning->currentRow();
    const TVudPlayerItem* r = Record();
    remove->setEnabled(r && row >= 0 && row < r->Learning.Count());
    QAction* chosen = menu.exec(FLearning->viewport()->mapToGlobal(at));
    if (chosen == edit)
        LearningEdit(row);
    else if (chosen == remove)
        LearningDelete(row);
}
