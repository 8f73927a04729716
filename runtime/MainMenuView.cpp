/*
 * Draws the main menu onto a 320 x 240 frame. DrawMainMenu hands a TMainMenu to a short-lived
 * TPainter, whose Draw picks, by the menu's page, which windows to paint. The painter reads the
 * menu's cursors and lists and the session's state and database; it changes nothing but the frame,
 * apart from a run-long cache of face sheets. Each label goes through orWord with the database
 * vocabulary and a Spanish fallback, and CP1252 names are converted to UTF-8 before drawing.
 */
#include "MainMenuView.h"

#include "ViewText.h"

#include "Cp1252.h"
#include "DataBase.h"
#include "GameMaterials.h"
#include "GameSession.h"
#include "LD_Item.h"
#include "LD_MapTree.h"
#include "LD_Player.h"
#include "LD_Skill.h"
#include "LD_Status.h"
#include "LD_Vocabulary.h"
#include "MainMenu.h"
#include "MenuRules.h"
#include "PartyEffects.h"
#include "ScenePainter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {
using view::glow;
using view::orWord;
using view::utf8;
using TPage = TMainMenu::TPage;
constexpr int kWidth = 320, kHeight = 240;
constexpr int kLine = 16;
constexpr int kFaceSize = 48;
constexpr int kSideWidth = 88; // the command and money windows
const TArgb kLabel = Argb(150, 190, 255);
const TArgb kGrey = Argb(140, 140, 150);
const TArgb kWhite = Argb(255, 255, 255);
// Text is centred vertically in its rectangle and set flush left or flush right.
const int kLeft = taVCenter | taLeft, kRight = taVCenter | taRight;

class TPainter {
public:
    // Holds references to the frame, menu, session, database and vocabulary for one frame's
    // drawing, so it must not outlive them. Tick drives the cursors' glow, and one SceneFont(10)
    // serves every text call.
    TPainter(TCanvas& frame, const TMainMenu& menu, const TMenuDrawContext& c)
        : F(frame), M(menu), S(c.Session), Db(c.Session.DataBase()), V(Db.Vocabulary()),
          Tick(c.Counter), Font(SceneFont(10))
    {
    }
    void Draw();

private:
    void commands();
    void money();
    void party(int cursor, bool all);
    void heroRow(const TPRect& row, int heroID);
    void face(int x, int y, const TGameHero& hero);
    void help(const std::string& cp1252);
    void list(const TPRect& window, const std::vector<int>& ids, int cursor);
    void listEntry(const TPRect& cell, int id);
    void chosen();
    void places();
    void equipment();
    void equipStats(const TGameHero& h, bool choosing, int shown);
    void equipSlots(const TGameHero& h, bool choosing);
    void quit();
    std::string condition(const TGameHero& hero) const;
    // Every label is first shortened by FitText to the rectangle's width, then drawn with a shadow
    // in the given colour, white by default.
    void text(const TPRect& r, int align, const std::string& s, TArgb colour = kWhite)
    {
        DrawShadowText(F, r, align, Font, FitText(Font, s, r.W), colour);
    }

    TCanvas& F;
    const TMainMenu& M;
    const TGameSession& S;
    const TVudDataBase& Db;
    const TVudVocabulary& V;
    int Tick;
    TFontSpec Font;
};

