/*
 * Edits one troop record at a time. The constructor builds the widgets and wires their signals,
 * Setup creates the script editing objects once the database is set, and ShowMore loads a record
 * into the terrain checks, the battle screen view and the event page tabs. Member edits change the
 * record's Members directly, reload the layout view's sheets and then call Modified. Battle event
 * pages are shown one at a time: showPage copies the current page's script into FScript, the
 * editing objects work on that copy, and scriptEdited copies it back into the page. FFillingTabs
 * mutes the tab signal while rebuildTabs refills the bar, and UpdateControls derives the member
 * and page buttons' enabled state from the record, its page count and the clipboard.
 */
#include "EDMonGroup.h"

#include "ScriptBreakpoints.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ClickBox.h"
#include "DataBase.h"
#include "EDMonGroupBattleTest.h"
#include "EDMonGroupLayout.h"
#include "EDMonGroupTrigger.h"
#include "EvCmdSource.h"
#include "MonGroupLayout.h"
#include "PrivateClipboard.h"
#include "ScriptEditCommands.h"
#include "SelBackdrop.h"

TFormEDMonGroup::TFormEDMonGroup(QWidget* owner) : TFormDataRecordPage(owner, "mongroup", CF_TROOPS)
{
    setObjectName(QStringLiteral("FormEDMonGroup"));
    auto* layout = new QVBoxLayout(Fields());
    auto* top = new QHBoxLayout;
    auto* nameForm = new QFormLayout;
    FName = NewTextEdit(Fields(), kTroopNameLength, QStringLiteral("EditName"));
    nameForm->addRow(QStringLiteral("Nombre "), FName);
    top->addLayout(nameForm, 1);
    FAutoName = new QPushButton(QStringLiteral("Autonombrar"), Fields());
    FAutoName->setObjectName(QStringLiteral("ButtonAutoName"));
    top->addWidget(FAutoName);
    top->addStretch(1);
    layout->addLayout(top);

    // The battle screen, the commands on members, the enemies to add and the terrains.
    auto* middle = new QHBoxLayout;
    auto* screen = new QVBoxLayout;
    FLayout = new TMonGroupLayoutView(Fields());
    screen->addWidget(FLayout);
    auto* screenButtons = new QHBoxLayout;
    FBattleTest = new QPushButton(QStringLiteral("Probar Batalla..."), Fields());
    FBattleTest->setObjectName(QStringLiteral("ButtonBattleTest"));
    FBackdrop = new QPushButton(QStringLiteral("Cambiar fondo..."), Fields());
    FBackdrop->setObjectName(QStringLiteral("ButtonBackdrop"));
    screenButtons->addWidget(FBattleTest);
    screenButtons->addWidget(FBackdrop);
    screen->addLayout(screenButtons);
    screen->addStretch(1);
    middle->addLayout(screen);

    auto* memberButtons = new QVBoxLayout;
    // Each member button is parented to Fields() and stacked in call order, so the column reads
    // Add, Remove, Clear, Align from top to bottom.
    auto button = [this, memberButtons](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), Fields());
        b->setObjectName(QString::fromLatin1(name));
        memberButtons->addWidget(b);
        return b;
    };
    FAdd = button("< Añadir", "ButtonAdd");
    FRemove = button("Eliminar", "ButtonRemove");
    FClear = button("Vaciar", "ButtonClear");
    FAlign = button("Alinear", "ButtonAlign");
    memberButtons->addStretch(1);
    middle->addLayout(memberButtons);

    FEnemies = new QListWidget(Fields());
    FEnemies->setObjectName(QStringLiteral("ListEnemies"));
    FEnemies->setAccessibleName(QStringLiteral("Enemigos"));
    FEnemies->setMinimumWidth(130);
    middle->addWidget(FEnemies, 1);

    auto* terrainBox = new QGroupBox(QStringLiteral("Aparece en "), Fields());
    auto* terrainLayout = new QVBoxLayout(terrainBox);
    FTerrains = new QListWidget(terrainBox);
    FTerrains->setObjectName(QStringLiteral("ListTerrains"));
    FTerrains->setAccessibleName(QStringLiteral("Aparece en "));
    FTerrains->setMinimumWidth(120);
    terrainLayout->addWidget(FTerrains);
    middle->addWidget(terrainBox, 1);
    layout->addLayout(middle);

    // The battle event pages.
    auto* events = new QGroupBox(QStringLiteral("Eventos de Batalla "), Fields());
    auto* eventsLayout = new QVBoxLayout(events);
    auto* tabRow = new QHBoxLayout;
    FTabs = new QTabBar(events);
    FTabs->setObjectName(QStringLiteral("TabPages"));
    FTabs->setUsesScrollButtons(true);
    FTabs->setExpanding(false);
    tabRow->addWidget(FTabs, 1);
    // Page buttons belong to the events group and sit to the right of the tab bar, in call order.
    auto pageButton = [events, tabRow](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), events);
        b->setObjectName(QString::fromLatin1(name));
        tabRow->addWidget(b);
        return b;
    };
    FNewPage = pageButton("N. Pág", "ButtonNewPage");
    FDeletePage = pageButton("Eliminar", "ButtonDeletePage");
    FCopyPage = pageButton("Copiar", "ButtonCopyPage");
    FPastePage = pageButton("Pegar", "ButtonPastePage");
    eventsLayout->addLayout(tabRow);
    auto* triggerForm = new QFormLayout;
    FTrigger = new TClickBox(events);
    FTrigger->setObjectName(QStringLiteral("EditTrigger"));
    triggerForm->addRow(QStringLiteral("Condiciones"), FTrigger);
    eventsLayout->addLayout(triggerForm);
    FList = new TScriptListBox(events);
    FList->setObjectName(QStringLiteral("ScriptList"));
    eventsLayout->addWidget(FList, 1);
    layout->addWidget(events, 1);

    BindName(FName);
    connect(FAutoName, &QPushButton::clicked, this, &TFormEDMonGroup::AutoName);
    connect(FAdd, &QPushButton::clicked, this, &TFormEDMonGroup::AddMember);
    // Double-clicking an enemy adds it just as the Add button does; the lambda drops the item
    // argument.
    connect(FEnemies, &QListWidget::itemDoubleClicked, this, [this] { AddMember(); });
    connect(FRemove, &QPushButton::clicked, this, &TFormEDMonGroup::RemoveMember);
    connect(FClear, &QPushButton::clicked, this, &TFormEDMonGroup::ClearMembers);
    connect(FAlign, &QPushButton::clicked, this, &TFormEDMonGroup::AlignMembers);
    connect(FBattleTest, &QPushButton::clicked, this, &TFormEDMonGroup::BattleTestClick);
    connect(FBackdrop, &QPushButton::clicked, this, &TFormEDMonGroup::ChangeBackdrop);
    // itemChanged fires on every check toggle, so fillLists and ShowMore block FTerrains while
    // they set checks themselves; otherwise loading a record would write its own flags back
    // through Edit.
    connect(FTerrains, &QListWidget::itemChanged, this, &TFormEDMonGroup::terrainChanged);
    connect(FTerrains, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { TerrainDoubleClick(FTerrains->row(item)); });
    connect(FNewPage, &QPushButton::clicked, this, &TFormEDMonGroup::NewPage);
    connect(FDeletePage, &QPushButton::clicked, this, &TFormEDMonGroup::DeletePage);
    connect(FCopyPage, &QPushButton::clicked, this, &TFormEDMonGroup::CopyPage);
    connect(FPastePage, &QPushButton::clicked, this, &TFormEDMonGroup::PastePage);
    // removeTab, addTab and setCurrentIndex all emit currentChanged, so the page is only reloaded
    // for tab changes made outside rebuildTabs.
    connect(FTabs, &QTabBar::currentChanged, this, [this] {
        if (FFillingTabs)
            return;
        FTabs->setFocus();
        showPage();
        UpdateControls();
    });
    // A selection in the battle screen only refreshes button states, a drag there only marks the
    // record modified, and a delete key there goes through the same path as the Remove button.
    FTrigger->OnClick = [this] { TriggerBoxClick(); };
    FLayout->OnSelect = [this] { UpdateControls(); };
    FLayout->OnChanged = [this] { Modified(); };
    FLayout->OnDelete = [this] { RemoveMember(); };
}

