/*
 * Builds the project's reference index on a worker thread while a window-modal progress dialog
 * runs an event loop, then shows or asks about the uses found in a list with one row per use. Each
 * Confirm function returns true when no database is loaded, returns false when building the index
 * fails or is cancelled, and then keeps only the references that matter. It asks Yes/No only when
 * any remain. The map opener is one function-local static, set by SetOpenMapHandler and read on
 * double clicks in the Close form of the list.
 */
#include "ProjectUses.h"

#include <QDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

#include "LD_Map.h"
#include "LD_MapTree.h"
#include "MessageService.h"
#include "TextCodec.h"

namespace {

std::function<void(int, int)>& openMapHandler()
{
    // A function-local static is created on first use and is shared by every dialog and by
    // OpenMapInEditor.
    static std::function<void(int, int)> handler;
    return handler;
}

QString id4(int id)
{
    // The ID is zero-padded to four digits, so 7 becomes "0007".
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
}

QString placeText(const TRecordUse& u)
{
    using P = TRecordUse::TPlace;
    switch (u.Place) {
    case P::Common:
        return QStringLiteral("Evento común");
    case P::Troop:
        return QStringLiteral("Grupo enemigo");
    case P::Tree:
        return QStringLiteral("Árbol de mapas");
    case P::Record:
    case P::System:
        return QString::fromStdString(u.List);
    default:
        // Any place not listed above shows as padded map ID and name. For example, map 12 named
        // "Town" shows as "0012:Town", with the name read as CP1252.
        return id4(u.MapID) + QLatin1Char(':') + FromCp1252(u.MapName);
    }
}

QTreeWidget* usesList(QWidget* parent, const std::vector<TRecordUse>& uses)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("UsesList"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QStringLiteral("Lugar"), QStringLiteral("Nº"), QStringLiteral("Página"),
                           QStringLiteral("Línea"), QStringLiteral("Texto")});
    for (const TRecordUse& u : uses) {
        auto* row = new QTreeWidgetItem(
            list,
            {placeText(u), QString::number(u.OwnerID), QString::number(u.Page),
             u.Line ? QString::number(u.Line) : QStringLiteral("-"), QString::fromUtf8(u.Text)});
        // Only map rows carry the map and event IDs. Other rows, and the empty-list row, read 0 on
        // a double click and open nothing.
        if (u.Place == TRecordUse::TPlace::Map) {
            row->setData(0, Qt::UserRole, u.MapID);
            row->setData(0, Qt::UserRole + 1, u.OwnerID);
        }
    }
    if (uses.empty())
        new QTreeWidgetItem(list, {QStringLiteral("No se usa en ninguna parte.")});
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// The uses list with a question above it and Yes/No (ask) or Close buttons.
bool usesDialog(QWidget* owner, const QString& title, const QString& question,
                const std::vector<TRecordUse>& uses, bool ask)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    if (!question.isEmpty()) {
        auto* label = new QLabel(question, &dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    QTreeWidget* list = usesList(&dialog, uses);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog,
                     [&dialog, ask](QTreeWidgetItem* item) {
                         const int map = item->data(0, Qt::UserRole).toInt();
                         // Maps open only from the Close form (ask false). In the Yes/No form a
                         // double click does nothing, so it cannot count as a Yes.
                         if (map > 0 && openMapHandler() && !ask) {
                             // accept ends exec, which returns once this handler has run.
                             dialog.accept();
                             openMapHandler()(map, item->data(0, Qt::UserRole + 1).toInt());
                         }
                     });
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (ask) {
        auto* yes = new QPushButton(QStringLiteral("&Sí"), &dialog);
        auto* no = new QPushButton(QStringLiteral("&No"), &dialog);
        // No is the default, so Enter declines.
        no->setDefault(true);
        QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
        buttons->addWidget(yes);
        buttons->addWidget(no);
    } else {
        auto* close = new QPushButton(QStringLiteral("Cerrar"), &dialog);
        QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
        buttons->addWidget(close);
    }
    layout->addLayout(buttons);
    dialog.resize(680, 340);
    // Only Yes, or a double click in the Close form, gives true. ShowUsesDialog ignores the
    // result.
    return dialog.exec() == QDialog::Accepted;
}

std::vector<TRecordUse> placesOf(const std::vector<const TReference*>& refs)
{
    std::vector<TRecordUse> out;
    for (const TReference* r : refs)
        out.push_back(r->Where);
    return out;
}

} // namespace

bool ConfirmDeleteMaterial(QWidget* owner, const TProjectSources& project, const QString& folder,
                           const QString& name)
{
    if (!project.DataBase)
        return true;
    TReferenceIndex index;
    // A cancel or failed build returns false, so the caller keeps the material.
    if (!BuildProjectIndex(owner, project, index))
        return false;
    const std::vector<const TReference*> used =
        index.UsesOfMaterial(folder.toStdString(), name.toStdString());
    if (used.empty())
        return true;
    return usesDialog(
        owner, QStringLiteral("Material en uso"),
        QStringLiteral(
            "El material \"%1\" se usa en estos lugares; las referencias quedarán rotas. "
            "¿Eliminar el archivo de todos modos?")
            .arg(name),
        placesOf(used), true);
}

void SetOpenMapHandler(std::function<void(int mapID, int eventID)> handler)
{
    openMapHandler() = std::move(handler);
}

