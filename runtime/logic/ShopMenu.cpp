/*
 * Drives a shop opened by a script command through a small state machine: the command window (buy,
 * sell or leave), an item list, then a quantity window, with each `Frame` sending input to the
 * phase's handler. The phase, list, cursors and message index are plain state the shop view reads
 * back through the public getters. Limits on what may be traded are worked out again when a
 * quantity is confirmed, because money and stock can change while the window is open. `FTraded`
 * records whether any trade went through, which decides `Result`.
 */
#include "ShopMenu.h"

#include <algorithm>

#include "DataBase.h"
#include "GameSession.h"
#include "LD_Event.h"
#include "LD_Item.h"
#include "LD_Player.h"
#include "LD_Vocabulary.h"
#include "MenuKit.h"
#include "PlayerEquipment.h"

namespace {
constexpr int kFirstGood = 4;
constexpr int kQuantityStep = 10;
enum { cmdBuy, cmdSell, cmdLeave, CommandCount };
enum {
    msGreeting,
    msGreetingAgain,
    msBuyWhat,
    msBuyHowMany,
    msBuyDone,
    msSellWhat,
    msSellHowMany,
    msSellDone
};
using TText = std::string TVudVocabularyShop::*;
} // namespace

TShopMenu::TShopMenu(TGameSession& session, const TVudEventScriptLine& line) : TGameMenu(session)
{
    // Out-of-range kinds and styles are clamped rather than refused; for example a kind of 7
    // becomes SellOnly and a style of -1 becomes 0.
    FKind = TKind(std::clamp<int32_t>(line.Param(0), 0, 2));
    FStyle = std::clamp<int32_t>(line.Param(1), 0, 2);
    // Goods are read from parameter 4 on, and IDs with no item in the database are dropped, so
    // every listed good has a price.
    if (FKind != SellOnly)
        for (int i = kFirstGood; i < line.ParamCount(); ++i)
            if (session.DataBase().Items().Find(line.Param(i)))
                FGoods.push_back(line.Param(i));
    // A shop that trades one way only opens straight on its list.
    if (FKind == BuyOnly)
        openList(true);
    else if (FKind == SellOnly)
        openList(false);
}

const TVudVocabularyShop& TShopMenu::Texts() const
{
    // `FStyle` is clamped to 0..2 in the constructor, which keeps this index inside the three shop
    // styles.
    return FSession.DataBase().Vocabulary().Shops[FStyle];
}

const std::string& TShopMenu::Message() const
{
    static const TText kTexts[] = {
        &TVudVocabularyShop::Greeting,    &TVudVocabularyShop::GreetingAgain,
        &TVudVocabularyShop::BuyWhat,     &TVudVocabularyShop::BuyHowMany,
        &TVudVocabularyShop::BuyDone,     &TVudVocabularyShop::SellWhat,
        &TVudVocabularyShop::SellHowMany, &TVudVocabularyShop::SellDone};
    // `FMessage` indexes the table in the msGreeting..msSellDone order; the clamp makes a stray
    // value show the first or last text instead of reading past the table.
    return Texts().*kTexts[std::clamp(FMessage, 0, int(std::size(kTexts)) - 1)];
}

std::vector<std::string> TShopMenu::Commands() const
{
    const TVudVocabularyShop& t = Texts();
    return {t.BuyCommand, t.SellCommand, t.LeaveCommand};
}

int TShopMenu::Highlighted() const
{
    // An empty list or a cursor outside it gives 0, which `listFrame` treats as nothing to trade.
    return FListCursor >= 0 && FListCursor < int(FList.size()) ? FList[size_t(FListCursor)] : 0;
}

int TShopMenu::BuyPrice(int itemID) const
{
    const TVudItemItem* item = FSession.DataBase().Items().Find(itemID);
    // A negative price in the data is read as 0.
    return item ? std::max<int32_t>(0, item->Price) : 0;
}

int TShopMenu::SellPrice(int itemID) const
{
    // Integer halving: a price of 15 pays 7, and a price of 1 pays 0, which makes the item
    // unsellable in `maxSell`.
    return BuyPrice(itemID) / 2;
}

