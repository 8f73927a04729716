/*
 * Edits battle animation records. A frame list chooses the frame whose cells are drawn in a
 * scrolled view around an origin that depends on the record's scope, its vertical position and a
 * preview enemy; cells are added, dragged, copied and reordered there with mouse, keys and a
 * context menu. A pattern strip picks the pattern of new cells and a timing list edits sound and
 * flash entries. FCell, the selected cell slot, is reset when the frame or its cells change
 * wholesale, and edits end in Modified, which marks the record dirty. Playback draws timed steps
 * while an application-wide event filter drops input.
 */
#include "EDAnimation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AnimationCanvas.h"
#include "AnimationEdit.h"
#include "AudioCoordinator.h"
#include "ClickBox.h"
#include "DataBase.h"
#include "EDAnimationDialogs.h"
#include "LD_Monster.h"
#include "LD_System.h"
#include "PrivateClipboard.h"
#include "SelBattle.h"
#include "TextCodec.h"

namespace AE = AnimationEdit;

namespace {

// Both view scroll bars start here; the view point is 480 - x and 400 - y, so the start gives the
// point (160, 80).
constexpr int kScrollStart = 320;

// Frame sounds go to the editor's audio; a sound that fails to play is only a missed sound.
class TEditorSounds : public TAnimationSoundOutput {
public:
    // Plays through the editor's sound effects, passing the file path as a narrow string.
    void PlaySound(const std::filesystem::path& file, int volume, int tempo, int balance) override
    {
        PlaySoundEffect(file.string(), volume, tempo, balance);
    }
};

TEditorSounds& editorSounds()
{
    // One shared output for every page, created on first use and alive until the program ends, so
    // the pointer handed to FGraphic never outlives it.
    static TEditorSounds sounds;
    return sounds;
}

QAction* menuAction(QMenu* menu, const QString& text, const QKeySequence& keys, const QString& name)
{
    QAction* a = menu->addAction(text);
    a->setShortcut(keys);
    a->setObjectName(name);
    return a;
}

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TFormEDAnimation::TFormEDAnimation(QWidget* owner)
    : TFormDataRecordPage(owner, "animation", CF_ANIMATIONS)
{
    setObjectName(QStringLiteral("FormEDAnimation"));
    // The view board matches the view's fixed size; the strip board starts 480 wide and
    // RedrawStrip resizes it to the strip widget's width.
    FScreen.SetSize(kViewWidth, kViewHeight);
    FBoard.SetSize(kViewWidth, kViewHeight);
    FStripBoard.SetSize(480, TVudAnimationGraphic::PatternSize);
    MakeNumberTags(FTags);
    FEnemy.Transparent = true;
    FEnemy.AutoSize = true;
    FGraphic.SetSoundOutput(&editorSounds());
    // Milliseconds from a timer started on the first call and shared by every page; playback
    // measures its steps against this.
    Clock = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
    // Single-shot: PlaybackTick arms the timer again for each next step.
    FPlayTimer.setSingleShot(true);
    connect(&FPlayTimer, &QTimer::timeout, this, &TFormEDAnimation::PlaybackTick);
    buildControls();
    buildMenus();
    wireView();
}

TFormEDAnimation::~TFormEDAnimation()
{
    // A page destroyed during playback first ends it, removing the application-wide filter and the
    // wait cursor that would otherwise outlive it.
    if (Playing())
        finishPlayback();
    // The children outlive the boards and sheets: none of them may call back into this page
    // while they are destroyed (losing the focus repaints, for one).
    FView->Detach();
    FStrip->Detach();
    FFrames->removeEventFilter(this);
    FTimings->removeEventFilter(this);
    FTimings->viewport()->removeEventFilter(this);
    // Every signal from a child into this page is cut so no slot runs on a page being destroyed.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

QWidget* TFormEDAnimation::owner()
{
    // Dialogs are owned by the database window when one is set, else by the page itself.
    return DataBaseWindow ? DataBaseWindow : this;
}

void TFormEDAnimation::buildControls()
{
    auto* layout = new QGridLayout(Fields());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QFormLayout;
    // Names are limited to 20 characters; a longer stored name is still shown whole by ShowText.
    FName = NewTextEdit(Fields(), 20, QStringLiteral("EditName"));
    top->addRow(QStringLiteral("Nombre"), FName);
    FGraphicBox = new TClickBox(Fields());
    FGraphicBox->setObjectName(QStringLiteral("EditGraphic"));
    top->addRow(QStringLiteral("Gráfico de animación de batalla"), FGraphicBox);
    FFrameCountBox = new TClickBox(Fields());
    FFrameCountBox->setObjectName(QStringLiteral("EditFrameCount"));
    top->addRow(QStringLiteral("Nº de Frames"), FFrameCountBox);
    layout->addLayout(top, 0, 0);
    auto* right = new QVBoxLayout;

    auto* options = new QHBoxLayout;
    // Makes a group box of radio buttons whose ids are their indexes, so idClicked reports 0, 1 or
    // 2, the values written to Scope and Position.
    auto radios = [&](const QString& caption, const QStringList& texts, const QString& name,
                      QButtonGroup*& group) {
        auto* box = new QGroupBox(caption, Fields());
        box->setObjectName(name);
        auto* l = new QHBoxLayout(box);
        group = new QButtonGroup(this);
        for (int i = 0; i < texts.size(); ++i) {
            auto* b = new QRadioButton(texts[i], box);
            b->setObjectName(name + QString::number(i));
            group->addButton(b, i);
            l->addWidget(b);
        }
        options->addWidget(box);
    };
    radios(QStringLiteral("Alcance"), {QStringLiteral("Parcial"), QStringLiteral("Total")},
           QStringLiteral("GroupScope"), FScope);
    radios(QStringLiteral("Ordenada Y"),
           {QStringLiteral("Cabeza"), QStringLiteral("Centro"), QStringLiteral("Pie")},
           QStringLiteral("GroupPosition"), FPosition);
    right->addLayout(options);
    auto* enemyForm = new QFormLayout;
    FEnemies = new QComboBox(Fields());
    FEnemies->setObjectName(QStringLiteral("ComboEnemy"));
    FEnemies->setAccessibleName(QStringLiteral("Enemigo objetivo (para probar)"));
    enemyForm->addRow(QStringLiteral("Enemigo objetivo (para probar)"), FEnemies);
    right->addLayout(enemyForm);
    layout->addLayout(right, 0, 1, 1, 3);

    // The view with its scroll bars.
    auto* viewGrid = new QGridLayout;
    viewGrid->setSpacing(0);
    FView = new TBoardCanvas(FBoard, Fields());
    FView->setObjectName(QStringLiteral("AnimationView"));
    FView->setAccessibleName(QStringLiteral("Celdas del frame"));
    FView->setFixedSize(kViewWidth, kViewHeight);
    FView->setFocusPolicy(Qt::StrongFocus);
    FView->setContextMenuPolicy(Qt::PreventContextMenu);
    FScrollX = new QScrollBar(Qt::Horizontal, Fields());
    FScrollX->setObjectName(QStringLiteral("ScrollViewX"));
    // The view scrolls over an area of kAreaWidth × kAreaHeight; a page step is one view.
    FScrollX->setRange(0, kAreaWidth - kViewWidth);
    FScrollX->setPageStep(kViewWidth);
    FScrollY = new QScrollBar(Qt::Vertical, Fields());
    FScrollY->setObjectName(QStringLiteral("ScrollViewY"));
    FScrollY->setRange(0, kAreaHeight - kViewHeight);
    FScrollY->setPageStep(kViewHeight);
    FScrollX->setValue(kScrollStart);
    FScrollY->setValue(kScrollStart);
    viewGrid->addWidget(FView, 0, 0);
    viewGrid->addWidget(FScrollY, 0, 1);
    viewGrid->addWidget(FScrollX, 1, 0);
    layout->addLayout(viewGrid, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    connect(FScrollX, &QScrollBar::valueChanged, this, [this] { RedrawView(); });
    connect(FScrollY, &QScrollBar::valueChanged, this, [this] { RedrawView(); });

    // Frames and the frame commands.
    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    auto* framesBox = new QGroupBox(QStringLiteral("Frames"), Fields());
    auto* framesLayout = new QVBoxLayout(framesBox);
    FFrames = new QListWidget(framesBox);
    FFrames->setObjectName(QStringLiteral("ListFrames"));
    FFrames->setFixedWidth(96);
    // Keys in the frame list go through eventFilter, which maps them to the frame menu's actions.
    FFrames->installEventFilter(this);
    framesLayout->addWidget(FFrames);
    auto* prevNext = new QVBoxLayout;
    auto* previous = new QPushButton(QStringLiteral("&Anterior"), framesBox);
    previous->setObjectName(QStringLiteral("ButtonPrevious"));
    auto* next = new QPushButton(QStringLiteral("&Siguiente"), framesBox);
    next->setObjectName(QStringLiteral("ButtonNext"));
    prevNext->addWidget(previous);
    prevNext->addWidget(next);
    framesLayout->addLayout(prevNext);
    layout->addWidget(framesBox, 1, 1);
    FSnap = new QCheckBox(QStringLiteral("Ajustar a rejilla"), Fields());
    FSnap->setObjectName(QStringLiteral("CheckSnap"));
    side->addWidget(FSnap);
    FLikePrevious = new QPushButton(QStringLiteral("Como Anterior"), Fields());
    FLikePrevious->setObjectName(QStringLiteral("ButtonLikePrevious"));
    side->addWidget(FLikePrevious);
    auto tool = [&](const QString& text, const QString& name, void (TFormEDAnimation::*run)()) {
        auto* b = new QPushButton(text, Fields());
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, run);
        side->addWidget(b);
    };
    tool(QStringLiteral("Editar..."), QStringLiteral("ButtonFrameTool"),
         &TFormEDAnimation::FrameToolClick);
    tool(QStringLiteral("Completar..."), QStringLiteral("ButtonComplement"),
         &TFormEDAnimation::ComplementClick);
    tool(QStringLiteral("Crear Todo..."), QStringLiteral("ButtonManyCell"),
         &TFormEDAnimation::ManyCellClick);
    FPlay = new QPushButton(QStringLiteral("Reproducir"), Fields());
    FPlay->setObjectName(QStringLiteral("ButtonPlay"));
    side->addWidget(FPlay);
    side->addStretch(1);
    layout->addLayout(side, 1, 2);

    // The pattern strip.
    auto* stripBox = new QVBoxLayout;
    stripBox->setSpacing(0);
    FStrip = new TBoardCanvas(FStripBoard, Fields());
    FStrip->setObjectName(QStringLiteral("PatternStrip"));
    FStrip->setAccessibleName(QStringLiteral("Patrones"));
    FStrip->setFixedHeight(TVudAnimationGraphic::PatternSize);
    FStrip->setFixedWidth(kViewWidth + 16);
    FStripScroll = new QScrollBar(Qt::Horizontal, Fields());
    FStripScroll->setObjectName(QStringLiteral("ScrollStrip"));
    // One arrow click scrolls by exactly one pattern.
    FStripScroll->setSingleStep(TVudAnimationGraphic::PatternSize);
    FStripScroll->setPageStep(TVudAnimationGraphic::PatternSize);
    stripBox->addWidget(FStrip);
    stripBox->addWidget(FStripScroll);
    layout->addLayout(stripBox, 2, 0, Qt::AlignTop);
    connect(FStripScroll, &QScrollBar::valueChanged, this, [this] { RedrawStrip(); });

    auto* timingBox = new QGroupBox(QStringLiteral("Cronología de sonidos y destellos"), Fields());
    auto* timingLayout = new QVBoxLayout(timingBox);
    FTimings = new QTreeWidget(timingBox);
    FTimings->setObjectName(QStringLiteral("ListTimings"));
    FTimings->setRootIsDecorated(false);
    FTimings->setHeaderLabels(
        {QStringLiteral("Frame"), QStringLiteral("Efecto de sonido"), QStringLiteral("Destello")});
    FTimings->setColumnWidth(0, 60);
    FTimings->setColumnWidth(1, 150);
    FTimings->setContextMenuPolicy(Qt::PreventContextMenu);
    // Key presses arrive at the tree and mouse releases at its viewport, so both are filtered.
    FTimings->installEventFilter(this);
    FTimings->viewport()->installEventFilter(this);
    timingLayout->addWidget(FTimings);
    layout->addWidget(timingBox, 2, 1, 1, 3);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(3, 1);

    // A child of the page, not of the fields, so showHint can place it anywhere over the page by
    // mapping into the page's coordinates.
    FHint = new QLabel(this);
    FHint->setObjectName(QStringLiteral("Hint"));
    FHint->setStyleSheet(QStringLiteral(
        "background: #ffffe1; color: black; border: 1px solid black; padding: 1px;"));
    FHint->hide();

    // Only the name uses a binding; the other controls are shown in ShowMore and written by the
    // handlers below.
    BindName(FName);
    // Picking a graphic rewrites the record's graphic name, reloads the graphic for the record and
    // redraws strip and view; cancelling changes nothing.
    FGraphicBox->OnClick = [this] {
        TVudAnimationItem* r = Record();
        if (!r)
            return;
        TFormSelBattle picker(owner());
        picker.SetPlacementOffset(QPoint(212, 44));
        QString name = FromCp1252(r->AnimationName);
        if (!picker.Execute(name))
            return;
        r->AnimationName = ToCp1252(name);
        FGraphic.SetAnimation(r, false);
        Modified();
        RedrawStrip();
        RedrawView();
    };
    FFrameCountBox->OnClick = [this] { FrameCountClick(); };
    // Each group passes its new value with the record's current value of the other, so scopeChosen
    // always gets the full pair.
    connect(FScope, &QButtonGroup::idClicked, this, [this](int id) {
        if (const TVudAnimationItem* r = Record())
            scopeChosen(id, r->Position);
    });
    connect(FPosition, &QButtonGroup::idClicked, this, [this](int id) {
        if (const TVudAnimationItem* r = Record())
            scopeChosen(r->Scope, id);
    });
    connect(FEnemies, &QComboBox::activated, this, [this](int row) {
        if (!DataBase || FUpdating)
            return;
        // The combo row is stored 1-based in the system record: row 0 becomes enemy 1. This is a
        // database edit, hence Modified.
        DataBase->System().AnimPreviewEnemy = row + 1;
        loadEnemy();
        Modified();
        RedrawView();
    });
    connect(FSnap, &QCheckBox::toggled, this, [this](bool on) {
        if (!DataBase || FUpdating)
            return;
        // The snap flag lives in the system record and step() reads it on every move.
        DataBase->System().AnimSnapToGrid = on ? 1 : 0;
        Modified();
    });
    connect(FFrames, &QListWidget::currentRowChanged, this, [this] {
        // Cell slots belong to a frame, so a newly chosen frame starts with no cell selected.
        FCell = -1;
        hideHint();
        RedrawView();
        UpdateControls();
    });
    // SetCurrentFrame ignores rows past either end, so Anterior on the first frame does nothing.
    connect(previous, &QPushButton::clicked, this, [this] { SetCurrentFrame(CurrentFrame() - 1); });
    connect(next, &QPushButton::clicked, this, [this] { SetCurrentFrame(CurrentFrame() + 1); });
    connect(FLikePrevious, &QPushButton::clicked, this, &TFormEDAnimation::FrameLikePrevious);
    connect(FPlay, &QPushButton::clicked, this, &TFormEDAnimation::Play);
    connect(FTimings, &QTreeWidget::itemDoubleClicked, this, [this] { TimingEdit(); });
}

void TFormEDAnimation::buildMenus()
{
    FCellMenu = new QMenu(this);
    FCellMenu->setObjectName(QStringLiteral("CellMenu"));
    // The keys here label the menu entries; viewKey and eventFilter map keys to these actions
    // themselves and run one only when it is enabled.
    FCellProps = menuAction(FCellMenu, QStringLiteral("&Propiedades..."), {},
                            QStringLiteral("MenuCellProperties"));
    FCellCut = menuAction(FCellMenu, QStringLiteral("C&ortar"),
                          QKeySequence(QStringLiteral("Ctrl+X")), QStringLiteral("MenuCellCut"));
    FCellCopy = menuAction(FCellMenu, QStringLiteral("&Copiar"),
                           QKeySequence(QStringLiteral("Ctrl+C")), QStringLiteral("MenuCellCopy"));
    FCellPaste =
        menuAction(FCellMenu, QStringLiteral("&Pegar"), QKeySequence(QStringLiteral("Ctrl+V")),
                   QStringLiteral("MenuCellPaste"));
    FCellDelete = menuAction(FCellMenu, QStringLiteral("&Eliminar"), QKeySequence(Qt::Key_Delete),
                             QStringLiteral("MenuCellDelete"));
    FCellMenu->addSeparator();
    FCellUp = menuAction(FCellMenu, QStringLiteral("Subir prioridad"), QKeySequence(Qt::Key_PageUp),
                         QStringLiteral("MenuCellRaise"));
    FCellDown = menuAction(FCellMenu, QStringLiteral("Bajar prioridad"),
                           QKeySequence(Qt::Key_PageDown), QStringLiteral("MenuCellLower"));
    connect(FCellProps, &QAction::triggered, this, &TFormEDAnimation::CellProperties);
    connect(FCellCut, &QAction::triggered, this, &TFormEDAnimation::CellCut);
    connect(FCellCopy, &QAction::triggered, this, &TFormEDAnimation::CellCopy);
    connect(FCellPaste, &QAction::triggered, this, &TFormEDAnimation::CellPaste);
    connect(FCellDelete, &QAction::triggered, this, &TFormEDAnimation::CellDelete);
    connect(FCellUp, &QAction::triggered, this, &TFormEDAnimation::CellRaise);
    connect(FCellDown, &QAction::triggered, this, &TFormEDAnimation::CellLower);

    FFrameMenu = new QMenu(this);
    FFrameMenu->setObjectName(QStringLiteral("FrameMenu"));
    FFrameCopy =
        menuAction(FFrameMenu, QStringLiteral("&Copiar"), QKeySequence(QStringLiteral("Ctrl+C")),
                   QStringLiteral("MenuFrameCopy"));
    FFramePaste =
        menuAction(FFrameMenu, QStringLiteral("&Pegar"), QKeySequence(QStringLiteral("Ctrl+V")),
                   QStringLiteral("MenuFramePaste"));
    FFrameClear = menuAction(FFrameMenu, QStringLiteral("&Limpiar"), QKeySequence(Qt::Key_Delete),
                             QStringLiteral("MenuFrameClear"));
    QAction* cut =
        menuAction(FFrameMenu, QStringLiteral("C&ortar"), QKeySequence(QStringLiteral("Ctrl+X")),
                   QStringLiteral("MenuFrameCut"));
    // The frame cut action is hidden; Ctrl+X in the frame list copies and clears through
    // eventFilter instead.
    cut->setVisible(false);
    FFrameInsert = menuAction(FFrameMenu, QStringLiteral("&Insertar"), QKeySequence(Qt::Key_Insert),
                              QStringLiteral("MenuFrameInsert"));
    FFrameDelete =
        menuAction(FFrameMenu, QStringLiteral("&Eliminar"),
                   QKeySequence(QStringLiteral("Shift+Del")), QStringLiteral("MenuFrameDelete"));
    connect(FFrameCopy, &QAction::triggered, this, &TFormEDAnimation::FrameCopy);
    connect(FFramePaste, &QAction::triggered, this, &TFormEDAnimation::FramePaste);
    connect(FFrameClear, &QAction::triggered, this, &TFormEDAnimation::FrameClear);
    connect(cut, &QAction::triggered, this, [this] {
        FrameCopy();
        FrameClear();
    });
    connect(FFrameInsert, &QAction::triggered, this, &TFormEDAnimation::FrameInsert);
    connect(FFrameDelete, &QAction::triggered, this, &TFormEDAnimation::FrameDelete);
    FFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FFrames, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabled states are refreshed before each popup from the current cell, frame, timing row
        // and clipboard.
        UpdateMenus();
        FFrameMenu->popup(FFrames->viewport()->mapToGlobal(at));
    });

