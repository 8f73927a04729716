/*
 * Tests project-wide find and replace on a small fixture project. FindInProject walks database
 * names and scripts, the map tree and the event pages of maps the loader returns. Each hit carries
 * a place, a script line counted from 1 (0 for a name) and match spans. PlanReplace turns hits
 * into changes that are either applicable or carry a refusal. ApplyReplaceToMap and
 * ApplyReplaceToDataBase write them and return how many lines changed, writing nothing for a plan
 * with any refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CommandCodes.h"
#include "DataBase.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectFind.h"

namespace {

// "lirio" once in each kind of place, and near misses: a word that holds it, a choice branch
// label that repeats its header, a line of a command nothing knows, a picture's file name.
struct TFindProject {
    // The database, the tree and one map, which the loader hands out as map 1.
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map;

    TFindProject()
    {
        DataBase.Items().Obtain(3)->Name = "Lirio seco";
        DataBase.Variables().Obtain(2)->Name = "Delirio";
        DataBase.Switches().Obtain(1)->Name = "Puerta";
        TVudCommonEventItem* common = DataBase.CommonEvents().Obtain(4);
        common->Name = "Jard\xEDn"; // Windows-1252
        // Each script in the fixture ends with a code 0 line.
        common->Script.Lines = {{ccMessage, 0, "Un lirio blanco en el \xE1rbol."}, {0, 0}};
        TVudMonGroupItem* troop = DataBase.MonGroups().Obtain(1);
        troop->Name = "Abejas";
        troop->Pages.Obtain(1)->Script.Lines = {{ccMessage, 0,
                                                 "\xA1"
                                                 "Cuidado!"},
                                                {ccMessageMore, 0, "Huele a lirio."},
                                                {0, 0}};
        Tree.ClearTree();
        // Node 0 is the root; map 1 carries the name that gives the "Mapa 0001 | 0" hit.
        Tree.AddMap(0, 0)->Name = "Juego";
        TVudMapTreeItem* node = Tree.AddMap(0, 1);
        node->Name = "Valle del Lirio";
        node->NodeType = ntMap;
        Map.Clear();
        TVudEventItem* event = Map.Events.Obtain(2);
        event->Name = "Viejo";
        // Hits count lines from 1: the message is 1, the choices header 2 and the picture 8. The
        // branch label "Coger lirio" at 3 gives no hit of its own, and 99999 is not searched.
        event->Pages.ItemByID(1)->Script.Lines = {
            {ccMessage, 0, "El lirio crece junto al r\xEDo."},
            {ccChoices, 0, "Coger lirio/Dejarlo", {0}},
            {ccChoiceBranch, 0, "Coger lirio", {0}},
            {10, 1},
            {ccChoiceBranch, 0, "Dejarlo", {1}},
            {10, 1},
            {ccChoicesEnd, 0},
            {ccShowPicture, 0, "Cartel", {1, 0, 160, 120, 0, 100}},
            {99999, 0, "lirio"},
            {0, 0},
        };
        event->Pages.Obtain(2)->Script.Lines = {{ccComment, 0, "Aqu\xED va el lirio"}, {0, 0}};
    }

    TMapLoader loader()
    {
        // Only id 1 loads; the passed map is ignored and the fixture's own Map is returned.
        return [this](int32_t id, TVudMap&) -> const TVudMap* { return id == 1 ? &Map : nullptr; };
    }

    std::vector<TFindHit> find(const TFindOptions& o)
    {
        return FindInProject(DataBase, Tree, loader(), o);
    }
};

TFindOptions options(std::string text, bool matchCase = false, bool word = false,
                     bool regex = false)
{
    TFindOptions o;
    o.Text = std::move(text);
    o.MatchCase = matchCase;
    o.WholeWord = word;
    o.Regex = regex;
    return o;
}

// A multiset ignores hit order but still counts a place found twice.
std::multiset<std::string> places(const std::vector<TFindHit>& hits)
{
    std::multiset<std::string> out;
    for (const TFindHit& h : hits)
        out.insert(FindPlaceText(h) + " | " + std::to_string(h.Where.Line));
    return out;
}

TEST(ProjectFind, EveryKindOfPlaceIsFoundOnce)
{
    TFindProject p;
    // Whole word keeps "Delirio" out, and letter case is ignored, so the item and map names count.
    const auto hits = p.find(options("lirio", false, true));
    const std::multiset<std::string> want = {
        "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 1",
        "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 2",
        "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 2 | 1",
        "Mapa 0001 | 0",
        "Items 0003 | 0",
        "Evento común 0004:Jardín | 1",
        "Grupo enemigo 0001:Abejas, página 1 | 2",
    };
    EXPECT_EQ(places(hits), want);
    for (const TFindHit& h : hits) {
        ASSERT_EQ(h.Spans.size(), 1u) << h.Where.Text;
        // The span, moved into the shown line, covers the word in any letter case.
        const std::u32string shown = [&] {
            std::u32string s;
            for (size_t i = 0; i < h.Where.Text.size(); ++i)
                if ((h.Where.Text[i] & 0xC0) != 0x80)
                    s += char32_t(uint8_t(h.Where.Text[i]));
            return s;
        }();
        const std::u32string word = shown.substr(size_t(h.ShownAt + h.Spans[0].Start), 5);
        EXPECT_TRUE(word == U"lirio" || word == U"Lirio") << h.Where.Text;
    }
    // The choice line shows its header with the choice at its place.
    const auto choice = std::find_if(hits.begin(), hits.end(),
                                     [](const TFindHit& h) { return h.Code == ccChoices; });
    ASSERT_NE(choice, hits.end());
    // The hit is shown on the header "Coger lirio/Dejarlo", and 6 is the length of "Coger ".
    EXPECT_EQ(choice->Spans[0].Start, 6);
    EXPECT_TRUE(choice->Replaceable);
}

TEST(ProjectFind, OptionsNarrowOrWidenTheSearch)
{
    // With case matched, "Lirio" finds only the two names; the case-matched regex "li.io\b" also
    // finds the end of "Delirio" but no name; "elirio" as a whole word finds nothing, even as a
    // regex.
    const struct {
        TFindOptions Options;
        std::multiset<std::string> Want;
    } cases[] = {
        // Without whole word the variable "Delirio" counts too.
        {options("LIRIO"),
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 1",
          "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 2",
          "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 2 | 1", "Mapa 0001 | 0",
          "Items 0003 | 0", "Variables 0002 | 0", "Evento común 0004:Jardín | 1",
          "Grupo enemigo 0001:Abejas, página 1 | 2"}},
        {options("Lirio", true), {"Mapa 0001 | 0", "Items 0003 | 0"}},
        {options("Lirio", true, true), {"Mapa 0001 | 0", "Items 0003 | 0"}},
        // Letters beyond ASCII fold too; accents still count.
        {options("ÁRBOL"), {"Evento común 0004:Jardín | 1"}},
        {options("arbol"), {}},
        {options("r\xC3\xADo", false, true),
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 1"}},
        {options("^(el|un) lirio", false, false, true),
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 1",
          "Evento común 0004:Jardín | 1"}},
        {options("li.io\\b", true, false, true),
         {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 1",
          "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 2",
          "Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 2 | 1", "Variables 0002 | 0",
          "Evento común 0004:Jardín | 1", "Grupo enemigo 0001:Abejas, página 1 | 2"}},
        {options("elirio", false, true, true), {}},
        // A choice is searched on its own: nothing matches across the "/".
        {options("lirio/Dejar"), {}},
        {options("cartel"), {"Mapa 0001:Valle del Lirio, evento 0002:Viejo, página 1 | 8"}},
    };
    // A fresh project for each case.
    for (const auto& c : cases) {
        TFindProject p;
        EXPECT_EQ(places(p.find(c.Options)), c.Want) << c.Options.Text;
    }
}

TEST(ProjectFind, OnlyTheCurrentMapAndBadPatterns)
{
    TFindProject p;
    TFindOptions o = options("lirio", false, true);
    o.OnlyMap = 1;
    // OnlyMap keeps the three event-page hits of map 1 and leaves out the map's name and every
    // database hit; map 5 is not in the tree, so nothing is found.
    EXPECT_EQ(p.find(o).size(), 3u);
    o.OnlyMap = 5;
    EXPECT_TRUE(p.find(o).empty());
    // Each bad pattern throws when the matcher is built.
    for (const char* bad : {"(", "[a-", "a{2,1}"})
        EXPECT_THROW(TTextMatcher(options(bad, false, false, true)), EFindPattern) << bad;
    try {
        TTextMatcher(options("(lirio", false, false, true));
    } catch (const EFindPattern& e) {
        EXPECT_STREQ(e.what(), "La expresión regular no es válida: falta cerrar un paréntesis.");
    }
    // An empty find text throws, and so does the one-byte text below.
    EXPECT_THROW(TTextMatcher(options("")), EFindPattern);
    EXPECT_THROW(TTextMatcher(options("\xFF")), EFindPattern);
    // An empty match is no match; the search still ends.
    std::vector<TFindSpan> spans;
    // "x*" matches the empty string at every position of "abc"; none of those becomes a span, and
    // Find still returns.
    TTextMatcher(options("x*", false, false, true)).Find("abc", spans);
    EXPECT_TRUE(spans.empty());
}

TEST(ProjectFind, ReplaceChangesMessagesChoicesAndCommentsOnly)
{
    TFindProject p;
    const TFindOptions o = options("lirio", false, true);
    // Five changes: three lines on map 1 plus the common event and troop lines; names that were
    // found are not planned.
    const auto plan = PlanReplace(p.find(o), o, "rosa");
    ASSERT_EQ(plan.size(), 5u); // not the map's name nor the item's
    EXPECT_FALSE(AnyRefused(plan));
    EXPECT_EQ(ApplyReplaceToMap(p.Map, 1, plan), 3);
    EXPECT_EQ(ApplyReplaceToDataBase(p.DataBase, plan), 2);
    const auto& page = p.Map.Events.Find(2)->Pages.Find(1)->Script;
    EXPECT_EQ(page.Line(0)->Text, "El rosa crece junto al r\xEDo.");
    // The choices header and its branch label "Coger rosa" change together, though only the header
    // was a hit.
    EXPECT_EQ(page.Line(1)->Text, "Coger rosa/Dejarlo");
    EXPECT_EQ(page.Line(2)->Text, "Coger rosa");
    EXPECT_EQ(page.Line(4)->Text, "Dejarlo");
    EXPECT_EQ(page.Line(8)->Text, "lirio"); // an unknown command is left alone
    EXPECT_EQ(p.DataBase.CommonEvents().Find(4)->Script.Line(0)->Text,
              "Un rosa blanco en el \xE1rbol.");
    EXPECT_EQ(p.DataBase.Items().Find(3)->Name, "Lirio seco");
    // Five "rosa" hits: the three map lines, the common event line and the troop line.
    EXPECT_EQ(p.find(options("rosa")).size(), 5u);
    // A plan is made once: applying it again finds its lines changed and does nothing.
    EXPECT_EQ(ApplyReplaceToMap(p.Map, 1, plan), 0);
}

TEST(ProjectFind, RegexReplaceKeepsTheStoredLetters)
{
    TFindProject p;
    const TFindOptions o = options("(l)(irio)", false, false, true);
    // Groups keep the letters as stored: $1$2 rebuild the match, $& is the whole match and $$ a
    // single dollar sign.
    const auto plan = PlanReplace(p.find(o), o, "$1$2s ($&) $$");
    ASSERT_FALSE(plan.empty());
    ApplyReplaceToDataBase(p.DataBase, plan);
    EXPECT_EQ(p.DataBase.CommonEvents().Find(4)->Script.Line(0)->Text,
              "Un lirios (lirio) $ blanco en el \xE1rbol.");
}

// Each case's plan refuses a script line (Line above 0) of the expected code, and neither apply
// call changes anything. In the "a/b" case the messages could take the new text, yet the common
// event line stays as it was because the choices header is refused.
TEST(ProjectFind, RefusedReplacementsChangeNothing)
{
    const struct {
        const char* Find;
        const char* With;
        int32_t RefusedCode;
    } cases[] = {
        {"lirio", "\xE2\x9C\x93", ccMessage}, // ✓: not in Windows-1252
        {"lirio",
         "una flor de nombre muy largo y dif\xC3\xAD"
         "cil",
         ccMessage},                                                                     // past 56
        {"coger lirio", "coger una flor que no cabe en una elecci\xC3\xB3n", ccChoices}, // past 32
        {"lirio", "a/b", ccChoices}, // a new choice
    };
    for (const auto& c : cases) {
        TFindProject p;
        // The map's saved bytes before the plan, to show that applying it leaves them as they
        // were.
        const std::vector<uint8_t> before = p.Map.SaveToFileBytes();
        const TFindOptions o = options(c.Find);
        const auto plan = PlanReplace(p.find(o), o, c.With);
        ASSERT_TRUE(AnyRefused(plan)) << c.With;
        const auto refused = std::find_if(
            plan.begin(), plan.end(), [](const TReplaceChange& r) { return !r.Refused.empty(); });
        EXPECT_EQ(refused->Hit.Code, c.RefusedCode) << c.With;
        EXPECT_GT(refused->Hit.Where.Line, 0);
        EXPECT_EQ(ApplyReplaceToMap(p.Map, 1, plan), 0);
        EXPECT_EQ(ApplyReplaceToDataBase(p.DataBase, plan), 0);
        EXPECT_EQ(p.Map.SaveToFileBytes(), before);
        EXPECT_EQ(p.DataBase.CommonEvents().Find(4)->Script.Line(0)->Text,
                  "Un lirio blanco en el \xE1rbol.");
    }
}

} // namespace
