/*
 * Project-wide find and replace. Find reads the options from the widgets and searches the database
 * and maps with FindInProject, using the open map instead of loading it from disk. It keeps the
 * hits in FHits and lists one row per hit; the row's match spans, stored under kSpansRole, are
 * highlighted by a delegate on the text column. PreviewReplace runs Find again, asks PlanReplace
 * for the changes, and enables Replace only when there are changes and none is refused. Any edit
 * of either text or option disables Replace again. Replace hands the plan to OnReplace, supplied
 * by the owner, then searches anew. Activating a row passes its stored hit to OnOpen.
 */
#include "ProjectFindDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Hourglass.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ScriptWords.h"

namespace {

// The row's text with its matches on a highlight.
class TMatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw background, selection and focus with the text blanked. It then draws the
    // text itself in pieces, so that matched spans get a yellow fill and black pen.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : nullptr;
        // Without a widget to take a style from, the row is painted the default way with no
        // highlight.
        if (!style)
            return QStyledItemDelegate::paint(p, option, index);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        const QRect r =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(3, 0, -3, 0);
        const QFontMetrics fm(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        p->save();
        p->setClipRect(r);
        p->setFont(opt.font);
        int x = r.left(), at = 0;
        // Draws text[from, to) at x and moves x right by its width; empty or reversed ranges draw
        // nothing.
        auto piece = [&](int from, int to, bool match) {
            if (to <= from)
                return;
            const QString s = text.mid(from, to - from);
            const int width = fm.horizontalAdvance(s);
            const QRect box(x, r.top(), width, r.height());
            if (match)
                p->fillRect(box, QColor(255, 214, 90));
            p->setPen(
                match ? QColor(Qt::black)
                      : opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            p->drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, s);
            x += width;
        };
        for (const QVariant& v : index.data(TFormProjectFind::kSpansRole).toList()) {
            const QPoint span = v.toPoint();
            // Spans are clamped so they never step back over text already drawn or past its end.
            // With text of 10 characters and spans (2,3) and (4,10): the first draws [0,2) plain
            // and [2,5) highlighted. The second starts at clamp(4,5,10)=5 and ends at
            // clamp(14,5,10)=10, so [5,10) is highlighted.
            const int start = std::clamp(span.x(), at, int(text.size()));
            const int end = std::clamp(span.x() + span.y(), start, int(text.size()));
            piece(at, start, false);
            piece(start, end, true);
            at = end;
        }
        // Whatever follows the last span is drawn plain.
        piece(at, int(text.size()), false);
        p->restore();
    }
};

QCheckBox* option(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // The accessible name drops the '&' mnemonic marker, so "&Distinguir mayúsculas" is read as
    // "Distinguir mayúsculas".
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return box;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Also drops "...", so "&Vista previa..." gets the accessible name "Vista previa".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    // With auto-default off, Enter does not go to whichever button has focus; it goes to the one
    // marked default (Buscar).
    b->setAutoDefault(false);
    return b;
}

QTreeWidget* list(const char* name, const QString& accessible, const QStringList& headers,
                  QWidget* parent)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(accessible);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setHeaderLabels(headers);
    l->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return l;
}

QString lineColumn(const TFindHit& h)
{
    // A line of zero is shown as "-".
    return h.Where.Line ? QString::number(h.Where.Line) : QStringLiteral("-");
}

QString utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString fromStored(const std::string& s)
{
    // Stored bytes go through Cp1252AsUtf8 before Qt reads them as UTF-8.
    return utf8(Cp1252AsUtf8(s));
}

} // namespace

