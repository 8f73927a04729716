// The script editing commands as a list's pop-up menu and shortcuts: each editor makes one over
// its list, its script editing and its command chooser. They keep the list's undo history.
#pragma once
#include <QAction>
#include <QMenu>
#include <QObject>

#include "ScriptEditing.h"
#include "ScriptHistory.h"
#include "ScriptListBox.h"

class TScriptEditCommands : public QObject {
    Q_OBJECT
public:
    // The common event editor's menu words differ from those of the map and troop editors.
    enum class TWording { MapAndTroop, CommonEvent };

    TScriptEditCommands(TScriptListBox* list, TScriptEditing* editing, TScriptCommandSource* source,
                        TWording wording = TWording::MapAndTroop);

    QMenu* Menu() { return &FMenu; }
    QAction* InsertAction() const { return FInsert; }
    QAction* EditAction() const { return FEdit; }
    QAction* CutAction() const { return FCut; }
    QAction* CopyAction() const { return FCopy; }
    QAction* PasteAction() const { return FPaste; }
    QAction* DeleteAction() const { return FDelete; }
    QAction* SelectAllAction() const { return FSelectAll; }
    QAction* EditAsTextAction() const { return FEditAsText; }
    QAction* UndoAction() const { return FUndo; }
    QAction* RedoAction() const { return FRedo; }
    const TScriptHistory& History() const { return FHistory; }
    // Another script is edited through the same list (the editor showed another page).
    void SetEditing(TScriptEditing* editing) { FEditing = editing; }
    // The enabling step run each time the menu opens.
    void UpdateActions();

public slots:
    // The editor put another page's lines in the script: new rows, and the history starts over.
    void PageShown();
    // Switch or variable names were renamed: the rows are rendered again, the history stays.
    void NamesChanged();

signals:
    // The script changed (an edit, or one taken back or made again): the editor marks itself
    // modified.
    void Edited(const TScriptEdit& edit);

private:
    QAction* add(const QString& text, const QKeySequence& key, void (TScriptEditCommands::*run)());
    void runInsert();
    void runEdit();
    void runCut();
    void runCopy();
    void runPaste();
    void runDelete();
    void runSelectAll();
    void runEditAsText();
    void runUndo();
    void runRedo();
    void done(const std::optional<TScriptEdit>& edit);
    void changed(const std::optional<TScriptEdit>& edit);

    TScriptListBox* FList;
    TScriptEditing* FEditing;
    TScriptCommandSource* FSource;
    QMenu FMenu;
    TScriptHistory FHistory;
    bool FClipboardHasLines = false;
    QAction *FInsert = nullptr, *FEdit = nullptr, *FCut = nullptr, *FCopy = nullptr,
            *FPaste = nullptr, *FDelete = nullptr, *FSelectAll = nullptr, *FUndo = nullptr,
            *FRedo = nullptr, *FEditAsText = nullptr;
};