void TPainter::Draw()
{
    // Commands and Party share one screen. Only on Party is a hero row highlighted; -2 means no
    // row.
    switch (M.Page()) {
    case TPage::Commands:
    case TPage::Party:
        commands();
        money();
        party(M.Page() == TPage::Party ? M.PartyCursor() : -2, false);
        break;
    case TPage::Items:
    case TPage::Skills: {
        const bool skills = M.Page() == TPage::Skills;
        // An empty list is not indexed. Id 0 is looked up instead, and if nothing is found the
        // help line is blank.
        const int id = M.List().empty() ? 0 : M.List()[size_t(M.ListCursor())];
        const TVudSkillItem* s = skills ? Db.Skills().Find(id) : nullptr;
        const TVudItemItem* it = skills ? nullptr : Db.Items().Find(id);
        help(s ? s->Description : it ? it->Description : std::string());
        // Skills add a 28-pixel strip with the hero's name, level and MP over max MP, which moves
        // the list's top from y 28 to y 56.
        if (skills) {
            const TPRect who{0, 28, kWidth, 28};
            DrawGameWindow(F, who);
            if (const TGameHero* h = S.State().Hero(M.HeroID())) {
                const TPRect in = who.Adjusted(8, 0, -8, 0);
                text({in.X, in.Y, 90, in.H}, kLeft, utf8(h->Name));
                text({in.X + 100, in.Y, 60, in.H}, kLeft,
                     orWord(V.LevelShort, "Nv") + " " + std::to_string(h->Level), kLabel);
                text({in.X + 170, in.Y, 130, in.H}, kLeft,
                     orWord(V.MPShort, "PM") + " " + std::to_string(h->Mp) + "/" +
                         std::to_string(S.State().MaxMp(*h)),
                     kLabel);
            }
        }
        const int top = skills ? 56 : 28;
        list({0, top, kWidth, kHeight - top}, M.List(), M.ListCursor());
        break;
    }
    case TPage::ItemTarget:
    case TPage::SkillTarget:
        chosen();
        // A negative party cursor lights every row instead of one.
        party(M.PartyCursor(), M.PartyCursor() < 0);
        break;
    case TPage::Places:
        chosen();
        places();
        break;
    case TPage::Slots:
    case TPage::Gear:
        equipment();
        break;
    // Quit keeps the command screen underneath, with no hero highlighted, and draws the
    // confirmation over it.
    case TPage::Quit:
        commands();
        money();
        party(-2, false);
        quit();
        break;
    }
}

void TPainter::commands()
{
    // The fallbacks follow the same order as the vocabulary words and the menu's command indexes.
    // The loop below relies on CommandCount being at most five, the size of both arrays.
    const char* fallback[] = {"Objetos", "Técnicas", "Equipo", "Guardar", "Salir"};
    const std::string* words[] = {&V.CommandItems, &V.CommandSkills, &V.CommandEquipment,
                                  &V.CommandSave, &V.CommandQuit};
    // The height fits one 16-pixel line per command plus 6 pixels of margin above and below; five
    // commands give 92.
    const TPRect window{0, 0, kSideWidth, TMainMenu::CommandCount * kLine + 12};
    DrawGameWindow(F, window);
    for (int i = 0; i < TMainMenu::CommandCount; ++i) {
        const TPRect line{window.X + 6, window.Y + 6 + i * kLine, window.W - 12, kLine};
        if (i == M.CommandCursor())
            DrawChoiceCursor(F, line, M.Page() == TPage::Commands ? glow(Tick) : 20);
        text(line.Adjusted(4, 0, -2, 0), kLeft, orWord(*words[i], fallback[i]),
             M.CommandEnabled(i) ? kWhite : kGrey);
    }
}

void TPainter::money()
{
    const TPRect window{0, kHeight - 32, kSideWidth, 32};
    DrawGameWindow(F, window);
    const TPRect in = window.Adjusted(6, 0, -6, 0);
    const std::string unit = utf8(V.Currency);
    // The amount is right-aligned in a box shortened by the unit's width, estimated at 6 pixels
    // per byte, plus a 6-pixel gap, so that the unit fits after it. For a 1-byte unit, the number
    // ends 64 pixels into the 76-pixel inner width.
    text({in.X, in.Y, in.W - 6 - int(unit.size()) * 6, in.H}, kRight,
         std::to_string(S.State().Money()));
    text(in, kRight, unit, kLabel);
}

