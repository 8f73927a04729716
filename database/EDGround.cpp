/*
 * Edits one terrain record: its name, its battle backdrop with a preview, four vehicle flags,
 * damage, encounter rate and how transparent a character standing on it looks. The plain fields
 * are bound once in the constructor through the page's Bind helpers. The backdrop is a name stored
 * in Cp1252 that only chooseBackdrop changes and ShowMore displays.
 */
#include "EDGround.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataBase.h"
#include "PagePictures.h"
#include "SelBackdrop.h"

TFormEDGround::TFormEDGround(QWidget* owner) : TFormDataRecordPage(owner, "ground", CF_TERRAINS)
{
    setObjectName(QStringLiteral("FormEDGround"));
    auto* layout = new QVBoxLayout(Fields());
    layout->addWidget(new QLabel(QStringLiteral("Terrenos"), Fields()));
    auto* form = new QFormLayout;
    FName = NewTextEdit(Fields(), 16, QStringLiteral("EditName"));
    form->addRow(QStringLiteral("Nombre "), FName);
    auto* backdropRow = new QHBoxLayout;
    FBackdrop = new QLabel(Fields());
    FBackdrop->setObjectName(QStringLiteral("LabelBackdrop"));
    FBackdrop->setFrameShape(QFrame::StyledPanel);
    FBackdrop->setMinimumWidth(200);
    auto* choose = new QPushButton(QStringLiteral("Elegir..."), Fields());
    choose->setObjectName(QStringLiteral("ButtonBackdrop"));
    backdropRow->addWidget(FBackdrop, 1);
    backdropRow->addWidget(choose);
    form->addRow(QStringLiteral("Fondo de Batalla "), backdropRow);
    FPreview = new QLabel(Fields());
    FPreview->setObjectName(QStringLiteral("BackdropPreview"));
    FPreview->setFixedSize(160, 120);
    FPreview->setFrameShape(QFrame::StyledPanel);
    form->addRow(QString(), FPreview);
    layout->addLayout(form);

    auto* vehicles = new QGroupBox(QStringLiteral("Permiso de los vehículos "), Fields());
    auto* vehicleLayout = new QVBoxLayout(vehicles);
    // Each vehicle check is bound to its own byte field through a member pointer, so adding a row
    // to this table is enough to add a flag.
    const std::pair<const char*, uint8_t TVudGroundItem::*> passes[] = {
        {"Bote", &TVudGroundItem::BoatPass},
        {"Barco", &TVudGroundItem::ShipPass},
        {"Aerovave", &TVudGroundItem::AirshipPass},
        {"La nave puede aterrizar", &TVudGroundItem::AirshipLand},
    };
    for (const auto& [text, field] : passes) {
        auto* box = new QCheckBox(QString::fromUtf8(text), vehicles);
        vehicleLayout->addWidget(box);
        BindCheck(box, field);
    }
    layout->addWidget(vehicles);

    auto* numbers = new QFormLayout;
    // Damage may be negative, from -10 to 10, while the encounter rate runs from 0 to 500.
    FDamage = NewNumberEdit(Fields(), -10, 10, QStringLiteral("EditDamage"));
    numbers->addRow(QStringLiteral("Daño"), FDamage);
    FEncounter = NewNumberEdit(Fields(), 0, 500, QStringLiteral("EditEncounter"));
    numbers->addRow(QStringLiteral("%Apariciones "), FEncounter);
    FTransparency = new QComboBox(Fields());
    FTransparency->setObjectName(QStringLiteral("ComboTransparency"));
    for (const char* text : {"Normal", "1/3 del cuerpo transparente", "1/2 del cuerpo transparente",
                             "Totalmente transparente"})
        FTransparency->addItem(QString::fromUtf8(text));
    numbers->addRow(QStringLiteral("Transparencia de Personaje "), FTransparency);
    layout->addLayout(numbers);
    layout->addStretch(1);

    BindName(FName);
    BindNumber(FDamage, &TVudGroundItem::Damage);
    BindNumber(FEncounter, &TVudGroundItem::EncounterRate);
    // The rows run from normal to fully transparent, and BindChoice ties the chosen row to
    // CharTransparency.
    BindChoice(FTransparency, &TVudGroundItem::CharTransparency);
    connect(choose, &QPushButton::clicked, this, &TFormEDGround::chooseBackdrop);
}

TCatalog& TFormEDGround::Catalog() const
{
    return DataBase->Grounds();
}

void TFormEDGround::ShowMore(TVudGroundItem& r)
{
    FBackdrop->setText(FromCp1252(r.BattleBackName));
    // The backdrop at half its size.
    FPreview->setPixmap(PicturePreview(r.BattleBackName, "Backdrop", FPreview->size()));
}

void TFormEDGround::chooseBackdrop()
{
    TVudGroundItem* r = Record();
    if (!r)
        return;
    // The name goes in and, when Execute returns true, comes back changed. A cancelled picker
    // leaves the record untouched.
    TFormSelBackdrop picker(this);
    QString name = FromCp1252(r->BattleBackName);
    if (!picker.Execute(name))
        return;
    // Stored back in Cp1252, the encoding that ShowMore reads.
    Edit([&](TVudGroundItem& g) { g.BattleBackName = ToCp1252(name); });
    // ShowMore runs again so the label and the preview show the new backdrop.
    ShowMore(*r);
}
