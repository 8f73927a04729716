// Vehicles and the system record's settings as scripts change them: music, sounds, the system
// graphic, the screen transitions; and movies, which this run time does not show.
#include "CommandCodes.h"
#include "Cp1252.h"
#include "GameSession.h"
#include "Interpreter.h"

#include <algorithm>

bool TInterpreter::systemCommand(const TVudEventScriptLine& l)
{
    TSystemSettings& sys = FSession.State().System();
    TGameState& s = FSession.State();
    switch (l.Code) {
    case ccBoard:
        FSession.BoardOrLeave();
        break;
    case ccVehiclePlace: {
        const bool fromVariables = l.Param(1) == 1;
        auto value = [&](int i) { return fromVariables ? s.Variable(l.Param(i)) : l.Param(i); };
        FSession.PlaceVehicle(l.Param(0), value(2), value(3), value(4));
        break;
    }
    case ccVehicleGraphic:
        FSession.SetVehicleLook(l.Param(0), l.Text, l.Param(1));
        break;
    case ccSystemMusic:
        if (l.Param(0) >= 0 && l.Param(0) < TSystemSettings::MusicCount)
            sys.Music[size_t(l.Param(0))] = {l.Text, l.Param(1), l.Param(2), l.Param(3),
                                             l.Param(4)};
        break;
    case ccSystemSound:
        if (l.Param(0) >= 0 && l.Param(0) < TSystemSettings::SoundCount)
            sys.Sounds[size_t(l.Param(0))] = {l.Text, l.Param(1), l.Param(2), l.Param(3)};
        break;
    case ccSystemGraphic:
        sys.SystemGraphic = l.Text;
        sys.Wallpaper = l.Param(0) != 0;
        sys.Font = l.Param(1) != 0;
        break;
    case ccTransition:
        if (l.Param(0) >= 0 && l.Param(0) < TSystemSettings::TransitionCount)
            sys.Transitions[size_t(l.Param(0))] = std::clamp(l.Param(1), 0, 20);
        break;
    case ccMovie:
        FSession.NoteMovie(l.Text);
        break;
    default:
        break;
    }
    return true;
}
