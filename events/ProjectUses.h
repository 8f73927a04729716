// Where records are used across the open project: the reference index built in a worker thread
// while a progress dialog shows, the list of uses (a double click on a map's row opens the map),
// and the questions asked before a list shrinks or a map goes while something still uses them.
#pragma once
#include <functional>
#include <vector>

#include <QString>

#include "ReferenceIndex.h"

class QWidget;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

// The open project: its database and tree, and the map open in the editor (its unsaved state
// counts; other maps come from their work copies or the project folder).
struct TProjectSources {
    const TVudDataBase* DataBase = nullptr;
    const TVudMapTree* Tree = nullptr;
    const TVudMap* OpenMap = nullptr;
};

// False when the author cancelled.
bool BuildProjectIndex(QWidget* owner, const TProjectSources& project, TReferenceIndex& index,
                       bool findBadLines = false);

// One row per use; an empty list says so.
void ShowUsesDialog(QWidget* owner, const QString& what, const std::vector<TRecordUse>& uses);
// "Buscar usos...": the uses of record `id` of that kind.
void ShowRecordUses(QWidget* owner, const TProjectSources& project, TRefKind kind, int id,
                    const QString& what);

// Before a list of that kind shrinks to `newCount` records: when a record past it is used, shows
// the uses and asks. True to go on (nothing used, or the author agreed).
bool ConfirmShrinkList(QWidget* owner, const TProjectSources& project, TRefKind kind, int newCount);
// Before map `mapID` is deleted: the same for the uses of the map and its events from elsewhere.
bool ConfirmDeleteMap(QWidget* owner, const TProjectSources& project, int mapID);

// Before the last file of material `name` in `folder` goes: the same for the material's uses.
bool ConfirmDeleteMaterial(QWidget* owner, const TProjectSources& project, const QString& folder,
                           const QString& name);

// Opens a map in the editor and selects event `eventID` on it when not 0 (installed by the main
// window); the uses lists call it on a double click.
void SetOpenMapHandler(std::function<void(int mapID, int eventID)> handler);
// Calls that handler; nothing when none is installed.
void OpenMapInEditor(int mapID, int eventID = 0);