// Shows the condition with the highest priority. On a tie the first one found stays, unknown ids
// are skipped, and only priorities above -1 count. Without any, the normal word is shown.
std::string TPainter::condition(const TGameHero& hero) const
{
    std::string name = orWord(V.NormalCondition, "Normal");
    int priority = -1;
    for (int id : hero.Conditions)
        if (const TVudStatusItem* s = Db.Statuses().Find(id); s && s->Priority > priority) {
            priority = s->Priority;
            name = utf8(s->Name);
        }
    return name;
}

void TPainter::face(int x, int y, const TGameHero& hero)
{
    // Faces stay loaded for the run: the same few sheets every time the menu opens.
    static std::map<std::string, TCanvas> sheets;
    if (hero.Face.empty())
        return;
    auto it = sheets.find(hero.Face);
    // A sheet that fails to load is still cached, as a null canvas. It is therefore not loaded
    // again on each frame, and its faces are skipped.
    if (it == sheets.end())
        it =
            sheets
                .emplace(hero.Face, LoadGameMaterialImage("FaceSet", Cp1252ToUtf8(hero.Face), true))
                .first;
    if (it->second.Null())
        return;
    // A sheet holds 16 faces in a 4 x 4 grid of 48-pixel cells, and out-of-range indexes are
    // clamped to 0..15. Index 6 is column 2, row 1, cut from (96, 48).
    const int index = std::clamp(hero.FaceIndex, 0, 15);
    F.DrawCanvas(
        x, y,
        it->second.Copy({index % 4 * kFaceSize, index / 4 * kFaceSize, kFaceSize, kFaceSize}));
}

void TPainter::heroRow(const TPRect& row, int heroID)
{
    const TGameHero* h = S.State().Hero(heroID);
    if (!h)
        return;
    const TGameState& st = S.State();
    // The face is centred vertically in the row, 2 pixels in from its left edge. The text columns
    // start after it, with a 10-pixel gap.
    face(row.X + 2, row.Y + (row.H - kFaceSize) / 2, *h);
    const int x = row.X + kFaceSize + 10, w = row.Right() - x;
    // Three 14-pixel lines are centred in the row. The first holds name, level and condition; the
    // second HP and Exp; the third MP and the experience still needed.
    const int line = 14, y = row.Y + (row.H - 3 * line) / 2;
    // A hero at 0 HP has the HP pair drawn in red.
    const TArgb hpColour = h->Hp == 0 ? Argb(255, 120, 120) : kWhite;
    text({x, y, 70, line}, kLeft, utf8(h->Name));
    text({x + 72, y, 40, line}, kLeft, orWord(V.LevelShort, "Nv") + " " + std::to_string(h->Level),
         kLabel);
    text({x + 114, y, w - 114, line}, kLeft, condition(*h), kLabel);
    auto pair = [&](int dx, int dy, const std::string& label, int now, int max, TArgb colour) {
        text({x + dx, y + dy, 20, line}, kLeft, label, kLabel);
        // Each pair puts its label in a 20-pixel box and right-aligns now/max in 62 pixels,
        // starting 16 pixels after the label's start.
        text({x + dx + 16, y + dy, 62, line}, kRight,
             std::to_string(now) + "/" + std::to_string(max), colour);
    };
    pair(0, line, orWord(V.HPShort, "PV"), h->Hp, st.MaxHp(*h), hpColour);
    pair(0, 2 * line, orWord(V.MPShort, "PM"), h->Mp, st.MaxMp(*h), kWhite);
    // A negative value from ExpToNextLevel is shown as dashes instead of a number.
    const int32_t next = st.ExpToNextLevel(*h);
    text({x + 90, y + line, 40, line}, kLeft, orWord(V.ExpShort, "Ex"), kLabel);
    text({x + 90, y + line, w - 90, line}, kRight, std::to_string(h->Exp));
    text({x + 90, y + 2 * line, 40, line}, kLeft, "»", kLabel);
    text({x + 90, y + 2 * line, w - 90, line}, kRight,
         next < 0 ? std::string("-------") : std::to_string(next));
}