    FTimingMenu = new QMenu(this);
    FTimingMenu->setObjectName(QStringLiteral("TimingMenu"));
    FTimingEdit = menuAction(FTimingMenu, QStringLiteral("E&ditar..."),
                             QKeySequence(Qt::Key_Return), QStringLiteral("MenuTimingEdit"));
    FTimingCut =
        menuAction(FTimingMenu, QStringLiteral("C&ortar"), QKeySequence(QStringLiteral("Ctrl+X")),
                   QStringLiteral("MenuTimingCut"));
    FTimingCopy =
        menuAction(FTimingMenu, QStringLiteral("&Copiar"), QKeySequence(QStringLiteral("Ctrl+C")),
                   QStringLiteral("MenuTimingCopy"));
    FTimingPaste =
        menuAction(FTimingMenu, QStringLiteral("&Pegar"), QKeySequence(QStringLiteral("Ctrl+V")),
                   QStringLiteral("MenuTimingPaste"));
    FTimingDelete = menuAction(FTimingMenu, QStringLiteral("&Eliminar"),
                               QKeySequence(Qt::Key_Delete), QStringLiteral("MenuTimingDelete"));
    connect(FTimingEdit, &QAction::triggered, this, &TFormEDAnimation::TimingEdit);
    connect(FTimingCut, &QAction::triggered, this, &TFormEDAnimation::TimingCut);
    connect(FTimingCopy, &QAction::triggered, this, &TFormEDAnimation::TimingCopy);
    connect(FTimingPaste, &QAction::triggered, this, &TFormEDAnimation::TimingPaste);
    connect(FTimingDelete, &QAction::triggered, this, &TFormEDAnimation::TimingDelete);
}