TFormProjectFind::TFormProjectFind(const TProjectSources& project, QWidget* owner)
    : QDialog(owner), FProject(project)
{
    setObjectName(QStringLiteral("FormProjectFind"));
    setWindowTitle(QStringLiteral("Buscar en el Proyecto"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    FFind = new QLineEdit(this);
    FFind->setObjectName(QStringLiteral("EditFind"));
    FFind->setAccessibleName(QStringLiteral("Texto que buscar"));
    FReplace = new QLineEdit(this);
    FReplace->setObjectName(QStringLiteral("EditReplace"));
    FReplace->setAccessibleName(QStringLiteral("Reemplazar por"));
    auto* findLabel = new QLabel(QStringLiteral("&Buscar:"), this);
    findLabel->setBuddy(FFind);
    auto* replaceLabel = new QLabel(QStringLiteral("Reemplazar &por:"), this);
    replaceLabel->setBuddy(FReplace);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(FFind, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(FReplace, 1, 1);
    layout->addLayout(fields);

    auto* options = new QHBoxLayout;
    FCase = option(QStringLiteral("&Distinguir mayúsculas"), "CheckMatchCase", this);
    FWord = option(QStringLiteral("Solo palabras &enteras"), "CheckWholeWord", this);
    FRegex = option(QStringLiteral("E&xpresión regular"), "CheckRegex", this);
    FOnlyMap = option(QStringLiteral("Solo en el &mapa actual"), "CheckCurrentMap", this);
    // "Only the current map" is offered only when a map is open and its ID is positive.
    FOnlyMap->setEnabled(FProject.OpenMap && FProject.OpenMap->ID > 0);
    for (QCheckBox* box : {FCase, FWord, FRegex, FOnlyMap})
        options->addWidget(box);
    options->addStretch();
    layout->addLayout(options);

    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("FindSummary"));
    FSummary->setAccessibleName(QStringLiteral("Resultado de la búsqueda"));
    FSummary->setWordWrap(true);
    layout->addWidget(FSummary);
    FResults =
        list("ResultList", QStringLiteral("Resultados"),
             {QStringLiteral("Lugar"), QStringLiteral("Línea"), QStringLiteral("Texto")}, this);
    // Only the text column gets the highlighting delegate, matching the column where Find stores
    // the spans.
    FResults->setItemDelegateForColumn(2, new TMatchDelegate(FResults));
    connect(FResults, &QTreeWidget::itemActivated, this, &TFormProjectFind::openRow);
    // Stretch factors 3 and 2 give the results more height than the preview when both are shown.
    layout->addWidget(FResults, 3);
    FPreview = list("PreviewList", QStringLiteral("Vista previa del reemplazo"),
                    {QStringLiteral("Lugar"), QStringLiteral("Línea"), QStringLiteral("Antes"),
                     QStringLiteral("Después")},
                    this);
    FPreview->hide();
    layout->addWidget(FPreview, 2);

    auto* buttons = new QHBoxLayout;
    auto* find = button(QStringLiteral("Bu&scar"), "ButtonFind", this);
    find->setDefault(true);
    FPreviewButton = button(QStringLiteral("&Vista previa..."), "ButtonPreview", this);
    FReplaceButton = button(QStringLiteral("&Reemplazar"), "ButtonReplace", this);
    FReplaceButton->setEnabled(false);
    auto* close = button(QStringLiteral("Cerrar"), "ButtonClose", this);
    connect(find, &QPushButton::clicked, this, &TFormProjectFind::Find);
    connect(FFind, &QLineEdit::returnPressed, this, &TFormProjectFind::Find);
    connect(FPreviewButton, &QPushButton::clicked, this, &TFormProjectFind::PreviewReplace);
    connect(FReplaceButton, &QPushButton::clicked, this, &TFormProjectFind::Replace);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A preview holds only for the texts and options it was made from.
    for (QLineEdit* edit : {FFind, FReplace})
        connect(edit, &QLineEdit::textChanged, FReplaceButton,
                [this] { FReplaceButton->setEnabled(false); });
    // Toggling any option invalidates the preview, just as editing either text does.
    for (QCheckBox* box : {FCase, FWord, FRegex, FOnlyMap})
        connect(box, &QCheckBox::toggled, FReplaceButton,
                [this] { FReplaceButton->setEnabled(false); });
    buttons->addWidget(find);
    buttons->addWidget(FPreviewButton);
    buttons->addWidget(FReplaceButton);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(820, 480);
}

TFindOptions TFormProjectFind::Options() const
{
    TFindOptions o;
    o.Text = FFind->text().toStdString();
    o.MatchCase = FCase->isChecked();
    o.WholeWord = FWord->isChecked();
    o.Regex = FRegex->isChecked();
    // The map filter is set only when the box is checked and a map is open; otherwise OnlyMap
    // keeps its default.
    if (FOnlyMap->isChecked() && FProject.OpenMap)
        o.OnlyMap = FProject.OpenMap->ID;
    return o;
}

std::vector<TFindHit> TFormProjectFind::search(const TFindOptions& options)
{
    // Without a map tree, an empty static tree stands in, so the search still covers the database.
    static const TVudMapTree noMaps;
    const TVudMapTree& tree = FProject.Tree ? *FProject.Tree : noMaps;
    const TVudMap* open = FProject.OpenMap;
    // The open map is returned as it is rather than reloaded, so its in-editor state is searched.
    // Other maps are loaded into the scratch map; a failed load yields nullptr.
    TMapLoader load = [&](int32_t id, TVudMap& scratch) -> const TVudMap* {
        if (open && open->ID == id)
            return open;
        return LoadProjectMap(tree.Folders.Project, tree.Folders.Scratch, tree, id, scratch)
                   ? &scratch
                   : nullptr;
    };
    HourglassGuard hourglass;
    return FindInProject(*FProject.DataBase, tree, load, options);
}

bool TFormProjectFind::Find()
{
    FResults->clear();
    FHits.clear();
    // With no database, the list ends up empty and the summary is left as it was.
    if (!FProject.DataBase)
        return false;
    try {
        FHits = search(Options());
    } catch (const EFindPattern& e) {
        FSummary->setText(utf8(e.what()));
        return false;
    }
    for (size_t i = 0; i < FHits.size(); ++i) {
        const TFindHit& h = FHits[i];
        auto* row = new QTreeWidgetItem(
            FResults, {utf8(FindPlaceText(h)), lineColumn(h), utf8(h.Where.Text)});
        // The row keeps its index into FHits; openRow uses it to find the hit again.
        row->setData(0, Qt::UserRole, int(i));
        QVariantList spans;
        for (const TFindSpan& s : h.Spans)
            spans << QPoint(h.ShownAt + s.Start, s.Length);
        row->setData(2, kSpansRole, spans);
    }
    FSummary->setText(FHits.empty() ? QStringLiteral("No se ha encontrado el texto.")
                      : FHits.size() == 1
                          ? QStringLiteral("1 resultado. Haga doble clic en él para abrirlo.")
                          : QStringLiteral("%1 resultados. Haga doble clic en uno para abrirlo.")
                                .arg(FHits.size()));
    return true;
}

void TFormProjectFind::openRow(QTreeWidgetItem* row)
{
    const int i = row->data(0, Qt::UserRole).toInt();
    // The index is checked against FHits because that list is rebuilt on every Find.
    if (OnOpen && i >= 0 && size_t(i) < FHits.size())
        OnOpen(FHits[size_t(i)]);
}

bool TFormProjectFind::PreviewReplace()
{
    // The old plan is dropped and Replace disabled first, so a failed Find leaves nothing that
    // could still be applied.
    FPlan.clear();
    FPreview->clear();
    FReplaceButton->setEnabled(false);
    // Searching again here makes the plan match the current texts and options, not an older result
    // list.
    if (!Find())
        return false;
    FPlan = PlanReplace(FHits, Options(), FReplace->text().toStdString());
    FPreview->show();
    int refused = 0;
    for (const TReplaceChange& c : FPlan) {
        auto* row = new QTreeWidgetItem(
            FPreview, {utf8(FindPlaceText(c.Hit)), lineColumn(c.Hit), fromStored(c.Hit.Stored),
                       c.Refused.empty() ? fromStored(c.NewText)
                                         : QStringLiteral("No se puede: %1").arg(utf8(c.Refused))});
        if (!c.Refused.empty()) {
            ++refused;
            row->setForeground(3, QColor(Qt::red));
        }
    }
    if (FPlan.empty())
        FSummary->setText(QStringLiteral("No hay ningún mensaje, elección ni comentario que "
                                         "cambiar."));
    else if (refused)
        FSummary->setText(QStringLiteral("No se puede reemplazar: %1 de los %2 cambios no caben o "
                                         "tienen caracteres que el proyecto no puede guardar. "
                                         "No se ha cambiado nada.")
                              .arg(refused)
                              .arg(FPlan.size()));
    else
        FSummary->setText(QStringLiteral("%1 textos cambiarán. Pulse \"Reemplazar\" para "
                                         "cambiarlos todos.")
                              .arg(FPlan.size()));
    // All or nothing: one refused change keeps Replace disabled for the whole plan.
    const bool ok = !FPlan.empty() && refused == 0;
    FReplaceButton->setEnabled(ok);
    return ok;
}

bool TFormProjectFind::Replace()
{
    // Nothing happens without a plan, with any refused change, or without a handler to make the
    // changes.
    if (FPlan.empty() || AnyRefused(FPlan) || !OnReplace)
        return false;
    // The count is taken before the plan is cleared so the summary can report it.
    const size_t count = FPlan.size();
    const bool made = OnReplace(FPlan);
    FPlan.clear();
    FReplaceButton->setEnabled(false);
    FPreview->clear();
    FPreview->hide();
    if (!made) {
        FSummary->setText(QStringLiteral("No se ha podido reemplazar."));
        return false;
    }
    // The search runs again to show what still matches. Its summary gets the count in front: after
    // 5 changes and no remaining hit it reads "Se han cambiado 5 textos. No se ha encontrado el
    // texto."
    Find();
    FSummary->setText(QStringLiteral("Se han cambiado %1 textos. ").arg(count) + FSummary->text());
    return true;
}
