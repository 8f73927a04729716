// "Depurador": the window shown while a test play runs, over the debugging link. It lists the
// running scripts and where they are, the switches and variables with their names (values can
// be changed, and each can stop the game when it changes), the party's place, and pauses,
// continues and steps the game. It closes itself when the game ends, unless the link was lost
// first (the game killed): then it says so until the author closes it. While the game runs it
// keeps the editor's other windows open, as the plain wait box does.
#pragma once
#include <QStringList>
#include <functional>

#include "DebugLink.h"
#include "VudBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

inline const char kDebugLinkLost[] = "Se perdió la conexión con el juego.";

// A script place in the author's words: "Mapa 1, evento 2, página 1, línea 4".
QString DescribeScriptPlace(const TScriptPlace& place);

class TFormDebugPanel : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormDebugPanel(TDebugLink& link, QWidget* owner = nullptr);
    ~TFormDebugPanel() override;

    // Names of switches and variables 1, 2, … from the database.
    void SetNames(const QStringList& switches, const QStringList& variables);
    // True while the game runs; the panel closes itself once it returns false.
    void SetProcess(std::function<bool()> running);
    // Shows a script line in the editor (a breakpoint or a watch stopped the game there, or the
    // author double-clicked a running script). Called from the event loop, never from inside a
    // read of the link.
    std::function<void(const TScriptPlace&)> OnOpenPlace;

    QLabel* Status() const { return FStatus; }
    QLabel* Party() const { return FParty; }
    QTreeWidget* Interps() const { return FInterps; }
    QTableWidget* Switches() const { return FSwitches; }
    QTableWidget* Variables() const { return FVariables; }
    QLineEdit* Filter() const { return FFilter; }
    QPushButton* ButtonPause() const { return FPause; }
    QPushButton* ButtonContinue() const { return FContinue; }
    QPushButton* ButtonStep() const { return FStep; }
    QPushButton* ButtonOver() const { return FOver; }
    // Shown once the game has ended after the link was lost.
    QPushButton* ButtonClose() const { return FClose; }

    // Columns of the switch and variable tables.
    enum { colID, colName, colValue, colWatch };

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* makeTable(const QString& name, const QString& accessible);
    void paused(const QString& reason, const QString& placeText, const QString& detail);
    void showState(const TDebugState& state);
    void fillTable(QTableWidget* table, const QStringList& names, int count, bool switches);
    void itemChanged(QTableWidgetItem* item, bool switches);
    void applyFilter();
    void updateButtons();
    void setStatus(const QString& text);
    void poll();
    void openLater(const TScriptPlace& place);

    TDebugLink& FLink;
    QStringList FSwitchNames, FVariableNames;
    std::function<bool()> FRunning;
    QLabel *FStatus, *FParty;
    QTreeWidget* FInterps;
    QTableWidget *FSwitches, *FVariables;
    QLineEdit* FFilter;
    QPushButton *FPause, *FContinue, *FStep, *FOver, *FClose;
    QTimer* FTimer;
    int FTicks = 0;
    bool FFilling = false;
    bool FEnded = false;
    bool FLost = false;
};
