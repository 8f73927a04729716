/*
 * Runs the open-project dialog. It lists the projects found under the base folder with their game
 * titles, and on Open it stores the selected folder name for the caller and accepts. The list is
 * built on first show and rebuilt after the base is changed or a project is renamed or deleted.
 * Rename and delete act on the selection in place; delete takes the project's lock first, so it is
 * blocked while another editor has the project. fitColumns keeps the title column filling whatever
 * width the name column leaves.
 */
#include "ProjOpen.h"

#include "FolderTree.h"
#include "Hourglass.h"
#include "MessageService.h"
#include "PathBox.h"
#include "ProjBasePath.h"
#include "ProjectNames.h"
#include "ProjRename.h"
#include "ProjectLock.h"
#include "Settings.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The project icon: a small folder with a map sheet on it.
QIcon projectIcon()
{
    // Drawn on a transparent 16 x 16 pixmap: the folder body, then its tab, then a green sheet
    // over the body.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 5, 2);
    p.setPen(QColor(40, 90, 40));
    p.setBrush(QColor(120, 190, 110));
    p.drawRect(5, 7, 7, 5);
    return QIcon(pm);
}

// A plain push button with an object name, so it can be found by name.
QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}
} // namespace

TFormProjectOpen::TFormProjectOpen(QWidget* owner) : TFormVudBase(owner)
{
    setObjectName(QStringLiteral("FormProjectOpen"));
    setWindowTitle(QStringLiteral("Abrir proyecto"));
    basePath = ReadProjectBasePath();

    ListProjects = new QTreeWidget;
    ListProjects->setObjectName(QStringLiteral("ListProjects"));
    ListProjects->setRootIsDecorated(false);
    ListProjects->setColumnCount(2);
    ListProjects->setHeaderLabels(
        {QStringLiteral("Nombre de la carpeta"), QStringLiteral("Título del juego")});
    // No stretch on the last section: fitColumns sizes the title column itself, and the horizontal
    // scroll bar is switched off below.
    ListProjects->header()->setStretchLastSection(false);
    ListProjects->header()->setSectionsMovable(false);
    ListProjects->setColumnWidth(0, 150);
    ListProjects->setAllColumnsShowFocus(true);
    ListProjects->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PathBox = new TPathBox;
    PathBox->SetPath(basePath);

    auto* listBox = new QGroupBox(QStringLiteral("Lista de proyectos"));
    listBox->setObjectName(QStringLiteral("GroupList"));
    (new QVBoxLayout(listBox))->addWidget(ListProjects);
    auto* pathBox = new QGroupBox(QStringLiteral("Ruta del proyecto"));
    pathBox->setObjectName(QStringLiteral("GroupPath"));
    (new QVBoxLayout(pathBox))->addWidget(PathBox);

    ButtonOpen = button(QStringLiteral("&Abrir"), QStringLiteral("ButtonOpen"));
    ButtonOpen->setDefault(true);
    ButtonCancel = button(QStringLiteral("Cancelar"), QStringLiteral("ButtonCancel"));
    ButtonRename = button(QStringLiteral("Cambia&r nombre..."), QStringLiteral("ButtonRename"));
    ButtonDelete = button(QStringLiteral("&Eliminar..."), QStringLiteral("ButtonDelete"));
    auto* buttons = new QVBoxLayout;
    // Open and Cancel sit at the top; the stretch pushes Rename and Delete to the bottom.
    for (QPushButton* b : {ButtonOpen, ButtonCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {ButtonRename, ButtonDelete})
        buttons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(listBox, 1);
    left->addWidget(pathBox);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(520, 340);

    connect(ButtonOpen, &QPushButton::clicked, this, &TFormProjectOpen::ButtonOpenClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonRename, &QPushButton::clicked, this, &TFormProjectOpen::ButtonRenameClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormProjectOpen::ButtonDeleteClick);
    connect(PathBox, &QPushButton::clicked, this, &TFormProjectOpen::PathBoxClick);
    // A double click acts like Open, on the current selection.
    connect(ListProjects, &QTreeWidget::itemDoubleClicked, this,
            &TFormProjectOpen::ButtonOpenClick);
}

void TFormProjectOpen::showEvent(QShowEvent* event)
{
    // Listing reads the disk, so it runs only once, on first show.
    if (!shown) {
        shown = true;
        UpdateList();
    }
    TFormVudBase::showEvent(event);
    // Called after the base showEvent, so the viewport already has its shown size.
    fitColumns();
}

void TFormProjectOpen::resizeEvent(QResizeEvent* event)
{
    TFormVudBase::resizeEvent(event);
    // Keeps the title column filling the width after each resize.
    fitColumns();
}

void TFormProjectOpen::fitColumns()
{
    // The title takes what the name column leaves, less a scroll bar when one is needed.
    const auto* view = ListProjects;
    // The height of the first row, kept at least 1 for the comparison below.
    const int rowHeight = std::max(1, view->sizeHintForRow(0));
    const bool scrolls = view->topLevelItemCount() * rowHeight > view->viewport()->height();
    // A scroll bar that is needed but not yet visible has not taken its width from the viewport,
    // so that width is subtracted in advance; a visible one has already taken it.
    const int scrollBar = scrolls && !view->verticalScrollBar()->isVisible()
                              ? style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                              : 0;
    // Example: a viewport of 500, a name column of 150 and a pending scroll bar of 16 give 334. A
    // viewport of 180 gives 30, which is raised to the floor of 40.
    ListProjects->setColumnWidth(
        1, std::max(40, view->viewport()->width() - view->columnWidth(0) - scrollBar));
}

void TFormProjectOpen::UpdateList(const QString& select)
{
    // The hourglass is shown while the base folder is scanned.
    HourglassGuard hourglass;
    ListProjects->clear();
    const QIcon icon = projectIcon();
    QTreeWidgetItem* chosen = nullptr;
    // The leading :: calls the free ListProjects function, not the member widget of the same name.
    for (const TProjectEntry& p : ::ListProjects(basePath)) {
        auto* item = new QTreeWidgetItem(ListProjects, {p.Folder, p.Title});
        item->setIcon(0, icon);
        // Only the first entry whose folder matches `select` exactly is chosen.
        if (!chosen && !select.isEmpty() && p.Folder == select)
            chosen = item;
    }
    // With no match or no `select`, the first row becomes current. An empty list leaves nothing
    // current, so Open, Rename and Delete then do nothing.
    if (!chosen)
        chosen = ListProjects->topLevelItem(0);
    if (chosen) {
        ListProjects->setCurrentItem(chosen);
        ListProjects->scrollToItem(chosen);
    }
    fitColumns();
}

QString TFormProjectOpen::selectedFolder() const
{
    const QTreeWidgetItem* item = ListProjects->currentItem();
    // A current item that the user has deselected counts as no selection.
    return item && item->isSelected() ? item->text(0) : QString();
}

void TFormProjectOpen::ButtonOpenClick()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    // The manager reads the base from the settings when it opens the folder, so it must be stored
    // before accepting.
    WriteProjectBasePath(basePath);
    folderName = folder;
    accept();
}