// `cursor` the party place to highlight (-2 none); `all` highlights every row.
void TPainter::party(int cursor, bool all)
{
    const TPRect window{kSideWidth, 0, kWidth - kSideWidth, kHeight};
    DrawGameWindow(F, window);
    const std::vector<int>& members = S.State().Party();
    // Rows split the window's inner height into four, which at 240 high gives 57 pixels each. Only
    // the first four party members are drawn.
    const int rowH = (window.H - 12) / 4;
    for (int i = 0; i < int(members.size()) && i < 4; ++i) {
        const TPRect row{window.X + 6, window.Y + 6 + i * rowH, window.W - 12, rowH};
        if (all || i == cursor)
            DrawChoiceCursor(F, row, glow(Tick));
        heroRow(row, members[size_t(i)]);
    }
}

void TPainter::help(const std::string& cp1252)
{
    const TPRect window{0, 0, kWidth, 28};
    DrawGameWindow(F, window);
    text(window.Adjusted(8, 0, -8, 0), kLeft, utf8(cp1252));
}

void TPainter::listEntry(const TPRect& cell, int id)
{
    std::string name, amount;
    bool usable = false;
    // Skills show their MP cost for the menu's hero. Equipment pages show the bag count and are
    // never greyed. Other pages show the item count, greyed when the item cannot be used on the
    // map.
    switch (M.Page()) {
    case TPage::Skills:
        if (const TVudSkillItem* s = Db.Skills().Find(id)) {
            name = utf8(s->Name);
            amount = std::to_string(SkillMpCost(Db, S.State().Hero(M.HeroID()), *s));
        }
        usable = SkillUsableOnMap(S, M.HeroID(), id);
        break;
    case TPage::Slots:
    case TPage::Gear:
        if (const TVudItemItem* it = Db.Items().Find(id)) {
            name = utf8(it->Name);
            amount = std::to_string(S.State().ItemCount(id));
        }
        usable = true;
        break;
    default:
        if (const TVudItemItem* it = Db.Items().Find(id))
            name = utf8(it->Name);
        amount = std::to_string(S.State().ItemCount(id));
        usable = ItemUsableOnMap(S, id);
        break;
    }
    const TArgb colour = usable ? kWhite : kGrey;
    text(cell.Adjusted(4, 0, -30, 0), kLeft, name, colour);
    // An empty amount, from a skill not found, prints nothing. Otherwise the number follows a
    // colon, right-aligned 4 pixels from the edge.
    text(cell.Adjusted(0, 0, -4, 0), kRight, amount.empty() ? "" : ":" + amount, colour);
}

// `cursor` -1: the list is only shown, not chosen from.
void TPainter::list(const TPRect& window, const std::vector<int>& ids, int cursor)
{
    DrawGameWindow(F, window);
    const TPRect inner = window.Adjusted(6, 6, -6, -6);
    const int columns = TMainMenu::kListColumns, columnWidth = inner.W / columns;
    const int rows = std::max(1, inner.H / kLine);
    // Scrolling keeps the cursor's row on the last visible row once it passes the window, and a
    // cursor of -1 starts at the top. With 2 columns, 5 rows and cursor 13 (row 6), the first
    // index drawn is (6 - 5 + 1) * 2 = 4.
    const int first = std::max(0, cursor / columns - rows + 1) * columns;
    for (int i = first; i < int(ids.size()) && i < first + rows * columns; ++i) {
        const TPRect cell{inner.X + (i % columns) * columnWidth,
                          inner.Y + (i - first) / columns * kLine, columnWidth, kLine};
        if (i == cursor)
            DrawChoiceCursor(F, cell, glow(Tick));
        // Id 0 marks an empty cell: it keeps its place and can hold the cursor, but no entry is
        // drawn in it.
        if (ids[size_t(i)] != 0)
            listEntry(cell, ids[size_t(i)]);
    }
}