std::vector<int> TShopMenu::WhoCanEquip(int itemID) const
{
    std::vector<int> heroes;
    const TVudDataBase& db = FSession.DataBase();
    const TVudItemItem* item = db.Items().Find(itemID);
    // Only the item types from ikWeapon to ikAccessory are equipment; any other item gives an
    // empty list.
    if (!item || item->ItemType < ikWeapon || item->ItemType > ikAccessory)
        return heroes;
    for (int id : FSession.State().Party())
        if (const TVudPlayerItem* p = db.Players().Find(id))
            for (int slot = 0; slot < 5; ++slot)
                if (MayEquip(*p, *item, slot)) {
                    heroes.push_back(id);
                    // The hero is counted at the first of the five slots that accepts the item, so
                    // each ID appears at most once.
                    break;
                }
    return heroes;
}

int TShopMenu::maxBuy(int itemID) const
{
    const TGameState& s = FSession.State();
    // With 250 money and a price of 30 this gives 8, unless fewer free places remain under
    // `kItemLimit`. A free item is limited only by that count, and a count already over the limit
    // gives 0.
    int most = kItemLimit - s.ItemCount(itemID);
    if (const int price = BuyPrice(itemID); price > 0)
        most = std::min(most, s.Money() / price);
    return std::max(0, most);
}

int TShopMenu::maxSell(int itemID) const
{
    const TGameState& s = FSession.State();
    const int price = SellPrice(itemID);
    if (price <= 0)
        return 0; // what has no price is not bought back
    // Money beyond the limit would be lost: sell no more than it holds.
    return std::min(s.ItemCount(itemID), (kMoneyLimit - s.Money()) / price);
}

void TShopMenu::sellList()
{
    FList.clear();
    for (const auto& [id, count] : FSession.State().Items())
        if (count > 0)
            FList.push_back(id);
    // The list is rebuilt from the items the party holds now. The cursor is pulled back onto the
    // last entry when that entry was sold out, and it goes to 0 when the list is empty.
    FListCursor = std::clamp(FListCursor, 0, std::max(0, int(FList.size()) - 1));
}

void TShopMenu::openList(bool buying)
{
    FPhase = buying ? TPhase::BuyList : TPhase::SellList;
    FMessage = buying ? msBuyWhat : msSellWhat;
    FListCursor = 0;
    if (buying)
        FList = FGoods;
    else
        sellList();
}

void TShopMenu::backToList(bool buying)
{
    FPhase = buying ? TPhase::BuyList : TPhase::SellList;
    FMessage = buying ? msBuyWhat : msSellWhat;
}

void TShopMenu::backFromList()
{
    // Shops that only buy or only sell have no command window to return to, so cancelling the list
    // closes the shop.
    if (FKind != BuyAndSell) {
        leave();
        return;
    }
    FPhase = TPhase::Command;
    FMessage = msGreetingAgain;
}

void TShopMenu::leave()
{
    FClosed = true;
}

bool TShopMenu::Frame(const TFrameInput& in)
{
    if (FClosed)
        return false;
    switch (FPhase) {
    case TPhase::Command:
        commandFrame(in);
        break;
    case TPhase::BuyList:
    case TPhase::SellList:
        listFrame(in, FPhase == TPhase::BuyList);
        break;
    case TPhase::BuyQuantity:
    case TPhase::SellQuantity:
        quantityFrame(in, FPhase == TPhase::BuyQuantity);
        break;
    }
    // The return value becomes false on the frame in which a handler closes the shop.
    return !FClosed;
}

