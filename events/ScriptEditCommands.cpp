/*
 * Builds the script list's context menu and shortcuts and runs each command through the
 * TScriptEditing object, keeping an undo history of the edits it returns. Commands that may change
 * lines go through done, which records the edit and calls changed. changed refreshes the rows and
 * enabled states and emits Edited. Undo and redo call changed directly, so they add nothing to the
 * history. Copied lines travel through the clipboard as raw bytes under one MIME type.
 */
#include "ScriptEditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "ScriptTextDialog.h"

namespace {

QString mimeType()
{
    return QString::fromLatin1(kEventCommandMimeType);
}

bool clipboardHasLines()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(mimeType());
}

} // namespace

TScriptEditCommands::TScriptEditCommands(TScriptListBox* list, TScriptEditing* editing,
                                         TScriptCommandSource* source, TWording wording)
    : QObject(list), FList(list), FEditing(editing), FSource(source)
{
    // Common events get different labels and mnemonics. The shortcuts are the same for both.
    const bool common = wording == TWording::CommonEvent;
    FInsert =
        add(common ? "&Insertar..." : "&Insertar", Qt::Key_Return, &TScriptEditCommands::runInsert);
    FEdit = add(common ? "E&ditar..." : "&Modificar", Qt::Key_Space, &TScriptEditCommands::runEdit);
    FMenu.addSeparator();
    FCut = add(common ? "C&ortar" : "&Cortar", QKeySequence(Qt::CTRL | Qt::Key_X),
               &TScriptEditCommands::runCut);
    FCopy = add(common ? "&Copiar" : "Co&piar", QKeySequence(Qt::CTRL | Qt::Key_C),
                &TScriptEditCommands::runCopy);
    FPaste = add("&Pegar", QKeySequence(Qt::CTRL | Qt::Key_V), &TScriptEditCommands::runPaste);
    FDelete = add("&Eliminar", Qt::Key_Delete, &TScriptEditCommands::runDelete);
    FSelectAll = add(common ? "Seleccionar &todo" : "&Seleccionar Todo",
                     QKeySequence(Qt::CTRL | Qt::Key_A), &TScriptEditCommands::runSelectAll);
    FMenu.addSeparator();
    FEditAsText = add("Editar como texto...", QKeySequence(), &TScriptEditCommands::runEditAsText);
    FMenu.addSeparator();
    FUndo = add("Des&hacer", QKeySequence(Qt::CTRL | Qt::Key_Z), &TScriptEditCommands::runUndo);
    FRedo = add("&Rehacer", QKeySequence(Qt::CTRL | Qt::Key_Y), &TScriptEditCommands::runRedo);
    // This replaces the single shortcut set by add, so Redo answers to both Ctrl+Y and
    // Ctrl+Shift+Z.
    FRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Shortcuts act on the enabled state, so it follows the selection and the clipboard.
    FClipboardHasLines = clipboardHasLines();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        FClipboardHasLines = clipboardHasLines();
        UpdateActions();
    });
    connect(&FMenu, &QMenu::aboutToShow, this, [this] {
        FClipboardHasLines = clipboardHasLines();
        UpdateActions();
    });
    connect(list, &TScriptListBox::SelectionChanged, this, &TScriptEditCommands::UpdateActions);
    // The states are refreshed first because a disabled action does nothing when triggered.
    connect(list, &TScriptListBox::DoubleClicked, this, [this] {
        UpdateActions();
        FInsert->trigger();
    });
    connect(list, &TScriptListBox::MenuRequested, this,
            [this](const QPoint& at) { FMenu.popup(at); });
    UpdateActions();
}

QAction* TScriptEditCommands::add(const QString& text, const QKeySequence& key,
                                  void (TScriptEditCommands::*run)())
{
    QAction* a = FMenu.addAction(text);
    a->setShortcut(key);
    // The action is added to the list with a widget context, so its shortcut acts only while the
    // list has focus.
    a->setShortcutContext(Qt::WidgetShortcut);
    FList->addAction(a);
    connect(a, &QAction::triggered, this, run);
    return a;
}

