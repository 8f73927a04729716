// Setup's start dialog: what is installed where, the two options, start or cancel.
#pragma once
#include "PathBox.h"
#include "SetupCore.h"

#include <QDialog>

class QCheckBox;
class QLabel;

class TFormFirstDialog : public QDialog {
    Q_OBJECT
public:
    TFormFirstDialog(QWidget* owner, const TSetupSettings& settings, const QString& basePath,
                     const TInstallOptions& options);

    QString BasePath() const { return PathBox->Path(); }
    TInstallOptions Options() const;

    // Opens the folder chooser; tests replace the chooser.
    void PathBoxClick();
    std::function<std::optional<QString>(const QString& current)> ChooseFolder;

private:
    QLabel* LabelTitle;
    QLabel* LabelFolder;
    TPathBox* PathBox;
    QCheckBox* CheckRegisterProgram;
    QCheckBox* CheckPrepareUninstall;
    QPushButton* ButtonStart;
    QPushButton* ButtonCancel;
};
