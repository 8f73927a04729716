/*
 * Runs the database window: a tab bar over a holder widget that shows one page at a time. Changing
 * tab deletes the current page and builds the new one through MakeDataBasePage, handing it the
 * database, the map tree, the current map and a callback that enables Apply. Saving writes the
 * whole database to the project folder. Every close, by accept or reject, goes through done, which
 * deletes the page and reloads the database from the project, so only saved edits survive. The
 * chosen tab is remembered for the next window in the same run.
 */
#include "DataBaseForm.h"

#include "ScriptBreakpoints.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "DamageReport.h"
#include "DataBase.h"
#include "DataBaseBase.h"
#include "HelpService.h"
#include "Hourglass.h"
#include "LoadProblems.h"
#include "MessageService.h"
#include "SelMusic.h"

namespace {
// The tab shown last, shared by every window of this run; tabChanged writes it and the constructor
// opens on it.
int rememberedTab = 0;

// One caption per tab, in the order of TDataBaseTab; the array is sized by TabCount.
const char* const kTabCaptions[TFormDataBase::TabCount] = {
    "Héroes",    "Habilidades", "Objetos",         "Enemigos", "Grupos Enemigos",
    "Atributos", "Estados",     "A.Batalla",       "Terrenos", "ChipSet",
    "Léxico",    "Sistema",     "Eventos comunes",
};
} // namespace

int TFormDataBase::RememberedTab()
{
    return rememberedTab;
}
void TFormDataBase::SetRememberedTab(int tab)
{
    // Out-of-range tabs are clamped, e.g. -3 becomes 0 and 20 becomes 12.
    rememberedTab = std::clamp(tab, 0, TabCount - 1);
}

TFormDataBase::TFormDataBase(QWidget* owner, TVudDataBase& db, std::filesystem::path projectFolder,
                             TVudMapTree* mapTree, TVudMap* currentMap)
    : TFormVudBase(owner), FDataBase(db), FFolder(std::move(projectFolder)), FMapTree(mapTree),
      FCurrentMap(currentMap)
{
    setObjectName(QStringLiteral("FormDataBase"));
    setWindowTitle(QStringLiteral("Base de datos"));
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("TabControl"));
    FTabs->setExpanding(false);
    FTabs->setUsesScrollButtons(false);
    for (const char* caption : kTabCaptions)
        FTabs->addTab(QString::fromUtf8(caption));
    layout->addWidget(FTabs);
    FFoundation = new QWidget(this);
    FFoundation->setObjectName(QStringLiteral("Foundation"));
    FFoundation->setMinimumSize(769, 478);
    auto* foundation = new QVBoxLayout(FFoundation);
    foundation->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFoundation, 1);

    auto* buttons = new QHBoxLayout;
    FMenuButtonMusic = new QToolButton(this);
    FMenuButtonMusic->setObjectName(QStringLiteral("MenuButtonMusic"));
    FMenuButtonMusic->setAutoRaise(true);
    FMenuButtonMusic->setText(QStringLiteral("♪"));
    FMenuButtonMusic->setToolTip(QStringLiteral("Reproducir Música"));
    FMenuButtonMusic->setAccessibleName(QStringLiteral("Reproducir Música"));
    // The music button opens the music picker in listen-only mode; nothing it picks is written to
    // the database.
    connect(FMenuButtonMusic, &QToolButton::clicked, this,
            [this] { TFormSelMusic(this).ExecuteListenOnly(); });
    buttons->addWidget(FMenuButtonMusic);
    buttons->addStretch(1);
    FButtonOk = new QPushButton(QStringLiteral("Aceptar"), this);
    FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    FButtonCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    FButtonApply = new QPushButton(QStringLiteral("Apli&car"), this);
    FButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    // Apply starts disabled; a page's OnModified enables it and a successful save disables it
    // again.
    FButtonApply->setEnabled(false);
    FButtonHelp = new QPushButton(QStringLiteral("Ay&uda"), this);
    FButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    // autoDefault is off so no button becomes the dialog's default and Enter typed in a page's
    // fields does not press one.
    for (QPushButton* b : {FButtonOk, FButtonCancel, FButtonApply, FButtonHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(FButtonOk, &QPushButton::clicked, this, &TFormDataBase::ButtonOkClick);
    // Cancel goes through reject and so through done, which reloads the database and drops unsaved
    // edits.
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FButtonApply, &QPushButton::clicked, this, &TFormDataBase::ButtonApplyClick);
    connect(FButtonHelp, &QPushButton::clicked, this, &TFormDataBase::ButtonHelpClick);

    // Each shortcut is an action on the window with window scope, so it works whichever page
    // control has the focus.
    auto action = [this](QList<QKeySequence> keys, void (TFormDataBase::*run)()) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, run);
    };
    action({QKeySequence(Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_F4)},
           &TFormDataBase::selectPreviousRecord);
    action({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_F5)},
           &TFormDataBase::selectNextRecord);
    action({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, &TFormDataBase::NextTab);
    action({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_Backtab)},
           &TFormDataBase::PreviousTab);

    // No tab is built until the window is shown.
    {
        // Signals are blocked so setting the remembered tab does not call tabChanged; showEvent
        // builds the first page instead.
        const QSignalBlocker block(FTabs);
        FTabs->setCurrentIndex(rememberedTab);
    }
    connect(FTabs, &QTabBar::currentChanged, this, &TFormDataBase::tabChanged);
}

