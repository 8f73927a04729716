// Battles, shops, inns and name entry. The first three are blocks: their options decide which
// branches exist, and the bodies of the branches that remain are kept.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "BlockBodies.h"
#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdForms.h"
#include "EvCmdShop.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"
#include "LD_Item.h"
#include "LD_Vocabulary.h"
#include "SelBackdrop.h"
#include "TextCodec.h"

namespace {

// A block dialog: the header from the bound parameters, then the branches it calls for.
class TFormEvCmdBlock : public TStageForm {
public:
    using TStageForm::TStageForm;

protected:
    // Bodies are parsed only when an existing line is edited. A new command keeps FBodies as
    // constructed, and RebuildBlock lays out its branches from the header alone.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        if (given)
            FBodies = TBlockBodies::Parse(Lines);
    }
    // The base call stores the bound parameters first. The header is then copied by value, because
    // Lines is replaced by the rebuilt block on the next line.
    bool StoreValues() override
    {
        TStageForm::StoreValues();
        const TVudEventScriptLine header = Lines.Lines.front();
        Lines = RebuildBlock(header, FBodies);
        // Always reports success.
        return true;
    }

    TBlockBodies FBodies;
};

// 10710: the troop, the background, what escaping and losing do, who strikes first.
class TFormEvCmd10710 : public TFormEvCmdBlock {
public:
    // The troop list and the troop variable share parameter 1. InMode(0) and InMode(1) choose
    // which one is read, following the troop mode in parameter 0.
    TFormEvCmd10710(const TCommandDialog& d, QWidget* owner) : TFormEvCmdBlock(d, owner)
    {
        QGridLayout* troop;
        Group(QStringLiteral("Grupo Enemigo"), &troop);
        // The buttons are taken out with button(0) and button(1) and placed by hand, each beside
        // the control it selects.
        FTroopMode =
            Radios(nullptr, {QStringLiteral("Elegir"), QStringLiteral("Variable")}, "RadioTroop");
        FTroop = RecordList("ListTroop", TParamKind::Troop);
        FTroopVariable = VariableBox("BoxTroopVariable");
        troop->addWidget(FTroopMode->button(0), 0, 0);
        troop->addWidget(FTroop, 0, 1);
        troop->addWidget(FTroopMode->button(1), 1, 0);
        troop->addWidget(FTroopVariable, 1, 1);
        BindGroup(FTroopMode, 0, "troopMode", 0);
        BindList(FTroop, 1, "troop", 1, 0, InMode(0));
        BindRecord(FTroopVariable, 1, "troopVariable", 0, InMode(1));

        QGridLayout* back;
        Group(QStringLiteral("Fondo de Batalla"), &back);
        FBackMode = Radios(nullptr, {QStringLiteral("Por Terreno"), QStringLiteral("Elegir")},
                           "RadioBackdrop");
        FBackdrop = new QPushButton(this);
        FBackdrop->setObjectName(QStringLiteral("ButtonBackdrop"));
        back->addWidget(FBackMode->button(0), 0, 0);
        back->addWidget(FBackMode->button(1), 1, 0);
        back->addWidget(FBackdrop, 1, 1);
        // The backdrop mode is parameter 2, while the chosen name travels as the line's text
        // through LineText and LoadMore.
        BindGroup(FBackMode, 2, "backdropMode", 0);
        // The picker starts from the current name. Only an accepted pick changes it; cancelling
        // leaves the name as it was.
        connect(FBackdrop, &QPushButton::clicked, this, [this] {
            TFormSelBackdrop picker(this);
            QString name = FBackdropName;
            if (picker.Execute(name))
                setBackdrop(name);
        });

        QGridLayout* escape;
        Group(QStringLiteral("Escapar"), &escape);
        BindGroup(Radios(escape,
                         {QStringLiteral("Impedir"), QStringLiteral("Permitir"),
                          QStringLiteral("Condición")},
                         "RadioEscape", 3),
                  3, "escape", 0);
        QGridLayout* defeat;
        Group(QStringLiteral("Derrota"), &defeat);
        BindGroup(Radios(defeat, {QStringLiteral("Fin del Juego"), QStringLiteral("Condiciones")},
                         "RadioDefeat", 2),
                  4, "defeat", 0);
        QCheckBox* first = Check(QStringLiteral("1º Turno Aliado"), "CheckFirstStrike");
        Body->addWidget(first);
        BindCheck(first, 5, "firstStrike", 0);
        AddButtonRow(Body);
    }

protected:
    // Runs the block parse first, then takes the name from the edited line's text. A new command
    // uses the text remembered under "backdrop" for this code, or an empty name, which shows
    // "Elegir...".
    void LoadMore(const TVudEventScriptLine* given) override
    {
        TFormEvCmdBlock::LoadMore(given);
        setBackdrop(given ? FromCp1252(given->Text)
                          : FromCp1252(Memory().Text(Code(), "backdrop", "")));
    }
    // The name is remembered even when the backdrop follows the terrain.
    void StoreMore() override { Memory().SetText(Code(), "backdrop", ToCp1252(FBackdropName)); }
    // The name is written only in mode 1. In mode 0 the line text is empty while the name stays in
    // the form and in memory.
    std::string LineText() const override
    {
        return FBackMode->checkedId() == 1 ? ToCp1252(FBackdropName) : std::string();
    }
    void Refresh() override
    {
        const bool variable = FTroopMode->checkedId() == 1;
        FTroop->setEnabled(!variable);
        FTroopVariable->setEnabled(variable);
        FBackdrop->setEnabled(FBackMode->checkedId() == 1);
    }

private:
    void setBackdrop(const QString& name)
    {
        FBackdropName = name;
        FBackdrop->setText(name.isEmpty() ? QStringLiteral("Elegir...") : name);
    }

