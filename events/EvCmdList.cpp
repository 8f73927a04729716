/*
 * Builds the two command choosers: a tabbed list of all commands and a single-column list holding
 * a monster group context. A button click remembers its index under the chooser's memory name,
 * creates that command's dialog and assigns it Lines. If the dialog confirms, its Lines are copied
 * back and the chooser accepts. EditLines skips the chooser for an existing line whose code it
 * offers and runs that command's dialog directly. When shown, each chooser focuses the last
 * remembered button, turning to its page in the tabbed list.
 */
#include "EvCmdList.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Buttons of a chooser read like the rows of a list: left-aligned, one blank before the text.
constexpr int kButtonHeight = 19;

} // namespace

TFormEvCmdChooser::TFormEvCmdChooser(QWidget* owner) : TFormVudBase(owner)
{
}

QPushButton* TFormEvCmdChooser::MakeButton(int index, QWidget* parent)
{
    // An index with no dialog gets a button with an empty label.
    const TCommandDialog* d = ButtonDialog(index);
    const char* text = d ? ButtonText(*d) : nullptr;
    // The gap before the text is the style's, not a blank a screen reader would read out.
    auto* b = new QPushButton(QString::fromUtf8(text ? text : ""), parent);
    b->setObjectName(QStringLiteral("Button%1").arg(index));
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 4px 1px 8px;"));
    b->setFixedHeight(kButtonHeight);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, index] { ButtonClick(index); });
    // FButtons grows to fit the index, so Button(index) later finds the button for any index made
    // here.
    if (FButtons.size() <= index)
        FButtons.resize(index + 1);
    FButtons[index] = b;
    return b;
}

void TFormEvCmdChooser::AddCancel(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    FButtonCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(FButtonCancel);
    layout->addLayout(row);
}

int TFormEvCmdChooser::LastButton() const
{
    const int last = Remembered().Int(TRememberedValues::kChoosers, MemoryName(), 0);
    // A stored index outside the current button count, for example after the chooser lost buttons,
    // falls back to 0.
    return (last >= 0 && last < ButtonCount()) ? last : 0;
}

void TFormEvCmdChooser::ButtonClick(int index)
{
    const TCommandDialog* d = ButtonDialog(index);
    if (!d)
        return;
    // The index is stored before the dialog runs, so even a cancelled command's button gets focus
    // next time.
    Remembered().SetInt(TRememberedValues::kChoosers, MemoryName(), index);
    if (run(d->Code))
        accept();
}

bool TFormEvCmdChooser::EditLines()
{
    const TVudEventScriptLine* first = Lines.Line(0);
    const TCommandDialog* d = first ? FindCommandDialog(first->Code) : nullptr;
    // A missing first line, an unknown code, or a code this chooser does not offer returns false
    // without opening anything.
    if (!d || !Offers(*d))
        return false;
    return run(d->Code);
}

bool TFormEvCmdChooser::run(int32_t code)
{
    // The dialog stands over the chooser's owner, as the chooser does.
    std::unique_ptr<TFormEvCmdBase> dialog =
        CreateEvCmdDialog(code, parentWidget(), DialogContext());
    // When no dialog exists for the code, this returns false and Lines stay as they were.
    if (!dialog)
        return false;
    dialog->Lines = Lines;
    const bool confirmed = dialog->Execute();
    // Name changes are passed on whether or not the dialog was confirmed.
    if (dialog->NamesChanged)
        NamesChanged = true;
    if (confirmed)
        Lines = dialog->Lines;
    return confirmed;
}

TFormEvCmdList::TFormEvCmdList(QWidget* owner) : TFormEvCmdChooser(owner)
{
    setObjectName(QStringLiteral("FormEvCmdList"));
    setWindowTitle(QStringLiteral("Lista de Comandos"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    for (int tab = 0; tab < kChooserTabs; ++tab) {
        auto* page = new QWidget(FPages);
        auto* list = new QVBoxLayout(page);
        list->setSpacing(0);
        list->setContentsMargins(4, 4, 4, 4);
        // Button indexes run on across tabs: with N buttons per tab, the fourth button of the
        // second tab is index N + 3.
        for (int i = 0; i < kChooserTabButtons; ++i)
            list->addWidget(MakeButton(tab * kChooserTabButtons + i, page));
        // Tabs are labelled from 1.
        FPages->addTab(page, QString::number(tab + 1));
    }
    layout->addWidget(FPages);
    AddCancel(layout);
}

TEvCmdContext TFormEvCmdList::DialogContext() const
{
    return {EventID, Event, MapTree, Map, nullptr, DataBase};
}

void TFormEvCmdList::showEvent(QShowEvent* event)
{
    TFormEvCmdChooser::showEvent(event);
    const int last = LastButton();
    // The page is the index divided by the buttons per tab, so index N + 3 opens the second page.
    FPages->setCurrentIndex(last / kChooserTabButtons);
    Button(last)->setFocus();
}

TFormEvCmdList2::TFormEvCmdList2(QWidget* owner) : TFormEvCmdChooser(owner)
{
    setObjectName(QStringLiteral("FormEvCmdList2"));
    setWindowTitle(QStringLiteral("Comandos de Evento"));
    auto* layout = new QVBoxLayout(this);
    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    for (int i = 0; i < kBattleButtons; ++i)
        list->addWidget(MakeButton(i, this));
    layout->addLayout(list);
    AddCancel(layout);
}

TEvCmdContext TFormEvCmdList2::DialogContext() const
{
    // Only the monster group and database are filled; every other context field keeps its default.
    TEvCmdContext c;
    c.MonGroup = MonGroup;
    c.DataBase = DataBase;
    return c;
}

void TFormEvCmdList2::showEvent(QShowEvent* event)
{
    TFormEvCmdChooser::showEvent(event);
    Button(LastButton())->setFocus();
}
