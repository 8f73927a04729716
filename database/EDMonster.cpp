/*
 * Builds the database editor's enemy page and the modal dialog that edits one enemy action. The
 * page shows the current monster record through BindX helpers, the drop combo, two rank mark lists
 * and an action list; every change goes through Edit. The action list always ends with a blank
 * row. Editing that row opens TFormEDMonsterAct seeded from the function-static last action;
 * editing any other row seeds it from that action. On accept, the dialog stores its values into
 * that static and the page copies them with WriteAction into a fresh item, which StoreAction
 * writes into the record. MonsterActionText and MonsterConditionText render the list's first two
 * columns, and cut, copy and paste move actions as CF_ENCOUNTER clipboard blocks.
 */
#include "EDMonster.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "DataBase.h"
#include "EDPlayer.h"
#include "LD_Item.h"
#include "LD_Skill.h"
#include "MarkList.h"
#include "MessageService.h"
#include "PagePickers.h"
#include "PagePictures.h"
#include "PrivateClipboard.h"
#include "SelMonster.h"

namespace {
// Indexed by BasicAction. The first action combo is filled in this order and WriteAction stores
// its row, so reordering entries changes what every saved value means.
const char* const kBasicActions[8] = {"Ataque normal",    "Doble Ataque",    "Defensa",
                                      "Ver la situación", "Acumular fuerza", "Suicidarse",
                                      "Escapar",          "No hacer nada"};
// Indexed by ConditionType; the condition combo's rows follow this order, so a row number is the
// stored type.
const char* const kConditionTypes[8] = {
    "Normalmente ", "Interruptor ", "Número de Turno ",       "Cantidad de Enemigos ",
    "PV Propio ",   "PM Propio ",   "Nivel Medio del Grupo ", "Agotamiento del héroe "};
// Per condition type: the bounds given to both number edits and the captions shown after the first
// and second edit.
struct TConditionRange {
    int Min, Max;
    const char *First, *Second;
};
// Parallel to kConditionTypes. Types 0 and 1 never show the number row (showCondition hides it
// below type 2), so their entries are empty.
const TConditionRange kRanges[8] = {{0, 0, "", ""},
                                    {0, 0, "", ""},
                                    {0, 100, "x +", "Volverse"},
                                    {1, 10, "Cabeza", "Pie"},
                                    {0, 100, "% mayor", "% adic."},
                                    {0, 100, "% mayor", "% adic."},
                                    {1, 50, "% mayor", "% adic."},
                                    {0, 100, "% mayor", "% adic."}};
// Clamps so a bad stored type cannot index past the table: -1 uses entry 0 and 12 uses entry 7.
const TConditionRange& rangeOf(int type)
{
    return kRanges[std::clamp(type, 0, 7)];
}

// Looks the entry up by ID, not by position; an ID with no entry (such as 0 or a removed one)
// shows as "?".
QString nameOf(const TCatalog& list, int id)
{
    const TCatalogItem* item = list.FindByID(id);
    return item ? FromCp1252(item->Name) : QStringLiteral("?");
}

// Collapses an equal pair to one number: 30..30 gives "30", while 20..50 gives "20 - 50".
QString bounds(const TVudMonsterActItem& a)
{
    if (a.ConditionMin == a.ConditionMax)
        return QString::number(a.ConditionMin);
    return QStringLiteral("%1 - %2").arg(a.ConditionMin).arg(a.ConditionMax);
}

// One instance per program, shared by every action dialog and every enemy page, and kept after
// they close; it starts default-constructed.
TVudMonsterActItem& lastAction()
{
    static TVudMonsterActItem last;
    return last;
}
} // namespace

// ActionKind 0 names a basic action, 1 a skill found by ID, and every other value is shown as a
// transformation into the monster with TransformID.
QString MonsterActionText(const TVudDataBase& db, const TVudMonsterActItem& act)
{
    switch (act.ActionKind) {
    case 0:
        // BasicAction values of 8 and up have no caption and show "?".
        return act.BasicAction < 8 ? QString::fromUtf8(kBasicActions[act.BasicAction])
                                   : QStringLiteral("?");
    case 1:
        return nameOf(db.Skills(), act.SkillID);
    default:
        return QStringLiteral("Transformar:") + nameOf(db.Monsters(), act.TransformID);
    }
}