    QButtonGroup *FTroopMode, *FBackMode;
    QComboBox* FTroop;
    TRecordBox* FTroopVariable;
    QPushButton* FBackdrop;
    QString FBackdropName;
};

// 10730: the inn's greeting style, its price and whether staying or not has branches.
class TFormEvCmd10730 : public TFormEvCmdBlock {
public:
    // The filler clears the list before adding, so running it again does not duplicate the two
    // samples. Each item carries its index as data for BindIds.
    TFormEvCmd10730(const TCommandDialog& d, QWidget* owner) : TFormEvCmdBlock(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Posada"), &grid);
        FStyle = FilledCombo("ListStyle", [this](QComboBox* list) {
            list->clear();
            for (int i = 0; i < 2; ++i)
                list->addItem(InnSample(Data().Vocabulary(), i), i);
        });
        Row(grid, 0, QStringLiteral("Estilo"), FStyle);
        QSpinBox* price = Spin("EditPrice", 0, 999999);
        Row(grid, 1, QStringLiteral("Precio"), price);
        QCheckBox* branches = Check(QStringLiteral("Crear Condición"), "CheckBranches");
        grid->addWidget(branches, 2, 0, 1, 2);
        BindIds(FStyle, 0, "style", 0);
        BindSpin(price, 1, "price", 0);
        BindCheck(branches, 2, "branches", 0);
        AddButtonRow(Body);
    }

private:
    QComboBox* FStyle;
};

// 10740: the hero whose name is entered, the first character page, the current name shown.
class TFormEvCmd10740 : public TStageForm {
public:
    // Not a block: hero is parameter 0 with default 1, page is 1, and the show-name check is 2.
    TFormEvCmd10740(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Héroe"), &grid);
        QComboBox* hero = RecordList("ListHero", TParamKind::Hero);
        grid->addWidget(hero, 0, 0, 1, 2);
        BindList(hero, 0, "hero", 1);
        QGridLayout* page;
        Group(QStringLiteral("Página inicial"), &page);
        BindGroup(
            Radios(page, {QStringLiteral("Higarana"), QStringLiteral("Katana")}, "RadioPage", 2), 1,
            "page", 0);
        QCheckBox* current = Check(QStringLiteral("Mostrar Nombre inicial"), "CheckShowName");
        Body->addWidget(current);
        BindCheck(current, 2, "showCurrent", 0);
        AddButtonRow(Body);
    }
};

} // namespace