TFormDataBase::~TFormDataBase()
{
    // FPage is a QPointer: when the page is already gone it reads null and the delete does
    // nothing.
    delete FPage.data();
}

void TFormDataBase::showEvent(QShowEvent* event)
{
    TFormVudBase::showEvent(event);
    if (!FPage)
        tabChanged(FTabs->currentIndex());
}

void TFormDataBase::SelectTab(int tab)
{
    // Setting a different index emits currentChanged, which builds the page; when the index is
    // already current no signal comes, so tabChanged is called directly, but only if there is no
    // page yet.
    if (tab == FTabs->currentIndex() && FPage)
        return;
    if (tab == FTabs->currentIndex())
        tabChanged(tab);
    else
        FTabs->setCurrentIndex(tab);
}

void TFormDataBase::NextTab()
{
    // Wraps around: from tab 12, (12 + 1) % 13 = 0.
    SelectTab((FTabs->currentIndex() + 1) % TabCount);
}

void TFormDataBase::PreviousTab()
{
    // Adding TabCount keeps the sum non-negative: from tab 0, (0 + 13 - 1) % 13 = 12.
    SelectTab((FTabs->currentIndex() + TabCount - 1) % TabCount);
}

void TFormDataBase::selectPreviousRecord()
{
    if (FPage)
        FPage->SelectPrevious();
}

void TFormDataBase::selectNextRecord()
{
    if (FPage)
        FPage->SelectNext();
}

void TFormDataBase::tabChanged(int tab)
{
    // currentChanged sends -1 when the bar has no current tab; that and any index outside 0..12 is
    // ignored.
    if (tab < 0 || tab >= TabCount)
        return;
    rememberedTab = tab;
    HourglassGuard hourglass;
    // The holder stays hidden while the old page is deleted and the new one is built, set up and
    // laid out, and is shown once at the end, also when building fails.
    FFoundation->hide();
    // The focus moves to the tab bar before the old page and its controls are deleted.
    FTabs->setFocus();
    delete FPage.data();
    try {
        TFormDataBaseBase* page = MakeDataBasePage(tab, FFoundation);
        page->DataBaseWindow = this;
        page->ProjectFolder = FFolder;
        page->DataBase = &FDataBase;
        page->MapTree = FMapTree;
        page->CurrentMap = FCurrentMap;
        page->OnModified = [this] { FButtonApply->setEnabled(true); };
        FPage = page;
        FFoundation->layout()->addWidget(page);
        // Setup runs only after every reference above is set.
        page->Setup();
        page->show();
    } catch (const std::exception& e) {
        FFoundation->show();
        Messages().Error(QString::fromUtf8(e.what()));
        return;
    }
    FFoundation->show();
}

bool TFormDataBase::save()
{
    try {
        HourglassGuard hourglass;
        FDataBase.SaveToProject(FFolder);
    } catch (const std::exception& e) {
        Messages().Error(QStringLiteral("No se pudo guardar la base de datos: %1")
                             .arg(QString::fromUtf8(e.what())));
        return false;
    }
    // Script edits are kept only once the database file was written; a failed save returns before
    // this.
    KeepScriptEdits();
    // Applied is optional: an empty std::function is skipped.
    if (Applied)
        Applied();
    // A save over a damaged database kept its original first: the author learns where.
    const QString kept = KeptOriginalsMessage(TakeKeptOriginals());
    if (!kept.isEmpty())
        Messages().Information(kept);
    return true;
}

void TFormDataBase::reload()
{
    try {
        HourglassGuard hourglass;
        // Start from nothing: the file may be the one loaded last, and the sections hold edits.
        FDataBase.CachedSize = 0;
        FDataBase.LoadFromProject(FFolder);
    } catch (const std::exception& e) {
        Messages().Error(QString::fromUtf8(e.what()));
    }
}

void TFormDataBase::ButtonOkClick()
{
    // The save comes first: when it fails the window stays open with every edit.
    if (!save())
        return;
    FButtonApply->setEnabled(false);
    accept();
}

void TFormDataBase::ButtonApplyClick()
{
    // A failed save leaves Apply enabled, so the same edits can be saved again.
    if (save())
        FButtonApply->setEnabled(false);
}

void TFormDataBase::ButtonHelpClick()
{
    // The help topic is the tab index plus 2: Héroes (0) opens topic 2, Eventos comunes (12) topic
    // 14.
    ShowHelp(2 + FTabs->currentIndex());
}

void TFormDataBase::done(int result)
{
    // FClosing blocks a nested call to done while the closing steps run; it is cleared at the end
    // so the window can be shown and closed again.
    if (FClosing)
        return;
    FClosing = true;
    // The page is deleted before the reload, so no page is left showing the database while it is
    // read again.
    delete FPage.data();
    hide();
    // After Aceptar this reads back the file just written; after Cancelar it discards every
    // unsaved edit.
    reload();
    // Breakpoints moved by script edits that were not saved go back with the scripts.
    DropScriptEdits();
    TFormVudBase::done(result);
    FClosing = false;
}
