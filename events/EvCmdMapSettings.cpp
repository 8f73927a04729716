// Sound and the map's settings: fading the music, movies, the tile set, the panorama, the
// encounter rate and replacing a tile.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"
#include "GR_ChipSet.h"
#include "LD_ChipSet.h"
#include "LD_Map.h"
#include "SelMovie.h"
#include "SelPanorama.h"
#include "SelReplChip.h"
#include "TextCodec.h"

namespace {

// One number.
class TFormEvCmdNumber : public TStageForm {
public:
    // Shows one spin box bound to parameter 0 and remembered under "value". `start` is the default
    // when nothing is remembered, and `step` is how far each arrow press moves it.
    TFormEvCmdNumber(const TCommandDialog& d, QWidget* owner, const QString& title,
                     const QString& unit, int min, int max, int32_t start, int step = 1)
        : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(title, &grid);
        // The object name is the same for every number dialog, so the subclasses differ only in
        // title, unit, range, default and step.
        QSpinBox* box = Spin("EditValue", min, max);
        box->setSingleStep(step);
        box->setSuffix(unit);
        grid->addWidget(box, 0, 0);
        BindSpin(box, 0, "value", start);
        AddButtonRow(Body);
    }
};

class TFormEvCmd11520 : public TFormEvCmdNumber {
public:
    // The fade time runs from 0 to 600000 milliseconds in steps of 100 and starts at 5000, so ten
    // arrow presses from the default give 6000.
    TFormEvCmd11520(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdNumber(d, owner, QStringLiteral("Tiempo de Decrecimiento"),
                           QStringLiteral(" milisegundos"), 0, 600000, 5000, 100)
    {
    }
};

class TFormEvCmd11740 : public TFormEvCmdNumber {
public:
    // The encounter rate allows 0 to 999 steps with a default of 25, moving by one.
    TFormEvCmd11740(const TCommandDialog& d, QWidget* owner)
        : TFormEvCmdNumber(d, owner, QStringLiteral("Tasa de Encuentros"), QStringLiteral(" pasos"),
                           0, 999, 25)
    {
    }
};

// 11710: a tile set of the database.
class TFormEvCmd11710 : public TStageForm {
public:
    TFormEvCmd11710(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("ChipSet"), &grid);
        QComboBox* list = RecordList("ListChipSet", TParamKind::ChipSet);
        grid->addWidget(list, 0, 0);
        // The list's choice goes into parameter 0, remembered as "chipset", and falls back to
        // record 1 when nothing is remembered.
        BindList(list, 0, "chipset", 1);
        AddButtonRow(Body);
    }
};

// A material file chosen in its picker, shown on the button that opens it.
class TFileButton : public QPushButton {
public:
    // `pick` receives the current name, may change it, and returns whether the choice was
    // confirmed.
    TFileButton(QWidget* parent, std::function<bool(QString&)> pick)
        : QPushButton(parent), FPick(std::move(pick))
    {
        setObjectName(QStringLiteral("ButtonFile"));
        // The picker edits a copy, so cancelling it leaves both the stored name and the caption as
        // they were.
        connect(this, &QPushButton::clicked, this, [this] {
            QString name = FName;
            if (FPick(name))
                SetName(name);
        });
        SetName({});
    }
    // An empty name shows the "Elegir..." prompt in place of a file name. Name() still returns the
    // empty string, so the line stores no file.
    void SetName(const QString& name)
    {
        FName = name;
        setText(name.isEmpty() ? QStringLiteral("Elegir...") : name);
    }
    const QString& Name() const { return FName; }

private:
    std::function<bool(QString&)> FPick;
    QString FName;
};