void TFormProjectOpen::PathBoxClick()
{
    TFormProjectBasePath dialog(this, basePath);
    // An unchanged base skips storing and relisting.
    if (dialog.exec() != QDialog::Accepted || dialog.Path() == basePath)
        return;
    basePath = dialog.Path();
    WriteProjectBasePath(basePath);
    PathBox->SetPath(basePath);
    UpdateList();
}

void TFormProjectOpen::ButtonRenameClick()
{
    const QTreeWidgetItem* item = ListProjects->currentItem();
    // Checks through selectedFolder, so `item` is used only when it exists and is selected.
    if (selectedFolder().isEmpty())
        return;
    // Passes the current name and title; after OK the list is rebuilt with the new folder name
    // selected.
    TFormProjectRename dialog(this, basePath, item->text(0), item->text(1));
    if (dialog.exec() == QDialog::Accepted)
        UpdateList(dialog.FolderName());
}

void TFormProjectOpen::ButtonDeleteClick()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    // Held while the question is open, so no editor opens the project meanwhile.
    TProjectLock lock(basePath + folder);
    // Only a lock that another editor holds refuses the delete; every other result goes on to the
    // question.
    if (lock.Take() == TLockResult::Held) {
        Messages().Error(ProjectInUseNote(lock.Holder()) +
                         QStringLiteral(" No se puede eliminar mientras esté abierto."));
        return;
    }
    if (!Messages().WarningYesNo(QStringLiteral("Se va a eliminar el proyecto '%1'. Un proyecto "
                                                "eliminado luego no se puede recuperar. ¿Eliminar "
                                                "realmente?")
                                     .arg(folder)))
        return;
    {
        HourglassGuard hourglass;
        lock.Release(); // its file goes with the folder
        // Removes the whole project tree under the base, with the hourglass shown until it ends.
        DeleteFolderTree(basePath + folder);
    }
    // Rebuilt without a selection hint, so the first remaining project becomes current.
    UpdateList();
}
