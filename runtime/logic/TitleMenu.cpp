/*
 * Drives the title screen: each frame moves a wrapping cursor over new game, load game and end
 * game. A decision either asks the session to start a new game, opens the load list over the
 * title, or asks the session to quit.
 */
#include "TitleMenu.h"

#include "DataBase.h"
#include "GameSession.h"
#include "LD_System.h"
#include "LD_Vocabulary.h"
#include "SaveMenu.h"

TTitleMenu::TTitleMenu(TGameSession& session)
    : TGameMenu(session), FLoadable(!FilledSlots(session.SaveSlots()).empty())
{
}

std::string TTitleMenu::Text(int entry) const
{
    const TVudVocabulary& words = FSession.DataBase().Vocabulary();
    const std::string* text[] = {&words.NewGame, &words.LoadGame, &words.EndGame};
    static const char* const plain[] = {"Nueva partida", "Cargar partida", "Salir"};
    if (entry < 0 || entry >= EntryCount)
        return {};
    // Out-of-range entries give an empty text.
    return text[entry]->empty() ? plain[entry] : *text[entry];
}

void TTitleMenu::sound(const TVudSound& s) const
{
    FSession.PlaySound(s.Name, s.Volume, s.Tempo, s.Balance);
}

bool TTitleMenu::Frame(const TFrameInput& in)
{
    const TVudSystem& sys = FSession.DataBase().System();
    if (in.pressed(TGameKey::Up) || in.pressed(TGameKey::Down)) {
        FCursor = (FCursor + (in.pressed(TGameKey::Up) ? EntryCount - 1 : 1)) % EntryCount;
        sound(sys.CursorSound);
    }
    if (!in.pressed(TGameKey::Decision))
        return true;
    // A decision on the greyed load entry sounds the buzzer and then does nothing.
    sound(Enabled(FCursor) ? sys.DecisionSound : sys.BuzzerSound);
    switch (FCursor) {
    case enNewGame:
        FSession.RequestNewGame();
        // Returning false ends the title menu once a new game has been requested.
        return false;
    case enLoadGame:
        if (Enabled(enLoadGame))
            FSession.OpenMenu(MakeLoadMenu(FSession));
        return true;
    default:
        // Quitting is left to the session; the title menu stays open until the session acts on the
        // request.
        FSession.RequestQuit();
        return true;
    }
}

std::unique_ptr<TGameMenu> MakeTitleMenu(TGameSession& session)
{
    return std::make_unique<TTitleMenu>(session);
}
