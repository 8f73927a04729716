// The script editing commands as a list's pop-up menu and shortcuts: each editor makes one over
// its list, its script editing and its command chooser.
#pragma once
#include <QAction>
#include <QMenu>
#include <QObject>

#include "ScriptEditing.h"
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
    // The enabling step run each time the menu opens.
    void UpdateActions();

signals:
    // The script changed; the editor marks itself modified and may keep the step for undo.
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
    void done(const std::optional<TScriptEdit>& edit);

    TScriptListBox* FList;
    TScriptEditing* FEditing;
    TScriptCommandSource* FSource;
    QMenu FMenu;
    bool FClipboardHasLines = false;
    QAction *FInsert, *FEdit, *FCut, *FCopy, *FPaste, *FDelete, *FSelectAll;
};