TFormEDMonGroup::~TFormEDMonGroup()
{
    // The commands watch the list: they go first.
    FCommands.reset();
}

// Dialogs opened from this page are parented to the database window when one is set, otherwise to
// the page itself.
QWidget* TFormEDMonGroup::owner()
{
    return DataBaseWindow ? DataBaseWindow : this;
}

// DataBase, MapTree and CurrentMap must be set before this runs. Until it runs FEditing is null,
// so showPage does nothing.
void TFormEDMonGroup::Setup()
{
    FLayout->DataBase = DataBase;
    FNames.DataBase = DataBase;
    FNames.MapTree = MapTree;
    FNames.Map = CurrentMap;
    FSource = std::make_unique<TEvCmdChooserSource>(owner(), TEvCmdChooserSource::TChooser::Battle);
    // FEditing is built after FSource and before FCommands, which is given both.
    FEditing =
        std::make_unique<TScriptEditing>(FScript, FList->Model(), FNames, TPasteFilter::TroopPage);
    FCommands = std::make_unique<TScriptEditCommands>(FList, FEditing.get(), FSource.get());
    // Both Edited connections go to the same signal; Qt calls them in connection order, so the
    // page gets the edited script before the breakpoints learn of the changed lines.
    connect(FCommands.get(), &TScriptEditCommands::Edited, this, &TFormEDMonGroup::scriptEdited);
    // Breakpoints are keyed by troop ID and page ID; with no record or no page shown the callback
    // yields no place.
    FBreakpoints = new TScriptBreakpoints(FList, [this]() -> std::optional<TScriptPlace> {
        const TVudMonGroupItem* r = Record();
        const TVudBattleEventPageItem* page = Page();
        if (!r || !page)
            return std::nullopt;
        TScriptPlace script;
        script.Kind = TScriptPlace::TKind::Troop;
        script.TroopID = r->ID;
        script.PageID = page->ID;
        return script;
    });
    connect(FCommands.get(), &TScriptEditCommands::Edited, FBreakpoints,
            &TScriptBreakpoints::LinesEdited);
    connect(FList, &TScriptListBox::MenuRequested, this, [this](const QPoint& at) {
        FCommands->UpdateActions();
        FCommands->Menu()->popup(at);
    });
    fillLists();
    // The backdrop is stored in the system record, so every troop shows the same one.
    FLayout->LoadBackdrop(DataBase->System().BattleTestBackdrop);
    TFormDataRecordPage::Setup();
}