// Condition types 0 and any unknown value both read "Siempre".
QString MonsterConditionText(const TVudDataBase& db, const TVudMonsterActItem& act)
{
    switch (act.ConditionType) {
    case 1:
        return QStringLiteral("Interruptor[%1]:Activado")
            .arg(nameOf(db.Switches(), act.ConditionSwitchID));
    case 2:
        // Turn condition: Min 0 shows only Max (0 and 3 give "[3]"); Max 0 shows "[Nx]"; otherwise
        // both show, e.g. 2 and 1 give "[2x+1]". Both zero takes the first branch and gives "[0]".
        if (act.ConditionMin == 0)
            return QStringLiteral("Número de Turnos  [%1]").arg(act.ConditionMax);
        if (act.ConditionMax == 0)
            return QStringLiteral("Número de Turnos  [%1x]").arg(act.ConditionMin);
        return QStringLiteral("Número de Turnos  [%1x+%2]")
            .arg(act.ConditionMin)
            .arg(act.ConditionMax);
    case 3:
        return QStringLiteral("Número de miembros del grupo[%1]").arg(bounds(act));
    case 4:
        return QStringLiteral("Curar PV [%1]%").arg(bounds(act));
    case 5:
        return QStringLiteral("Curar PM [%1]%").arg(bounds(act));
    case 6:
        return QStringLiteral("Nivel medio de héroe [%1]").arg(bounds(act));
    case 7:
        return QStringLiteral("Grado de consumición del héroe [%1]%").arg(bounds(act));
    default:
        return QStringLiteral("Siempre");
    }
}

// ---- action dialog ----------------------------------------------------------------------------

const TVudMonsterActItem& TFormEDMonsterAct::LastAction()
{
    // The template new-action rows open with; ButtonOkClick overwrites it on every accepted
    // dialog.
    return lastAction();
}

void TFormEDMonsterAct::ForgetLastAction()
{
    // Resets the shared template through Clear, so the next new action does not start from an
    // earlier one.
    lastAction().Clear();
}

