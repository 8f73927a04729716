/*
 * Runs a whole-project check and lists what it finds. Check builds a reference index with
 * progress, then asks CheckProject for the problems, using a lookup that finds a material in the
 * project folder or the installed run-time package. It fills one row per problem and keeps the
 * row's map and event IDs in item data. The activation handler reads those IDs to open the map.
 * The constructor only builds widgets, so nothing is listed until Check runs, either from the
 * caller or from the "Volver a comprobar" button.
 */
#include "ProjectCheckDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "LD_Map.h"
#include "LD_MapTree.h"
#include "PlainMaterials.h"
#include "ProjectCheck.h"

TFormProjectCheck::TFormProjectCheck(const TProjectSources& project, QWidget* owner)
    : QDialog(owner), FProject(project)
{
    setObjectName(QStringLiteral("FormProjectCheck"));
    setWindowTitle(QStringLiteral("Comprobar proyecto"));
    auto* layout = new QVBoxLayout(this);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("CheckSummary"));
    layout->addWidget(FSummary);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("ProblemList"));
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setHeaderLabels(
        {QStringLiteral("Tipo"), QStringLiteral("Dónde"), QStringLiteral("Problema")});
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows whose stored map ID is zero or negative do nothing when activated; otherwise the event
    // ID kept under UserRole + 1 is passed along with the map.
    connect(FList, &QTreeWidget::itemActivated, this, [](QTreeWidgetItem* item) {
        const int map = item->data(0, Qt::UserRole).toInt();
        if (map > 0)
            OpenMapInEditor(map, item->data(0, Qt::UserRole + 1).toInt());
    });
    layout->addWidget(FList);
    auto* buttons = new QHBoxLayout;
    auto* again = new QPushButton(QStringLiteral("&Volver a comprobar"), this);
    again->setObjectName(QStringLiteral("ButtonCheckAgain"));
    connect(again, &QPushButton::clicked, this, &TFormProjectCheck::Check);
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(again);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(760, 420);
}

bool TFormProjectCheck::Check()
{
    TReferenceIndex index;
    // A cancelled index build returns before the list is cleared, so the previous results and
    // summary stay on screen.
    if (!BuildProjectIndex(this, FProject, index, true))
        return false;
    const std::filesystem::path project = FProject.Tree->Folders.Project;
    const std::string rtp = InstalledRuntimePackage();
    // A material counts as present when either the project folder or the run-time package holds it
    // under that folder and name.
    auto exists = [&](const std::string& folder, const std::string& name) {
        return PlainMaterialExists(project, folder, name) || PlainMaterialExists(rtp, folder, name);
    };
    FList->clear();
    int errors = 0, warnings = 0;
    for (const TProblem& p : CheckProject(index, *FProject.DataBase, *FProject.Tree, exists)) {
        auto* row = new QTreeWidgetItem(
            FList, {p.Error ? QStringLiteral("Error") : QStringLiteral("Aviso"),
                    QString::fromStdString(p.Where), QString::fromStdString(p.Message)});
        row->setData(0, Qt::UserRole, p.MapID);
        row->setData(0, Qt::UserRole + 1, p.EventID);
        // Picks which counter to raise by reference: each problem adds to exactly one of the two.
        ++(p.Error ? errors : warnings);
    }
    // With 1 error and 3 warnings the text reads "1 error y 3 avisos."; with none of either it
    // says no problem was found.
    FSummary->setText(
        errors + warnings == 0
            ? QStringLiteral("No se ha encontrado ningún problema.")
            : QStringLiteral("%1 y %2. Haga doble clic en una fila de un mapa para abrirlo.")
                  .arg(errors == 1 ? QStringLiteral("1 error")
                                   : QStringLiteral("%1 errores").arg(errors),
                       warnings == 1 ? QStringLiteral("1 aviso")
                                     : QStringLiteral("%1 avisos").arg(warnings)));
    return true;
}
