// "Crear Ruta": the move route editor. In page mode it edits an event page's own route; in
// command mode the route and the moving character of a move command (11330). Commands go in
// before the cursor row, so repeated presses add them in the order pressed; the route holds at
// most 200 commands through this editor.
#pragma once
#include <QString>

#include "EvCmdBase.h"
#include "LD_MoveRoute.h"
#include "VudBase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;

class TFormEDMoveRoute : public TFormVudBase {
    Q_OBJECT
public:
    static constexpr int kMaxCommands = 200;
    static constexpr int kButtonCount = 42;
    // Button i adds command kButtonCodes[i].
    static const int kButtonCodes[kButtonCount];
    static const char* const kButtonTexts[kButtonCount];

    explicit TFormEDMoveRoute(QWidget* owner = nullptr);
    ~TFormEDMoveRoute() override;

    // Set before showing, read back after "Aceptar".
    bool PageMode = false;
    TVudMoveRoute Route; // the working copy
    int32_t Target = kEventHero;
    int Frequency = 3;
    QString GraphicFile; // where the change-graphic picker starts
    int GraphicIndex = 0;
    TEvCmdContext Context; // command mode: the event being edited and its map
    bool NamesChanged = false;

    // Command mode: target, frequency, flags and route from a move command's line (none: the
    // remembered target and frequency); and the line made from them.
    void LoadLine(const TVudEventScriptLine* line);
    TVudEventScriptLine MakeLine() const;
    void SetPlacementOffset(QPoint offset) { PlacementOffset = offset; }
    // Shows the editor modally; true on "Aceptar".
    bool Execute();

    // Presses command button `index` (as a click does).
    void PressButton(int index);
    void DeleteCommand();
    void ClearRoute();
    void CopyCommand();
    void CutCommand();
    void PasteCommand();
    void ButtonOkClick();

    QPushButton* CommandButton(int index) const { return FButtons[index]; }
    QListWidget* RouteList() const { return FList; }
    QComboBox* TargetList() const { return FTarget; }
    QPushButton* ButtonDelete() const { return FDelete; }
    QPushButton* ButtonClear() const { return FClear; }
    QMenu* PopupMenu() const { return FMenu; }
    // The row text of one command.
    static QString RowText(const TVudMoveRouteItem& command);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillTargets();
    void fillList();
    void insertCommand(const TVudMoveRouteItem& command);
    void updateButtons();
    int cursorRow() const;
    TVudDataBase* dataBase() const;

    QComboBox* FTarget;
    QListWidget* FList;
    QPushButton* FButtons[kButtonCount];
    QPushButton *FDelete, *FClear;
    QCheckBox *FRepeat, *FSkip;
    QButtonGroup* FFrequency;
    QMenu* FMenu;
    QAction *FActCut, *FActCopy, *FActPaste, *FActDelete;
};
