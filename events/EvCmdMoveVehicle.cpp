// Places: memorising and going to a place, vehicle and event positions, swapping events, what
// lies on a cell, teleport destinations and the escape place.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "CommandCodes.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"

namespace {

// 10820, 10830: the three variables of a place (shared with the other place dialogs).
class TFormEvCmdPlaceVariables : public TStageForm {
public:
    // The map, X and Y variables go to parameters 0, 1 and 2. Memorising and going to a memorised
    // place use the same layout.
    TFormEvCmdPlaceVariables(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Variables"), &grid);
        const QString labels[] = {QStringLiteral("ID Mapa:"), QStringLiteral("Coordenada X"),
                                  QStringLiteral("Coordenada Y")};
        const char* objects[] = {"BoxMapVariable", "BoxXVariable", "BoxYVariable"};
        const char* names[] = {"mapVariable", "xVariable", "yVariable"};
        for (int i = 0; i < 3; ++i) {
            TRecordBox* box = VariableBox(objects[i]);
            Row(grid, i, labels[i], box);
            BindRecord(box, i, names[i]);
        }
        AddButtonRow(Body);
    }
};

// A position given in the place chooser ("Especificar") or read from variables ("Variable"),
// from parameter `first` on (map, x, y with a map; x, y without).
class TFormEvCmdPositioned : public TStageForm {
public:
    TFormEvCmdPositioned(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner) {}

protected:
    // `modeParam` is the parameter that holds 0 for a typed place or 1 for variables. Variables
    // start at `first`: with a map they are map, x, y; without one they are x, y. `treeMap` is
    // passed on to CurrentPlace when the place box starts.
    void AddPosition(int modeParam, int first, bool withMap, bool treeMap)
    {
        FModeParam = modeParam;
        FFirst = first;
        FWithMap = withMap;
        FTreeMap = treeMap;
        QGridLayout* grid;
        Group(QStringLiteral("Posición"), &grid);
        FMode = Radios(nullptr, {QStringLiteral("Especificar"), QStringLiteral("Variable")},
                       "RadioPlace");
        grid->addWidget(FMode->button(0), 0, 0);
        FPlace = new TPlaceBox(this, withMap, this);
        FPlace->setObjectName(QStringLiteral("BoxPlace"));
        grid->addWidget(FPlace, 0, 1, 1, 2);
        grid->addWidget(FMode->button(1), 1, 0);
        BindGroup(FMode, modeParam, "placeMode", 0);
        const char* objects[] = {"BoxMapVariable", "BoxXVariable", "BoxYVariable"};
        const char* names[] = {"mapVariable", "xVariable", "yVariable"};
        const QString labels[] = {QStringLiteral("ID Mapa:"), QStringLiteral("Coordenada X"),
                                  QStringLiteral("Coordenada Y")};
        for (int i = withMap ? 0 : 1, row = 1; i < 3; ++i, ++row) {
            TRecordBox* box = VariableBox(objects[i]);
            grid->addWidget(new QLabel(labels[i], this), row, 1);
            grid->addWidget(box, row, 2);
            FVariables.push_back(box);
            // The subtraction shifts x and y down by one when there is no map. AddPosition(1, 2,
            // false) puts X in parameter 2 and Y in 3, while with a map the map takes 2 and X and
            // Y take 3 and 4.
            BindRecord(box, first + i - (withMap ? 0 : 1), names[i], modeParam, InMode(1));
        }
    }

    // Only a given line in mode 0 supplies the place box. Without a map in the line, the current
    // map is paired with the line's cell. A new line, or one in variable mode, starts at the
    // current place.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        const TPlaceRequest current = CurrentPlace(Context(), FTreeMap);
        if (given && given->Param(FModeParam) == 0) {
            const int cell = FWithMap ? FFirst + 1 : FFirst;
            FPlace->SetPlace(FWithMap ? given->Param(FFirst) : current.MapID,
                             QPoint(given->Param(cell), given->Param(cell + 1)));
        } else {
            FPlace->SetPlace(current.MapID, current.Cell);
        }
    }

