/*
 * Builds OK, Cancel and an optional Help button with one shared lambda, lays them out
 * right-aligned after a stretch, makes OK the default and wires Cancel to reject.
 */
#include "ButtonRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TButtonRow MakeButtonRow(QDialog* dialog, const TButtonRowOptions& options)
{
    TButtonRow row;
    auto make = [&](const char* plain, const char* mnemonic, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(options.Mnemonics ? mnemonic : plain), dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(options.AutoDefault);
        if (options.MinimumWidth > 0)
            b->setMinimumWidth(options.MinimumWidth);
        return b;
    };
    row.Ok = make("Aceptar", "&Aceptar", "ButtonOk");
    row.Cancel = make("Cancelar", "&Cancelar", "ButtonCancel");
    // Help gets the same caption in both cases, so Mnemonics gives it no '&' mark.
    if (options.Help)
        row.Help = make("Ayuda", "Ayuda", "ButtonHelp");
    row.Ok->setDefault(true);
    row.Layout = new QHBoxLayout;
    row.Layout->addStretch(1);
    // Help is null when the option is off, and it is skipped.
    for (QPushButton* b : {row.Ok, row.Cancel, row.Help})
        if (b)
            row.Layout->addWidget(b);
    QObject::connect(row.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