void TShopMenu::commandFrame(const TFrameInput& in)
{
    // The commands lie side by side: left and right move over them as up and down do.
    if (in.pressed(TGameKey::Left) || in.pressed(TGameKey::Right)) {
        // Adding CommandCount - 1 steps back with wrap-around: Left from Buy (0) lands on Leave
        // (2).
        FCursor = (FCursor + (in.pressed(TGameKey::Left) ? CommandCount - 1 : 1)) % CommandCount;
        PlayMenuSound(FSession, TMenuSound::Cursor);
    } else {
        MoveListCursor(FSession, in, FCursor, CommandCount, true);
    }
    if (in.pressed(TGameKey::Cancel)) {
        PlayMenuSound(FSession, TMenuSound::Cancel);
        leave();
        return;
    }
    if (!in.pressed(TGameKey::Decision))
        return;
    PlayMenuSound(FSession, TMenuSound::Decision);
    if (FCursor == cmdLeave)
        leave();
    else
        openList(FCursor == cmdBuy);
}

void TShopMenu::listFrame(const TFrameInput& in, bool buying)
{
    MoveListCursor(FSession, in, FListCursor, int(FList.size()), false);
    if (in.pressed(TGameKey::Cancel)) {
        PlayMenuSound(FSession, TMenuSound::Cancel);
        backFromList();
        return;
    }
    if (!in.pressed(TGameKey::Decision))
        return;
    const int id = Highlighted();
    // A sold-out good, a full purse or an item with no resale price all give 0 and sound the
    // buzzer.
    const int most = id ? (buying ? maxBuy(id) : maxSell(id)) : 0;
    if (most <= 0) {
        PlayMenuSound(FSession, TMenuSound::Buzzer);
        return;
    }
    PlayMenuSound(FSession, TMenuSound::Decision);
    FQuantity = 1;
    FMaxQuantity = most;
    FPhase = buying ? TPhase::BuyQuantity : TPhase::SellQuantity;
    FMessage = buying ? msBuyHowMany : msSellHowMany;
}

void TShopMenu::quantityFrame(const TFrameInput& in, bool buying)
{
    const int before = FQuantity;
    if (in.pressed(TGameKey::Up))
        ++FQuantity;
    else if (in.pressed(TGameKey::Down))
        --FQuantity;
    else if (in.pressed(TGameKey::Right))
        FQuantity += kQuantityStep;
    else if (in.pressed(TGameKey::Left))
        FQuantity -= kQuantityStep;
    // Steps of 10 are clamped to the range: from 1 with a maximum of 5, Right gives 5 and Left
    // gives 1. The cursor sound plays only if the value actually moved.
    FQuantity = std::clamp(FQuantity, 1, FMaxQuantity);
    if (FQuantity != before)
        PlayMenuSound(FSession, TMenuSound::Cursor);
    if (in.pressed(TGameKey::Cancel)) {
        PlayMenuSound(FSession, TMenuSound::Cancel);
        backToList(buying);
        return;
    }
    if (!in.pressed(TGameKey::Decision))
        return;
    TGameState& s = FSession.State();
    const int id = Highlighted();
    // The money or the stock may have changed since the window opened (a parallel process).
    const int n = std::min(FQuantity, buying ? maxBuy(id) : maxSell(id));
    if (n <= 0) {
        PlayMenuSound(FSession, TMenuSound::Buzzer);
        backToList(buying);
        return;
    }
    PlayMenuSound(FSession, TMenuSound::Decision);
    if (buying) {
        // The product is formed in 64 bits, so a large quantity times a price cannot overflow an
        // int before `SetMoney` gets it.
        s.SetMoney(int64_t(s.Money()) - int64_t(n) * BuyPrice(id));
        s.SetItemCount(id, s.ItemCount(id) + n);
    } else {
        s.SetMoney(int64_t(s.Money()) + int64_t(n) * SellPrice(id));
        s.SetItemCount(id, s.ItemCount(id) - n);
        // Selling can remove an item from the party's stock, so the list is rebuilt; a purchase
        // leaves the goods list unchanged.
        sellList();
    }
    FTraded = true;
    FPhase = buying ? TPhase::BuyList : TPhase::SellList;
    FMessage = buying ? msBuyDone : msSellDone;
}

std::unique_ptr<TGameMenu> MakeShopMenu(TGameSession& session, const TVudEventScriptLine& line)
{
    return std::make_unique<TShopMenu>(session, line);
}
