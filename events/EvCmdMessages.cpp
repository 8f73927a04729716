// Message options, face graphics, number input, key input, labels and comments.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "EvCmdForm.h"
#include "EvCmdLogic.h"
#include "FixedMemo.h"
#include "SelFace.h"
#include "TextCodec.h"

namespace {

using L = TVudEventScriptLine;

// "Opciones de mensaje": the window, its position, and what happens around it.
class TFormEvCmd10120 : public TFormEvCmdForm {
public:
    // The window and position radios are bound to remembered values with defaults of normal (0)
    // and bottom (2). The two options start checked for keeping the hero visible and unchecked for
    // letting events move.
    TFormEvCmd10120(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        FWindow =
            AddRadios(AddGroup(QStringLiteral("Ventana")),
                      {QStringLiteral("Normal"), QStringLiteral("Transparente")}, "window", 0);
        FPosition =
            AddRadios(AddGroup(QStringLiteral("Posición")),
                      {QStringLiteral("Arriba"), QStringLiteral("Centro"), QStringLiteral("Abajo")},
                      "position", 2);
        auto* options = AddGroup(QStringLiteral("Opciones"));
        auto* column = new QVBoxLayout(options);
        FKeepHero =
            new QCheckBox(QStringLiteral("Mover la ventana para no tapar al héroe"), options);
        FKeepHero->setObjectName(QStringLiteral("CheckKeepHeroVisible"));
        FEventsMove = new QCheckBox(QStringLiteral("Permitir que los eventos se muevan"), options);
        FEventsMove->setObjectName(QStringLiteral("CheckEventsMove"));
        column->addWidget(FKeepHero);
        column->addWidget(FEventsMove);
        Values.Check("keepHeroVisible", 1, FKeepHero);
        Values.Check("eventsMove", 0, FEventsMove);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        // Any window value other than 1 reads as normal. Position is clamped, so a stored 5 shows
        // as "Abajo" (2) and -1 as "Arriba" (0).
        FWindow->SetValue(l.Param(0) == 1 ? 1 : 0);
        FPosition->SetValue(std::clamp(l.Param(1), 0, 2));
        FKeepHero->setChecked(l.Param(2) != 0);
        FEventsMove->setChecked(l.Param(3) != 0);
    }
    // Produces four parameters in order: window, position, keep-hero flag, events-move flag.
    L MakeLine() const override
    {
        return L(Code(), 0, {},
                 {FWindow->Value(), FPosition->Value(), FKeepHero->isChecked(),
                  FEventsMove->isChecked()});
    }

private:
    TOptionGroup *FWindow, *FPosition;
    QCheckBox *FKeepHero, *FEventsMove;
};

// "Poner Gráfico de Cara": a face from the face picker, or none.
class TFormEvCmd10130 : public TFormEvCmdForm {
public:
    TFormEvCmd10130(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* face = AddGroup(QStringLiteral("Gráfico de Cara"));
        auto* row = new QHBoxLayout(face);
        FName = new QLineEdit(face);
        FName->setObjectName(QStringLiteral("EditFace"));
        FName->setReadOnly(true);
        auto* choose = new QPushButton(QStringLiteral("Elegir..."), face);
        choose->setObjectName(QStringLiteral("ButtonChoose"));
        auto* erase = new QPushButton(QStringLiteral("Borrar"), face);
        erase->setObjectName(QStringLiteral("ButtonErase"));
        row->addWidget(FName, 1);
        row->addWidget(choose);
        row->addWidget(erase);
        connect(choose, &QPushButton::clicked, this, &TFormEvCmd10130::chooseFace);
        connect(erase, &QPushButton::clicked, this, [this] { setFace({}, 0); });
        FSide = AddRadios(AddGroup(QStringLiteral("Posición")),
                          {QStringLiteral("Izquierda"), QStringLiteral("Derecha")}, "side", 0);
        FMirrored = new QCheckBox(QStringLiteral("Voltear"), this);
        FMirrored->setObjectName(QStringLiteral("CheckMirrored"));
        Body->addWidget(FMirrored);
        Values.Check("mirrored", 0, FMirrored);
        // The face index has no widget of its own. This getter and setter pair lets the remembered
        // value restore FIndex directly.
        Values.Bind(
            "index", 0, [this] { return FIndex; }, [this](int v) { FIndex = v; });
        Finish();
    }

protected:
    // The order matters. setFace first restores the remembered name and resets the index to 0. The
    // base load then overwrites FIndex through its binding, which does not repaint. showFace then
    // redraws the text with the restored index.
    void LoadValues() override
    {
        setFace(Memory().Text(Code(), "face", ""), 0);
        TFormEvCmdForm::LoadValues();
        showFace();
    }
    // The face name is saved as text beside the numeric values, which the base class stores.
    bool StoreValues() override
    {
        Memory().SetText(Code(), "face", FFace);
        return TFormEvCmdForm::StoreValues();
    }
    void ReadLine(const L& l) override
    {
        // Face indexes are clamped to 0–15, so a stored 20 becomes 15. Any side value other than 1
        // means left.
        setFace(l.Text, std::clamp(l.Param(0), 0, 15));
        FSide->SetValue(l.Param(1) == 1 ? 1 : 0);
        FMirrored->setChecked(l.Param(2) != 0);
    }
    L MakeLine() const override
    {
        // With no face chosen, the index is written as 0 whatever FIndex holds, so erasing a face
        // leaves no stale cell number.
        return L(Code(), 0, FFace,
                 {FFace.empty() ? 0 : FIndex, FSide->Value(), FMirrored->isChecked()});
    }

private:
    void setFace(std::string face, int index)
    {
        FFace = std::move(face);
        FIndex = index;
        showFace();
    }
    // Shows the index 1-based after the name: cell 2 of a face set appears as "name - 3". An empty
    // face shows an empty field.
    void showFace()
    {
        FName->setText(FFace.empty()
                           ? QString()
                           : QStringLiteral("%1 - %2").arg(FromCp1252(FFace)).arg(FIndex + 1));
    }
    void chooseFace()
    {
        TFormSelFace picker(this);
        picker.SetMaterialName(FromCp1252(FFace));
        picker.SetCellIndex(FIndex);
        // Confirming with no file selected leaves the current face; clearing it is done only by
        // the "Borrar" button.
        if (picker.exec() == QDialog::Accepted && !picker.MaterialName().isEmpty())
            setFace(ToCp1252(picker.MaterialName()), picker.CellIndex());
    }