    // In variable mode the bound variable IDs stay. In mode 0 the chosen map and cell overwrite
    // the slots from FFirst on, which relies on `params` already holding the mode and those slots.
    void MoreParams(std::vector<int32_t>& params) const override
    {
        if (params[size_t(FModeParam)] != 0)
            return;
        size_t i = size_t(FFirst);
        if (FWithMap)
            params[i++] = FPlace->MapID();
        params[i] = FPlace->Cell().x();
        params[i + 1] = FPlace->Cell().y();
    }

    // The place box is usable only in mode 0, and the variable boxes only in mode 1.
    void Refresh() override
    {
        const bool given = FMode->checkedId() == 0;
        FPlace->setEnabled(given);
        for (TRecordBox* box : FVariables)
            box->setEnabled(!given);
    }

    QButtonGroup* FMode = nullptr;
    TPlaceBox* FPlace = nullptr;
    std::vector<TRecordBox*> FVariables;
    int FModeParam = 0, FFirst = 0;
    bool FWithMap = false, FTreeMap = false;
};

// 10850: a vehicle's place.
class TFormEvCmd10850 : public TFormEvCmdPositioned {
public:
    TFormEvCmd10850(const TCommandDialog& d, QWidget* owner) : TFormEvCmdPositioned(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Vehículo"), &grid);
        QComboBox* vehicle = Combo("ListVehicle", {QStringLiteral("Bote"), QStringLiteral("Barco"),
                                                   QStringLiteral("Aeronave")});
        grid->addWidget(vehicle, 0, 0);
        BindCombo(vehicle, 0, "vehicle", 0);
        // The vehicle goes in parameter 0 and the mode in 1. The map, X and Y go in 2, 3 and 4.
        AddPosition(1, 2, true, false);
        AddButtonRow(Body);
    }
};

// 10860: an event's cell on this map.
class TFormEvCmd10860 : public TFormEvCmdPositioned {
public:
    TFormEvCmd10860(const TCommandDialog& d, QWidget* owner) : TFormEvCmdPositioned(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Evento"), &grid);
        QComboBox* event = EventList("ListEvent", true);
        grid->addWidget(event, 0, 0);
        BindIds(event, 0, "event", kEventThis);
        // The event, defaulting to this event, goes in parameter 0 and the mode in 1. X and Y go
        // in 2 and 3, on the current map since there is no map parameter.
        AddPosition(1, 2, false, false);
        AddButtonRow(Body);
    }
};

// 10910, 10920: the terrain or the event on a cell, into a variable.
class TFormEvCmdCellQuery : public TFormEvCmdPositioned {
public:
    TFormEvCmdCellQuery(const TCommandDialog& d, QWidget* owner) : TFormEvCmdPositioned(d, owner)
    {
        // The mode goes in parameter 0 and X and Y in 1 and 2. The result variable follows in
        // parameter 3.
        AddPosition(0, 1, false, false);
        QGridLayout* grid;
        Group(QStringLiteral("Guardar en Variable"), &grid);
        TRecordBox* result = VariableBox("BoxResult");
        grid->addWidget(result, 0, 0);
        BindRecord(result, 3, "variable");
        AddButtonRow(Body);
    }
};

// 10870: two events of this map trade places.
class TFormEvCmd10870 : public TStageForm {
public:
    TFormEvCmd10870(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        QGridLayout* grid;
        Group(QStringLiteral("Eventos"), &grid);
        QComboBox* first = EventList("ListFirst", true);
        QComboBox* second = EventList("ListSecond", true);
        Row(grid, 0, QStringLiteral("Evento 1"), first);
        Row(grid, 1, QStringLiteral("Evento 2"), second);
        BindIds(first, 0, "first", kEventThis);
        BindIds(second, 1, "second", kEventThis);
        AddButtonRow(Body);
    }
};