void TFormEDAnimation::wireView()
{
    FView->OnPress = [this](QMouseEvent* e) { viewPress(e); };
    FView->OnMove = [this](QMouseEvent* e) { viewMove(e); };
    FView->OnRelease = [this](QMouseEvent* e) { viewRelease(e); };
    FView->OnDoubleClick = [this](QMouseEvent*) { CellProperties(); };
    FView->OnKey = [this](QKeyEvent* e) { viewKey(e); };
    FView->OnFocusChange = [this] { RedrawView(); };
    // The view's items are the current frame's cell slots; with no frame there are none.
    FView->ItemCount = [this] {
        const TVudAnimationCell* c = cells();
        return c ? c->Count() : 0;
    };
    // Slot and pattern are shown 1-based: slot 2 with pattern index 4 at (-16, 8) and zoom 100
    // reads "Celda 3: patrón 5, -16, 8, 100%".
    FView->ItemText = [this](int slot) {
        const TVudAnimationCell* c = cells();
        if (!c || slot >= c->Count())
            return QString();
        const TVudAnimationCellItem& cell = *c->At(slot);
        if (!cell.Visible)
            return QStringLiteral("Celda %1: vacía").arg(slot + 1);
        return QStringLiteral("Celda %1: patrón %2, %3, %4, %5%")
            .arg(slot + 1)
            .arg(cell.PatternIndex + 1)
            .arg(cell.X)
            .arg(cell.Y)
            .arg(cell.Zoom);
    };
    // CellRect is relative to the origin with exclusive right and bottom edges; QRect's two-point
    // form is inclusive, hence the - 1.
    FView->ItemRect = [this](int slot) {
        const TVudAnimationCell* c = cells();
        if (!c || slot >= c->Count())
            return QRect();
        const AE::TCellRect r = AE::CellRect(*c->At(slot));
        const QPoint o = Origin();
        return QRect(QPoint(o.x() + r.Left, o.y() + r.Top),
                     QPoint(o.x() + r.Right - 1, o.y() + r.Bottom - 1));
    };
    FView->SelectedItem = [this] { return FCell; };
    // Only a visible cell can be selected; other slots are ignored.
    FView->SelectItem = [this](int slot) {
        const TVudAnimationCell* c = cells();
        if (c && slot < c->Count() && c->At(slot)->Visible) {
            FCell = slot;
            RedrawView();
            UpdateControls();
        }
    };
    FStrip->OnPress = [this](QMouseEvent* e) { stripPress(e); };
    // Middle-drag pans the strip: moving the pointer 10 pixels right lowers the scroll value by
    // 10, so the patterns follow the pointer.
    FStrip->OnMove = [this](QMouseEvent* e) {
        if (FPanning && FPanStrip) {
            FStripScroll->setValue(FStripScroll->value() -
                                   (e->position().toPoint().x() - FPanFrom.x()));
            FPanFrom = e->position().toPoint();
        }
    };
    FStrip->OnRelease = [this](QMouseEvent*) { FPanning = false; };
    FStrip->ItemCount = [] { return TVudAnimationGraphic::PatternCount; };
    FStrip->ItemText = [](int i) { return QStringLiteral("Patrón %1").arg(i + 1); };
    // Pattern i starts at i × PatternSize less the scroll offset.
    FStrip->ItemRect = [this](int i) {
        return QRect(TVudAnimationGraphic::PatternSize * i - FStripScroll->value(), 0,
                     TVudAnimationGraphic::PatternSize, TVudAnimationGraphic::PatternSize);
    };
    FStrip->SelectedItem = [this] { return FPattern; };
    FStrip->SelectItem = [this](int i) { SelectPattern(i); };
}