    std::string FFace;
    int FIndex = 0;
    QLineEdit* FName;
    TOptionGroup* FSide;
    QCheckBox* FMirrored;
};

// "Introducir valor numérico": how many digits, into which variable.
class TFormEvCmd10150 : public TFormEvCmdForm {
public:
    TFormEvCmd10150(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* group = AddGroup(QStringLiteral("Introducir valor numérico"));
        auto* grid = new QGridLayout(group);
        // Digits are limited to 1–6 and default to 1. The variable goes to parameter 1 and is
        // remembered as "variable".
        FDigits = NumberBox(group, QStringLiteral("EditDigits"), 1, 6);
        FVariable = AddVariableBox(group, QStringLiteral("BoxVariable"), "variable");
        grid->addWidget(new QLabel(QStringLiteral("Nº de cifras"), group), 0, 0);
        grid->addWidget(FDigits, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Variable"), group), 1, 0);
        grid->addWidget(FVariable, 1, 1);
        Values.Number("digits", 1, FDigits);
        Finish();
    }

protected:
    void ReadLine(const L& l) override
    {
        FDigits->setValue(l.Param(0));
        FVariable->SetID(l.Param(1));
    }
    L MakeLine() const override { return L(Code(), 0, {}, {FDigits->value(), FVariable->ID()}); }

private:
    QSpinBox* FDigits;
    TRecordBox* FVariable;
};

// "Asignar Teclas": which keys end the wait, into which variable the key's code goes.
class TFormEvCmd11610 : public TFormEvCmdForm {
public:
    TFormEvCmd11610(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* group = AddGroup(QStringLiteral("Variable"));
        auto* row = new QHBoxLayout(group);
        FVariable = AddVariableBox(group, QStringLiteral("BoxVariable"), "variable");
        row->addWidget(FVariable);
        FWait = new QCheckBox(QStringLiteral("Esperar a Pulsar Tecla"), this);
        FWait->setObjectName(QStringLiteral("CheckWait"));
        Body->addWidget(FWait);
        Values.Check("wait", 1, FWait);
        auto* keys = AddGroup(QStringLiteral("Teclas"));
        auto* grid = new QGridLayout(keys);
        // In the order of the line's parameters 3 to 9.
        const char* names[kKeys] = {"Tecla Decisión (5)", "Tecla Cancelar (6)", "Tecla Shift (7)",
                                    "Abajo (1)",          "Izquierda (2)",      "Derecha (3)",
                                    "Arriba (4)"};
        // cell[i] is the key number minus one. Keys 1–4 (the directions) fill column 0, rows 0–3,
        // and keys 5–7 fill column 1, rows 0–2. Each box is remembered as "key" plus its key
        // number, so the decision key is "key5".
        const int cell[kKeys] = {4, 5, 6, 0, 1, 2, 3}; // shown in key-number order
        for (int i = 0; i < kKeys; ++i) {
            FKeys[i] = new QCheckBox(QString::fromUtf8(names[i]), keys);
            FKeys[i]->setObjectName(QStringLiteral("CheckKey%1").arg(cell[i] + 1));
            grid->addWidget(FKeys[i], cell[i] % 4, cell[i] / 4);
            Values.Check("key" + std::to_string(cell[i] + 1), 1, FKeys[i]);
        }
        Finish();
    }

protected:
    // Lines with five parameters or fewer use the older layout. There, every direction box takes
    // the single flag in p2, the shift box is cleared, and p3 and p4 still give decision and
    // cancel. For example, an older line with p2=1 checks all four directions.
    void ReadLine(const L& l) override
    {
        FVariable->SetID(l.Param(0));
        FWait->setChecked(l.Param(1) != 0);
        // The older layout had one flag for all four directions in p2, and no shift key.
        const bool older = l.ParamCount() <= 5;
        for (int i = 0; i < kKeys; ++i) {
            int v = l.Param(3 + i);
            if (older && i >= 3)
                v = l.Param(2);
            if (older && i == 2)
                v = 0;
            FKeys[i]->setChecked(v != 0);
        }
    }
    // Writes variable, wait, a 0 in p2, then the seven key flags in p3–p9. The result has ten
    // parameters, so the line is never read back as the older layout.
    L MakeLine() const override
    {
        std::vector<int32_t> p = {FVariable->ID(), FWait->isChecked(), 0};
        for (QCheckBox* k : FKeys)
            p.push_back(k->isChecked());
        return L(Code(), 0, {}, p);
    }

private:
    static constexpr int kKeys = 7;
    TRecordBox* FVariable;
    QCheckBox* FWait;
    QCheckBox* FKeys[kKeys];
};

// "Elegir Etiqueta" and "Ir a etiqueta seleccionada": a label number they share.
class TFormEvCmdLabel : public TFormEvCmdForm {
public:
    TFormEvCmdLabel(const TCommandDialog& d, QWidget* owner) : TFormEvCmdForm(d, owner)
    {
        auto* group = AddGroup(QStringLiteral("Nº de Etiqueta"));
        auto* row = new QHBoxLayout(group);
        // Label numbers run from 1 to 100 and default to 1. Both label commands keep the number in
        // parameter 0.
        FLabel = NumberBox(group, QStringLiteral("EditLabel"), 1, 100);
        row->addWidget(FLabel);
        row->addStretch(1);
        Values.Number("label", 1, FLabel);
        Finish();
    }

protected:
    void ReadLine(const L& l) override { FLabel->setValue(l.Param(0)); }
    L MakeLine() const override { return L(Code(), 0, {}, {FLabel->value()}); }

private:
    QSpinBox* FLabel;
};

// "Anotaciones(No aparece en el juego)": a comment of up to four lines, never remembered.
class TFormEvCmd12410 : public TFormEvCmdBase {
public:
    static constexpr int kLines = 4;
    static constexpr int kColumns = 56;

