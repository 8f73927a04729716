// An inn opened by a script: the greeting with the price in one of the vocabulary's two inn
// styles, stay or leave; a stay takes the price, the screen goes dark, the whole party wakes up
// healed and it lights up again.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameMenu.h"
#include "GameSession.h"

class TVudEventScriptLine;
class TVudVocabularyInn;

class TInnMenu : public TGameMenu {
public:
    enum class TPhase { Ask, Darkening, Asleep, Waking };
    static constexpr int FadeFrames = 30, SleepFrames = 60;

    // The command's line: style, price, stay branches.
    TInnMenu(TGameSession& session, const TVudEventScriptLine& line);

    const char* Kind() const override { return "inn"; }
    bool Frame(const TFrameInput& in) override;
    // 0 after a stay, else 1.
    int Result() const override { return FStayed ? 0 : 1; }

    const TVudVocabularyInn& Texts() const;
    // The greeting's lines (Windows-1252): the price line, then the question.
    std::vector<std::string> Greeting() const;
    // Stay, leave.
    std::vector<std::string> Choices() const;
    int Cursor() const { return FCursor; }
    int Price() const { return FPrice; }
    TPhase Phase() const { return FPhase; }
    // How dark the screen is: 0 not at all .. 1 black.
    double Darkness() const;

private:
    void ask(const TFrameInput& in);
    void rest();

    int FStyle = 0;
    int FPrice = 0;
    int FCursor = 0;
    TPhase FPhase = TPhase::Ask;
    int FFrames = 0; // into the phase
    bool FStayed = false, FClosed = false;
    TGameSession::TMusic FMusicBefore; // playing before the night
};

std::unique_ptr<TGameMenu> MakeInnMenu(TGameSession& session, const TVudEventScriptLine& line);