// Builds the controls first and loads the record's values afterwards. showCondition and showKind
// are called directly because setCurrentIndex and setChecked from code do not emit the activated
// and idClicked signals connected at the end.
TFormEDMonsterAct::TFormEDMonsterAct(QWidget* owner, TVudDataBase& db,
                                     const TVudMonsterActItem& act)
    : TFormVudBase(owner), FDb(db)
{
    setObjectName(QStringLiteral("FormEDMonsterAct"));
    setWindowTitle(QStringLiteral("Acciones"));
    auto* layout = new QVBoxLayout(this);

    auto* condition = new QGroupBox(QStringLiteral("Condición"), this);
    auto* c = new QVBoxLayout(condition);
    auto* typeRow = new QHBoxLayout;
    FCondition = new QComboBox(condition);
    FCondition->setObjectName(QStringLiteral("ComboCondition"));
    for (const char* t : kConditionTypes)
        FCondition->addItem(QString::fromUtf8(t));
    typeRow->addWidget(new QLabel(QStringLiteral("Tipo"), condition));
    typeRow->addWidget(FCondition, 1);
    c->addLayout(typeRow);
    FNumbers = new QWidget(condition);
    auto* n = new QHBoxLayout(FNumbers);
    n->setContentsMargins(0, 0, 0, 0);
    // The 0..100 bounds are only initial; showCondition replaces them per condition type.
    FFirst = NewNumberEdit(FNumbers, 0, 100, QStringLiteral("EditFirst"));
    FSecond = NewNumberEdit(FNumbers, 0, 100, QStringLiteral("EditSecond"));
    FFirstLabel = new QLabel(FNumbers);
    FSecondLabel = new QLabel(FNumbers);
    n->addWidget(FFirst);
    n->addWidget(FFirstLabel);
    n->addWidget(FSecond);
    n->addWidget(FSecondLabel);
    c->addWidget(FNumbers);
    FSwitchRow = new QWidget(condition);
    auto* s = new QHBoxLayout(FSwitchRow);
    s->setContentsMargins(0, 0, 0, 0);
    // The switch IDs live in members, not widgets, and must be set before switchButton runs
    // because its caption reads the ID at once.
    FConditionSwitchID = act.ConditionSwitchID;
    FConditionSwitch = switchButton(&TFormEDMonsterAct::FConditionSwitchID,
                                    QStringLiteral("ButtonConditionSwitch"));
    s->addWidget(FConditionSwitch, 1);
    s->addWidget(new QLabel(QStringLiteral(": Activado"), FSwitchRow));
    c->addWidget(FSwitchRow);
    layout->addWidget(condition);

    auto* perform = new QGroupBox(QStringLiteral("Realizar "), this);
    auto* p = new QGridLayout(perform);
    // Button ids 0..2 equal ActionKind values, and each radio sits in the same grid row as the
    // combo it enables.
    FKind = new QButtonGroup(this);
    const char* kinds[3] = {"Acción", "Habilidad", "Trasformación"};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(QString::fromUtf8(kinds[k]), perform);
        FKind->addButton(b, k);
        FActions[size_t(k)] = new QComboBox(perform);
        FActions[size_t(k)]->setObjectName(QStringLiteral("ComboAction%1").arg(k));
        p->addWidget(b, k, 0);
        p->addWidget(FActions[size_t(k)], k, 1);
    }
    for (const char* a : kBasicActions)
        FActions[0]->addItem(QString::fromUtf8(a));
    // Row i of the skill and monster combos stands for ID i+1. pick subtracts 1 and WriteAction
    // adds 1, so the lists are taken in catalog order.
    for (int i = 0; i < db.Skills().Count(); ++i)
        FActions[1]->addItem(FromCp1252(db.Skills().At(i)->Name));
    for (int i = 0; i < db.Monsters().Count(); ++i)
        FActions[2]->addItem(FromCp1252(db.Monsters().At(i)->Name));
    layout->addWidget(perform);

    auto* lower = new QGridLayout;
    FPriority = NewNumberEdit(this, 1, 100, QStringLiteral("EditPriority"));
    lower->addWidget(new QLabel(QStringLiteral("Prioridad "), this), 0, 0);
    lower->addWidget(FPriority, 0, 1);
    FSwitchOn = new QCheckBox(QStringLiteral("Activar"), this);
    FSwitchOn->setObjectName(QStringLiteral("CheckSwitchOn"));
    FSwitchOff = new QCheckBox(QStringLiteral("Desact."), this);
    FSwitchOff->setObjectName(QStringLiteral("CheckSwitchOff"));
    FOnSwitchID = act.SwitchOnID;
    FOffSwitchID = act.SwitchOffID;
    FOnSwitch = switchButton(&TFormEDMonsterAct::FOnSwitchID, QStringLiteral("ButtonSwitchOn"));
    FOffSwitch = switchButton(&TFormEDMonsterAct::FOffSwitchID, QStringLiteral("ButtonSwitchOff"));
    lower->addWidget(new QLabel(QStringLiteral("Interruptor"), this), 1, 0);
    lower->addWidget(FSwitchOn, 1, 1);
    lower->addWidget(FOnSwitch, 1, 2);
    lower->addWidget(new QLabel(QStringLiteral("Interruptor"), this), 2, 0);
    lower->addWidget(FSwitchOff, 2, 1);
    lower->addWidget(FOffSwitch, 2, 2);
    layout->addLayout(lower);
    // The switch pickers follow their check boxes. The explicit setEnabled calls below are still
    // needed because setting an unchanged false value emits no toggled.
    connect(FSwitchOn, &QCheckBox::toggled, FOnSwitch, &QWidget::setEnabled);
    connect(FSwitchOff, &QCheckBox::toggled, FOffSwitch, &QWidget::setEnabled);

    TButtonRow row = MakeButtonRow(this, {false, true});
    FOk = row.Ok;
    connect(FOk, &QPushButton::clicked, this, &TFormEDMonsterAct::ButtonOkClick);
    layout->addLayout(row.Layout);

    // The record's values, each list's reference within its list.
    FCondition->setCurrentIndex(std::clamp<int>(act.ConditionType, 0, 7));
    // Ranges are set before the values, so setValue clamps into the type's bounds; for type 3
    // (1..10), a stored Min of 0 shows as 1.
    showCondition();
    FFirst->setValue(act.ConditionMin);
    FSecond->setValue(act.ConditionMax);
    if (QAbstractButton* b = FKind->button(std::clamp<int>(act.ActionKind, 0, 2)))
        b->setChecked(true);
    // An empty combo gets no row (-1); a position outside the list falls back to row 0. For
    // example, SkillID 0 gives position -1 and selects the first skill.
    auto pick = [](QComboBox* box, int position) {
        box->setCurrentIndex(
            box->count() == 0 ? -1 : (position >= 0 && position < box->count() ? position : 0));
    };
    pick(FActions[0], act.BasicAction);
    pick(FActions[1], act.SkillID - 1);
    pick(FActions[2], act.TransformID - 1);
    FPriority->setValue(act.Rating);
    FSwitchOn->setChecked(act.SwitchOn);
    FSwitchOff->setChecked(act.SwitchOff);
    FOnSwitch->setEnabled(act.SwitchOn);
    FOffSwitch->setEnabled(act.SwitchOff);
    showKind();
    // activated fires only on a user's choice, so loading the record above did not reset its
    // numbers.
    connect(FCondition, &QComboBox::activated, this, &TFormEDMonsterAct::ConditionChanged);
    connect(FKind, &QButtonGroup::idClicked, this, [this] { showKind(); });
}

