#include "MainMenu.h"

#include "DataBase.h"
#include "GameSession.h"
#include "LD_System.h"
#include "MenuKit.h"
#include "MenuRules.h"
#include "SaveMenu.h"

#include <algorithm>

namespace {
enum { sndCursor, sndDecision, sndCancel, sndBuzzer, sndItem };

// A cursor over `count` entries in rows of `columns`: left and right step through them, up and
// down go a row; a single column wraps round. True when it moved.
bool move(int& cursor, int count, int columns, const TFrameInput& in)
{
    if (count <= 0)
        return false;
    const int before = cursor;
    if (columns == 1) {
        if (in.pressed(TGameKey::Up))
            cursor = (cursor + count - 1) % count;
        else if (in.pressed(TGameKey::Down))
            cursor = (cursor + 1) % count;
    } else {
        int step = 0;
        if (in.pressed(TGameKey::Left))
            step = -1;
        else if (in.pressed(TGameKey::Right))
            step = 1;
        else if (in.pressed(TGameKey::Up))
            step = -columns;
        else if (in.pressed(TGameKey::Down))
            step = columns;
        if (cursor + step >= 0 && cursor + step < count)
            cursor += step;
    }
    return cursor != before;
}
} // namespace

TMainMenu::TMainMenu(TGameSession& session) : TGameMenu(session)
{
    // Asked once: a save menu that cannot open greys the command from the start.
    FSaveAvailable = session.State().Permissions().Save && MakeSaveMenu(session) != nullptr;
}

bool TMainMenu::CommandEnabled(int command) const
{
    switch (command) {
    case cmSkills:
    case cmEquipment:
        return !FSession.State().Party().empty();
    case cmSave:
        return FSaveAvailable;
    default:
        return command >= 0 && command < CommandCount;
    }
}

void TMainMenu::sound(int which)
{
    // The first four are the system's own first four.
    PlaySystemSound(FSession, which == sndItem ? TSystemSettings::soItem : which);
}

bool TMainMenu::Frame(const TFrameInput& in)
{
    if (!FOpen)
        return false;
    switch (FPage) {
    case TPage::Commands:
        commands(in);
        break;
    case TPage::Party:
        party(in);
        break;
    case TPage::Items:
        items(in);
        break;
    case TPage::Skills:
        skills(in);
        break;
    case TPage::ItemTarget:
    case TPage::SkillTarget:
        target(in);
        break;
    case TPage::Places:
        places(in);
        break;
    case TPage::Slots:
        slots(in);
        break;
    case TPage::Gear:
        gear(in);
        break;
    case TPage::Quit:
        quit(in);
        break;
    }
    return FOpen;
}

void TMainMenu::commands(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FOpen = false;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FCommand, CommandCount, 1, in))
            sound(sndCursor);
        return;
    }
    if (!CommandEnabled(FCommand)) {
        sound(sndBuzzer);
        return;
    }
    sound(sndDecision);
    switch (FCommand) {
    case cmItems:
        FItemCursor = 0;
        openItems();
        break;
    case cmSkills:
    case cmEquipment:
        FParty = std::clamp(FParty, 0, int(FSession.State().Party().size()) - 1);
        FPage = TPage::Party;
        break;
    case cmSave:
        if (auto menu = MakeSaveMenu(FSession))
            FSession.OpenMenu(std::move(menu));
        else
            FSaveAvailable = false;
        break;
    case cmQuit:
        FQuit = 0;
        FPage = TPage::Quit;
        break;
    default:
        break;
    }
}

void TMainMenu::party(const TFrameInput& in)
{
    const std::vector<int>& party = FSession.State().Party();
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Commands;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FParty, int(party.size()), 1, in))
            sound(sndCursor);
        return;
    }
    if (FParty < 0 || FParty >= int(party.size()))
        return;
    sound(sndDecision);
    FHeroID = party[size_t(FParty)];
    if (FCommand == cmSkills) {
        FSkillCursor = 0;
        openSkills();
    } else {
        FSlot = 0;
        FPage = TPage::Slots;
    }
}

void TMainMenu::openItems()
{
    FList.clear();
    for (const auto& [id, count] : FSession.State().Items())
        if (count > 0)
            FList.push_back(id);
    FListCursor = std::clamp(FItemCursor, 0, std::max(0, int(FList.size()) - 1));
    FPage = TPage::Items;
}

void TMainMenu::openSkills()
{
    FList.clear();
    if (const TGameHero* hero = FSession.State().Hero(FHeroID))
        for (int id : hero->Skills)
            if (FSession.DataBase().Skills().Find(id))
                FList.push_back(id);
    FListCursor = std::clamp(FSkillCursor, 0, std::max(0, int(FList.size()) - 1));
    FPage = TPage::Skills;
}

void TMainMenu::items(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Commands;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FListCursor, int(FList.size()), kListColumns, in))
            sound(sndCursor);
        return;
    }
    if (FList.empty() || !ItemUsableOnMap(FSession, FList[size_t(FListCursor)])) {
        sound(sndBuzzer);
        return;
    }
    FItemCursor = FListCursor;
    FChosen = FList[size_t(FListCursor)];
    FUsingItem = true;
    aim(int(ItemAim(FSession.DataBase(), FChosen)), TPage::ItemTarget);
}

