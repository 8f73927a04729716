// The screen: erase and show, tone, flash, shake, panning, weather; the hero's transparency and
// a character's flash.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "EvCmdColour.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"

namespace {

// 11010, 11020: one list whose first entry is the default; stored as index - 1.
class TFormEvCmdScreenTransition : public TStageForm {
public:
    // Erase and show share this form, and Code() picks which command's transition names fill the
    // list. The list is bound to parameter 0 under the remembered key "transition".
    TFormEvCmdScreenTransition(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Tipo de transición"), &grid);
        // The entries are cut down to the first 21 after they are built, so any further
        // transitions the helper returns are dropped from the end. For example, 23 entries lose
        // their last two.
        QStringList entries = TransitionEntries(Code() == ccEraseScreen, true);
        while (entries.size() > 21) // the default and transitions 0-19
            entries.removeLast();
        QComboBox* list = Combo("ListTransition", entries);
        grid->addWidget(list, 0, 0);
        BindCombo(list, 0, "transition", -1, -1);
        AddButtonRow(Body);
    }
};

// 11030: four levels of 0-200 %, set in steps of ten by their sliders.
class TFormEvCmd11030 : public TStageForm {
public:
    // The four levels are bound to parameters 0 to 3 in red, green, blue, chroma order, so time is
    // parameter 4 and wait is parameter 5.
    TFormEvCmd11030(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Tono de Color"), &grid);
        const QString labels[] = {QStringLiteral("Rojo"), QStringLiteral("Verde"),
                                  QStringLiteral("Azul"), QStringLiteral("Cromo")};
        const char* names[] = {"Red", "Green", "Blue", "Chroma"};
        const char* memory[] = {"red", "green", "blue", "chroma"};
        for (int i = 0; i < 4; ++i) {
            // Twenty slider steps of ten give the 0-200 range of the box each slider is paired
            // with.
            FPairs[i] = SliderPair(this, grid, i, labels[i], names[i], 20, 10);
            BindSpin(FPairs[i].Box, i, memory[i], 100);
            // Every box triggers Refresh, so the preview follows any edit to any of the four
            // levels.
            RefreshOnChange(FPairs[i].Box);
        }
        QGridLayout* view;
        Group(QStringLiteral("Vista Previa"), &view);
        // The preview is created only after the boxes are connected, which is why Refresh checks
        // FPreview before using it.
        FPreview = new TColourPreview(this, 360, 16);
        view->addWidget(FPreview, 0, 0);
        QGridLayout* time;
        Group(QStringLiteral("Tiempo"), &time);
        TimeRow(time, 0, 4, 10);
        time->addWidget(WaitBox(5), 1, 0, 1, 2);
        AddButtonRow(Body);
    }

protected:
    // Passes the four box values unchanged, in red, green, blue, chroma order, so the preview uses
    // the same percentages that are stored.
    void Refresh() override
    {
        if (FPreview)
            FPreview->Tone(FPairs[0].Box->value(), FPairs[1].Box->value(), FPairs[2].Box->value(),
                           FPairs[3].Box->value());
    }

private:
    TSliderPair FPairs[4]{};
    TColourPreview* FPreview = nullptr;
};

// 11040, 11320: red, green, blue and strength of 0-31; the preview shows the colour.
class TFormEvCmdFlash : public TStageForm {
public:
    TFormEvCmdFlash(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        // The character flash stores its target first, so `first` shifts every later parameter by
        // one. The screen flash has red at 0, time at 4 and wait at 5; the character flash has
        // target 0, red 1, time 5 and wait 6.
        const bool character = Code() == ccCharacterFlash;
        const int first = character ? 1 : 0;
        if (character) {
            QGridLayout* target;
            Group(QStringLiteral("Objetivo"), &target);
            QComboBox* list = EventList("ListTarget", false);
            target->addWidget(list, 0, 0);
            // The target list is parameter 0 and defaults to kEventHero when nothing is given or
            // remembered.
            BindIds(list, 0, "target", kEventHero);
        }
        QGridLayout* grid;
        Group(QStringLiteral("Color"), &grid);
        const QString labels[] = {QStringLiteral("Rojo"), QStringLiteral("Verde"),
                                  QStringLiteral("Azul"), QStringLiteral("Fuerza")};
        const char* names[] = {"Red", "Green", "Blue", "Strength"};
        const char* memory[] = {"red", "green", "blue", "strength"};
        for (int i = 0; i < 4; ++i) {
            // Each pair runs 0-31 in steps of one. All four default to 31 and use parameter first
            // + i.
            FPairs[i] = SliderPair(this, grid, i, labels[i], names[i], 31, 1);
            BindSpin(FPairs[i].Box, first + i, memory[i], 31);
            RefreshOnChange(FPairs[i].Box);
        }
        FPreview = new TColourPreview(this, 64, 64);
        grid->addWidget(
            new QLabel(character ? QStringLiteral("Ejemplo") : QStringLiteral("Vista Previa"),
                       this),
            0, 3);
        // The label sits in row 0 of column 3 and the preview spans rows 1-3 below it, to the
        // right of the slider rows.
        grid->addWidget(FPreview, 1, 3, 3, 1);
        QGridLayout* time;
        Group(QStringLiteral("Tiempo"), &time);
        // The last argument is 10 for the character flash and 5 for the screen flash.
        TimeRow(time, 0, first + 4, character ? 10 : 5);
        time->addWidget(WaitBox(first + 5), 1, 0, 1, 2);
        AddButtonRow(Body);
    }

protected:
    // Scales the 0-31 levels by 8 for the preview's colour, so 31 becomes 248 and 16 becomes 128.
    // Strength is not shown.
    void Refresh() override
    {
        if (FPreview)
            FPreview->Fill(FPairs[0].Box->value() * 8, FPairs[1].Box->value() * 8,
                           FPairs[2].Box->value() * 8);
    }

private:
    TSliderPair FPairs[4]{};
    TColourPreview* FPreview = nullptr;
};

// Uses three grid rows from `row`: the title, the slider, and three marks in columns 0-2. A second
// slider must therefore start three rows lower. `marks` needs at least three entries.
QSlider* labelledSlider(TStageForm* form, QGridLayout* grid, int row, const QString& title,
                        const char* objectName, const QStringList& marks)
{
    auto* slider = new QSlider(Qt::Horizontal, form);
    slider->setObjectName(QString::fromLatin1(objectName));
    // The range 1-9 with a page step of one means each click beside the handle moves exactly one
    // level.
    slider->setRange(1, 9);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1);
    auto* label = new QLabel(title, form);
    label->setBuddy(slider);
    grid->addWidget(label, row, 0, 1, 3);
    grid->addWidget(slider, row + 1, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        auto* mark = new QLabel(marks[i], form);
        mark->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        grid->addWidget(mark, row + 2, i);
    }
    return slider;
}