// Takes a pointer to member, so one helper serves the condition switch and the on and off
// switches. The caption is the ID padded to four digits plus the switch name, e.g. ID 7 gives
// "0007:" and the name.
QPushButton* TFormEDMonsterAct::switchButton(int TFormEDMonsterAct::*id, const QString& name)
{
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    auto show = [this, b, id] {
        b->setText(QStringLiteral("%1:%2")
                       .arg(this->*id, 4, 10, QLatin1Char('0'))
                       .arg(nameOf(FDb.Switches(), this->*id)));
    };
    show();
    connect(b, &QPushButton::clicked, this, [this, id, show] {
        const TSwitchPick pick = PickSwitch(this, &FDb, MapTree, Map, this->*id);
        // ORed so a later pick that renamed nothing cannot clear a rename from an earlier pick.
        NamesChanged = NamesChanged || pick.NamesChanged;
        this->*id = pick.ID;
        show();
    });
    return b;
}

void TFormEDMonsterAct::showCondition()
{
    // Type 0 shows no extra controls, type 1 the switch row, and types 2 and above the two
    // numbers; setRange also clamps the edits' current values.
    const int type = FCondition->currentIndex();
    const TConditionRange& range = rangeOf(type);
    FNumbers->setVisible(type >= 2);
    FSwitchRow->setVisible(type == 1);
    FFirst->setRange(range.Min, range.Max);
    FSecond->setRange(range.Min, range.Max);
    FFirstLabel->setText(QString::fromUtf8(range.First));
    FSecondLabel->setText(QString::fromUtf8(range.Second));
}

void TFormEDMonsterAct::ConditionChanged(int type)
{
    // Resets both numbers to the new type's defaults: type 4 gives 0 and 100, while the turn type
    // 2 gives 0 and 0 because its pair is not a range.
    FCondition->setCurrentIndex(type);
    showCondition();
    const TConditionRange& range = rangeOf(type);
    FFirst->setValue(range.Min);
    FSecond->setValue(type == 2 ? range.Min : range.Max);
}

void TFormEDMonsterAct::showKind()
{
    // Only the checked kind's combo is enabled; with nothing checked, checkedId is -1 and all
    // three are disabled.
    for (int k = 0; k < 3; ++k)
        FActions[size_t(k)]->setEnabled(FKind->checkedId() == k);
}

void TFormEDMonsterAct::ButtonOkClick()
{
    const int type = FCondition->currentIndex();
    // Only types 3 and up hold a low/high range; the turn type's two numbers may be in any order.
    if (type >= 3 && FSecond->value() < FFirst->value()) {
        Messages().Error(
            QStringLiteral("El rango de valores de las condiciones de activación no es válido."));
        return;
    }
    // Stores the shown values as the template for the next new action before closing; the page
    // then takes its own copy with WriteAction.
    WriteAction(lastAction());
    accept();
}

void TFormEDMonsterAct::WriteAction(TVudMonsterActItem& act) const
{
    // Writes every field except ID. Fields of the unselected kinds and hidden numbers are saved as
    // shown, not cleared.
    act.ConditionType = uint8_t(FCondition->currentIndex());
    act.ConditionMin = FFirst->value();
    act.ConditionMax = FSecond->value();
    act.ConditionSwitchID = FConditionSwitchID;
    // With no kind checked, kind 0 is stored; an empty combo stores row 0, or ID 1 for skills and
    // monsters.
    act.ActionKind = uint8_t(std::max(FKind->checkedId(), 0));
    act.BasicAction = uint8_t(std::max(FActions[0]->currentIndex(), 0));
    act.SkillID = std::max(FActions[1]->currentIndex(), 0) + 1;
    act.TransformID = std::max(FActions[2]->currentIndex(), 0) + 1;
    act.Rating = FPriority->value();
    act.SwitchOn = FSwitchOn->isChecked();
    act.SwitchOnID = FOnSwitchID;
    act.SwitchOff = FSwitchOff->isChecked();
    act.SwitchOffID = FOffSwitchID;
}

// ---- enemy page ---------------------------------------------------------------------------------

TFormEDMonster::TFormEDMonster(QWidget* owner) : TFormDataRecordPage(owner, "monster", CF_ENEMIES)
{
    setObjectName(QStringLiteral("FormEDMonster"));
    // The left column keeps its size hint and the right one takes the remaining width. buildLeft
    // must run first because it creates FWinGroup, which buildRight places.
    auto* layout = new QHBoxLayout(Fields());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildLeft());
    layout->addWidget(buildRight(), 1);
}