void TMainMenu::skills(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Party;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FListCursor, int(FList.size()), kListColumns, in))
            sound(sndCursor);
        return;
    }
    if (FList.empty() || !SkillUsableOnMap(FSession, FHeroID, FList[size_t(FListCursor)])) {
        sound(sndBuzzer);
        return;
    }
    FSkillCursor = FListCursor;
    FChosen = FList[size_t(FListCursor)];
    FUsingItem = false;
    aim(int(SkillAim(FSession.DataBase(), FChosen)), TPage::SkillTarget);
}

// Where the chosen item or skill goes next: straight to use, or a page to aim it.
void TMainMenu::aim(int how, TPage page)
{
    switch (TAim(how)) {
    case TAim::One:
        sound(sndDecision);
        FParty = 0;
        FPage = page;
        break;
    case TAim::Party:
        sound(sndDecision);
        FParty = -1;
        FPage = page;
        break;
    case TAim::Places:
        sound(sndDecision);
        FList.clear();
        for (int i = 0; i < int(FSession.State().TeleportPlaces().size()); ++i)
            FList.push_back(i);
        FListCursor = 0;
        FPage = TPage::Places;
        break;
    case TAim::Self:
    case TAim::None:
        use(-1);
        break;
    }
}

void TMainMenu::use(int place)
{
    const TVudDataBase& db = FSession.DataBase();
    const bool used = FUsingItem ? UseItemOnMap(FSession, FChosen, place)
                                 : UseSkillOnMap(FSession, FHeroID, FChosen, place);
    if (!used) {
        sound(sndBuzzer);
        return;
    }
    sound(FUsingItem ? sndItem : sndDecision);
    if (FUsingItem ? ItemLeavesMenu(db, FChosen) : SkillLeavesMenu(db, FChosen)) {
        FOpen = false;
        return;
    }
    // Aimed again while it can be; back to its list once it cannot.
    const bool again = FUsingItem ? ItemUsableOnMap(FSession, FChosen)
                                  : SkillUsableOnMap(FSession, FHeroID, FChosen);
    if (FPage == TPage::Items || FPage == TPage::Skills || !again)
        FUsingItem ? openItems() : openSkills();
}

void TMainMenu::target(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FUsingItem ? openItems() : openSkills();
        return;
    }
    if (in.pressed(TGameKey::Decision)) {
        use(FParty);
        return;
    }
    if (FParty >= 0 && move(FParty, int(FSession.State().Party().size()), 1, in))
        sound(sndCursor);
}

void TMainMenu::places(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FUsingItem ? openItems() : openSkills();
        return;
    }
    if (in.pressed(TGameKey::Decision)) {
        if (!FList.empty())
            use(FList[size_t(FListCursor)]);
        return;
    }
    if (move(FListCursor, int(FList.size()), 1, in))
        sound(sndCursor);
}

void TMainMenu::changeHero(int step)
{
    const std::vector<int>& party = FSession.State().Party();
    if (party.size() < 2)
        return;
    FParty = (FParty + step + int(party.size())) % int(party.size());
    FHeroID = party[size_t(FParty)];
    sound(sndCursor);
}

void TMainMenu::slots(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Party;
        return;
    }
    if (in.pressed(TGameKey::Left) || in.pressed(TGameKey::Right)) {
        changeHero(in.pressed(TGameKey::Left) ? -1 : 1);
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FSlot, kEquipSlots, 1, in))
            sound(sndCursor);
        return;
    }
    if (EquipmentFixed(FSession.DataBase(), FHeroID)) {
        sound(sndBuzzer);
        return;
    }
    sound(sndDecision);
    openGear();
}

void TMainMenu::openGear()
{
    FList = EquipChoices(FSession.State(), FHeroID, FSlot);
    FList.push_back(0); // take it off
    FListCursor = 0;
    FPage = TPage::Gear;
}

void TMainMenu::gear(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Slots;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FListCursor, int(FList.size()), kListColumns, in))
            sound(sndCursor);
        return;
    }
    if (!Equip(FSession.State(), FHeroID, FSlot, FList[size_t(FListCursor)])) {
        sound(sndBuzzer);
        return;
    }
    sound(sndDecision);
    FPage = TPage::Slots;
}

void TMainMenu::quit(const TFrameInput& in)
{
    if (in.pressed(TGameKey::Cancel)) {
        sound(sndCancel);
        FPage = TPage::Commands;
        return;
    }
    if (!in.pressed(TGameKey::Decision)) {
        if (move(FQuit, 2, 1, in))
            sound(sndCursor);
        return;
    }
    sound(sndDecision);
    if (FQuit == 0) {
        FSession.SetToTitle();
        FOpen = false;
    } else {
        FPage = TPage::Commands;
    }
}

std::unique_ptr<TGameMenu> MakeMainMenu(TGameSession& session)
{
    return std::make_unique<TMainMenu>(session);
}