// The item or skill being aimed, beside the party.
void TPainter::chosen()
{
    const TPRect window{0, 0, kSideWidth, 44};
    DrawGameWindow(F, window);
    const TPRect in = window.Adjusted(6, 6, -6, -6);
    // An item shows its name and bag count. A skill shows its name, plus its MP cost for the
    // menu's hero only when the skill is found.
    if (M.UsingItem()) {
        const TVudItemItem* it = Db.Items().Find(M.Chosen());
        text({in.X, in.Y, in.W, kLine}, kLeft, it ? utf8(it->Name) : "");
        text({in.X, in.Y + kLine, in.W, kLine}, kRight,
             ":" + std::to_string(S.State().ItemCount(M.Chosen())));
    } else {
        const TVudSkillItem* s = Db.Skills().Find(M.Chosen());
        text({in.X, in.Y, in.W, kLine}, kLeft, s ? utf8(s->Name) : "");
        if (s)
            text({in.X, in.Y + kLine, in.W, kLine}, kRight,
                 orWord(V.MPCost, "PM") + " " +
                     std::to_string(SkillMpCost(Db, S.State().Hero(M.HeroID()), *s)),
                 kLabel);
    }
}

void TPainter::places()
{
    const TPRect window{kSideWidth, 0, kWidth - kSideWidth, kHeight};
    DrawGameWindow(F, window);
    const auto& all = S.State().TeleportPlaces();
    const TPRect in = window.Adjusted(6, 6, -6, -6);
    const int rows = in.H / kLine;
    // The same scrolling as the lists, with one column: the cursor stays on the last row once it
    // passes the window. The inner height of 228 gives 14 rows.
    const int first = std::max(0, M.ListCursor() - rows + 1);
    for (int i = first; i < int(all.size()) && i < first + rows; ++i) {
        const TPRect line{in.X, in.Y + (i - first) * kLine, in.W, kLine};
        if (i == M.ListCursor())
            DrawChoiceCursor(F, line, glow(Tick));
        const TVudMapTreeItem* node =
            S.MapTree() ? S.MapTree()->Find(all[size_t(i)].MapID) : nullptr;
        char fallback[24];
        std::snprintf(fallback, sizeof fallback, "Mapa %04d", all[size_t(i)].MapID);
        text(line.Adjusted(4, 0, -4, 0), kLeft,
             node && !node->Name.empty() ? utf8(node->Name) : std::string(fallback));
    }
}

void TPainter::equipment()
{
    const TGameHero* h = S.State().Hero(M.HeroID());
    if (!h)
        return;
    const bool choosing = M.Page() == TPage::Gear;
    // While choosing, the item under the cursor is described and compared, with 0 for an empty
    // list. Otherwise the item worn in the selected slot is used.
    const int shown = choosing ? (M.List().empty() ? 0 : M.List()[size_t(M.ListCursor())])
                               : h->Equipment[size_t(M.Slot())];
    const TVudItemItem* shownItem = Db.Items().Find(shown);
    help(shownItem ? shownItem->Description : std::string());
    equipStats(*h, choosing, shown);
    equipSlots(*h, choosing);
    // A hero whose equipment is fixed gets no bag list below the slots.
    if (EquipmentFixed(Db, h->ID))
        return;
    // The bag's choices for the slot, shown before one is chosen.
    const TPRect bag{0, 124, kWidth, kHeight - 124};
    if (choosing)
        list(bag, M.List(), M.ListCursor());
    else
        list(bag, EquipChoices(S.State(), h->ID, M.Slot()), -1);
}

