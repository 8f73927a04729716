// Showing, moving and erasing pictures. Show and move share the picture number and every
// attribute, so a picture moved after it was shown starts from what it was shown with.
#include "EvCmdPictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "EvCmdColour.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"
#include "SelPicture.h"
#include "TextCodec.h"

namespace {

// These key suffixes are in the same order as Tone's indices and as params 8 to 11.
const char* const kToneNames[4] = {"red", "green", "blue", "chroma"};

// 11110, 11120.
class TFormEvCmdPicture : public TStageForm {
public:
    // Show and move share this form: params 0 to 7 are bound to the same keys, and params 8 to 13
    // come from MoreParams. Only show adds the file button, the scroll check and the transparent
    // colour. Only move adds the time group, bound to params 14 and 15.
    TFormEvCmdPicture(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        const bool show = Code() == ccShowPicture;
        QGridLayout* picture;
        Group(QStringLiteral("Imágen"), &picture);
        QSpinBox* number = Spin("EditNumber", 1, 50);
        Row(picture, 0, QStringLiteral("Número de Imágen"), number);
        BindSpin(number, 0, "picture", 1);
        if (show) {
            FFile = new QPushButton(this);
            FFile->setObjectName(QStringLiteral("ButtonFile"));
            Row(picture, 1, QStringLiteral("Archivo"), FFile);
            connect(FFile, &QPushButton::clicked, this, [this] {
                TFormSelPicture picker(this);
                QString name = FFileName;
                // The picker opens on the current name. Only a true result replaces the file, so
                // cancelling keeps the previous choice.
                if (picker.Execute(name))
                    setFile(name);
            });
        }

        QGridLayout* place;
        Group(QStringLiteral("Posición"), &place);
        FMode = Radios(nullptr, {QStringLiteral("Especificar"), QStringLiteral("Variable")},
                       "RadioPlace");
        BindGroup(FMode, 1, "placeMode", 0);
        FX = Spin("EditX", -640, 960);
        FY = Spin("EditY", -480, 720);
        FXVariable = VariableBox("BoxXVariable");
        FYVariable = VariableBox("BoxYVariable");
        place->addWidget(FMode->button(0), 0, 0);
        place->addWidget(new QLabel(QStringLiteral("X"), this), 0, 1);
        place->addWidget(FX, 0, 2);
        place->addWidget(new QLabel(QStringLiteral("Y"), this), 0, 3);
        place->addWidget(FY, 0, 4);
        place->addWidget(FMode->button(1), 1, 0);
        place->addWidget(FXVariable, 1, 1, 1, 2);
        place->addWidget(FYVariable, 1, 3, 1, 2);
        // X and its variable box both map to param 2, and Y and its variable box to param 3. Each
        // one is bound with the placeMode value it belongs to.
        BindSpin(FX, 2, "x", 160, 1, InMode(0));
        BindSpin(FY, 3, "y", 120, 1, InMode(0));
        BindRecord(FXVariable, 2, "xVariable", 1, InMode(1));
        BindRecord(FYVariable, 3, "yVariable", 1, InMode(1));
        if (show) {
            QCheckBox* scroll = Check(QStringLiteral("Fijar Scroll de Mapa"), "CheckScroll");
            place->addWidget(scroll, 2, 0, 1, 5);
            BindCheck(scroll, 4, "scroll", 0);
        }

        QGridLayout* look;
        Group(QStringLiteral("Atributos"), &look);
        QSpinBox* magnification = Spin("EditMagnification", 0, 2000);
        magnification->setSuffix(QStringLiteral(" %"));
        Row(look, 0, QStringLiteral("Aumento"), magnification);
        BindSpin(magnification, 5, "magnification", 100);
        QSpinBox* transparency = Spin("EditTransparency", 0, 100);
        transparency->setSuffix(QStringLiteral(" %"));
        Row(look, 1, QStringLiteral("Transparencia"), transparency);
        BindSpin(transparency, 6, "transparency", 0);
        if (show) {
            look->addWidget(new QLabel(QStringLiteral("Color Transparente"), this), 2, 0);
            auto* row = new QHBoxLayout;
            QButtonGroup* colour = Radios(nullptr, {QStringLiteral("Si"), QStringLiteral("No")},
                                          "RadioTransparentColour");
            row->addWidget(colour->button(0));
            row->addWidget(colour->button(1));
            look->addLayout(row, 2, 1);
            // The stored value is the inverse of the button id. "Si" (id 0) stores 1 and "No" (id
            // 1) stores 0. When nothing is checked, the id is -1, which also stores 1. On reading,
            // any nonzero value checks "Si".
            Bind({7, "transparentColour", 1, [colour] { return colour->checkedId() == 1 ? 0 : 1; },
                  [colour](int32_t v) { colour->button(v ? 0 : 1)->setChecked(true); }});
        }
        FAttributesText = new QLabel(this);
        FAttributesText->setObjectName(QStringLiteral("LabelAttributes"));
        look->addWidget(FAttributesText, 3, 0, 1, 2);
        auto* more = new QPushButton(QStringLiteral("Otros Atributos..."), this);
        more->setObjectName(QStringLiteral("ButtonAttributes"));
        look->addWidget(more, 4, 0, 1, 2);
        connect(more, &QPushButton::clicked, this, &TFormEvCmdPicture::editAttributes);

        // Only the move command gets a duration and a wait option.
        if (!show) {
            QGridLayout* time;
            Group(QStringLiteral("Tiempo"), &time);
            TimeRow(time, 0, 14, 10);
            time->addWidget(WaitBox(15), 1, 0, 1, 2);
        }
        AddButtonRow(Body);
    }

protected:
    // The form starts from the remembered values (tone 100, no effect, speed and strength 5). When
    // editing a line, it then takes params 8 to 13. The effect is clamped to the range 0 to 2, and
    // param 13 fills only the chosen effect's number. For example, effect 2 with param 13 set to 7
    // gives a wave strength of 7, while the rotation speed stays as remembered.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        TPictureAttributes a;
        for (int i = 0; i < 4; ++i)
            a.Tone[size_t(i)] = Recall(kToneNames[i], 100);
        a.Effect = Recall("effect", 0);
        a.RotationSpeed = Recall("rotationSpeed", 5);
        a.WaveStrength = Recall("waveStrength", 5);
        if (given) {
            for (int i = 0; i < 4; ++i)
                a.Tone[size_t(i)] = given->Param(8 + i);
            a.Effect = std::clamp(given->Param(12), 0, 2);
            if (a.Effect == 1)
                a.RotationSpeed = given->Param(13);
            else if (a.Effect == 2)
                a.WaveStrength = given->Param(13);
        }
        setAttributes(a);
        // The file comes from the line's text when editing, or else from the text remembered under
        // "file". Both sources go through FromCp1252.
        if (FFile)
            setFile(given ? FromCp1252(given->Text)
                          : FromCp1252(Memory().Text(Code(), "file", "")));
    }
    // The attributes are remembered so that the next new picture command starts from them. Only
    // show remembers a file.
    void StoreMore() override
    {
        for (int i = 0; i < 4; ++i)
            Remember(kToneNames[i], FAttributes.Tone[size_t(i)]);
        Remember("effect", FAttributes.Effect);
        Remember("rotationSpeed", FAttributes.RotationSpeed);
        Remember("waveStrength", FAttributes.WaveStrength);
        if (FFile)
            Memory().SetText(Code(), "file", ToCp1252(FFileName));
    }
    // Writes directly into indices 8 to 13, so p must already hold at least 14 entries.
    void MoreParams(std::vector<int32_t>& p) const override
    {
        for (int i = 0; i < 4; ++i)
            p[size_t(8 + i)] = FAttributes.Tone[size_t(i)];
        p[12] = FAttributes.Effect;
        p[13] = FAttributes.EffectStrength();
    }
    // Only show has a file, so move writes an empty text.
    std::string LineText() const override { return FFile ? ToCp1252(FFileName) : std::string(); }
    void Refresh() override
    {
        // Returns early until the place controls exist; FYVariable is the last of them to be
        // assigned.
        if (!FYVariable)
            return;
        // Id 0 enables the coordinate boxes. Id 1, or -1 when nothing is checked, enables the
        // variable boxes instead.
        const bool given = FMode->checkedId() == 0;
        FX->setEnabled(given);
        FY->setEnabled(given);
        FXVariable->setEnabled(!given);
        FYVariable->setEnabled(!given);
    }

private:
    void setFile(const QString& name)
    {
        FFileName = name;
        // An empty name shows the "Elegir..." prompt in place of a file name.
        FFile->setText(name.isEmpty() ? QStringLiteral("Elegir...") : name);
    }
    // The field and its summary label always change together.
    void setAttributes(const TPictureAttributes& a)
    {
        FAttributes = a;
        FAttributesText->setText(a.Text());
    }
    void editAttributes()
    {
        // The dialog edits a copy. Only Accept replaces FAttributes, so Cancel leaves the form
        // unchanged.
        TFormEvPictureEx more(this);
        more.SetAttributes(FAttributes);
        if (more.exec() == QDialog::Accepted)
            setAttributes(more.Attributes());
    }

