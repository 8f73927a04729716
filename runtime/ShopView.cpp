// A shop: the shopkeeper's words on top, the commands and the money below them, the goods (or
// the party's items) with their prices, what the party carries and wears of the highlighted one
// and who could wear it, its description at the bottom; the quantity window over the list. An
// inn: its greeting with the price, the two answers and the money, and the night's darkness.
#include "ShopView.h"

#include "ViewText.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "GameSession.h"
#include "InnMenu.h"
#include "LD_Item.h"
#include "LD_Vocabulary.h"
#include "ScenePainter.h"
#include "ShopMenu.h"

#include <algorithm>

namespace {
using view::glow;
using view::utf8;
// The screen is 320 by 240, and list rows are 16 pixels high.
constexpr int kWidth = 320, kHeight = 240;
constexpr int kLine = 16;
const TArgb kLabel = Argb(150, 190, 255);
const TArgb kGrey = Argb(140, 140, 150);
using TPhase = TShopMenu::TPhase;

// Every string is fitted to the rectangle's width before drawing, and always centred vertically.
void text(TCanvas& frame, const TPRect& r, const std::string& s, int align = taLeft,
          TArgb colour = Argb(255, 255, 255), int size = 11)
{
    const TFontSpec font = SceneFont(size);
    DrawShadowText(frame, r, align | taVCenter, font, FitText(font, s, r.W), colour);
}

void moneyWindow(TCanvas& frame, const TPRect& r, const TGameSession& session)
{
    DrawGameWindow(frame, r);
    const TPRect inner = r.Adjusted(8, 0, -8, 0);
    // The amount is right-aligned 30 pixels short of the edge, leaving room for the currency word
    // in the last 26 pixels.
    text(frame, inner.Adjusted(0, 0, -30, 0), std::to_string(session.State().Money()), taRight);
    text(frame, {inner.Right() - 26, inner.Y, 26, inner.H},
         utf8(session.DataBase().Vocabulary().Currency), taRight, kLabel);
}

void commands(TCanvas& frame, const TPRect& r, const TShopMenu& shop, int tick)
{
    DrawGameWindow(frame, r);
    const std::vector<std::string> items = shop.Commands();
    const int width = (r.W - 12) / int(items.size());
    // Behind a list the command it came from stays marked, dimly.
    const bool choosing = shop.Phase() == TPhase::Command;
    const bool buying = shop.Phase() == TPhase::BuyList || shop.Phase() == TPhase::BuyQuantity;
    // In the command phase the live cursor is marked. In the buy phases command 0 stays marked,
    // and in any other phase command 1 does.
    const int chosen = choosing ? shop.Cursor() : buying ? 0 : 1;
    for (size_t i = 0; i < items.size(); ++i) {
        const TPRect cell{r.X + 6 + int(i) * width, r.Y + (r.H - kLine) / 2, width, kLine};
        if (int(i) == chosen)
            DrawChoiceCursor(frame, cell, choosing ? glow(tick) : 10);
        text(frame, cell, utf8(items[i]), taHCenter);
    }
}

void goods(TCanvas& frame, const TPRect& r, const TShopMenu& shop, const TGameSession& session,
           int tick)
{
    DrawGameWindow(frame, r);
    const TPRect inner = r.Adjusted(6, 6, -6, -6);
    const bool buying = shop.Phase() == TPhase::BuyList || shop.Phase() == TPhase::BuyQuantity;
    const TVudDataBase& db = session.DataBase();
    const int rows = inner.H / kLine;
    // Keeps the cursor on the last visible row once it passes the bottom. With inner height 132,
    // rows is 8; cursor 10 gives first 3, so rows 3 to 10 are shown.
    const int first = std::max(0, shop.ListCursor() - rows + 1);
    const auto& list = shop.List();
    for (int i = first; i < int(list.size()) && i < first + rows; ++i) {
        const int id = list[size_t(i)];
        const TVudItemItem* item = db.Items().Find(id);
        const TPRect line{inner.X, inner.Y + (i - first) * kLine, inner.W, kLine};
        if (i == shop.ListCursor())
            DrawChoiceCursor(frame, line, glow(tick));
        const int price = buying ? shop.BuyPrice(id) : shop.SellPrice(id);
        // Buying needs enough money for the price; selling needs a price above 0. Anything else is
        // greyed.
        const bool can = buying ? price <= session.State().Money() : price > 0;
        const TArgb colour = can ? Argb(255, 255, 255) : kGrey;
        text(frame, line.Adjusted(4, 0, -60, 0), item ? utf8(item->Name) : "?", taLeft, colour);
        if (!buying)
            text(frame, line.Adjusted(0, 0, -50, 0),
                 "x" + std::to_string(session.State().ItemCount(id)), taRight, colour);
        text(frame, line.Adjusted(0, 0, -4, 0), std::to_string(price), taRight, colour);
    }
}

void details(TCanvas& frame, const TPRect& r, const TShopMenu& shop, const TGameSession& session)
{
    DrawGameWindow(frame, r);
    const TPRect inner = r.Adjusted(8, 6, -8, -6);
    const TVudVocabulary& v = session.DataBase().Vocabulary();
    const TGameState& s = session.State();
    const int id = shop.Highlighted();
    // Nothing highlighted (ID 0) leaves the window empty.
    if (!id)
        return;
    auto row = [&](int n) { return TPRect{inner.X, inner.Y + n * kLine, inner.W, kLine}; };
    text(frame, row(0), utf8(v.ItemsPossessed), taLeft, kLabel);
    text(frame, row(0), std::to_string(s.ItemCount(id)), taRight);
    text(frame, row(1), utf8(v.ItemsEquipped), taLeft, kLabel);
    text(frame, row(1), std::to_string(s.EquippedCount(id)), taRight);
    // Who could wear it: the party, those who cannot greyed.
    const TVudItemItem* item = session.DataBase().Items().Find(id);
    // Only item types 1 to 5 get the list of who could wear them; the owned and equipped counts
    // are shown for every item.
    if (!item || item->ItemType < 1 || item->ItemType > 5)
        return;
    const std::vector<int> able = shop.WhoCanEquip(id);
    // Heroes use rows 3 to 7, after a blank row 2. At most five are listed, and later ones are
    // skipped.
    int n = 3;
    for (int heroID : s.Party()) {
        const TGameHero* h = s.Hero(heroID);
        if (!h || n > 7)
            continue;
        const bool can = std::find(able.begin(), able.end(), heroID) != able.end();
        text(frame, row(n++), utf8(h->Name), taLeft, can ? Argb(255, 255, 255) : kGrey);
    }
}

void quantity(TCanvas& frame, const TPRect& list, const TShopMenu& shop,
              const TGameSession& session)
{
    // A 48-pixel window centred vertically over the list, inset 16 pixels on each side.
    const TPRect r{list.X + 16, list.Y + list.H / 2 - 24, list.W - 32, 48};
    DrawGameWindow(frame, r);
    const TPRect inner = r.Adjusted(10, 6, -10, -6);
    const int id = shop.Highlighted();
    const TVudItemItem* item = session.DataBase().Items().Find(id);
    const bool buying = shop.Phase() == TPhase::BuyQuantity;
    const int each = buying ? shop.BuyPrice(id) : shop.SellPrice(id);
    const TPRect top{inner.X, inner.Y, inner.W, kLine},
        bottom{inner.X, inner.Y + kLine + 2, inner.W, kLine};
    text(frame, top.Adjusted(0, 0, -40, 0), item ? utf8(item->Name) : "?");
    // Marks the quantity with a steady box, since the glow value is fixed rather than the frame
    // counter.
    DrawChoiceCursor(frame, {top.Right() - 36, top.Y, 36, kLine}, 40);
    text(frame, top.Adjusted(0, 0, -4, 0), "x " + std::to_string(shop.Quantity()), taRight);
    // The total is multiplied in 64 bits, so a large price times the quantity does not overflow
    // int.
    text(frame, bottom.Adjusted(0, 0, -30, 0), std::to_string(int64_t(each) * shop.Quantity()),
         taRight);
    text(frame, {bottom.Right() - 26, bottom.Y, 26, kLine},
         utf8(session.DataBase().Vocabulary().Currency), taRight, kLabel);
}
} // namespace

