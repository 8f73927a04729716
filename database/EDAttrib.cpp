/*
 * Builds the attribute record page: a name field, a two-choice classification group and five rate
 * boxes labelled A to E. Each control is bound to one field of the attribute record, so the page
 * base fills the controls and writes them back. Catalog gives the base the database's attribute
 * list to browse.
 */
#include "EDAttrib.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataBase.h"

TFormEDAttrib::TFormEDAttrib(QWidget* owner) : TFormDataRecordPage(owner, "attrib", CF_ATTRIBUTES)
{
    setObjectName(QStringLiteral("FormEDAttrib"));
    auto* layout = new QVBoxLayout(Fields());
    auto* form = new QFormLayout;
    FName = NewTextEdit(Fields(), 8, QStringLiteral("EditName"));
    form->addRow(QStringLiteral("Nombre"), FName);
    layout->addLayout(form);

    auto* kind = new QGroupBox(QStringLiteral("Clasificación"), Fields());
    auto* kindLayout = new QVBoxLayout(kind);
    auto* group = new QButtonGroup(this);
    int id = 0;
    for (const char* text : {"Atributo arma", "Atributo magia"}) {
        auto* b = new QRadioButton(QString::fromUtf8(text), kind);
        // Ids follow loop order, so "Atributo arma" is 0 and "Atributo magia" is 1; BindRadio
        // stores that id in AttribType.
        group->addButton(b, id++);
        kindLayout->addWidget(b);
    }
    layout->addWidget(kind);

    auto* rates = new QGroupBox(QStringLiteral("Tasa de efecto"), Fields());
    auto* rateLayout = new QFormLayout(rates);
    for (int rank = 0; rank < 5; ++rank) {
        // Each rate takes 0 to 1000 percent; the row label is 'A' + rank, so rank 0 shows "A" and
        // rank 4 shows "E".
        FRates[rank] = NewNumberEdit(rates, 0, 1000, QStringLiteral("EditRate%1").arg(rank));
        FRates[rank]->setSuffix(QStringLiteral(" %"));
        rateLayout->addRow(QString(QChar(u'A' + rank)), FRates[rank]);
    }
    layout->addWidget(rates);
    layout->addStretch(1);

    BindName(FName);
    BindRadio(group, &TVudAttribItem::AttribType);
    // FRates indices 0 to 4 are bound in order to RateA to RateE, matching the labels.
    BindNumber(FRates[0], &TVudAttribItem::RateA);
    BindNumber(FRates[1], &TVudAttribItem::RateB);
    BindNumber(FRates[2], &TVudAttribItem::RateC);
    BindNumber(FRates[3], &TVudAttribItem::RateD);
    BindNumber(FRates[4], &TVudAttribItem::RateE);
}

TCatalog& TFormEDAttrib::Catalog() const
{
    return DataBase->Attribs();
}