QWidget* TFormEDMonster::buildLeft()
{
    using T = TVudMonsterItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Enemigos"), column));
    auto* form = new QFormLayout;
    auto* name = NewTextEdit(column, 20, QStringLiteral("EditName"));
    form->addRow(QStringLiteral("Nombre "), name);
    v->addLayout(form);

    auto* graphic = new QGroupBox(QStringLiteral("Gráfico del Enemigo"), column);
    auto* g = new QGridLayout(graphic);
    FPreview = new TPicturePreview(QSize(240, 160), QStringLiteral("PreviewBattler"), graphic);
    FPreview->setAccessibleName(QStringLiteral("Gráfico del Enemigo"));
    FPreview->OnOpen = [this] { ChooseBattler(); };
    auto* choose = new QPushButton(QStringLiteral("Elegir..."), graphic);
    choose->setObjectName(QStringLiteral("ButtonBattler"));
    FTransparent = new QCheckBox(QStringLiteral("Trasp."), graphic);
    FTransparent->setObjectName(QStringLiteral("CheckTransparent"));
    auto* flying = new QCheckBox(QStringLiteral("Volador"), graphic);
    g->addWidget(FPreview, 0, 0, 1, 3);
    g->addWidget(choose, 1, 0);
    g->addWidget(FTransparent, 1, 1);
    g->addWidget(flying, 1, 2);
    v->addWidget(graphic);
    connect(choose, &QPushButton::clicked, this, &TFormEDMonster::ChooseBattler);

    auto* params = new QGridLayout;
    // Each entry holds a caption, spin box bounds and the bound field. The object name is "Edit"
    // plus the caption without spaces, e.g. "PV Máx" gives "EditPVMáx".
    const std::tuple<const char*, int, int, int32_t T::*> numbers[6] = {
        {"PV Máx", 1, 99999, &T::MaxHp},  {"PM Máx", 0, 9999, &T::MaxMp},
        {"Ataque", 1, 999, &T::Attack},   {"Defesa", 1, 999, &T::Defense},
        {"Espiritu", 1, 999, &T::Spirit}, {"Agilidad", 1, 999, &T::Agility}};
    int k = 0;
    for (const auto& [caption, low, high, field] : numbers) {
        auto* edit = NewNumberEdit(column, low, high,
                                   QStringLiteral("Edit") +
                                       QString::fromUtf8(caption).remove(QLatin1Char(' ')));
        // Two entries per row: entry k=3 lands in row 1, columns 2 and 3.
        params->addWidget(new QLabel(QString::fromUtf8(caption), column), k / 2, (k % 2) * 2);
        params->addWidget(edit, k / 2, (k % 2) * 2 + 1);
        BindNumber(edit, field);
        ++k;
    }
    v->addLayout(params);

    auto* critical = new QHBoxLayout;
    FCritical = new QCheckBox(QStringLiteral("Posibilidad de Golpe Crítico"), column);
    FCritical->setObjectName(QStringLiteral("CheckCritical"));
    FCriticalRate = NewNumberEdit(column, 1, 100, QStringLiteral("EditCriticalRate"));
    critical->addWidget(FCritical);
    critical->addWidget(new QLabel(QStringLiteral("1 de"), column));
    critical->addWidget(FCriticalRate);
    v->addLayout(critical);
    auto* miss = new QCheckBox(QStringLiteral("Generalmente Falla"), column);
    v->addWidget(miss);

    auto* win = new QGroupBox(QStringLiteral("Al ganar"), column);
    auto* w = new QGridLayout(win);
    auto* exp = NewNumberEdit(win, 0, 999999, QStringLiteral("EditExp"));
    auto* gold = NewNumberEdit(win, 0, 999999, QStringLiteral("EditGold"));
    w->addWidget(new QLabel(QStringLiteral("Ganar EXP"), win), 0, 0);
    w->addWidget(exp, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("Ganar Dinero"), win), 0, 2);
    w->addWidget(gold, 0, 3);
    FDrop = new QComboBox(win);
    FDrop->setObjectName(QStringLiteral("ComboDrop"));
    auto* chance = NewNumberEdit(win, 0, 100, QStringLiteral("EditDropChance"));
    chance->setSuffix(QStringLiteral(" %"));
    w->addWidget(new QLabel(QStringLiteral("Recibir Objeto"), win), 1, 0);
    w->addWidget(FDrop, 1, 1);
    w->addWidget(new QLabel(QStringLiteral("Posibilidad de recibir "), win), 1, 2);
    w->addWidget(chance, 1, 3);
    FWinGroup = win; // laid out in the right column
    v->addStretch(1);

    BindName(name);
    BindCheck(FTransparent, &T::Transparent);
    BindCheck(flying, &T::Flying);
    BindCheck(FCritical, &T::CriticalEnabled);
    BindNumber(FCriticalRate, &T::CriticalRate);
    BindCheck(miss, &T::OftenMiss);
    BindNumber(exp, &T::Exp);
    BindNumber(gold, &T::Gold);
    BindNumber(chance, &T::DropChance);
    // Redraws the preview from the record so the transparency is visible at once; no record means
    // nothing to draw.
    connect(FTransparent, &QCheckBox::toggled, this, [this] {
        if (const TVudMonsterItem* r = Record())
            drawBattler(*r);
    });
    connect(FDrop, &QComboBox::activated, this, [this](int row) {
        // Row 0 is "(Nada)"; the others are the items in ID order.
        const int id = row <= 0 ? 0 : DataBase->Items().At(row - 1)->ID;
        Edit([id](T& r) { r.DropItemID = id; });
    });
    return column;
}

