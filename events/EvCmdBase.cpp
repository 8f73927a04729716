/*
 * Provides the shared base of the command dialogs. Each form takes its event, map and database
 * context and builds the Aceptar, Cancelar and Ayuda row. It loads its values the first time it is
 * shown and closes accepted only when StoreValues succeeds. A form constructed inside a
 * TEvCmdBuildScope gets its context through a thread-local pointer, so constructors need no extra
 * argument.
 */
#include "EvCmdBase.h"

#include <QBoxLayout>
#include <QPushButton>

#include "DataBase.h"
#include "HelpService.h"

namespace {
// The context of the dialog CreateEvCmdDialog is building on this thread.
thread_local const TEvCmdContext* tBuilding = nullptr;
} // namespace

// Scopes nest. Each scope saves the pointer it replaces and its destructor restores it, so a
// dialog built inside another sees its own context, and the outer context returns afterwards.
TEvCmdBuildScope::TEvCmdBuildScope(const TEvCmdContext& context) : FOuter(tBuilding)
{
    tBuilding = &context;
}

TEvCmdBuildScope::~TEvCmdBuildScope()
{
    tBuilding = FOuter;
}

TFormEvCmdBase::TFormEvCmdBase(const TCommandDialog& dialog, QWidget* owner)
    : TFormVudBase(owner), FDialog(dialog)
{
    // Outside any scope the context fields keep their defaults until SetContext is called.
    if (tBuilding)
        SetContext(*tBuilding);
    setWindowTitle(QString::fromUtf8(dialog.Caption));
    setObjectName(QStringLiteral("FormEvCmd%1").arg(dialog.Code));
}

void TFormEvCmdBase::SetContext(const TEvCmdContext& context)
{
    EventID = context.EventID;
    Event = context.Event;
    MapTree = context.MapTree;
    Map = context.Map;
    MonGroup = context.MonGroup;
    FDataBase = context.DataBase;
}

TEvCmdContext TFormEvCmdBase::Context() const
{
    return {EventID, Event, MapTree, Map, MonGroup, FDataBase};
}

TVudDataBase* TFormEvCmdBase::DataBase() const
{
    return FDataBase;
}

bool TFormEvCmdBase::Execute()
{
    return exec() == QDialog::Accepted;
}

void TFormEvCmdBase::AddButtonRow(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    FButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    FButtonOk->setDefault(true);
    FButtonCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto* help = new QPushButton(QStringLiteral("Ay&uda"), this);
    help->setObjectName(QStringLiteral("ButtonHelp"));
    for (QPushButton* b : {FButtonOk, FButtonCancel, help})
        row->addWidget(b);
    layout->addLayout(row);
    connect(FButtonOk, &QPushButton::clicked, this, &TFormEvCmdBase::ButtonOkClick);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TFormEvCmdBase::ButtonHelpClick);
}

void TFormEvCmdBase::showEvent(QShowEvent* event)
{
    // Once per Execute: a dialog lives for one use.
    if (!FLoaded) {
        FLoaded = true;
        LoadValues();
    }
    TFormVudBase::showEvent(event);
}

void TFormEvCmdBase::ButtonOkClick()
{
    // A failing StoreValues leaves the dialog open with its input unchanged.
    if (!StoreValues())
        return;
    accept();
}

void TFormEvCmdBase::ButtonHelpClick()
{
    ShowHelp(FDialog.HelpContext());
}