void TFormEDMonGroup::fillLists()
{
    FEnemies->clear();
    // Enemy row i stands for monster ID i + 1, which AddMember relies on.
    for (int i = 0; i < DataBase->Monsters().Count(); ++i)
        FEnemies->addItem(RecordCaption(DataBase->Monsters(), i));
    if (FEnemies->count() > 0)
        FEnemies->setCurrentRow(0);
    const QSignalBlocker block(FTerrains);
    FTerrains->clear();
    // Terrain row i stands for ground ID i + 1; terrainChanged, ShowMore and TerrainDoubleClick
    // all use that mapping.
    for (int i = 0; i < DataBase->Grounds().Count(); ++i) {
        auto* item = new QListWidgetItem(RecordCaption(DataBase->Grounds(), i), FTerrains);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

TCatalog& TFormEDMonGroup::Catalog() const
{
    return DataBase->MonGroups();
}

void TFormEDMonGroup::ShowMore(TVudMonGroupItem& r)
{
    {
        const QSignalBlocker block(FTerrains);
        for (int i = 0; i < FTerrains->count(); ++i)
            FTerrains->item(i)->setCheckState(r.TerrainAllowed.Get(i + 1) ? Qt::Checked
                                                                          : Qt::Unchecked);
    }
    FLayout->SetTroop(&r);
    FNames.MonGroup = &r;
    if (FSource) {
        TEvCmdContext context;
        context.MapTree = MapTree;
        context.Map = CurrentMap;
        context.DataBase = DataBase;
        context.MonGroup = &r;
        FSource->SetContext(context);
        FSource->SetChooserOffset(QPoint(352, 64));
    }
    // A newly shown record always starts on its first page.
    rebuildTabs(0);
    showPage();
}

// Clears and refills the tab bar, then selects the given index clamped into the new range.
void TFormEDMonGroup::rebuildTabs(int select)
{
    const TVudMonGroupItem* r = Record();
    FFillingTabs = true;
    while (FTabs->count() > 0)
        FTabs->removeTab(FTabs->count() - 1);
    // Pages 1, 2, ... as long as they are numbered without a gap.
    int count = 0;
    // Example: pages with IDs 1, 2 and 4 give a count of 2, so only tabs "1" and "2" appear.
    while (r && count < kTroopMaxPages && r->Pages.FindByID(count + 1))
        ++count;
    for (int i = 0; i < count; ++i)
        FTabs->addTab(QString::number(i + 1));
    // select 5 with three pages selects index 2; with no pages the bar is left with no current tab
    // (-1).
    FTabs->setCurrentIndex(count == 0 ? -1 : std::clamp(select, 0, count - 1));
    FFillingTabs = false;
}

int TFormEDMonGroup::CurrentPage() const
{
    return FTabs->currentIndex();
}

TVudBattleEventPageItem* TFormEDMonGroup::Page() const
{
    const TVudMonGroupItem* r = Record();
    const int page = CurrentPage();
    // Tab index i is looked up as page i + 1; with no current tab the result is null.
    return r && page >= 0 ? r->Pages.Find(page + 1) : nullptr;
}

void TFormEDMonGroup::showPage()
{
    if (!FEditing)
        return;
    const TVudBattleEventPageItem* page = Page();
    // With no page, an empty script is shown. The page record is not touched here; it only changes
    // when scriptEdited copies FScript back.
    FScript = page ? page->Script : TVudEventScriptList{};
    FEditing->Refill();
    FList->RowsChanged();
    FCommands->PageShown();
    FBreakpoints->ScriptShown();
}

void TFormEDMonGroup::UpdateControls()
{
    const TVudMonGroupItem* r = Record();
    const int members = r ? r->Members.Count() : 0;
    const int pages = FTabs->count();
    // Adding needs a record, fewer than kTroopMaxMembers members and a selected enemy.
    FAdd->setEnabled(r && members < kTroopMaxMembers && FEnemies->currentRow() >= 0);
    FRemove->setEnabled(r && FLayout->Selected() >= 0);
    FClear->setEnabled(members > 0);
    FAlign->setEnabled(members > 0);
    FAutoName->setEnabled(r != nullptr);
    FBattleTest->setEnabled(r != nullptr);
    FNewPage->setEnabled(r && pages < kTroopMaxPages);
    // The Delete button needs at least two pages, so it never removes a troop's last page.
    FDeletePage->setEnabled(pages > 1);
    FCopyPage->setEnabled(Page() != nullptr);
    // pages <= kTroopMaxPages - 1 is the same limit as New Page's pages < kTroopMaxPages.
    FPastePage->setEnabled(r && pages <= kTroopMaxPages - 1 &&
                           ClipboardHasFormat(CF_BATTLEEVENTPAGE));
    const TVudBattleEventPageItem* page = Page();
    FTrigger->setEnabled(page != nullptr);
    // The condition box shows a one-line summary of the page's trigger, or nothing when no page is
    // shown.
    FTrigger->setText(page && r
                          ? QString::fromStdString(TriggerSummary(page->Trigger, *r, *DataBase))
                          : QString());
    FList->setEnabled(page != nullptr);
}

// ---- members -------------------------------------------------------------------------------

void TFormEDMonGroup::AddMember()
{
    TVudMonGroupItem* r = Record();
    const int row = FEnemies->currentRow();
    if (!r || row < 0 || r->Members.Count() >= kTroopMaxMembers)
        return;
    // Checked before the new member is appended, because appending changes whether the troop still
    // matches the automatic layout.
    const bool aligned = IsAutoLayout(r->Members, FLayout->Shapes());
    const int index = r->Members.Count();
    // The selected enemy row maps to monster ID row + 1.
    r->Members.Append()->MonsterID = row + 1;
    // The new member's shape must be loaded before NewMemberPlace reads Shapes()[index]; e.g. with
    // three members, index is 3 and the fourth shape is read.
    FLayout->LoadSheet(index);
    const TLayoutPoint place = NewMemberPlace(r->Members, index, FLayout->Shapes()[size_t(index)]);
    r->Members.At(index)->X = place.X;
    r->Members.At(index)->Y = place.Y;
    // An aligned troop stays aligned.
    if (aligned)
        ApplyAutoLayout(r->Members, FLayout->Shapes());
    FLayout->SetSelected(index);
    Modified();
}

void TFormEDMonGroup::RemoveMember()
{
    TVudMonGroupItem* r = Record();
    const int selected = FLayout->Selected();
    if (!r || selected < 0 || selected >= r->Members.Count())
        return;
    const bool aligned = IsAutoLayout(r->Members, FLayout->Shapes());
    // Members are removed by their ID, not by position.
    r->Members.Remove(r->Members.At(selected)->ID);
    // All sheets are reloaded because the later members' indices shift down by one.
    FLayout->LoadSheets();
    if (aligned)
        ApplyAutoLayout(r->Members, FLayout->Shapes());
    FLayout->SetSelected(SelectionAfterRemove(selected, r->Members.Count()));
    Modified();
}

void TFormEDMonGroup::ClearMembers()
{
    TVudMonGroupItem* r = Record();
    if (!r || r->Members.Count() == 0)
        return;
    r->Members.Clear();
    // -1 means no member is selected.
    FLayout->SetSelected(-1);
    FLayout->LoadSheets();
    Modified();
}

void TFormEDMonGroup::AlignMembers()
{
    TVudMonGroupItem* r = Record();
    if (!r || r->Members.Count() == 0)
        return;
    ApplyAutoLayout(r->Members, FLayout->Shapes());
    // Only a repaint; the positions were already written into the record.
    FLayout->update();
    Modified();
}

void TFormEDMonGroup::AutoName()
{
    TVudMonGroupItem* r = Record();
    if (!r)
        return;
    // Through the edit, as if typed: the row and the record follow it.
    FName->setText(FromCp1252(AutoTroopName(r->Members, DataBase->Monsters())));
    NameEdited(FName->text());
}

// ---- terrains and the backdrop -------------------------------------------------------------

void TFormEDMonGroup::terrainChanged(QListWidgetItem* item)
{
    // Row i maps to ground ID i + 1.
    const int id = FTerrains->row(item) + 1;
    const bool on = item->checkState() == Qt::Checked;
    Edit([id, on](TVudMonGroupItem& r) {
        // The flag list grows on demand: with 3 flags, checking row 5 gives id 6, so the count
        // becomes 6 before flag 6 is set.
        if (id > r.TerrainAllowed.Count())
            r.TerrainAllowed.SetCount(id);
        r.TerrainAllowed.Set(id, on ? 1 : 0);
    });
}

void TFormEDMonGroup::TerrainDoubleClick(int row)
{
    // Double-clicking a terrain borrows its battle background for the shared test backdrop.
    const TVudGroundItem* ground = DataBase->Grounds().Find(row + 1);
    if (!ground)
        return;
    DataBase->System().BattleTestBackdrop = ground->BattleBackName;
    FLayout->LoadBackdrop(ground->BattleBackName);
    Modified();
}

void TFormEDMonGroup::ChangeBackdrop()
{
    TFormSelBackdrop picker(owner());
    picker.SetPlacementOffset(QPoint(212, 44));
    QString name = FromCp1252(DataBase->System().BattleTestBackdrop);
    // A cancelled picker leaves the backdrop and the record untouched.
    if (!picker.Execute(name))
        return;
    // The picker works on a QString; the system record keeps the name in Cp1252.
    DataBase->System().BattleTestBackdrop = ToCp1252(name);
    FLayout->LoadBackdrop(DataBase->System().BattleTestBackdrop);
    Modified();
}

// ---- battle event pages --------------------------------------------------------------------

namespace {
// A troop-level place with no page ID, used to report page inserts and removals.
TScriptPlace troopOf(const TVudMonGroupItem& troop)
{
    TScriptPlace owner;
    owner.Kind = TScriptPlace::TKind::Troop;
    owner.TroopID = troop.ID;
    return owner;
}
} // namespace

void TFormEDMonGroup::insertPage(const TVudBattleEventPageItem* contents)
{
    TVudMonGroupItem* r = Record();
    if (!r || FTabs->count() >= kTroopMaxPages)
        return;
    // at is the new tab's 0-based index. Example: with tab 1 (page 2) shown, at is 2 and the page
    // is inserted as page 3. With no tab shown, at is 0 and it becomes page 1.
    const int at = CurrentPage() + 1; // after the current page
    TVudBattleEventPageItem* page = r->Pages.Insert(at + 1);
    ScriptPageInserted(troopOf(*r), page->ID);
    // The pasted contents replace everything except the ID that Insert gave the new page.
    if (contents) {
        const int id = page->ID;
        page->Assign(*contents);
        page->ID = id;
    }
    // Selects the new page and loads its script.
    rebuildTabs(at);
    showPage();
    Modified();
}

void TFormEDMonGroup::NewPage()
{
    insertPage(nullptr);
}

void TFormEDMonGroup::DeletePage()
{
    TVudMonGroupItem* r = Record();
    const int current = CurrentPage();
    if (!r || FTabs->count() <= 1 || current < 0)
        return;
    // Page IDs are 1-based, so tab current is page current + 1.
    r->Pages.Remove(current + 1);
    ScriptPageRemoved(troopOf(*r), current + 1);
    // rebuildTabs clamps the index, so deleting the last tab selects the new last tab.
    rebuildTabs(current);
    showPage();
    Modified();
}

void TFormEDMonGroup::CopyPage()
{
    if (const TVudBattleEventPageItem* page = Page())
        SetClipboardBlock(CF_BATTLEEVENTPAGE, page->CopyToClipboard());
    // Refreshes the buttons so that Paste becomes usable as soon as the clipboard holds a page.
    UpdateControls();
}

void TFormEDMonGroup::PastePage()
{
    TVudBattleEventPageItem pasted;
    const std::vector<uint8_t> block = ClipboardBlock(CF_BATTLEEVENTPAGE);
    // A block that does not read as a page changes nothing.
    if (block.empty() || !pasted.PasteFromClipboard(block))
        return;
    // The pasted page goes in after the current page, like New Page.
    insertPage(&pasted);
}

void TFormEDMonGroup::TriggerBoxClick()
{
    TVudMonGroupItem* r = Record();
    TVudBattleEventPageItem* page = Page();
    if (!r || !page)
        return;
    TFormEDMonGroupBattleEventTrigger dialog(owner(), *DataBase, *r);
    dialog.MapTree = MapTree;
    dialog.Map = CurrentMap;
    dialog.SetTrigger(page->Trigger);
    // The dialog works on a copy of the trigger; the page only takes it on OK.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        page->Trigger.Assign(dialog.Trigger());
    // The dialog can rename things even when it is cancelled, so the command list is refreshed and
    // the record is marked modified in either case.
    if (dialog.NamesChanged)
        FCommands->NamesChanged();
    if (accepted || dialog.NamesChanged)
        Modified();
}

void TFormEDMonGroup::BattleTestClick()
{
    const TVudMonGroupItem* r = Record();
    if (!r)
        return;
    TFormEDMonGroupBattleTest dialog(owner(), *DataBase, r->ID,
                                     ProjectFolder);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A test run wrote the party into the system record too, so Apply can save it.
    if (accepted || dialog.TestRun())
        Modified();
}

void TFormEDMonGroup::scriptEdited()
{
    // Name changes made through the command chooser are passed on to the command list even when no
    // page is shown.
    if (FSource && FSource->NamesChanged()) {
        FSource->ClearNamesChanged();
        FCommands->NamesChanged();
    }
    TVudBattleEventPageItem* page = Page();
    if (!page || FUpdating)
        return;
    // Each edit copies the whole script back into the page.
    page->Script = FScript;
    Modified();
}

void TFormEDMonGroup::wheelEvent(QWheelEvent* event)
{
    // One row per step while the script list has the focus.
    if (FList->hasFocus()) {
        // A standard wheel notch is 120 units, so a delta of 240 scrolls two rows up. Deltas under
        // 120 give 0 steps but are still accepted, so the page itself does not scroll.
        const int steps = event->angleDelta().y() / 120;
        FList->verticalScrollBar()->setValue(FList->verticalScrollBar()->value() - steps);
        event->accept();
        return;
    }
    TFormDataRecordPage::wheelEvent(event);
}