QString ShopGoodText(const std::string& name, int32_t price)
{
    // Neither side is truncated: a name longer than 20 characters or a price wider than 6 digits
    // lengthens the entry. "Potion", 50 gives "Potion", 14 spaces, then "    50".
    return FromCp1252(name).leftJustified(20) + QString::number(price).rightJustified(6);
}

QString InnSample(const TVudVocabulary& words, int style)
{
    // The style is clamped to 0-1 for both the vocabulary entry and the letter, so style 5 yields
    // "B:" with the second inn's words.
    const TVudVocabularyInn& inn = words.Inns[std::clamp(style, 0, 1)];
    return QStringLiteral("%1:%2x%3%4%5")
        .arg(QChar(u'A' + std::clamp(style, 0, 1)))
        .arg(FromCp1252(inn.GreetingBefore), FromCp1252(words.Currency),
             FromCp1252(inn.GreetingAfter), FromCp1252(inn.Question));
}

// --- TFormEvCmd10720 ---

TFormEvCmd10720::TFormEvCmd10720(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
{
    // The type is parameter 0, the style 1 and the branches check 2. The goods follow the bound
    // parameters, and LoadMore reads them back from parameter 4 on.
    QGridLayout* type;
    Group(QStringLiteral("Tipo de Tienda"), &type);
    FType = Radios(
        type, {QStringLiteral("Normal"), QStringLiteral("No vende"), QStringLiteral("No compra")},
        "RadioType", 3);
    BindGroup(FType, 0, "type", 0);
    QGridLayout* style;
    Group(QStringLiteral("Estilo de tienda"), &style);
    // Three entries "A:", "B:" and "C:", each followed by that shop's greeting, with the index as
    // item data.
    FStyle = FilledCombo("ListStyle", [this](QComboBox* list) {
        const TVudVocabulary& words = Data().Vocabulary();
        list->clear();
        for (int i = 0; i < 3; ++i)
            list->addItem(QStringLiteral("%1:%2")
                              .arg(QChar(u'A' + i))
                              .arg(FromCp1252(words.Shops[i].Greeting)),
                          i);
    });
    style->addWidget(FStyle, 0, 0);
    BindIds(FStyle, 1, "style", 0);
    QCheckBox* branches = Check(QStringLiteral("No compra lo vendido"), "CheckBranches");
    style->addWidget(branches, 1, 0);
    BindCheck(branches, 2, "branches", 0);

    QGridLayout* goods;
    FGoodsBox = Group(QStringLiteral("Objetos a la venta"), &goods);
    // A fixed-pitch font keeps the padded name and price columns aligned. The width of 28 'M'
    // characters fits the 26-character entries.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FGoods = new QListWidget(this);
    FGoods->setObjectName(QStringLiteral("ListGoods"));
    FItems = new QListWidget(this);
    FItems->setObjectName(QStringLiteral("ListItems"));
    for (QListWidget* l : {FGoods, FItems}) {
        l->setFont(fixed);
        l->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(28, QLatin1Char('M'))));
        l->setMinimumHeight(220);
        // Moving the selection in either list re-evaluates which of the two buttons may be used.
        connect(l, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
    }
    FAdd = new QPushButton(QStringLiteral("< Añadir"), this);
    FAdd->setObjectName(QStringLiteral("ButtonAdd"));
    FRemove = new QPushButton(QStringLiteral("Quitar >"), this);
    FRemove->setObjectName(QStringLiteral("ButtonRemove"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FAdd);
    buttons->addWidget(FRemove);
    buttons->addStretch(1);
    goods->addWidget(FGoods, 0, 0);
    goods->addLayout(buttons, 0, 1);
    goods->addWidget(FItems, 0, 2);
    connect(FAdd, &QPushButton::clicked, this, &TFormEvCmd10720::AddGood);
    connect(FRemove, &QPushButton::clicked, this, &TFormEvCmd10720::RemoveGood);
    // Double-clicks go through the button's enabled state, so they obey the same type, selection
    // and count limits as the buttons.
    connect(FItems, &QListWidget::itemDoubleClicked, this, [this] {
        if (FAdd->isEnabled())
            AddGood();
    });
    connect(FGoods, &QListWidget::itemDoubleClicked, this, [this] {
        if (FRemove->isEnabled())
            RemoveGood();
    });
    AddButtonRow(Body);
}

// FGoodIDs is kept row for row with FGoods, so its size is the number of listed goods.
int TFormEvCmd10720::GoodCount() const
{
    return int(FGoodIDs.size());
}

void TFormEvCmd10720::LoadMore(const TVudEventScriptLine* given)
{
    // The item list and FItemIDs are rebuilt together from the database on every load, keeping row
    // i tied to ID i.
    FItems->clear();
    FItemIDs.clear();
    const TVudItem& items = Data().Items();
    for (int i = 0; i < items.Count(); ++i) {
        FItems->addItem(ShopGoodText(items.At(i)->Name, items.At(i)->Price));
        FItemIDs.push_back(items.At(i)->ID);
    }
    // The goods are never remembered: a new shop starts empty.
    FGoods->clear();
    FGoodIDs.clear();
    if (given) {
        FBodies = TBlockBodies::Parse(Lines);
        // A stored line may hold more goods than the dialog adds; none of them is dropped.
        for (int i = 4; i < given->ParamCount(); ++i)
            addGood(given->Param(i));
    }
}

// An ID the database no longer has shows as "?" at 0 but is kept, so storing writes it back
// unchanged.
void TFormEvCmd10720::addGood(int32_t id)
{
    const TVudItemItem* item = Data().Items().Find(id);
    FGoods->addItem(item ? ShopGoodText(item->Name, item->Price) : ShopGoodText("?", 0));
    FGoodIDs.push_back(id);
}

// Ignores a missing selection or a full list. The new good is selected, and Refresh runs even if
// the row-change signal does not fire, so Add turns off at kMaxGoods.
void TFormEvCmd10720::AddGood()
{
    const int row = FItems->currentRow();
    if (row < 0 || size_t(row) >= FItemIDs.size() || GoodCount() >= kMaxGoods)
        return;
    addGood(FItemIDs[size_t(row)]);
    FGoods->setCurrentRow(GoodCount() - 1);
    Refresh();
}

// takeItem hands the item back to the caller, so it is deleted here. The same index is erased from
// FGoodIDs to keep the two in step.
void TFormEvCmd10720::RemoveGood()
{
    const int row = FGoods->currentRow();
    if (row < 0 || row >= GoodCount())
        return;
    delete FGoods->takeItem(row);
    FGoodIDs.erase(FGoodIDs.begin() + row);
    Refresh();
}

void TFormEvCmd10720::Refresh()
{
    // FGoods starts as null, and this guard covers Refresh running before the constructor has
    // built the lists.
    if (!FGoods)
        return;
    // Type 2 disables the goods box and both buttons, and StoreValues then writes no goods.
    const bool sells = FType->checkedId() != 2;
    FGoodsBox->setEnabled(sells);
    FAdd->setEnabled(sells && FItems->currentRow() >= 0 && GoodCount() < kMaxGoods);
    FRemove->setEnabled(sells && FGoods->currentRow() >= 0);
}

bool TFormEvCmd10720::StoreValues()
{
    TStageForm::StoreValues();
    TVudEventScriptLine header = Lines.Lines.front();
    // The goods are appended after the bound parameters unless the type is 2. The header is a copy
    // because Lines is reassigned below.
    if (header.Param(0) != 2)
        for (int32_t id : FGoodIDs)
            header.Params.push_back(id);
    Lines = RebuildBlock(header, FBodies);
    return true;
}

// A static table; the span stays valid after the call.
std::span<const TEvCmdFormEntry> ShopForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccBattle, &MakeEvCmdForm<TFormEvCmd10710>},
        {ccShop, &MakeEvCmdForm<TFormEvCmd10720>},
        {ccInn, &MakeEvCmdForm<TFormEvCmd10730>},
        {ccEnterName, &MakeEvCmdForm<TFormEvCmd10740>},
    };
    return kForms;
}