// Parameters now and, while choosing, with the item under the cursor.
void TPainter::equipStats(const TGameHero& h, bool choosing, int shown)
{
    const TPRect stats{0, 28, 124, 96};
    DrawGameWindow(F, stats);
    const TPRect in = stats.Adjusted(8, 6, -8, -6);
    text({in.X, in.Y, in.W, kLine}, kLeft, utf8(h.Name));
    const TFourStats now = HeroStats(S.State(), h.ID);
    const TFourStats then = choosing ? StatsWith(S.State(), h.ID, M.Slot(), shown) : now;
    const std::string* names[] = {&V.AttackPower, &V.DefencePower, &V.Spirit, &V.Agility};
    const char* fallback[] = {"Ataque", "Defensa", "Espíritu", "Agilidad"};
    for (int i = 0; i < 4; ++i) {
        const int y = in.Y + kLine * (i + 1);
        text({in.X, y, 54, kLine}, kLeft, orWord(*names[i], fallback[i]), kLabel);
        text({in.X + 50, y, 24, kLine}, kRight, std::to_string(now[size_t(i)]));
        if (!choosing)
            continue;
        // The after-value is green when higher, red when lower and white when equal. Attack 20,
        // with a sword giving 25, shows 20 » 25 in green.
        const int d = then[size_t(i)] - now[size_t(i)];
        const TArgb c = d > 0 ? Argb(120, 255, 140) : d < 0 ? Argb(255, 130, 130) : kWhite;
        text({in.X + 76, y, 12, kLine}, kLeft, "»", kLabel);
        text({in.X + 84, y, 24, kLine}, kRight, std::to_string(then[size_t(i)]), c);
    }
}

// The slots with what the hero wears.
void TPainter::equipSlots(const TGameHero& h, bool choosing)
{
    const TPRect slots{124, 28, kWidth - 124, 96};
    DrawGameWindow(F, slots);
    const TPRect in = slots.Adjusted(6, 6, -6, -6);
    std::array<const std::string*, kEquipSlots> names = {&V.Weapon, &V.Shield, &V.Armour, &V.Helmet,
                                                         &V.Accessory};
    std::array<const char*, kEquipSlots> fallback = {"Arma", "Escudo", "Armadura", "Casco",
                                                     "Otros"};
    // A hero with two weapons carries the second one in the shield's place.
    if (const TVudPlayerItem* p = Db.Players().Find(h.ID); p && p->TwoWeapons) {
        names[1] = names[0];
        fallback[1] = fallback[0];
    }
    for (int i = 0; i < kEquipSlots; ++i) {
        const TPRect line{in.X, in.Y + i * kLine, in.W, kLine};
        // The slot cursor glows while a slot is being picked and drops to 20 once the bag list has
        // the focus.
        if (i == M.Slot())
            DrawChoiceCursor(F, line, choosing ? 20 : glow(Tick));
        text({line.X + 4, line.Y, 60, kLine}, kLeft, orWord(*names[size_t(i)], fallback[size_t(i)]),
             kLabel);
        const TVudItemItem* worn = Db.Items().Find(h.Equipment[size_t(i)]);
        text({line.X + 66, line.Y, line.W - 70, kLine}, kLeft, worn ? utf8(worn->Name) : "");
    }
}

void TPainter::quit()
{
    // A 200-pixel box is centred across the 320-pixel frame at x 60, since (320 - 200) / 2 = 60.
    // It is 3 x 16 + 20 = 68 high, for the question and two answers.
    const TPRect window{60, 84, 200, 3 * kLine + 20};
    DrawGameWindow(F, window);
    const TPRect in = window.Adjusted(8, 6, -8, -6);
    text({in.X, in.Y, in.W, kLine}, kLeft, orWord(V.ConfirmQuit, "¿Salir del juego?"));
    const std::string answers[] = {orWord(V.Yes, "Sí"), orWord(V.No, "No")};
    for (int i = 0; i < 2; ++i) {
        // The answers sit 4 pixels below their line slots, which leaves a gap under the question.
        const TPRect line{in.X, in.Y + (i + 1) * kLine + 4, in.W, kLine};
        if (i == M.QuitCursor())
            DrawChoiceCursor(F, line, glow(Tick));
        text(line.Adjusted(4, 0, 0, 0), kLeft, answers[i]);
    }
}
} // namespace

void DrawMainMenu(TCanvas& frame, const TGameMenu& menu, const TMenuDrawContext& context)
{
    // Menus that are not the main menu draw nothing, so this can be called for any TGameMenu.
    if (const auto* main = dynamic_cast<const TMainMenu*>(&menu))
        TPainter(frame, *main, context).Draw();
}
