// The main menu the cancel key opens on the map: the commands, the party's status, the items and
// skills to use, the equipment to change, the save menu and the way back to the title. Plain
// state driven by the game keys; runtime/MainMenuView.cpp draws it.
#pragma once
#include <memory>
#include <vector>

#include "GameMenu.h"

class TGameSession;

class TMainMenu final : public TGameMenu {
public:
    enum class TPage {
        Commands,
        Party, // choosing the hero whose skills or equipment to see
        Items,
        ItemTarget, // the hero (or the whole party) an item is used on
        Skills,
        SkillTarget, // the hero (or the whole party) a skill is used on
        Places,      // a teleport destination
        Slots,       // the equipment slots of a hero
        Gear,        // what can go into the chosen slot
        Quit,        // the confirmation: yes, no
    };
    enum TCommand { cmItems, cmSkills, cmEquipment, cmSave, cmQuit, CommandCount };
    static constexpr int kListColumns = 2;

    explicit TMainMenu(TGameSession& session);
    const char* Kind() const override { return "menu"; }
    bool Frame(const TFrameInput& in) override;

    TPage Page() const { return FPage; }
    int CommandCursor() const { return FCommand; }
    bool CommandEnabled(int command) const;
    // The party place under the cursor on the party pages; -1 when the whole party is aimed at.
    int PartyCursor() const { return FParty; }
    // The hero whose skills or equipment are shown.
    int HeroID() const { return FHeroID; }
    // Item IDs (items), skill IDs (skills), destination indices (places), item IDs with 0 for
    // nothing (gear); the cursor on them.
    const std::vector<int>& List() const { return FList; }
    int ListCursor() const { return FListCursor; }
    int Slot() const { return FSlot; }
    int QuitCursor() const { return FQuit; } // 0 yes, 1 no
    // The item or skill chosen on the target and place pages.
    int Chosen() const { return FChosen; }
    bool UsingItem() const { return FUsingItem; }

private:
    void commands(const TFrameInput& in);
    void party(const TFrameInput& in);
    void items(const TFrameInput& in);
    void skills(const TFrameInput& in);
    void target(const TFrameInput& in);
    void places(const TFrameInput& in);
    void slots(const TFrameInput& in);
    void gear(const TFrameInput& in);
    void quit(const TFrameInput& in);

    void openItems();
    void openSkills();
    void openGear();
    void aim(int how, TPage page);
    void use(int place);
    void changeHero(int step);
    void sound(int which);

    TPage FPage = TPage::Commands;
    int FCommand = 0, FParty = 0, FHeroID = 0, FListCursor = 0, FSlot = 0, FQuit = 0;
    int FItemCursor = 0, FSkillCursor = 0; // kept while a target is chosen
    int FChosen = 0;
    std::vector<int> FList;
    bool FUsingItem = false; // the target and place pages serve an item, else a skill
    bool FSaveAvailable = false;
    bool FOpen = true;
};

// The main menu over the map. The permission command forbids only the cancel key's way to it.
std::unique_ptr<TGameMenu> MakeMainMenu(TGameSession& session);