void TFormEDAnimation::Setup()
{
    // The enemies go into the combo before the base setup, since ShowMore checks the stored
    // preview enemy against the combo's count.
    fillEnemies();
    TFormDataRecordPage::Setup();
}

TCatalog& TFormEDAnimation::Catalog() const
{
    return DataBase->Animations();
}

void TFormEDAnimation::Modified()
{
    // Marks the edited record dirty before the base Modified runs.
    if (TVudAnimationItem* r = Record())
        r->Dirty = true;
    TFormDataRecordPage::Modified();
}

// --- Showing a record ---

void TFormEDAnimation::fillEnemies()
{
    FEnemies->clear();
    if (!DataBase)
        return;
    const TVudMonster& enemies = DataBase->Monsters();
    // Row i of the combo is monster i, in catalog order.
    for (int i = 0; i < enemies.Count(); ++i)
        FEnemies->addItem(FromCp1252(enemies.At(i)->Name));
}

void TFormEDAnimation::loadEnemy()
{
    const TVudMonsterItem* enemy = nullptr;
    if (DataBase) {
        // AnimPreviewEnemy is 1-based; 0 or a number past the last monster leaves no enemy, loaded
        // as an empty battler name with hue 0.
        const int index = DataBase->System().AnimPreviewEnemy - 1;
        if (index >= 0 && index < DataBase->Monsters().Count())
            enemy = DataBase->Monsters().At(index);
    }
    LoadAnimationEnemy(FEnemy, enemy ? enemy->BattlerName : std::string(), enemy ? enemy->Hue : 0);
}

void TFormEDAnimation::ShowMore(TVudAnimationItem& r)
{
    // A newly shown record starts with no cell selected and on its first frame.
    FCell = -1;
    fillFrames();
    FFrames->setCurrentRow(0);
    // Any scope other than 1 shows as Parcial, and a position outside 0..2 is clamped, e.g. 5
    // shows as Pie.
    if (QAbstractButton* b = FScope->button(r.Scope == 1 ? 1 : 0))
        b->setChecked(true);
    if (QAbstractButton* b = FPosition->button(std::clamp(int(r.Position), 0, 2)))
        b->setChecked(true);
    TVudSystem& system = DataBase->System();
    // An out-of-range preview enemy is reset to 1 in the system record itself, e.g. 0, or 9 with 8
    // enemies.
    if (system.AnimPreviewEnemy > FEnemies->count() || system.AnimPreviewEnemy < 1)
        system.AnimPreviewEnemy = 1;
    FEnemies->setCurrentIndex(system.AnimPreviewEnemy - 1);
    FSnap->setChecked(system.AnimSnapToGrid != 0);
    fillTimings(0);
    FGraphic.SetAnimation(&r, false);
    loadEnemy();
    RedrawStrip();
    RedrawView();
}

void TFormEDAnimation::fillFrames()
{
    const TVudAnimationItem* r = Record();
    // The old row is kept when it still exists; otherwise the last frame is selected, e.g. row 7
    // with 5 frames left becomes row 4, and an empty list gives -1.
    const int keep = FFrames->currentRow();
    // The blocker lasts until the function returns, so neither the clear nor the final selection
    // emits currentRowChanged; callers redraw themselves.
    const QSignalBlocker block(FFrames);
    FFrames->clear();
    for (int f = 1; r && f <= r->FrameCount(); ++f)
        FFrames->addItem(QString::fromStdString(AE::TimingFrameText(f)));
    FFrames->setCurrentRow(keep >= 0 && keep < FFrames->count() ? keep : FFrames->count() - 1);
}

void TFormEDAnimation::fillTimings(int select)
{
    const TVudAnimationItem* r = Record();
    FTimings->clear();
    if (!r)
        return;
    for (int i = 0; i < r->Timings.Count(); ++i) {
        const TVudAnimationTimingItem& t = *r->Timings.At(i);
        new QTreeWidgetItem(FTimings, {QString::fromStdString(AE::TimingFrameText(t.Frame)),
                                       QString::fromStdString(AE::TimingSoundText(t)),
                                       QString::fromStdString(AE::TimingFlashText(t))});
    }
    // The trailing blank row stands for a new entry: editing it appends a timing, and it keeps the
    // list from ever being empty.
    new QTreeWidgetItem(FTimings, QStringList{QString(), QString(), QString()}); // a new entry
    // With 3 timings the rows are 0..3, so a request for row 10 selects the blank row 3.
    select = std::clamp(select, 0, FTimings->topLevelItemCount() - 1);
    FTimings->setCurrentItem(FTimings->topLevelItem(select));
    // Scrolling to the row below keeps the following entry in sight too.
    if (QTreeWidgetItem* below = FTimings->topLevelItem(select + 1))
        FTimings->scrollToItem(below);
}