// 11560: a movie, where it shows and how large.
class TFormEvCmd11560 : public TStageForm {
public:
    TFormEvCmd11560(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* file;
        Group(QStringLiteral("Vídeo"), &file);
        FFile = new TFileButton(
            this, [this](QString& name) { return TFormSelMovie(this).Execute(name); });
        file->addWidget(FFile, 0, 0);

        QGridLayout* place;
        Group(QStringLiteral("Posición"), &place);
        // Passing no layout leaves the two radio buttons free to be placed one per row beside the
        // fields they govern.
        FMode = Radios(nullptr, {QStringLiteral("Especificar"), QStringLiteral("Variable")},
                       "RadioPlace");
        BindGroup(FMode, 0, "placeMode", 0);
        FX = Spin("EditX", 0, 320);
        FY = Spin("EditY", 0, 240);
        FXVariable = VariableBox("BoxXVariable");
        FYVariable = VariableBox("BoxYVariable");
        place->addWidget(FMode->button(0), 0, 0);
        place->addWidget(FX, 0, 1);
        place->addWidget(FY, 0, 2);
        place->addWidget(FMode->button(1), 1, 0);
        place->addWidget(FXVariable, 1, 1);
        place->addWidget(FYVariable, 1, 2);
        // X and the X variable share parameter 1, and Y and the Y variable share parameter 2. The
        // mode in parameter 0 picks which widget fills the parameter: InMode(0) for the typed
        // cells, InMode(1) for the variables.
        BindSpin(FX, 1, "x", 0, 0, InMode(0));
        BindSpin(FY, 2, "y", 0, 0, InMode(0));
        BindRecord(FXVariable, 1, "xVariable", 0, InMode(1));
        BindRecord(FYVariable, 2, "yVariable", 0, InMode(1));

        QGridLayout* size;
        Group(QStringLiteral("Tamaño"), &size);
        QSpinBox* width = Spin("EditWidth", 1, 320);
        QSpinBox* height = Spin("EditHeight", 1, 240);
        size->addWidget(width, 0, 0);
        size->addWidget(new QLabel(QStringLiteral("×"), this), 0, 1);
        size->addWidget(height, 0, 2);
        // Width and height go to parameters 3 and 4, from 1 to 320 and 1 to 240, and default to
        // the full 320×240.
        BindSpin(width, 3, "width", 320);
        BindSpin(height, 4, "height", 240);
        AddButtonRow(Body);
    }

protected:
    // An existing line carries the movie name in its text. A new line takes the name remembered
    // for this code, or an empty one, which shows the prompt.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        FFile->SetName(given ? FromCp1252(given->Text)
                             : FromCp1252(Memory().Text(Code(), "file", "")));
    }
    // The file is remembered apart from the numeric bindings because it is text, converted to and
    // from Windows-1252 like the line itself.
    void StoreMore() override { Memory().SetText(Code(), "file", ToCp1252(FFile->Name())); }
    std::string LineText() const override { return ToCp1252(FFile->Name()); }
    // This returns while FYVariable is still null, before the constructor has made the variable
    // boxes. Otherwise the typed cells are enabled only in mode 0, and the variable boxes only in
    // mode 1.
    void Refresh() override
    {
        if (!FYVariable)
            return;
        const bool given = FMode->checkedId() == 0;
        FX->setEnabled(given);
        FY->setEnabled(given);
        FXVariable->setEnabled(!given);
        FYVariable->setEnabled(!given);
    }

private:
    TFileButton* FFile;
    QButtonGroup* FMode;
    QSpinBox *FX, *FY;
    TRecordBox *FXVariable = nullptr, *FYVariable = nullptr;
};

// 11720: the panorama and how it scrolls on each axis.
class TFormEvCmd11720 : public TStageForm {
public:
    TFormEvCmd11720(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* file;
        Group(QStringLiteral("Fondo"), &file);
        FFile = new TFileButton(
            this, [this](QString& name) { return TFormSelPanorama(this).Execute(name); });
        file->addWidget(FFile, 0, 0);
        // The parameters interleave: scroll flags go in 0 and 1, then auto and speed go in pairs.
        // Axis 0 uses 2 and 3 and axis 1 uses 4 and 5, since 2+axis·2 and 3+axis·2 give 4 and 5
        // for axis 1.
        const QString titles[] = {QStringLiteral("Scroll Horizontal"),
                                  QStringLiteral("Scroll Vertical")};
        const char* scrollNames[] = {"scrollH", "scrollV"};
        const char* autoNames[] = {"autoH", "autoV"};
        const char* speedNames[] = {"speedH", "speedV"};
        for (int axis = 0; axis < 2; ++axis) {
            QGridLayout* grid;
            Group(titles[axis], &grid);
            FScroll[axis] = Check(titles[axis], axis ? "CheckScrollV" : "CheckScrollH");
            FAuto[axis] = Check(QStringLiteral("Autom."), axis ? "CheckAutoV" : "CheckAutoH");
            // Speed runs from -8 to 8 on each axis, with a default of 0.
            FSpeed[axis] = Spin(axis ? "EditSpeedV" : "EditSpeedH", -8, 8);
            grid->addWidget(FScroll[axis], 0, 0);
            grid->addWidget(FAuto[axis], 0, 1);
            grid->addWidget(new QLabel(QStringLiteral("Velocidad"), this), 0, 2);
            grid->addWidget(FSpeed[axis], 0, 3);
            BindCheck(FScroll[axis], axis, scrollNames[axis], 0);
            BindCheck(FAuto[axis], 2 + axis * 2, autoNames[axis], 0);
            BindSpin(FSpeed[axis], 3 + axis * 2, speedNames[axis], 0);
        }
        AddButtonRow(Body);
    }

protected:
    void LoadMore(const TVudEventScriptLine* given) override
    {
        FFile->SetName(given ? FromCp1252(given->Text)
                             : FromCp1252(Memory().Text(Code(), "file", "")));
    }
    void StoreMore() override { Memory().SetText(Code(), "file", ToCp1252(FFile->Name())); }
    std::string LineText() const override { return ToCp1252(FFile->Name()); }
    // Auto-scroll is available only when the axis scrolls, and speed only when both are checked.
    // The loop stops at the first axis whose spin box is still null, which happens during
    // construction.
    void Refresh() override
    {
        for (int axis = 0; axis < 2; ++axis) {
            if (!FSpeed[axis])
                return;
            FAuto[axis]->setEnabled(FScroll[axis]->isChecked());
            FSpeed[axis]->setEnabled(FScroll[axis]->isChecked() && FAuto[axis]->isChecked());
        }
    }

private:
    TFileButton* FFile;
    QCheckBox* FScroll[2]{};
    QCheckBox* FAuto[2]{};
    QSpinBox* FSpeed[2]{};
};