QWidget* TFormEDMonster::buildRight()
{
    using T = TVudMonsterItem;
    auto* column = new QWidget(Fields());
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    auto* ranks = new QHBoxLayout;
    auto* attributes = new QGroupBox(QStringLiteral("Debilidad a Efecto "), column);
    auto* a = new QVBoxLayout(attributes);
    // Rank lists for attributes and statuses; each mark change is written back into the record's
    // rank array through Edit.
    FAttributes = new TMarkList(TMarkList::mkRank, QStringLiteral("ListAttributes"), attributes);
    a->addWidget(FAttributes);
    auto* conditions = new QGroupBox(QStringLiteral("Debiliad a Estado "), column);
    auto* c = new QVBoxLayout(conditions);
    FConditions = new TMarkList(TMarkList::mkRank, QStringLiteral("ListConditions"), conditions);
    c->addWidget(FConditions);
    ranks->addWidget(attributes);
    ranks->addWidget(conditions);
    v->addLayout(ranks, 2);
    v->addWidget(FWinGroup);
    FAttributes->OnMarksChanged = [this] {
        Edit([this](T& r) { FAttributes->WriteMarks(r.AttributeRanks); });
    };
    FConditions->OnMarksChanged = [this] {
        Edit([this](T& r) { FConditions->WriteMarks(r.ConditionRanks); });
    };

    auto* actions = new QGroupBox(QStringLiteral("Acciones"), column);
    auto* al = new QVBoxLayout(actions);
    FActions = new QTreeWidget(actions);
    FActions->setObjectName(QStringLiteral("ListActions"));
    FActions->setRootIsDecorated(false);
    FActions->setUniformRowHeights(true);
    FActions->setHeaderLabels(
        {QStringLiteral("Acción"), QStringLiteral("Condición"), QStringLiteral("Prioridad")});
    FActions->setContextMenuPolicy(Qt::CustomContextMenu);
    al->addWidget(FActions);
    v->addWidget(actions, 3);
    connect(FActions, &QTreeWidget::itemDoubleClicked, this, [this] { ActionEdit(); });
    connect(FActions, &QTreeWidget::customContextMenuRequested, this, &TFormEDMonster::actionMenu);
    // Widget-scoped actions on the list, so these keys work only while the action list has focus.
    const std::pair<QKeySequence, void (TFormEDMonster::*)()> keys[] = {
        {QKeySequence(Qt::Key_Return), &TFormEDMonster::ActionEdit},
        {QKeySequence(Qt::Key_Enter), &TFormEDMonster::ActionEdit},
        {QKeySequence::Cut, &TFormEDMonster::ActionCut},
        {QKeySequence::Copy, &TFormEDMonster::ActionCopy},
        {QKeySequence::Paste, &TFormEDMonster::ActionPaste},
        {QKeySequence(Qt::Key_Delete), &TFormEDMonster::ActionDelete}};
    for (const auto& [key, slot] : keys) {
        auto* act = new QAction(FActions);
        act->setShortcut(key);
        act->setShortcutContext(Qt::WidgetShortcut);
        FActions->addAction(act);
        connect(act, &QAction::triggered, this, slot);
    }
    return column;
}

TCatalog& TFormEDMonster::Catalog() const
{
    // The page edits the monster catalog.
    return DataBase->Monsters();
}

void TFormEDMonster::Setup()
{
    // Rebuilds the drop combo and the mark lists from the current database before the base Setup
    // runs, so item and rank lists match the database.
    FDrop->clear();
    FDrop->addItem(QStringLiteral("(Nada)"));
    for (int i = 0; i < DataBase->Items().Count(); ++i)
        FDrop->addItem(FromCp1252(DataBase->Items().At(i)->Name));
    FAttributes->SetEntries(DataBase->Attribs());
    FConditions->SetEntries(DataBase->Statuses());
    TFormDataRecordPage::Setup();
}