void TFormEDAnimation::UpdateControls()
{
    const TVudAnimationItem* r = Record();
    // Vertical position applies only to partial scope (0).
    const bool partial = r && r->Scope == 0;
    for (QAbstractButton* b : FPosition->buttons()) {
        b->setEnabled(partial);
        // "Total" shows no reference.
        if (!partial) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for the unchecking and then restored.
            FPosition->setExclusive(false);
            b->setChecked(false);
            FPosition->setExclusive(true);
        } else if (FPosition->id(b) == r->Position) {
            b->setChecked(true);
        }
    }
    // Como Anterior needs a frame before the current one.
    FLikePrevious->setEnabled(CurrentFrame() >= 1);
    if (r) {
        FGraphicBox->setText(FromCp1252(r->AnimationName));
        FFrameCountBox->setText(QString::number(r->FrameCount()));
    }
}

int TFormEDAnimation::CurrentFrame() const
{
    return FFrames->currentRow();
}

void TFormEDAnimation::SetCurrentFrame(int frame)
{
    if (frame >= 0 && frame < FFrames->count())
        FFrames->setCurrentRow(frame);
}

void TFormEDAnimation::SelectPattern(int pattern)
{
    if (pattern < 0 || pattern >= TVudAnimationGraphic::PatternCount)
        return;
    FPattern = pattern;
    RedrawStrip();
}

TVudAnimationCell* TFormEDAnimation::cells() const
{
    TVudAnimationItem* r = Record();
    const int f = FFrames->currentRow();
    // The current frame's cells, or null when there is no record or no valid frame row.
    return r && f >= 0 && f < r->FrameCount() ? &r->Frames.At(f)->Cells : nullptr;
}

int TFormEDAnimation::step() const
{
    // Snapping moves in 8-pixel steps; otherwise in 1-pixel steps.
    return DataBase && DataBase->System().AnimSnapToGrid ? 8 : 1;
}

QPoint TFormEDAnimation::Origin() const
{
    const TVudAnimationItem* r = Record();
    // Without a record the origin is placed as for scope 0 and position 1.
    const TAnimationViewPlace p =
        AnimationViewPlace(480 - FScrollX->value(), 400 - FScrollY->value(), r ? r->Scope : 0,
                           r ? r->Position : 1, FEnemy.Width(), FEnemy.Height());
    return {p.OriginX, p.OriginY};
}

QPoint TFormEDAnimation::relative(const QPoint& viewPoint) const
{
    return viewPoint - Origin();
}

void TFormEDAnimation::scopeChosen(int scope, int position)
{
    TVudAnimationItem* r = Record();
    // No record, a show in progress, or an unchanged pair leaves the cells alone.
    if (!r || FUpdating || (scope == r->Scope && position == r->Position))
        return;
    // The cells are shifted from the old scope and position to the new ones before the record
    // takes the new values; ScopeShift gets both pairs and the enemy's height.
    AE::ShiftAllCells(*r, AE::ScopeShift(r->Scope, r->Position, scope, position, FEnemy.Height()));
    r->Scope = uint8_t(scope);
    r->Position = uint8_t(position);
    Modified();
    RedrawView();
    UpdateControls();
}

// --- Drawing ---

void TFormEDAnimation::RedrawView()
{
    // During playback the board belongs to drawPlaybackStep; redrawing here would overwrite its
    // steps.
    if (Playing())
        return;
    TAnimationViewScene scene;
    scene.Graphic = &FGraphic;
    scene.Enemy = &FEnemy;
    scene.Tags = &FTags;
    // Frame -1 draws no cells.
    scene.Frame = Record() ? CurrentFrame() : -1;
    scene.Selected = FCell;
    scene.Focused = FView->hasFocus();
    scene.PointX = 480 - FScrollX->value();
    scene.PointY = 400 - FScrollY->value();
    // The graphic is rebound when the selected record is not the one it was built for.
    if (Record() && FGraphic.Animation() != Record())
        FGraphic.SetAnimation(Record(), false);
    DrawAnimationEditView(FBoard, scene);
    FView->update();
}

void TFormEDAnimation::RedrawStrip()
{
    // The board is at least the view's width and otherwise follows the strip widget's width.
    const int width = std::max(FStrip->width(), kViewWidth);
    if (FStripBoard.Width() != width)
        FStripBoard.SetSize(width, TVudAnimationGraphic::PatternSize);
    // The scroll range is the strip's whole length, PatternCount × PatternSize, less the visible
    // width, and 0 when all patterns fit.
    FStripScroll->setRange(
        0, std::max(0, TVudAnimationGraphic::PatternSize * TVudAnimationGraphic::PatternCount -
                           width));
    DrawPatternStrip(FStripBoard, FGraphic, FStripScroll->value(), FPattern);
    FStrip->update();
}

void TFormEDAnimation::stripPress(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        FPanning = FPanStrip = true;
        FPanFrom = e->position().toPoint();
        return;
    }
    // The pressed x plus the scroll offset, divided by the pattern size, is the pattern under the
    // pointer; an index past the last is ignored by SelectPattern.
    const int x = e->position().toPoint().x() + FStripScroll->value();
    SelectPattern(x / TVudAnimationGraphic::PatternSize);
}

// --- The view's mouse and keys ---

void TFormEDAnimation::viewPress(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    // Middle-drag pans the view; viewMove does the scrolling.
    if (e->button() == Qt::MiddleButton) {
        FPanning = true;
        FPanStrip = false;
        FPanFrom = at;
        return;
    }
    hideHint();
    TVudAnimationCell* c = cells();
    if (!c)
        return;
    // A right press during a drag puts the frame back as it was at the press, from FDragCopy.
    if (e->button() == Qt::RightButton && FDragging) {
        // Cancels the drag: the frame as it was before the press.
        c->Assign(FDragCopy);
        FDragging = false;
        FRightPressed = false;
        RedrawView();
        return;
    }
    FView->setFocus();
    // Remembered so a right release without a drag opens the cell menu.
    FRightPressed = e->button() == Qt::RightButton;
    const QPoint p = relative(at);
    const int hit = AE::HitTestCell(*c, p.x(), p.y(), e->modifiers() & Qt::ControlModifier);
    if (hit >= 0) {
        // A hit snapshots the frame for a later cancel, selects the cell and starts a drag only
        // for the left button.
        FDragCopy.Assign(*c);
        FCell = hit;
        beginCapture(p, e->button() == Qt::LeftButton);
        RedrawView();
        showHint(at);
        UpdateControls();
        return;
    }
    FCell = -1;
    RedrawView();
    // A press on empty space farther than AE::Reach from the origin on either axis does nothing
    // more.
    if (std::abs(p.x()) > AE::Reach || std::abs(p.y()) > AE::Reach)
        return;
    FDragCopy.Assign(*c);
    // A left press on empty space within reach adds a cell with the strip's pattern at the pressed
    // point, when the frame has room, and drags it at once.
    if (e->button() == Qt::LeftButton && AE::CanAddCell(*c)) {
        const int slot = AE::AddCell(*c);
        TVudAnimationCellItem& cell = *c->At(slot);
        cell.PatternIndex = FPattern;
        cell.X = p.x();
        cell.Y = p.y();
        FCell = slot;
        Modified();
        RedrawView();
    }
    // FCell is -1 here unless a cell was just added, so only a new cell is dragged.
    beginCapture(p, e->button() == Qt::LeftButton && FCell >= 0);
    UpdateControls();
}

void TFormEDAnimation::beginCapture(const QPoint& at, bool drag)
{
    FDragging = drag;
    FLastX = at.x();
    FLastY = at.y();
}

