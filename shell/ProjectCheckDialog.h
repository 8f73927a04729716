// "Comprobar proyecto": every broken reference, unreadable script line and unused switch,
// variable, common event or map of the open project, one row each; a double click on a map's
// row opens the map.
#pragma once
#include <QDialog>

#include "ProjectUses.h"

class QLabel;
class QTreeWidget;

class TFormProjectCheck : public QDialog {
public:
    TFormProjectCheck(const TProjectSources& project, QWidget* owner = nullptr);

    QTreeWidget* Problems() const { return FList; }
    // Builds the index (with progress) and fills the list; false when cancelled.
    bool Check();

private:
    TProjectSources FProject;
    QTreeWidget* FList;
    QLabel* FSummary;
};