void TScriptEditCommands::UpdateActions()
{
    // The editing object decides the clipboard and selection commands. Undo and redo depend only
    // on the history.
    const TScriptMenuState s = FEditing->MenuState(FClipboardHasLines);
    FInsert->setEnabled(s.Insert);
    FEdit->setEnabled(s.Edit);
    FCut->setEnabled(s.Cut);
    FCopy->setEnabled(s.Copy);
    FPaste->setEnabled(s.Paste);
    FDelete->setEnabled(s.Delete);
    FSelectAll->setEnabled(s.SelectAll);
    FUndo->setEnabled(FHistory.CanUndo());
    FRedo->setEnabled(FHistory.CanRedo());
}

void TScriptEditCommands::PageShown()
{
    // Clearing the history means edits from the page shown before cannot be undone into this one.
    FHistory.Clear();
    FEditing->Refill();
    FList->RowsChanged();
    UpdateActions();
}

void TScriptEditCommands::NamesChanged()
{
    // Unlike PageShown, this keeps the history.
    FEditing->Refill();
    FList->RowsChanged();
    UpdateActions();
}

void TScriptEditCommands::done(const std::optional<TScriptEdit>& edit)
{
    // An empty result means nothing changed. It is neither recorded nor signalled, but the rows
    // are still refreshed.
    if (edit)
        FHistory.Push(*edit);
    changed(edit);
}

void TScriptEditCommands::changed(const std::optional<TScriptEdit>& edit)
{
    FList->RowsChanged();
    UpdateActions();
    if (edit)
        emit Edited(*edit);
}

void TScriptEditCommands::runUndo()
{
    changed(FHistory.Undo(*FEditing));
}

void TScriptEditCommands::runRedo()
{
    changed(FHistory.Redo(*FEditing));
}

void TScriptEditCommands::runInsert()
{
    if (FSource)
        done(FEditing->Insert(*FSource));
}

void TScriptEditCommands::runEdit()
{
    if (FSource)
        done(FEditing->Edit(*FSource));
}

void TScriptEditCommands::runCopy()
{
    const std::vector<uint8_t> block = FEditing->Copy();
    // An empty copy leaves the clipboard as it was.
    if (block.empty())
        return;
    auto* data = new QMimeData;
    data->setData(mimeType(),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(data);
    UpdateActions();
}

void TScriptEditCommands::runCut()
{
    std::vector<uint8_t> block;
    const std::optional<TScriptEdit> edit = FEditing->Cut(block);
    // The clipboard is written only when lines were cut. The edit is still handed to done.
    if (!block.empty()) {
        auto* data = new QMimeData;
        data->setData(mimeType(), QByteArray(reinterpret_cast<const char*>(block.data()),
                                             qsizetype(block.size())));
        QApplication::clipboard()->setMimeData(data);
    }
    done(edit);
}

void TScriptEditCommands::runPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(mimeType()))
        return; // the lines went away since the menu opened
    const QByteArray bytes = data->data(mimeType());
    // The span views the QByteArray, which lives until Paste returns.
    done(FEditing->Paste(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()))));
}

void TScriptEditCommands::runDelete()
{
    done(FEditing->Delete());
}

// The whole script through the text editor; accepted, it is one step that undo takes back.
void TScriptEditCommands::runEditAsText()
{
    // The dialog gets the whole script as text and the paste filter, and is owned by the list's
    // window.
    TScriptTextDialog dialog(QString::fromStdString(FEditing->Text()), FEditing->PasteFilter(),
                             FList->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // ReplaceAll returns a single edit, so one undo takes back the whole replacement.
    done(FEditing->ReplaceAll(dialog.Script()));
}

void TScriptEditCommands::runSelectAll()
{
    // Selection changes no lines, so no edit is recorded.
    FEditing->SelectAll();
    FList->RowsChanged();
    UpdateActions();
}