void TFormEDAnimation::viewMove(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (FPanning && !FPanStrip) {
        // Moving the pointer right by 5 lowers the horizontal scroll by 5, so the content follows
        // the pointer.
        FScrollX->setValue(FScrollX->value() - (at.x() - FPanFrom.x()));
        FScrollY->setValue(FScrollY->value() - (at.y() - FPanFrom.y()));
        FPanFrom = at;
        return;
    }
    TVudAnimationCell* c = cells();
    if (!FDragging || !c || FCell < 0 || FCell >= c->Count())
        return;
    const QPoint p = relative(at);
    // DragCell moves the cell from the last point towards this one in snap steps and returns the
    // move it made; with Shift the other cells move by the same amount.
    const AE::TDragMove moved = AE::DragCell(*c->At(FCell), FLastX, FLastY, p.x(), p.y(), step());
    if (e->modifiers() & Qt::ShiftModifier)
        AE::MoveOtherCells(*c, FCell, moved.Dx, moved.Dy, step());
    showHint(at);
    // Modified only when the cell really moved, so a click without movement does not count as an
    // edit.
    if (moved.Dx || moved.Dy)
        Modified();
    RedrawView();
}

void TFormEDAnimation::viewRelease(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::MiddleButton) {
        FPanning = false;
        return;
    }
    hideHint();
    const bool dragged = FDragging;
    FDragging = false;
    // The cell menu opens only on a right release that ended no drag and follows a right press in
    // the view.
    if (dragged || e->button() != Qt::RightButton || !FRightPressed)
        return;
    FRightPressed = false;
    const QPoint p = relative(at);
    // The release point becomes the paste point, so Pegar puts the cell where the menu was opened.
    FPaste = p;
    const TVudAnimationCell* c = cells();
    bool onSelected = false;
    if (c && FCell >= 0 && FCell < c->Count()) {
        const AE::TCellRect r = AE::CellRect(*c->At(FCell));
        onSelected = p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
    }
    const bool inside = std::abs(p.x()) <= AE::Reach && std::abs(p.y()) <= AE::Reach;
    // The menu opens over empty space within reach when nothing is selected, or over the selected
    // cell; a right press on a cell selects it, so releasing on it opens the menu.
    if ((FCell < 0 && inside) || onSelected) {
        UpdateMenus();
        FCellMenu->popup(FView->mapToGlobal(at));
    }
}

void TFormEDAnimation::viewKey(QKeyEvent* e)
{
    // Keyboard commands paste at the centre of the view.
    FPaste = relative(QPoint(kViewWidth / 2, kViewHeight / 2));
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    UpdateMenus();
    auto run = [](QAction* a) {
        if (a->isEnabled())
            a->trigger();
    };
    // Arrows move the selected cell by the snap step, with Shift every other cell too; e.g. Left
    // with snapping moves 8 pixels left.
    switch (e->key()) {
    case Qt::Key_Left:
        return CellMove(-step(), 0, shift);
    case Qt::Key_Right:
        return CellMove(step(), 0, shift);
    case Qt::Key_Up:
        return CellMove(0, -step(), shift);
    case Qt::Key_Down:
        return CellMove(0, step(), shift);
    case Qt::Key_PageUp:
        return run(FCellUp);
    case Qt::Key_PageDown:
        return run(FCellDown);
    case Qt::Key_Delete:
        return run(FCellDelete);
    case Qt::Key_Menu:
        FCellMenu->popup(FView->mapToGlobal(QPoint(kViewWidth / 2, kViewHeight / 2)));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return run(FCellProps);
    default:
        break;
    }
    if (ctrl && e->key() == Qt::Key_C)
        return run(FCellCopy);
    if (ctrl && e->key() == Qt::Key_X)
        return run(FCellCut);
    if (ctrl && e->key() == Qt::Key_V)
        return run(FCellPaste);
    // Keys not handled here go on to the parent.
    e->ignore();
}

void TFormEDAnimation::showHint(const QPoint& viewPoint)
{
    const TVudAnimationCell* c = cells();
    if (!c || FCell < 0 || FCell >= c->Count())
        return;
    const TVudAnimationCellItem& cell = *c->At(FCell);
    // The hint shows the selected cell's coordinates 20 pixels below the pointer, mapped into the
    // page.
    FHint->setText(QStringLiteral("%1, %2").arg(cell.X).arg(cell.Y));
    FHint->adjustSize();
    FHint->move(FView->mapTo(this, viewPoint + QPoint(0, 20)));
    FHint->raise();
    FHint->show();
}

void TFormEDAnimation::hideHint()
{
    FHint->hide();
}

// --- Cell commands ---

void TFormEDAnimation::UpdateMenus()
{
    const TVudAnimationItem* r = Record();
    const TVudAnimationCell* c = cells();
    const bool used = c && FCell >= 0 && FCell < c->Count() && c->At(FCell)->Visible;
    FCellProps->setEnabled(used);
    FCellCut->setEnabled(used);
    FCellCopy->setEnabled(used);
    FCellDelete->setEnabled(used);
    // Pasting needs a frame, a cell block on the clipboard and room for another cell.
    FCellPaste->setEnabled(c && ClipboardHasFormat(CF_ANIMCELL) && AE::CanAddCell(*c));
    // Raising is offered for slots 0 to 6 and lowering from slot 1 on; CellRaise and CellLower
    // check the same bounds.
    FCellUp->setEnabled(used && FCell <= 6);
    FCellDown->setEnabled(used && FCell >= 1);
    const int frames = r ? r->FrameCount() : 0;
    FFramePaste->setEnabled(c && ClipboardHasFormat(CF_ANIMFRAME));
    FFrameCopy->setEnabled(c);
    FFrameClear->setEnabled(c);
    FFrameInsert->setEnabled(c && frames < AE::MaxFrames);
    FFrameDelete->setEnabled(c && frames > 1);
    // The timing row may be the blank row (row == count): it can be edited to add an entry while
    // there is room, but only real entries can be cut, copied or deleted.
    const int row = timingRow(), count = r ? r->Timings.Count() : 0;
    const bool entry = row >= 0 && row < count;
    FTimingEdit->setEnabled(row >= 0 && (entry || count < AE::MaxTimings));
    FTimingCut->setEnabled(entry);
    FTimingCopy->setEnabled(entry);
    FTimingDelete->setEnabled(entry);
    FTimingPaste->setEnabled(row >= 0 && ClipboardHasFormat(CF_ANIMTIMING) &&
                             count < AE::MaxTimings);
}

void TFormEDAnimation::CellProperties()
{
    TVudAnimationCell* c = cells();
    if (!c || FCell < 0 || FCell >= c->Count() || !c->At(FCell)->Visible)
        return;
    TFormEDAnimationCell dialog(owner());
    // The cell is read into the dialog and written back only when the dialog is accepted.
    dialog.SetCell(*c->At(FCell));
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.GetCell(*c->At(FCell));
    Modified();
    RedrawView();
}

void TFormEDAnimation::CellCopy()
{
    const TVudAnimationCell* c = cells();
    if (c && FCell >= 0 && FCell < c->Count() && c->At(FCell)->Visible)
        SetClipboardBlock(CF_ANIMCELL, c->At(FCell)->CopyToClipboard());
}

void TFormEDAnimation::CellCut()
{
    CellCopy();
    CellDelete();
}