// 11050: strength and speed 1-9, time, wait.
class TFormEvCmd11050 : public TStageForm {
public:
    TFormEvCmd11050(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Sacudida"), &grid);
        QSlider* strength = labelledSlider(
            this, grid, 0, QStringLiteral("Fuerza de Sacudida"), "SliderStrength",
            {QStringLiteral("Baja"), QStringLiteral("Normal"), QStringLiteral("Fuerte")});
        QSlider* speed = labelledSlider(
            this, grid, 3, QStringLiteral("Velocidad"), "SliderSpeed",
            {QStringLiteral("Lento"), QStringLiteral("Normal"), QStringLiteral("Rápido")});
        // Both sliders are bound through getter and setter lambdas, as parameters 0 and 1. Their
        // default 5 is the middle of 1-9, under the centred "Normal" mark.
        Bind({0, "strength", 5, [strength] { return strength->value(); },
              [strength](int32_t v) { strength->setValue(v); }});
        Bind({1, "speed", 5, [speed] { return speed->value(); },
              [speed](int32_t v) { speed->setValue(v); }});
        QGridLayout* time;
        Group(QStringLiteral("Tiempo de Sacudida"), &time);
        // Time is parameter 2 and wait is parameter 3, after strength and speed.
        TimeRow(time, 0, 2, 2);
        time->addWidget(WaitBox(3), 1, 0, 1, 2);
        AddButtonRow(Body);
    }
};

// 11060: lock, unlock, pan or return; direction and distance only for panning.
class TFormEvCmd11060 : public TStageForm {
public:
    TFormEvCmd11060(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* ops;
        Group(QStringLiteral("Operación"), &ops);
        FOperation = Radios(ops,
                            {QStringLiteral("Fijar"), QStringLiteral("Cancelar Fijar"),
                             QStringLiteral("Mover posición"), QStringLiteral("Volver a origen")},
                            "RadioOperation", 2);
        BindGroup(FOperation, 0, "operation", 0);
        QGridLayout* grid;
        Group(QStringLiteral("Movimiento"), &grid);
        FDirection = Combo("ListDirection", {QStringLiteral("Arriba"), QStringLiteral("Derecha"),
                                             QStringLiteral("Abajo"), QStringLiteral("Izquierda")});
        Row(grid, 0, QStringLiteral("Dirección"), FDirection);
        // The InMode arguments match the operations for which Refresh enables each control:
        // direction and tiles for 2 only, speed and wait for 2 and 3.
        BindCombo(FDirection, 1, "direction", 0, 0, 0, InMode(2));
        FTiles = Spin("EditTiles", 1, 100);
        Row(grid, 1, QStringLiteral("Nº de tiles"), FTiles);
        BindSpin(FTiles, 2, "tiles", 1, 0, InMode(2));
        FSpeed = Combo("ListSpeed", {QStringLiteral("1:1/8x"), QStringLiteral("2:1/4x"),
                                     QStringLiteral("3:1/2x"), QStringLiteral("4:1x"),
                                     QStringLiteral("5:2x"), QStringLiteral("6:4x")});
        Row(grid, 2, QStringLiteral("Velocidad"), FSpeed);
        BindCombo(FSpeed, 3, "speed", 4, 1, 0, InMode(2, 3));
        FWait = Check(QStringLiteral("Esperar hasta que termine"), "CheckWait");
        BindCheck(FWait, 4, "wait", 1, 0, InMode(2, 3));
        grid->addWidget(FWait, 3, 0, 1, 2);
        AddButtonRow(Body);
    }

protected:
    // Operations 0 and 1 disable all four controls. Operation 3 keeps only speed and wait. If no
    // button is checked, checkedId() is -1 and everything is disabled.
    void Refresh() override
    {
        const int op = FOperation->checkedId();
        FDirection->setEnabled(op == 2);
        FTiles->setEnabled(op == 2);
        FSpeed->setEnabled(op >= 2);
        FWait->setEnabled(op >= 2);
    }

private:
    QButtonGroup* FOperation;
    QComboBox *FDirection, *FSpeed;
    QSpinBox* FTiles;
    QCheckBox* FWait;
};