    QPushButton* FFile = nullptr;
    QString FFileName;
    QButtonGroup* FMode = nullptr;
    QSpinBox *FX = nullptr, *FY = nullptr;
    TRecordBox *FXVariable = nullptr, *FYVariable = nullptr;
    QLabel* FAttributesText = nullptr;
    // These attributes have no widgets on this form. They are edited only in TFormEvPictureEx and
    // shown through FAttributesText.
    TPictureAttributes FAttributes;
};

// 11130.
class TFormEvCmd11130 : public TStageForm {
public:
    // Erasing needs only the picture number in param 0.
    TFormEvCmd11130(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Imágen"), &grid);
        QSpinBox* number = Spin("EditNumber", 1, 50);
        Row(grid, 0, QStringLiteral("Número de Imágen"), number);
        BindSpin(number, 0, "picture", 1);
        AddButtonRow(Body);
    }
};

} // namespace

QString TPictureAttributes::Text() const
{
    // %.3d pads each tone to three digits. For example, tones 100, 50, 0 and 100 give "Tono de
    // color (R100,G050,B000,S100)". Effect 0 adds nothing after this.
    QString text = QString::asprintf("Tono de color (R%.3d,G%.3d,B%.3d,S%.3d)", Tone[0], Tone[1],
                                     Tone[2], Tone[3]);
    if (Effect == 1)
        text += QStringLiteral("  Rotación (Vel. %1)").arg(RotationSpeed);
    else if (Effect == 2)
        text += QStringLiteral("  Onda (Intens. %1)").arg(WaveStrength);
    return text;
}