void TFormEDAnimation::CellPaste()
{
    TVudAnimationCell* c = cells();
    if (!c || !AE::CanAddCell(*c))
        return;
    TVudAnimationCellItem pasted;
    if (!pasted.PasteFromClipboard(ClipboardBlock(CF_ANIMCELL)))
        return;
    const int slot = AE::AddCell(*c);
    TVudAnimationCellItem& cell = *c->At(slot);
    cell.Assign(pasted);
    // The pasted cell is made visible, and PastePlace adjusts the paste point using the frame, the
    // new slot, the zoom and the snap step.
    cell.Visible = 1;
    int x = FPaste.x(), y = FPaste.y();
    AE::PastePlace(*c, slot, cell.Zoom, x, y, step());
    cell.X = x;
    cell.Y = y;
    FCell = slot;
    Modified();
    RedrawView();
}

void TFormEDAnimation::CellDelete()
{
    TVudAnimationCell* c = cells();
    if (!c || FCell < 0 || FCell >= c->Count())
        return;
    // DeleteCell returns the slot to select next.
    FCell = AE::DeleteCell(*c, FCell);
    Modified();
    RedrawView();
}

void TFormEDAnimation::CellRaise()
{
    TVudAnimationCell* c = cells();
    if (!c || FCell < 0 || FCell > 6)
        return;
    // The cell changes slot, and FCell follows it.
    FCell = AE::RaisePriority(*c, FCell);
    Modified();
    RedrawView();
}

void TFormEDAnimation::CellLower()
{
    TVudAnimationCell* c = cells();
    if (!c || FCell < 1)
        return;
    FCell = AE::LowerPriority(*c, FCell);
    Modified();
    RedrawView();
}

void TFormEDAnimation::CellMove(int dx, int dy, bool all)
{
    TVudAnimationCell* c = cells();
    if (!c)
        return;
    // Without a visible selected cell only Shift moves anything, and then every cell; a selected
    // cell's new coordinates are snapped.
    const bool selected = FCell >= 0 && FCell < c->Count() && c->At(FCell)->Visible;
    if (!selected && !all)
        return;
    if (selected) {
        TVudAnimationCellItem& cell = *c->At(FCell);
        cell.X = AE::SnapCoordinate(cell.X + dx, step());
        cell.Y = AE::SnapCoordinate(cell.Y + dy, step());
    }
    if (all)
        AE::MoveOtherCells(*c, selected ? FCell : -1, dx, dy, step());
    Modified();
    RedrawView();
}

// --- Frame commands ---

void TFormEDAnimation::FrameCopy()
{
    const TVudAnimationItem* r = Record();
    const int f = CurrentFrame();
    if (r && f >= 0 && f < r->FrameCount())
        SetClipboardBlock(CF_ANIMFRAME, r->Frames.At(f)->CopyToClipboard());
}

void TFormEDAnimation::FramePaste()
{
    TVudAnimationItem* r = Record();
    const int f = CurrentFrame();
    if (!r || f < 0 || f >= r->FrameCount())
        return;
    TVudAnimationPatternItem pasted;
    if (!pasted.PasteFromClipboard(ClipboardBlock(CF_ANIMFRAME)))
        return;
    // At most eight slots come in, whatever the block holds.
    while (pasted.Cells.Count() > AE::MaxCells)
        pasted.Cells.Delete(pasted.Cells.At(pasted.Cells.Count() - 1)->ID);
    // The whole frame is replaced and the selection dropped, since its slots now hold other cells.
    r->Frames.At(f)->Cells.Assign(pasted.Cells);
    FCell = -1;
    Modified();
    RedrawView();
}

void TFormEDAnimation::FrameClear()
{
    if (TVudAnimationCell* c = cells()) {
        c->Clear();
        FCell = -1;
        Modified();
        RedrawView();
    }
}

void TFormEDAnimation::FrameInsert()
{
    TVudAnimationItem* r = Record();
    if (!r || !AE::InsertFrame(*r, CurrentFrame()))
        return;
    // Both lists are rebuilt for the new frame count; the timing list keeps its row.
    fillFrames();
    fillTimings(timingRow());
    Modified();
    RedrawView();
    UpdateControls();
}

void TFormEDAnimation::FrameDelete()
{
    TVudAnimationItem* r = Record();
    if (!r || !AE::DeleteFrame(*r, CurrentFrame()))
        return;
    FCell = -1;
    fillFrames();
    fillTimings(timingRow());
    Modified();
    RedrawView();
    UpdateControls();
}

void TFormEDAnimation::FrameLikePrevious()
{
    TVudAnimationItem* r = Record();
    const int f = CurrentFrame();
    if (!r || f < 1 || f >= r->FrameCount())
        return;
    // Copies frame f - 1 over frame f; the first frame has no previous one.
    AE::CopyFrame(*r, f - 1, f);
    FCell = -1;
    Modified();
    RedrawView();
}

// --- The timing list ---