// 11070: the weather and its strength.
class TFormEvCmd11070 : public TStageForm {
public:
    TFormEvCmd11070(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* kind;
        Group(QStringLiteral("Clima"), &kind);
        FWeather = Radios(
            kind, {QStringLiteral("Ninguno"), QStringLiteral("Lluvia"), QStringLiteral("Nieve")},
            "RadioWeather", 3);
        BindGroup(FWeather, 0, "weather", 0);
        QGridLayout* strength;
        // Group's return value is kept so Refresh can turn the whole strength box on or off at
        // once.
        FStrengthBox = Group(QStringLiteral("Intensidad"), &strength);
        QButtonGroup* s = Radios(
            strength, {QStringLiteral("Débil"), QStringLiteral("Normal"), QStringLiteral("Fuerte")},
            "RadioStrength", 3);
        // Strength is parameter 1 and defaults to 1.
        BindGroup(s, 1, "strength", 1);
        AddButtonRow(Body);
    }

protected:
    // Weather 0 disables the strength box; any higher id enables it.
    void Refresh() override { FStrengthBox->setEnabled(FWeather->checkedId() > 0); }

private:
    QButtonGroup* FWeather;
    QGroupBox* FStrengthBox;
};

// Two or more fixed choices stored as their index: the hero's transparency, the permissions.
class TFormEvCmdChoice : public TStageForm {
public:
    // One radio button per choice, bound to parameter 0 as the chosen index, with 0 as the
    // default.
    TFormEvCmdChoice(const TCommandDialog& d, QWidget* owner, const QString& title,
                     const QStringList& choices)
        : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(title, &grid);
        BindGroup(Radios(grid, choices, "RadioChoice", int(choices.size())), 0, "choice", 0);
        AddButtonRow(Body);
    }
};

// Index 0 is transparent and 1 is normal.
class TFormEvCmd11310 : public TFormEvCmdChoice {
public:
    TFormEvCmd11310(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdChoice(d, owner, QStringLiteral("Transparencia"),
                           {QStringLiteral("Transparente"), QStringLiteral("Normal")})
    {
    }
};

// The same two choices serve all four permission commands: 0 prohibits and 1 allows.
class TFormEvCmdPermission : public TFormEvCmdChoice {
public:
    TFormEvCmdPermission(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdChoice(d, owner, QStringLiteral("Permiso"),
                           {QStringLiteral("Prohibir"), QStringLiteral("Permitir")})
    {
    }
};

} // namespace

// Returns a view of a static table, so the span stays valid after the call. Some form types appear
// under several codes and tell them apart through Code().
std::span<const TEvCmdFormEntry> ScreenForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccEraseScreen, &MakeEvCmdForm<TFormEvCmdScreenTransition>},
        {ccShowScreen, &MakeEvCmdForm<TFormEvCmdScreenTransition>},
        {ccTone, &MakeEvCmdForm<TFormEvCmd11030>},
        {ccFlash, &MakeEvCmdForm<TFormEvCmdFlash>},
        {ccShake, &MakeEvCmdForm<TFormEvCmd11050>},
        {ccPanScreen, &MakeEvCmdForm<TFormEvCmd11060>},
        {ccWeather, &MakeEvCmdForm<TFormEvCmd11070>},
        {ccHeroTransparency, &MakeEvCmdForm<TFormEvCmd11310>},
        {ccCharacterFlash, &MakeEvCmdForm<TFormEvCmdFlash>},
        {ccTeleportAllowed, &MakeEvCmdForm<TFormEvCmdPermission>},
        {ccEscapeAllowed, &MakeEvCmdForm<TFormEvCmdPermission>},
        {ccSaveAllowed, &MakeEvCmdForm<TFormEvCmdPermission>},
        {ccMenuAllowed, &MakeEvCmdForm<TFormEvCmdPermission>},
    };
    return kForms;
}