// 11750: a tile of the lower or upper layer replaced by another of the same layer.
class TFormEvCmd11750 : public TStageForm {
public:
    TFormEvCmd11750(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* layer;
        Group(QStringLiteral("Capa"), &layer);
        // The last argument places the two layer options in two columns of the group's grid.
        FLayer = Radios(layer, {QStringLiteral("Inferior"), QStringLiteral("Superior")},
                        "RadioLayer", 2);
        BindGroup(FLayer, 0, "layer", 0);
        const QString captions[] = {QStringLiteral("Tile a Reemplazar"),
                                    QStringLiteral("Reemplazar con")};
        const char* names[] = {"from", "to"};
        for (int i = 0; i < 2; ++i) {
            QGridLayout* grid;
            Group(captions[i], &grid);
            FTile[i] = new QLabel(this);
            FTile[i]->setObjectName(i ? QStringLiteral("LabelTo") : QStringLiteral("LabelFrom"));
            auto* button = new QPushButton(QStringLiteral("Elegir..."), this);
            button->setObjectName(i ? QStringLiteral("ButtonTo") : QStringLiteral("ButtonFrom"));
            grid->addWidget(FTile[i], 0, 0);
            grid->addWidget(button, 0, 1);
            connect(button, &QPushButton::clicked, this,
                    [this, i, caption = captions[i]] { choose(i, caption); });
            // Each tile index is held in FIndex and exchanged with parameter 1 ("from") or 2
            // ("to") through this getter and setter pair, with a default of 0.
            Bind({1 + i, names[i], 0, [this, i] { return FIndex[i]; },
                  [this, i](int32_t v) { setTile(i, v); }});
        }
        AddButtonRow(Body);
    }

private:
    // The index is clamped into the chooser's grid, from 0 to kColumns·kRows−1, and shown 1-based
    // with at least three digits. For example, index 7 shows as "008".
    void setTile(int i, int32_t index)
    {
        FIndex[i] = std::clamp(index, 0, TFormSelReplChip::kColumns * TFormSelReplChip::kRows - 1);
        FTile[i]->setText(QString::asprintf("%.3d", FIndex[i] + 1));
    }
    void choose(int i, const QString& caption)
    {
        // The tile graphic is loaded from the chip set of the map being edited, if any. If loading
        // throws, the exception is swallowed and the chooser still opens without a picture.
        TVudChipSetGraphic graphic;
        const TVudChipSetItem* record = Map ? Data().ChipSets().Find(Map->ChipSetID) : nullptr;
        try {
            if (record)
                graphic.SetChipSet(record);
        } catch (const std::exception&) {
            // Without its picture the chooser still selects by position.
        }
        TFormSelReplChip chooser(this);
        chooser.setWindowTitle(caption);
        chooser.ChipSet = record ? &graphic : nullptr;
        // checkedId() is -1 when no layer is checked; that case is treated as the lower layer (0).
        chooser.Layer = std::max(0, FLayer->checkedId());
        chooser.TileIndex = FIndex[i];
        // Only an accepted chooser changes the tile; cancelling keeps the previous index.
        if (chooser.exec() == QDialog::Accepted)
            setTile(i, chooser.TileIndex);
    }

    QButtonGroup* FLayer;
    QLabel* FTile[2]{};
    int32_t FIndex[2]{};
};

} // namespace

// Pairs each command code with the maker of its dialog. The static array outlives every call, so
// the returned span stays valid.
std::span<const TEvCmdFormEntry> MapSettingsForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccFadeMusic, &MakeEvCmdForm<TFormEvCmd11520>},
        {ccMovie, &MakeEvCmdForm<TFormEvCmd11560>},
        {ccChipSet, &MakeEvCmdForm<TFormEvCmd11710>},
        {ccPanorama, &MakeEvCmdForm<TFormEvCmd11720>},
        {ccEncounterRate, &MakeEvCmdForm<TFormEvCmd11740>},
        {ccReplaceTile, &MakeEvCmdForm<TFormEvCmd11750>},
    };
    return kForms;
}