// --- TFormEvPictureEx ---

TFormEvPictureEx::TFormEvPictureEx(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormEvPictureEx"));
    setWindowTitle(QStringLiteral("Otros Atributos de Imágen"));
    auto* layout = new QVBoxLayout(this);
    auto* tone = new QGroupBox(QStringLiteral("Tono de Color"), this);
    auto* grid = new QGridLayout(tone);
    const QString labels[] = {QStringLiteral("Rojo"), QStringLiteral("Verde"),
                              QStringLiteral("Azul"), QStringLiteral("Cromo")};
    const char* names[] = {"Red", "Green", "Blue", "Chroma"};
    for (int i = 0; i < 4; ++i) {
        // Each tone row is wired to refresh, so the preview follows every change.
        FTone[size_t(i)] = SliderPair(this, grid, i, labels[i], names[i], 20, 10).Box;
        connect(FTone[size_t(i)], &QSpinBox::valueChanged, this, &TFormEvPictureEx::refresh);
    }
    grid->addWidget(new QLabel(QStringLiteral("Ejemplo"), this), 4, 0);
    FPreview = new TColourPreview(this, 360, 16);
    grid->addWidget(FPreview, 4, 1, 1, 2);
    layout->addWidget(tone);

    auto* effects = new QGroupBox(QStringLiteral("Efectos Especiales"), this);
    auto* eg = new QGridLayout(effects);
    FRotation = new QCheckBox(QStringLiteral("Rotación"), this);
    FRotation->setObjectName(QStringLiteral("CheckRotation"));
    FWave = new QCheckBox(QStringLiteral("Onda"), this);
    FWave->setObjectName(QStringLiteral("CheckWave"));
    FSpeed = new QSpinBox(this);
    FSpeed->setObjectName(QStringLiteral("EditSpeed"));
    FSpeed->setRange(1, 9);
    FStrength = new QSpinBox(this);
    FStrength->setObjectName(QStringLiteral("EditStrength"));
    FStrength->setRange(1, 9);
    eg->addWidget(FRotation, 0, 0);
    eg->addWidget(new QLabel(QStringLiteral("Vel. :"), this), 0, 1);
    eg->addWidget(FSpeed, 0, 2);
    eg->addWidget(FWave, 1, 0);
    eg->addWidget(new QLabel(QStringLiteral("Intens. :"), this), 1, 1);
    eg->addWidget(FStrength, 1, 2);
    layout->addWidget(effects);
    // clicked fires only on user action, so the setChecked calls in SetAttributes do not pass
    // through effectClicked.
    connect(FRotation, &QCheckBox::clicked, this, [this] { effectClicked(FRotation); });
    connect(FWave, &QCheckBox::clicked, this, [this] { effectClicked(FWave); });

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Loading a default-constructed set of attributes fills every widget and runs refresh, so the
    // enabled states and the preview match from the start.
    SetAttributes({});
}

