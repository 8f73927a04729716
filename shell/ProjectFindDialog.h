// "Buscar en el Proyecto": a text in every script line, name and material file name of the open
// project, one row per text with the match highlighted; a double click opens its place. Replace
// shows every change first, then makes them all in one step or none.
#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "ProjectFind.h"
#include "ProjectUses.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFormProjectFind : public QDialog {
    Q_OBJECT
public:
    TFormProjectFind(const TProjectSources& project, QWidget* owner = nullptr);

    // The place of a row the author double-clicked.
    std::function<void(const TFindHit&)> OnOpen;
    // Makes a previewed replace (nothing refused); false when it could not be made.
    std::function<bool(const std::vector<TReplaceChange>&)> OnReplace;

    QLineEdit* EditFind() const { return FFind; }
    QLineEdit* EditReplace() const { return FReplace; }
    QTreeWidget* Results() const { return FResults; }
    QTreeWidget* Preview() const { return FPreview; }
    QLabel* Summary() const { return FSummary; }

    TFindOptions Options() const;
    // Fills the results; false when the text cannot be searched (the summary says why).
    bool Find();
    // Fills the preview; true when every change can be made.
    bool PreviewReplace();
    // Makes the previewed changes; false when there is nothing to make.
    bool Replace();

    static constexpr int kSpansRole = Qt::UserRole + 1;

private:
    void openRow(QTreeWidgetItem* row);
    std::vector<TFindHit> search(const TFindOptions& options);

    TProjectSources FProject;
    std::vector<TFindHit> FHits;
    std::vector<TReplaceChange> FPlan;
    QLineEdit *FFind, *FReplace;
    QCheckBox *FCase, *FWord, *FRegex, *FOnlyMap;
    QPushButton *FPreviewButton, *FReplaceButton;
    QTreeWidget *FResults, *FPreview;
    QLabel* FSummary;
};