int TFormEDAnimation::timingRow() const
{
    const QTreeWidgetItem* item = FTimings->currentItem();
    // The blank row gives Timings.Count(), and -1 means no row.
    return item ? FTimings->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TFormEDAnimation::TimingEdit()
{
    editTiming(timingRow());
}

void TFormEDAnimation::editTiming(int row)
{
    TVudAnimationItem* r = Record();
    if (!r || row < 0 || row > r->Timings.Count())
        return;
    // Row == count is the blank row, which adds an entry.
    const bool fresh = row == r->Timings.Count();
    if (fresh && r->Timings.Count() >= AE::MaxTimings)
        return;
    TVudAnimationTimingItem edited;
    if (fresh)
        edited.Frame =
            std::clamp(TFormEDAnimationTiming::LastFrame(), 1, std::max(r->FrameCount(), 1));
    else
        edited.Assign(*r->Timings.At(row));
    TFormEDAnimationTiming dialog(owner(), r->FrameCount());
    dialog.SetTiming(edited);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TVudAnimationTimingItem* target = fresh ? r->Timings.Append() : r->Timings.At(row);
    // Reserved8 is saved around GetTiming so the dialog cannot change it.
    const int reserved = target->Reserved8;
    dialog.GetTiming(*target);
    target->Reserved8 = reserved;
    // Sorting can move the edited entry, so it is found again by its address to select its new
    // row.
    r->Timings.SortTimeline();
    int at = 0;
    while (at < r->Timings.Count() && r->Timings.At(at) != target)
        ++at;
    fillTimings(at);
    // Flashes are rebuilt from the changed timings.
    FGraphic.BuildFlashTables(false);
    Modified();
}

void TFormEDAnimation::TimingCopy()
{
    const TVudAnimationItem* r = Record();
    const int row = timingRow();
    if (r && row >= 0 && row < r->Timings.Count())
        SetClipboardBlock(CF_ANIMTIMING, r->Timings.At(row)->CopyToClipboard());
}

void TFormEDAnimation::TimingCut()
{
    TimingCopy();
    TimingDelete();
}

void TFormEDAnimation::TimingPaste()
{
    TVudAnimationItem* r = Record();
    // Paste needs a chosen row and room; the entry is appended and then sorted into place,
    // wherever the chosen row was.
    if (!r || timingRow() < 0 || r->Timings.Count() >= AE::MaxTimings)
        return;
    TVudAnimationTimingItem pasted;
    if (!pasted.PasteFromClipboard(ClipboardBlock(CF_ANIMTIMING)))
        return;
    TVudAnimationTimingItem* target = r->Timings.Append();
    target->Assign(pasted);
    r->Timings.SortTimeline();
    int at = 0;
    while (at < r->Timings.Count() && r->Timings.At(at) != target)
        ++at;
    fillTimings(at);
    FGraphic.BuildFlashTables(false);
    Modified();
}

void TFormEDAnimation::TimingDelete()
{
    TVudAnimationItem* r = Record();
    const int row = timingRow();
    if (!r || row < 0 || row >= r->Timings.Count())
        return;
    r->Timings.Remove(r->Timings.At(row)->ID);
    // The same row now shows the entry after the deleted one, or the blank row.
    fillTimings(row);
    FGraphic.BuildFlashTables(false);
    Modified();
}

bool TFormEDAnimation::eventFilter(QObject* watched, QEvent* event)
{
    // While playing this filter is installed on the whole application, so this drops input meant
    // for any window.
    if (Playing() && isInput(event->type()))
        return true; // input during playback is dropped, not queued
    if (watched == FFrames && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool alt = k->modifiers() & Qt::AltModifier,
                   ctrl = k->modifiers() & Qt::ControlModifier;
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        UpdateMenus();
        // run consumes the key even when the action is disabled.
        auto run = [](QAction* a) {
            if (a->isEnabled())
                a->trigger();
            return true;
        };
        // B and N without Alt or Ctrl step to the previous and next frame.
        if (!alt && !ctrl && k->key() == Qt::Key_B) {
            SetCurrentFrame(CurrentFrame() - 1);
            return true;
        }
        if (!alt && !ctrl && k->key() == Qt::Key_N) {
            SetCurrentFrame(CurrentFrame() + 1);
            return true;
        }
        if (ctrl && k->key() == Qt::Key_C)
            return run(FFrameCopy);
        if (ctrl && k->key() == Qt::Key_V)
            return run(FFramePaste);
        if (ctrl && k->key() == Qt::Key_X) {
            FrameCopy();
            return run(FFrameClear);
        }
        if (k->key() == Qt::Key_Insert)
            return run(FFrameInsert);
        // Delete clears the frame's cells; Shift+Delete removes the frame.
        if (k->key() == Qt::Key_Delete)
            return run(shift ? FFrameDelete : FFrameClear);
    }
    if (watched == FTimings && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        UpdateMenus();
        auto run = [](QAction* a) {
            if (a->isEnabled())
                a->trigger();
            return true;
        };
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return run(FTimingEdit);
        if (k->key() == Qt::Key_Delete)
            return run(FTimingDelete);
        if (ctrl && k->key() == Qt::Key_C)
            return run(FTimingCopy);
        if (ctrl && k->key() == Qt::Key_X)
            return run(FTimingCut);
        if (ctrl && k->key() == Qt::Key_V)
            return run(FTimingPaste);
        // The menu key opens the timing menu at the list's top left corner when a row is chosen.
        if (k->key() == Qt::Key_Menu && timingRow() >= 0) {
            FTimingMenu->popup(FTimings->mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }
    if (watched == FTimings->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        // Only while the list has the focus and a row is chosen.
        if (m->button() == Qt::RightButton && FTimings->hasFocus() && timingRow() >= 0) {
            UpdateMenus();
            FTimingMenu->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return TFormDataRecordPage::eventFilter(watched, event);
}

// --- Frame tools ---

void TFormEDAnimation::FrameCountClick()
{
    TVudAnimationItem* r = Record();
    if (!r)
        return;
    TFormEDAnimationFrameMax dialog(owner(), r->FrameCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The selection is dropped and flashes rebuilt for the new frame range.
    r->SetFrameCount(dialog.Count());
    FCell = -1;
    fillFrames();
    FGraphic.BuildFlashTables(false);
    Modified();
    RedrawView();
    UpdateControls();
}

namespace {

template <class Dialog> bool runTool(QWidget* owner, TVudAnimationItem& record)
{
    // The record is marked dirty before the dialog runs, so it stays marked even if the dialog is
    // cancelled.
    record.Dirty = true;
    Dialog dialog(owner, record);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On accept the whole record is replaced by the dialog's edited animation.
    record.Assign(dialog.Animation());
    return true;
}

} // namespace

void TFormEDAnimation::FrameToolClick()
{
    TVudAnimationItem* r = Record();
    if (r && runTool<TFormEDAnimationFrameTool>(owner(), *r)) {
        FCell = -1;
        Modified();
        RedrawView();
    }
}

void TFormEDAnimation::ComplementClick()
{
    TVudAnimationItem* r = Record();
    if (r && runTool<TFormEDAnimationComplement>(owner(), *r)) {
        FCell = -1;
        Modified();
        RedrawView();
    }
}

void TFormEDAnimation::ManyCellClick()
{
    TVudAnimationItem* r = Record();
    // Unlike the other tools, this keeps the selected cell.
    if (r && runTool<TFormEDAnimationManyCell>(owner(), *r)) {
        Modified();
        RedrawView();
    }
}

// --- Playback ---

void TFormEDAnimation::Play()
{
    TVudAnimationItem* r = Record();
    if (!r || Playing())
        return;
    hideHint();
    FGraphic.SetAnimation(r, false);
    FGraphic.BuildFlashTables(false);
    FPlayStart = Clock();
    // Steps run from -AE::LeadFrames to FrameCount + LeadFrames - 1; the lead steps before and
    // after the frames draw only background and enemy.
    FPlayStep = -AE::LeadFrames;
    FPlayEnd = r->FrameCount() + AE::LeadFrames;
    FPlayShown = 0;
    // The application-wide filter routes every event through eventFilter, which drops input until
    // finishPlayback removes it.
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first tick at once draws the steps already due.
    PlaybackTick();
}

void TFormEDAnimation::PlaybackTick()
{
    if (!Playing())
        return;
    const qint64 now = Clock();
    // Every step whose due time has passed is drawn, so a late tick catches up instead of slowing
    // the animation.
    while (Playing() && now >= FPlayStart + AE::PlaybackDue(FPlayStep)) {
        drawPlaybackStep(FPlayStep);
        ++FPlayStep;
        ++FPlayShown;
    }
    FView->update();
    if (!Playing()) {
        finishPlayback();
        return;
    }
    // The timer waits until the next step is due, never less than 0 and at most AE::FrameMs.
    const qint64 wait = FPlayStart + AE::PlaybackDue(FPlayStep) - Clock();
    FPlayTimer.start(int(std::clamp<qint64>(wait, 0, AE::FrameMs)));
}

void TFormEDAnimation::drawPlaybackStep(int i)
{
    const TVudAnimationItem* r = Record();
    const QPoint point(480 - FScrollX->value(), 400 - FScrollY->value());
    const TAnimationViewPlace p = AnimationViewPlace(point.x(), point.y(), r->Scope, r->Position,
                                                     FEnemy.Width(), FEnemy.Height());
    // Each step paints the screen flash sheet as background, then the enemy with its target and
    // screen flashes, then the frame and its sounds when the step is a real frame.
    FGraphic.ApplyScreenFlash(FScreen, i);
    FBoard.DrawSheet(0, 0, FScreen.BoundsRect(), FScreen);
    if (FEnemy.Width() > 0) {
        // The enemy's first colour control is set afresh each step, before the flashes are applied
        // to it.
        FEnemy.ColorControl1.SetColor(100, 100, 100, 100, true);
        FGraphic.ApplyTargetFlash(FEnemy, i);
        FGraphic.ApplyScreenFlash(FEnemy, i);
        FBoard.DrawSheet(p.EnemyX, p.EnemyY, FEnemy.BoundsRect(), FEnemy);
    }
    if (i >= 0 && i < r->FrameCount()) {
        FGraphic.PlayFrameSounds(i);
        FGraphic.DrawFrame(FBoard, p.OriginX, p.OriginY, i);
    }
}

void TFormEDAnimation::finishPlayback()
{
    FPlayTimer.stop();
    FPlayStep = FPlayEnd;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    // The colour changes the flashes made are undone, and the editing view is drawn again.
    FEnemy.ColorControl1.Reset(true);
    FEnemy.ColorControl2.Reset(true);
    FGraphic.Sheet().ColorControl2.Reset(true);
    RedrawView();
}