// 11810 and 11830: a place of the map tree's current map and, optionally, a switch turned on
// on arrival. Removing a teleport destination names only the map.
class TFormEvCmdDestination : public TStageForm {
public:
    TFormEvCmdDestination(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        // A teleport destination keeps its add-or-remove operation in parameter 0 and shifts
        // everything else up by one. For the escape place, the map is parameter 0.
        FFirst = Code() == ccTeleportPlace ? 1 : 0;
        if (FFirst == 1) {
            QGridLayout* ops;
            Group(QStringLiteral("Operación"), &ops);
            FOperation = Radios(ops, {QStringLiteral("Añadir"), QStringLiteral("Borrar")},
                                "RadioOperation", 2);
            BindGroup(FOperation, 0, "operation", 0);
        }
        QGridLayout* grid;
        Group(QStringLiteral("Lugar"), &grid);
        FPlace = new TPlaceBox(this, true, this);
        FPlace->setObjectName(QStringLiteral("BoxPlace"));
        grid->addWidget(FPlace, 0, 0, 1, 2);
        FSetSwitch = Check(QStringLiteral("Activar"), "CheckSwitch");
        FSwitch = SwitchBox("BoxSwitch");
        grid->addWidget(FSetSwitch, 1, 0);
        grid->addWidget(FSwitch, 1, 1);
        // The switch flag follows the place, in parameter 4 for a teleport destination or 3 for
        // the escape place. The switch itself comes next and applies only when the flag is 1.
        BindCheck(FSetSwitch, FFirst + 3, "setSwitch", 0);
        BindRecord(FSwitch, FFirst + 4, "switch", FFirst + 3, InMode(1));
        AddButtonRow(Body);
    }

protected:
    // Unlike the positioned dialogs, any given line sets the place from its own map and cell,
    // because here the place is never read from variables.
    void LoadMore(const TVudEventScriptLine* given) override
    {
        const TPlaceRequest current = CurrentPlace(Context(), true);
        if (given)
            FPlace->SetPlace(given->Param(FFirst),
                             QPoint(given->Param(FFirst + 1), given->Param(FFirst + 2)));
        else
            FPlace->SetPlace(current.MapID, current.Cell);
    }
    void MoreParams(std::vector<int32_t>& params) const override
    {
        // FOperation exists only for teleport destinations. Removing one keeps the map but writes
        // X and Y as 0.
        const bool removing = FOperation && FOperation->checkedId() == 1;
        params[size_t(FFirst)] = FPlace->MapID();
        params[size_t(FFirst) + 1] = removing ? 0 : FPlace->Cell().x();
        params[size_t(FFirst) + 2] = removing ? 0 : FPlace->Cell().y();
    }
    // The switch box is usable only while its flag is checked.
    void Refresh() override
    {
        if (FSwitch)
            FSwitch->setEnabled(FSetSwitch->isChecked());
    }

private:
    int FFirst = 0;
    QButtonGroup* FOperation = nullptr;
    TPlaceBox* FPlace;
    QCheckBox* FSetSwitch = nullptr;
    TRecordBox* FSwitch = nullptr;
};

} // namespace

// Some dialog classes serve two codes each. The place-variables form handles memorising and going,
// the cell query handles terrain and event lookup, and the destination form handles teleport and
// escape places.
std::span<const TEvCmdFormEntry> PlaceForms()
{
    static const TEvCmdFormEntry kForms[] = {
        {ccMemorizePlace, &MakeEvCmdForm<TFormEvCmdPlaceVariables>},
        {ccGoToMemorized, &MakeEvCmdForm<TFormEvCmdPlaceVariables>},
        {ccVehiclePlace, &MakeEvCmdForm<TFormEvCmd10850>},
        {ccEventPlace, &MakeEvCmdForm<TFormEvCmd10860>},
        {ccSwapEvents, &MakeEvCmdForm<TFormEvCmd10870>},
        {ccTerrainID, &MakeEvCmdForm<TFormEvCmdCellQuery>},
        {ccEventIDAt, &MakeEvCmdForm<TFormEvCmdCellQuery>},
        {ccTeleportPlace, &MakeEvCmdForm<TFormEvCmdDestination>},
        {ccEscapePlace, &MakeEvCmdForm<TFormEvCmdDestination>},
    };
    return kForms;
}
