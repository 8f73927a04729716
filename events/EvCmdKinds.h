// The dialogs without a form of their own: immediate commands, the loop, the picker commands,
// and the stand-in for dialogs that do not exist yet.
#pragma once
#include <QPoint>
#include <functional>

#include "EvCmdBase.h"

// The line is made at once: the code and no parameters.
class TFormEvCmdImmediate : public TFormEvCmdBase {
public:
    using TFormEvCmdBase::TFormEvCmdBase;
    bool Execute() override;
};

// The loop keeps the body it was given and is only formed again.
class TFormEvCmd12210 : public TFormEvCmdBase {
public:
    using TFormEvCmdBase::TFormEvCmdBase;
    bool Execute() override;
};

// A picker opens straight away; its result becomes the line.
class TFormEvCmdPicker : public TFormEvCmdBase {
public:
    using TFormEvCmdBase::TFormEvCmdBase;
    bool Execute() override;

private:
    bool systemGraphic();
    bool teleport();
    bool music();
    bool sound();
    bool backdrop();
    bool moveRoute();
    QWidget* pickerOwner() const;
};

// The place chooser, installed by the application (it lives above this layer). It is given the
// caption, the map tree, the map being edited and the place to start from, and gives back the
// chosen map and cell.
struct TPlaceRequest {
    QString Caption;
    TVudMapTree* MapTree = nullptr;
    const TVudMap* EditorMap = nullptr;
    const TVudDataBase* DataBase = nullptr;
    int MapID = 0;
    QPoint Cell{-1, -1};
};
using TPlaceChooser = std::function<bool(QWidget* owner, TPlaceRequest& request)>;
void SetPlaceChooser(TPlaceChooser chooser);
// Runs the installed chooser (false when none is installed); the map tree's remembered views are
// kept as they were.
bool RunPlaceChooser(QWidget* owner, TPlaceRequest& place);

// Where a new command that takes a map position starts: the map being edited (or, with
// `treeMap`, the map tree's current map), the edited event's cell, else the middle of the view
// the map tree remembers for that map.
TPlaceRequest CurrentPlace(const TEvCmdContext& context, bool treeMap);