void TFormEDMonster::ShowMore(TVudMonsterItem& r)
{
    // Finds the drop item's row by ID. An ID with no matching item, including 0, leaves row 0
    // "(Nada)"; if IDs repeat, the last match wins.
    int dropRow = 0;
    for (int i = 0; i < DataBase->Items().Count(); ++i)
        if (DataBase->Items().At(i)->ID == r.DropItemID)
            dropRow = i + 1;
    FDrop->setCurrentIndex(dropRow);
    FAttributes->ShowMarks(r.AttributeRanks);
    FConditions->ShowMarks(r.ConditionRanks);
    fillActions(r);
    drawBattler(r);
}

void TFormEDMonster::UpdateControls()
{
    const TVudMonsterItem* r = Record();
    // The "1 de" rate is editable only while critical hits are enabled.
    if (r)
        FCriticalRate->setEnabled(r->CriticalEnabled != 0);
}

void TFormEDMonster::drawBattler(const TVudMonsterItem& r)
{
    TVireoSheet sheet;
    // A sheet that did not load has zero width, and the preview is then cleared.
    LoadPageSheet(sheet, r.BattlerName, "Monster");
    FPreview->setToolTip(FromCp1252(r.BattlerName));
    if (sheet.Width() == 0) {
        FPreview->SetPicture({});
        return;
    }
    sheet.RotateHue(r.Hue);
    QImage canvas(FPreview->size(), QImage::Format_RGB32);
    const TVireoPaletteEntry& back = sheet.Palette[0];
    // The background uses palette entry 0, and the battler is centred. A 240x160 preview with a
    // 120x80 battler draws it at (60, 40); the canvas follows the preview's current size.
    canvas.fill(QColor(back.Red, back.Green, back.Blue));
    QPainter p(&canvas);
    // Transparent battlers are drawn partly see-through, at opacity 160/255.
    p.setOpacity(r.Transparent ? 160 / 255.0 : 1.0);
    const QImage battler = SheetImageKeyed(sheet, QRect(0, 0, sheet.Width(), sheet.Height()));
    p.drawImage((canvas.width() - battler.width()) / 2, (canvas.height() - battler.height()) / 2,
                battler);
    p.end();
    FPreview->SetPicture(canvas);
}

void TFormEDMonster::ChooseBattler()
{
    TVudMonsterItem* r = Record();
    if (!r)
        return;
    // The selector edits local copies; the record changes only if the selector returns true.
    QString name = FromCp1252(r->BattlerName);
    int hue = r->Hue;
    if (TFormSelMonster(this).Execute(name, hue))
        SetBattler(name, hue);
}

void TFormEDMonster::SetBattler(const QString& name, int hue)
{
    // Converts the name back to Cp1252 and redraws inside the same Edit call.
    Edit([&](TVudMonsterItem& m) {
        m.BattlerName = ToCp1252(name);
        m.Hue = hue;
        drawBattler(m);
    });
}

// ---- actions ------------------------------------------------------------------------------------

void TFormEDMonster::fillActions(const TVudMonsterItem& r)
{
    // Keeps the selected row across the rebuild. An empty list has no current item, which gives
    // -1, so row 0 is used.
    const int row = std::max(FActions->indexOfTopLevelItem(FActions->currentItem()), 0);
    FActions->clear();
    for (int i = 0; i < r.Actions.Count(); ++i) {
        const TVudMonsterActItem& a = *r.Actions.At(i);
        new QTreeWidgetItem(FActions,
                            {MonsterActionText(*DataBase, a), MonsterConditionText(*DataBase, a),
                             QString::number(a.Rating)});
    }
    // The blank row is the place for a new action; ActionEdit treats any row at or past the action
    // count as new.
    new QTreeWidgetItem(FActions,
                        QStringList{QString(), QString(), QString()}); // the new action's row
    // Clamped to the last row: with 3 actions and row 5 selected before, the tree has 4 rows and
    // row 3, the blank one, is selected.
    FActions->setCurrentItem(
        FActions->topLevelItem(std::min(row, FActions->topLevelItemCount() - 1)));
    FActions->resizeColumnToContents(0);
}

void TFormEDMonster::ActionEdit()
{
    TVudMonsterItem* r = Record();
    const int row = FActions->indexOfTopLevelItem(FActions->currentItem());
    if (!r || row < 0)
        return;
    const bool isNew = row >= r->Actions.Count();
    // A new action is refused once the record holds kMaxMonsterActions.
    if (isNew && r->Actions.Count() >= kMaxMonsterActions)
        return;
    TFormEDMonsterAct dialog(this, *DataBase,
                             isNew ? TFormEDMonsterAct::LastAction() : *r->Actions.At(row));
    dialog.MapTree = MapTree;
    dialog.Map = CurrentMap;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        TVudMonsterActItem act;
        dialog.WriteAction(act);
        // The dialog's values are copied into a fresh item, so the record's action is not touched
        // while the dialog is open.
        StoreAction(row, act);
    } else if (dialog.NamesChanged) {
        // A cancelled dialog can still have renamed switches in the database, so the page is
        // marked modified anyway.
        Modified();
    }
}