void DrawShopMenu(TCanvas& frame, const TShopMenu& shop, const TMenuDrawContext& context)
{
    // Layout: the message from 0 to 32; commands and money from 32 to 64; the list and details
    // from 64 to 208; the description from 208 to 240.
    const TPRect message{0, 0, kWidth, 32}, bar{0, 32, kWidth - 112, 32},
        money{kWidth - 112, 32, 112, 32}, list{0, 64, 200, 144}, info{200, 64, 120, 144},
        about{0, 208, kWidth, 32};
    DrawGameWindow(frame, message);
    text(frame, message.Adjusted(10, 0, -10, 0), utf8(shop.Message()), taLeft, Argb(255, 255, 255),
         12);
    commands(frame, bar, shop, context.Counter);
    moneyWindow(frame, money, context.Session);
    // While a command is being chosen, only the top three windows are shown.
    if (shop.Phase() == TPhase::Command)
        return;
    goods(frame, list, shop, context.Session, context.Counter);
    details(frame, info, shop, context.Session);
    DrawGameWindow(frame, about);
    if (const TVudItemItem* item = context.Session.DataBase().Items().Find(shop.Highlighted()))
        text(frame, about.Adjusted(10, 0, -10, 0), utf8(item->Description));
    // Drawn last so that it lies over the list.
    if (shop.Phase() == TPhase::BuyQuantity || shop.Phase() == TPhase::SellQuantity)
        quantity(frame, list, shop, context.Session);
}

void DrawInnMenu(TCanvas& frame, const TInnMenu& inn, const TMenuDrawContext& context)
{
    // The question window sits 6 pixels above the bottom edge. Greeting lines and then the answers
    // share one 15-pixel line counter.
    if (inn.Phase() == TInnMenu::TPhase::Ask) {
        const TPRect window{6, kHeight - 78, kWidth - 12, 72};
        DrawGameWindow(frame, window);
        const TPRect inner = window.Adjusted(10, 6, -10, -6);
        int row = 0;
        auto line = [&] { return TPRect{inner.X, inner.Y + 15 * row++, inner.W, 15}; };
        for (const std::string& s : inn.Greeting())
            text(frame, line(), utf8(s), taLeft, Argb(255, 255, 255), 12);
        const std::vector<std::string> choices = inn.Choices();
        for (size_t i = 0; i < choices.size(); ++i) {
            const TPRect r = line();
            if (int(i) == inn.Cursor())
                DrawChoiceCursor(frame, r.Adjusted(-4, 0, 4, 0), glow(context.Counter));
            text(frame, r, utf8(choices[i]), taLeft, Argb(255, 255, 255), 12);
        }
        // The money window sits just above the question window: from y 128 to 160, leaving a
        // 2-pixel gap before 162.
        moneyWindow(frame, {kWidth - 118, kHeight - 78 - 34, 112, 32}, context.Session);
    }
    // Darkness is applied in every phase, not just while asking. A darkness of 0.5 gives alpha
    // int(127.5) = 127, and values outside 0 to 1 are clamped.
    const int dark = std::clamp(int(inn.Darkness() * 255), 0, 255);
    if (dark > 0)
        frame.Fill(Argb(0, 0, 0, dark));
}
