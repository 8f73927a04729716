/*
 * An inn run one frame at a time. In the Ask phase the cursor picks stay or leave. An affordable
 * stay saves the playing music, starts the inn tune and begins Darkening. At full black rest()
 * takes the price and heals the party; Asleep then holds black, and Waking fades back in before
 * restoring the saved music and closing. Frame returns false once the inn is closed, and Result
 * tells the script whether the party stayed.
 */
#include "InnMenu.h"

#include <algorithm>

#include "DataBase.h"
#include "GameSession.h"
#include "LD_Event.h"
#include "LD_System.h"
#include "LD_Vocabulary.h"
#include "MenuKit.h"

namespace {
// Cursor positions: 0 is stay and 1 is leave; ChoiceCount is the list length passed to the cursor.
enum { chStay, chLeave, ChoiceCount };
}

TInnMenu::TInnMenu(TGameSession& session, const TVudEventScriptLine& line) : TGameMenu(session)
{
    // The style indexes the vocabulary's Inns, so it is clamped to 0..1; the price is clamped to
    // 0..kMoneyLimit.
    FStyle = std::clamp<int32_t>(line.Param(0), 0, 1);
    FPrice = std::clamp<int32_t>(line.Param(1), 0, kMoneyLimit);
}

const TVudVocabularyInn& TInnMenu::Texts() const
{
    return FSession.DataBase().Vocabulary().Inns[FStyle];
}

std::vector<std::string> TInnMenu::Greeting() const
{
    const TVudVocabularyInn& t = Texts();
    // The amount and the currency apart, as the battle's money line has them.
    return {t.GreetingBefore + std::to_string(FPrice) + " " +
                FSession.DataBase().Vocabulary().Currency + t.GreetingAfter,
            t.Question};
}

std::vector<std::string> TInnMenu::Choices() const
{
    return {Texts().StayCommand, Texts().LeaveCommand};
}

double TInnMenu::Darkness() const
{
    switch (FPhase) {
    case TPhase::Darkening:
        // Rises from 0 to 1 over FadeFrames; on frame 15 it is 0.5.
        return double(FFrames) / FadeFrames;
    case TPhase::Asleep:
        return 1.0;
    case TPhase::Waking:
        return 1.0 - double(FFrames) / FadeFrames;
    default:
        return 0.0;
    }
}

bool TInnMenu::Frame(const TFrameInput& in)
{
    // A closed inn ignores any further frames.
    if (FClosed)
        return false;
    ++FFrames;
    switch (FPhase) {
    case TPhase::Ask:
        ask(in);
        break;
    case TPhase::Darkening:
        // FFrames is incremented before these checks, so a stay takes 30 + 60 + 30 = 120 frames
        // from the decision to closing.
        if (FFrames >= FadeFrames) {
            rest();
            FPhase = TPhase::Asleep;
            FFrames = 0;
        }
        break;
    case TPhase::Asleep:
        if (FFrames >= SleepFrames) {
            FPhase = TPhase::Waking;
            FFrames = 0;
        }
        break;
    case TPhase::Waking:
        if (FFrames >= FadeFrames) {
            const TGameSession::TMusic& m = FMusicBefore;
            FSession.PlayMusic(m.Name, m.FadeIn, m.Volume, m.Tempo, m.Balance);
            FClosed = true;
        }
        break;
    }
    return !FClosed;
}

void TInnMenu::ask(const TFrameInput& in)
{
    MoveListCursor(FSession, in, FCursor, ChoiceCount, true);
    // The cursor moves first, and Cancel closes without a stay even when the cursor is on stay.
    if (in.pressed(TGameKey::Cancel)) {
        PlayMenuSound(FSession, TMenuSound::Cancel);
        FClosed = true;
        return;
    }
    if (!in.pressed(TGameKey::Decision))
        return;
    if (FCursor == chLeave) {
        PlayMenuSound(FSession, TMenuSound::Decision);
        FClosed = true;
        return;
    }
    // Not enough money: the innkeeper waits for the other answer.
    if (FSession.State().Money() < FPrice) {
        PlayMenuSound(FSession, TMenuSound::Buzzer);
        return;
    }
    PlayMenuSound(FSession, TMenuSound::Decision);
    FPhase = TPhase::Darkening;
    FFrames = 0;
    // The inn's tune plays through the night; the one before comes back in the morning.
    FMusicBefore = FSession.Music();
    const TGameMusic& inn = FSession.State().System().Music[TSystemSettings::muInn];
    FSession.PlayMusic(inn.Name, inn.FadeIn, inn.Volume, inn.Tempo, inn.Balance);
}

// The party heals while the screen is black, so the player never sees it happen.
void TInnMenu::rest()
{
    TGameState& s = FSession.State();
    // Computed in 64 bits; ask() has already checked that money covers the price.
    s.SetMoney(int64_t(s.Money()) - FPrice);
    for (int id : s.Party())
        if (TGameHero* h = s.Hero(id))
            s.FullRecovery(*h);
    s.Touch();
    FStayed = true;
}

std::unique_ptr<TGameMenu> MakeInnMenu(TGameSession& session, const TVudEventScriptLine& line)
{
    return std::make_unique<TInnMenu>(session, line);
}