void OpenMapInEditor(int mapID, int eventID)
{
    if (openMapHandler())
        openMapHandler()(mapID, eventID);
}

bool BuildProjectIndex(QWidget* owner, const TProjectSources& project, TReferenceIndex& index,
                       bool findBadLines)
{
    if (!project.DataBase)
        return false;
    // A static empty tree stands in when there is none, so the worker always has a valid
    // reference.
    static const TVudMapTree noMaps;
    const TVudMapTree& tree = project.Tree ? *project.Tree : noMaps;
    // Copied on this thread: the worker must not read what the editor may change meanwhile.
    const std::filesystem::path folder = tree.Folders.Project, work = tree.Folders.Scratch;
    const TVudMap* open = project.OpenMap;
    // The map open in the editor is used as it stands, unsaved state included. Any other map is
    // loaded into the caller's scratch map, and a failed load gives null.
    TMapLoader load = [&](int32_t id, TVudMap& scratch) -> const TVudMap* {
        if (open && open->ID == id)
            return open;
        return LoadProjectMap(folder, work, tree, id, scratch) ? &scratch : nullptr;
    };
    // These atomics cross threads. The GUI sets cancel and the worker's Build reads it. The worker
    // writes done and total, and the GUI timer reads them.
    std::atomic_bool cancel{false};
    std::atomic_int done{0}, total{0};
    TIndexOptions options;
    options.FindBadLines = findBadLines;
    options.Cancel = &cancel;
    // This runs on the worker thread, so it only stores the counts and touches no widget.
    options.Progress = [&](int d, int t) {
        done = d;
        total = t;
    };
    bool built = false;
    // Every capture is by reference. This holds only because the function waits for the thread
    // before any local goes out of scope.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { built = index.Build(*project.DataBase, tree, load, options); }));
    QProgressDialog progress(QStringLiteral("Buscando en el proyecto..."),
                             QStringLiteral("Cancelar"), 0, 0, owner);
    progress.setWindowTitle(QStringLiteral("Buscar usos"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the search takes more than 400 ms.
    progress.setMinimumDuration(400);
    // Cancel only sets the flag. The loop still runs until Build sees the flag and the thread
    // finishes.
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    QTimer tick;
    // Every 50 ms the counts are copied into the dialog on the GUI thread.
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        progress.setMaximum(total);
        progress.setValue(done);
    });
    QEventLoop loop;
    // The quit is connected before start, so a thread that ends at once cannot be missed.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    tick.start(50);
    loop.exec();
    // After wait, the thread has ended, so built can be read and the locals can go.
    worker->wait();
    // A cancelled build gives false even when Build itself succeeded.
    return built && !cancel;
}

void ShowUsesDialog(QWidget* owner, const QString& what, const std::vector<TRecordUse>& uses)
{
    usesDialog(owner, QStringLiteral("Usos de %1").arg(what), {}, uses, false);
}

void ShowRecordUses(QWidget* owner, const TProjectSources& project, TRefKind kind, int id,
                    const QString& what)
{
    TReferenceIndex index;
    if (BuildProjectIndex(owner, project, index))
        ShowUsesDialog(owner, what, placesOf(index.UsesOf(kind, id)));
}

bool ConfirmShrinkList(QWidget* owner, const TProjectSources& project, TRefKind kind, int newCount)
{
    // A list with no record kind has nothing that can refer to its records.
    if (!project.DataBase || kind == TRefKind::None)
        return true;
    TReferenceIndex index;
    if (!BuildProjectIndex(owner, project, index))
        return false;
    std::vector<const TReference*> used;
    // Only references whose last record lies past the new count are kept. When shrinking to 50, a
    // reference ending at 51 is listed and one ending at 50 is not.
    for (const TReference& r : index.Refs)
        if (r.Kind == kind && r.Last > newCount)
            used.push_back(&r);
    if (used.empty())
        return true;
    return usesDialog(
        owner, QStringLiteral("Registros en uso"),
        QStringLiteral("Los registros que se quitan se usan en estos lugares; las referencias "
                       "quedarán rotas. ¿Reducir la lista de todos modos?"),
        placesOf(used), true);
}

bool ConfirmDeleteMap(QWidget* owner, const TProjectSources& project, int mapID)
{
    if (!project.DataBase)
        return true;
    TReferenceIndex index;
    if (!BuildProjectIndex(owner, project, index))
        return false;
    std::vector<const TReference*> used;
    for (const TReference& r : index.Refs) {
        // References made from inside the map itself go away with it, so they are not listed.
        const bool fromElsewhere =
            !(r.Where.Place == TRecordUse::TPlace::Map && r.Where.MapID == mapID);
        // A map reference counts when its range covers the map. An event reference counts when its
        // event lies on that map.
        const bool names = (r.Kind == TRefKind::Map && r.Covers(mapID)) ||
                           (r.Kind == TRefKind::MapEvent && r.EventMapID == mapID);
        if (names && fromElsewhere)
            used.push_back(&r);
    }
    if (used.empty())
        return true;
    return usesDialog(
        owner, QStringLiteral("Mapa en uso"),
        QStringLiteral("El mapa se usa en estos lugares; las referencias quedarán rotas. "
                       "¿Eliminar el mapa de todos modos?"),
        placesOf(used), true);
}
