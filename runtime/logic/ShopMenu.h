// A shop opened by a script: buy the goods the command lists, sell what the party carries, or
// both, with the texts of one of the vocabulary's three shop styles. Plain state the shop view
// draws; the keys are the game's own.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameMenu.h"

class TVudEventScriptLine;
class TVudVocabularyShop;

class TShopMenu : public TGameMenu {
public:
    enum class TPhase { Command, BuyList, BuyQuantity, SellList, SellQuantity };
    enum TKind { BuyAndSell, BuyOnly, SellOnly };

    // The command's line: kind, style, trade branches, 0, then the goods' item IDs.
    TShopMenu(TGameSession& session, const TVudEventScriptLine& line);

    const char* Kind() const override { return "shop"; }
    bool Frame(const TFrameInput& in) override;
    // 0 when something was bought or sold, else 1.
    int Result() const override { return FTraded ? 0 : 1; }

    TPhase Phase() const { return FPhase; }
    TKind ShopKind() const { return FKind; }
    // The style's texts.
    const TVudVocabularyShop& Texts() const;
    // What the shopkeeper says now (Windows-1252).
    const std::string& Message() const;
    // The command window's entries: buy, sell, leave.
    std::vector<std::string> Commands() const;
    int Cursor() const { return FCursor; }
    // The goods to buy, or the items the party carries to sell, as item IDs.
    const std::vector<int>& List() const { return FList; }
    int ListCursor() const { return FListCursor; }
    // The highlighted entry's item ID, 0 for none.
    int Highlighted() const;
    int Quantity() const { return FQuantity; }
    int MaxQuantity() const { return FMaxQuantity; }
    // What one of the item costs here, and what the shop pays for one.
    int BuyPrice(int itemID) const;
    int SellPrice(int itemID) const;
    // The party members who could wear the item (none for what is not equipment).
    std::vector<int> WhoCanEquip(int itemID) const;
    bool Closed() const { return FClosed; }

private:
    void commandFrame(const TFrameInput& in);
    void listFrame(const TFrameInput& in, bool buying);
    void quantityFrame(const TFrameInput& in, bool buying);
    void openList(bool buying);
    void backFromList();
    void backToList(bool buying);
    int maxBuy(int itemID) const;
    int maxSell(int itemID) const;
    void sellList();
    void leave();

    TKind FKind = BuyAndSell;
    int FStyle = 0;
    std::vector<int> FGoods;
    TPhase FPhase = TPhase::Command;
    int FCursor = 0;
    std::vector<int> FList;
    int FListCursor = 0;
    int FQuantity = 1, FMaxQuantity = 1;
    int FMessage = 0; // which text of the style shows
    bool FTraded = false, FClosed = false;
};

std::unique_ptr<TGameMenu> MakeShopMenu(TGameSession& session, const TVudEventScriptLine& line);