    TFormEvCmd12410(const TCommandDialog& d, QWidget* owner) : TFormEvCmdBase(d, owner)
    {
        auto* layout = new QVBoxLayout(this);
        // The memo is fixed at four lines of 56 columns. Its confirm request presses OK, so the
        // dialog can be confirmed from inside the text.
        FMemo = new TFixedMemo(kLines, kColumns, 12, this);
        FMemo->setObjectName(QStringLiteral("Memo"));
        FMemo->setAccessibleName(QStringLiteral("Anotación"));
        layout->addWidget(FMemo);
        AddButtonRow(layout);
        connect(FMemo, &TFixedMemo::ConfirmRequested, this, &TFormEvCmdBase::ButtonOkClick);
    }

protected:
    // Reads the first line and then only the continuation lines that follow it, up to four. It
    // stops at the first line of another code. No remembered values are used, so a new comment
    // starts empty.
    void LoadValues() override
    {
        QStringList lines;
        for (int i = 0; i < Lines.Count() && i < kLines; ++i) {
            const L& line = *Lines.Line(i);
            if (i > 0 && line.Code != ccCommentMore)
                break;
            lines << FromCp1252(line.Text);
        }
        FMemo->SetLines(lines);
        FMemo->setFocus();
    }
    // Rebuilds the lines from the memo: a comment line first, then one continuation per further
    // shown line. An empty memo still yields one empty comment line, so confirming never produces
    // zero lines.
    bool StoreValues() override
    {
        const QStringList shown = FMemo->ShownLines();
        Lines.Clear();
        for (int i = 0; i < shown.size(); ++i)
            Lines.Add(L(i == 0 ? ccComment : ccCommentMore, 0, ToCp1252(shown[i])));
        if (Lines.Count() == 0)
            Lines.Add(L(ccComment, 0));
        return true;
    }

private:
    TFixedMemo* FMemo;
};

} // namespace

// Each maker returns a new dialog whose ownership passes to the caller. The label maker serves
// both label codes with the same form.
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10120(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10120>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10130(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10130>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd10150(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd10150>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd11610(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd11610>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmdLabel(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmdLabel>(d, o);
}
std::unique_ptr<TFormEvCmdBase> MakeEvCmd12410(const TCommandDialog& d, QWidget* o)
{
    return std::make_unique<TFormEvCmd12410>(d, o);
}