// The two boxes are one choice: checking one clears the other; unchecking leaves no effect.
void TFormEvPictureEx::effectClicked(QCheckBox* box)
{
    // For example, with rotation checked, clicking wave unchecks rotation, and Attributes() then
    // returns effect 2.
    QCheckBox* other = box == FRotation ? FWave : FRotation;
    if (box->isChecked())
        other->setChecked(false);
    refresh();
}

void TFormEvPictureEx::refresh()
{
    // The speed is editable only while rotation is on, and the strength only while wave is on.
    FSpeed->setEnabled(FRotation->isChecked());
    FStrength->setEnabled(FWave->isChecked());
    FPreview->Tone(FTone[0]->value(), FTone[1]->value(), FTone[2]->value(), FTone[3]->value());
}

void TFormEvPictureEx::SetAttributes(const TPictureAttributes& a)
{
    for (int i = 0; i < 4; ++i)
        FTone[size_t(i)]->setValue(a.Tone[size_t(i)]);
    FRotation->setChecked(a.Effect == 1);
    FWave->setChecked(a.Effect == 2);
    FSpeed->setValue(a.RotationSpeed);
    FStrength->setValue(a.WaveStrength);
    refresh();
}

TPictureAttributes TFormEvPictureEx::Attributes() const
{
    TPictureAttributes a;
    for (int i = 0; i < 4; ++i)
        a.Tone[size_t(i)] = FTone[size_t(i)]->value();
    // Rotation takes precedence if both boxes are checked. Both numbers are returned whether or
    // not their effect is on.
    a.Effect = FRotation->isChecked() ? 1 : FWave->isChecked() ? 2 : 0;
    a.RotationSpeed = FSpeed->value();
    a.WaveStrength = FStrength->value();
    return a;
}

// Show and move map to the same class, which tells them apart through Code(). The array is static,
// so the returned span stays valid.
std::span<const TEvCmdFormEntry> PictureForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccShowPicture, &MakeEvCmdForm<TFormEvCmdPicture>},
        {ccMovePicture, &MakeEvCmdForm<TFormEvCmdPicture>},
        {ccErasePicture, &MakeEvCmdForm<TFormEvCmd11130>},
    };
    return kForms;
}