void TFormEDMonster::StoreAction(int row, const TVudMonsterActItem& act)
{
    Edit([&](TVudMonsterItem& m) {
        // The full-list check is repeated inside Edit. The existing item's ID is saved and
        // restored, because Assign copies the dialog item's ID too.
        TVudMonsterActItem* target = row < m.Actions.Count() ? m.Actions.At(row) : nullptr;
        if (!target) {
            if (m.Actions.Count() >= kMaxMonsterActions)
                return;
            target = m.Actions.Append();
        }
        const int id = target->ID;
        target->Assign(act);
        target->ID = id;
        fillActions(m);
    });
}

void TFormEDMonster::ActionCopy()
{
    const TVudMonsterItem* r = Record();
    const int row = FActions->indexOfTopLevelItem(FActions->currentItem());
    // Copies one action as a CF_ENCOUNTER block; the blank row copies nothing.
    if (r && row >= 0 && row < r->Actions.Count())
        SetClipboardBlock(CF_ENCOUNTER, r->Actions.CopyToClipboard(row, 1));
}

void TFormEDMonster::ActionCut()
{
    // Copy runs first and Delete checks the same row, so cutting the blank row does nothing.
    ActionCopy();
    ActionDelete();
}

void TFormEDMonster::ActionDelete()
{
    const TVudMonsterItem* r = Record();
    const int row = FActions->indexOfTopLevelItem(FActions->currentItem());
    if (!r || row < 0 || row >= r->Actions.Count())
        return;
    Edit([&](TVudMonsterItem& m) {
        // Removes by the action's ID, not by its row.
        m.Actions.Remove(m.Actions.At(row)->ID);
        fillActions(m);
    });
}

void TFormEDMonster::ActionPaste()
{
    const TVudMonsterItem* r = Record();
    const int row = FActions->indexOfTopLevelItem(FActions->currentItem());
    if (!r || row < 0)
        return;
    // Read the whole clip first: a damaged one pastes nothing.
    TVudMonsterAct clip;
    // Parses the whole block into a separate list first; a count of 0 or a total above
    // kMaxMonsterActions leaves the record unchanged.
    const int count = clip.PasteFromClipboard(ClipboardBlock(CF_ENCOUNTER), 0);
    if (count == 0 || r->Actions.Count() + count > kMaxMonsterActions)
        return;
    Edit([&](TVudMonsterItem& m) {
        const int at = std::min(row, m.Actions.Count());
        for (int k = 0; k < count; ++k) {
            // Each pasted action is inserted at index at+k+1 and given that number as its ID. With
            // row 1 and two clipped actions, they use 2 and then 3.
            TVudMonsterActItem* added = m.Actions.Insert(at + k + 1);
            added->Assign(*clip.At(k));
            added->ID = at + k + 1;
        }
        fillActions(m);
    });
}

void TFormEDMonster::actionMenu(const QPoint& at)
{
    const TVudMonsterItem* r = Record();
    const int row = FActions->indexOfTopLevelItem(FActions->currentItem());
    // Cut, copy and delete need a real action row; Modificar needs only a record, so it also opens
    // on the blank row.
    const bool onAction = r && row >= 0 && row < r->Actions.Count();
    QMenu menu(this);
    const std::tuple<const char*, QKeySequence, void (TFormEDMonster::*)(), bool> entries[] = {
        {"&Modificar", QKeySequence(Qt::Key_Return), &TFormEDMonster::ActionEdit, r != nullptr},
        {"&Cortar", QKeySequence::Cut, &TFormEDMonster::ActionCut, onAction},
        {"Co&piar", QKeySequence::Copy, &TFormEDMonster::ActionCopy, onAction},
        {"&Pegar", QKeySequence::Paste, &TFormEDMonster::ActionPaste,
         ClipboardHasFormat(CF_ENCOUNTER)},
        {"&Eliminar", QKeySequence(Qt::Key_Delete), &TFormEDMonster::ActionDelete, onAction}};
    for (const auto& [caption, key, slot, enabled] : entries) {
        QAction* a = menu.addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, slot);
        // On menu entries the shortcut only appears as the key text next to the caption; the keys
        // themselves come from the list's widget actions.
        a->setShortcut(key);
        a->setEnabled(enabled);
    }
    // The request position is in viewport coordinates, so it is mapped from the viewport to global
    // coordinates.
    menu.exec(FActions->viewport()->mapToGlobal(at));
}
