/*
 * Project-wide find and replace over texts stored in Windows-1252. TTextMatcher turns the UTF-8
 * query into a wide pattern and compares against a copy of each stored text made byte by byte
 * through a 256-entry table, so match positions are byte offsets into the stored text. TFinder
 * walks maps in tree order, then map tree names, then database records and their event scripts,
 * recording a hit with its place, spans and shown line for each match. PlanReplace recomputes
 * every replaceable hit's new text or the reason it is refused. The Apply functions write a plan
 * only when nothing in it is refused, and only to lines that still hold the searched text.
 */
#include "ProjectFind.h"

#include <algorithm>
#include <array>
#include <regex>

#include "BlockBodies.h"
#include "CommandTable.h"
#include "Cp1252.h"
#include "DataBase.h"
#include "EventCode.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "LD_MoveRoute.h"
#include "ScriptWords.h"
#include "VudError.h"

namespace {

// std::regex recurses per character; stored texts are short, a damaged file's need not be.
constexpr size_t kMaxRegexText = 8192;
// The longest line the message and comment dialogs take, and the longest choice.
constexpr size_t kMaxMessageLine = 56;
constexpr size_t kMaxChoice = 32;

// Simple lower case of the letters Windows-1252 holds; the rest unchanged.
char32_t foldCase(char32_t c)
{
    // ASCII capitals gain 32. Latin-1 capitals 0xC0–0xDE, except the multiplication sign 0xD7, map
    // to their lower case 0x20 higher. Š, Œ and Ž have theirs at the next code point, and Ÿ has
    // its at 0xFF.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    switch (c) {
    case 0x160: // Š
    case 0x152: // Œ
    case 0x17D: // Ž
        return c + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

// Digits, letters and underscore, plus the letters Windows-1252 holds: Latin-1 letters except ×
// and ÷, the ordinal signs ª and º, µ, the extra Š/Œ/Ž/Ÿ family and ƒ. Used only for whole-word
// tests.
bool isWordChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_';
    return (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c <= 0xFF) || c == 0xAA || c == 0xBA ||
           c == 0xB5 || c == 0x160 || c == 0x161 || c == 0x152 || c == 0x153 || c == 0x17D ||
           c == 0x17E || c == 0x178 || c == 0x192;
}

// UTF-8 to code points; false when it is not UTF-8.
bool decodeUtf8(std::string_view s, std::wstring& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        // The lead byte's top bits give the number of continuation bytes: 0xxxxxxx none, 110 one,
        // 1110 two, 11110 three; any other lead is rejected.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Rejects a sequence that runs past the end. For example, a lone 0xC3 at i = 0 of a
        // one-byte string gives 1 >= 1. The +1 for single bytes makes the test always pass for
        // them.
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0))
            return false;
        // Keeps the lead byte's payload bits: mask 0x1F for one extra byte, 0x0F for two, 0x07 for
        // three.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto t = uint8_t(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        out += wchar_t(c);
        i += size_t(extra) + 1;
    }
    return true;
}

// The library's own messages are English; the author reads ours.
const char* regexProblem(std::regex_constants::error_type code)
{
    using namespace std::regex_constants;
    // Unlisted codes, such as complexity or stack exhaustion, fall to the generic last message.
    if (code == error_paren)
        return "falta cerrar un paréntesis";
    if (code == error_brack)
        return "falta cerrar un corchete";
    if (code == error_brace || code == error_badbrace)
        return "una repetición entre llaves está mal escrita";
    if (code == error_range)
        return "un rango de caracteres está al revés";
    if (code == error_escape)
        return "una barra invertida no va seguida de nada válido";
    if (code == error_badrepeat)
        return "un *, + o ? no repite nada";
    if (code == error_ctype || code == error_collate)
        return "una clase de caracteres es desconocida";
    if (code == error_backref)
        return "una referencia a un grupo que no existe";
    return "es demasiado compleja";
}

// Counts code points by skipping continuation bytes; this turns byte offsets in shown UTF-8 text
// into character positions.
size_t utf8Length(std::string_view s)
{
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

using TGroups = std::vector<std::pair<size_t, size_t>>;

struct TTextMatcher::TImpl {
    TFindOptions Options;
    std::wstring Pattern; // folded unless MatchCase
    std::wregex Regex;
    // Each byte maps to exactly one wide character, which is what keeps compared positions equal
    // to stored byte offsets.
    std::array<wchar_t, 256> Table{}; // a stored byte as compared

    std::wstring compared(std::string_view text) const
    {
        std::wstring w(text.size(), L'\0');
        for (size_t i = 0; i < text.size(); ++i)
            w[i] = Table[uint8_t(text[i])];
        return w;
    }

    bool wholeWordAt(const std::wstring& w, size_t start, size_t length) const
    {
        if (!Options.WholeWord)
            return true;
        const bool before = start > 0 && isWordChar(w[start - 1]);
        const bool after = start + length < w.size() && isWordChar(w[start + length]);
        return !before && !after;
    }

    // Calls hit(start, length, groups or null) for each match; groups hold (start, length) of
    // each group, npos for one that did not take part.
    template <class Hit> void each(std::string_view text, Hit hit) const
    {
        // A plain search reports matches that do not overlap: "ana" in "banana" is found at 1, and
        // the next search starts at 4. A candidate rejected as part of a word moves on by one.
        const std::wstring w = compared(text);
        if (!Options.Regex) {
            for (size_t at = w.find(Pattern); at != std::wstring::npos; at = w.find(Pattern, at)) {
                if (wholeWordAt(w, at, Pattern.size())) {
                    hit(at, Pattern.size(), nullptr);
                    at += Pattern.size();
                } else {
                    ++at;
                }
            }
            return;
        }
        // Only the first kMaxRegexText characters are searched in regex mode.
        const size_t end = std::min(w.size(), kMaxRegexText);
        auto from = w.cbegin();
        const auto last = w.cbegin() + std::ptrdiff_t(end);
        std::wsmatch m;
        auto flags = std::regex_constants::match_default;
        // An empty match, or one rejected for whole words, restarts one character after its start.
        // After the first search, match_prev_avail lets ^ and \b see the character before the new
        // start.
        while (from <= last && std::regex_search(from, last, m, Regex, flags)) {
            const size_t start = size_t(m[0].first - w.cbegin());
            const size_t length = size_t(m[0].length());
            if (length > 0 && wholeWordAt(w, start, length)) {
                std::vector<std::pair<size_t, size_t>> groups;
                for (size_t g = 0; g < m.size(); ++g)
                    groups.emplace_back(m[g].matched ? size_t(m[g].first - w.cbegin())
                                                     : std::wstring::npos,
                                        size_t(m[g].length()));
                hit(start, length, &groups);
                from = m[0].second;
            } else {
                // An empty match at the end would otherwise repeat forever.
                if (m[0].first == last)
                    break;
                from = m[0].first + 1;
            }
            flags = std::regex_constants::match_prev_avail;
        }
    }
};

// The table is built before the pattern is read. Line breaks compare as spaces, so a space in the
// pattern matches a stored line break. An empty or non-UTF-8 query throws EFindPattern.
TTextMatcher::TTextMatcher(const TFindOptions& options) : FImpl(std::make_unique<TImpl>())
{
    TImpl& d = *FImpl;
    d.Options = options;
    if (options.Text.empty())
        throw EFindPattern("Escriba el texto que quiere buscar.");
    for (int b = 0; b < 256; ++b) {
        char32_t c = Cp1252ToUnicode(uint8_t(b));
        if (c == '\r' || c == '\n')
            c = ' ';
        d.Table[size_t(b)] = wchar_t(options.MatchCase ? c : foldCase(c));
    }
    if (!decodeUtf8(options.Text, d.Pattern))
        throw EFindPattern("El texto que busca no es UTF-8 válido.");
    // The stored side is folded by the table, so the pattern must be folded too. In regex mode,
    // ASCII is left to icase.
    if (!options.MatchCase)
        for (wchar_t& c : d.Pattern)
            // Letters after a backslash are regex escapes; only letters beyond ASCII fold there.
            if (!options.Regex || c >= 0x80)
                c = wchar_t(foldCase(char32_t(c)));
    if (options.Regex) {
        auto flags = std::regex_constants::ECMAScript;
        if (!options.MatchCase)
            flags |= std::regex_constants::icase;
        try {
            // Syntax errors surface as EFindPattern with a Spanish reason.
            d.Regex.assign(d.Pattern, flags);
        } catch (const std::regex_error& e) {
            throw EFindPattern(std::string("La expresión regular no es válida: ") +
                               regexProblem(e.code()) + ".");
        }
    }
}

TTextMatcher::~TTextMatcher() = default;

void TTextMatcher::Find(std::string_view text, std::vector<TFindSpan>& out) const
{
    FImpl->each(text, [&](size_t start, size_t length, const TGroups*) {
        out.push_back({int32_t(start), int32_t(length)});
    });
}

// Returns false when the replacement is not UTF-8, or when the result holds a character
// Windows-1252 cannot store. Plain searches insert the replacement literally. Regex matches expand
// $$, $& and single-digit $0–$9; for example, "(\w+) (\w+)" with "$2 $1" turns "hola mundo" into
// "mundo hola". A group that did not take part adds nothing, and any other $ is kept as written.
bool TTextMatcher::Replace(std::string_view text, const std::string& replacement,
                           std::string& out) const
{
    std::wstring with;
    if (!decodeUtf8(replacement, with))
        return false;
    std::string utf8;
    size_t done = 0;
    auto append = [&](const std::wstring& w) {
        for (wchar_t c : w)
            AppendUtf8(utf8, char32_t(c));
    };
    // Replaced text comes from the stored bytes, not the folded copy the match ran on.
    const std::wstring original = [&] {
        // Built without the table, so line breaks and case survive in unmatched text.
        std::wstring w;
        for (char c : text)
            w += wchar_t(Cp1252ToUnicode(uint8_t(c)));
        return w;
    }();
    FImpl->each(text, [&](size_t start, size_t length, const TGroups* m) {
        append(original.substr(done, start - done));
        if (m) {
            // "$n" takes the group's characters as stored, not as folded for comparing.
            std::wstring formatted;
            for (size_t i = 0; i < with.size(); ++i) {
                if (with[i] != L'$' || i + 1 >= with.size()) {
                    formatted += with[i];
                    continue;
                }
                const wchar_t n = with[i + 1];
                if (n == L'$') {
                    formatted += L'$';
                    ++i;
                } else if (n == L'&') {
                    formatted += original.substr(start, length);
                    ++i;
                } else if (n >= L'0' && n <= L'9' && size_t(n - L'0') < m->size()) {
                    const auto& g = (*m)[size_t(n - L'0')];
                    if (g.first != std::wstring::npos)
                        formatted += original.substr(g.first, g.second);
                    ++i;
                } else {
                    formatted += with[i];
                }
            }
            append(formatted);
        } else {
            append(with);
        }
        // Text between matches is copied from done, so matches must arrive in increasing order, as
        // each gives them.
        done = start + length;
    });
    append(original.substr(done));
    return Utf8ToCp1252(utf8, out);
}

namespace {

using P = TRecordUse::TPlace;

// Only texts whose limits refusal() knows can be replaced; names and move-route files cannot.
bool replaceableCode(int32_t code)
{
    return code == ccMessage || code == ccMessageMore || code == ccChoices || code == ccComment ||
           code == ccCommentMore;
}

// Callers set Here to the place being searched before calling text or script, and each hit copies
// it. Names carries the map, event or troop context GetLineText needs to word a line.
class TFinder {
public:
    TFinder(const TVudDataBase& db, const TVudMapTree& tree, const TFindOptions& options,
            std::vector<TFindHit>& hits)
        : Matcher(options), Hits(hits)
    {
        Names.DataBase = &db;
        Names.MapTree = &tree;
    }

    TTextMatcher Matcher;
    TEventScriptConverter Names;
    TFindHit Here; // the place being searched

    // A name or other text shown as it is.
    void text(const std::string& stored, int32_t line = 0)
    {
        // A hit here has code 0, so it is never replaceable.
        if (!match(stored))
            return;
        TFindHit& hit = add(stored, line, 0);
        hit.Where.Text = Cp1252AsUtf8(stored);
    }

    void script(const TVudEventScriptList& lines)
    {
        for (int i = 0; i < lines.Count(); ++i) {
            const TVudEventScriptLine& line = *lines.Line(i);
            // Move routes keep their file names in parameters, so they are searched even with no
            // text.
            if (line.Text.empty() && line.Code != ccMoveRoute)
                continue;
            // Unknown commands are skipped.
            const TCommandInfo* info = FindCommand(line.Code);
            // A choice's branch label repeats its text: the header is where it is found.
            if (!info || info->Text == TTextKind::None || info->Text == TTextKind::ChoiceText) {
                if (line.Code == ccMoveRoute && info)
                    route(line, *info, i + 1);
                continue;
            }
            if (line.Code == ccChoices ? !matchChoices(line.Text) : !match(line.Text))
                continue;
            // Lines are numbered from 1; ApplyReplaceChange subtracts 1 again.
            TFindHit& hit = add(line.Text, i + 1, line.Code);
            shown(hit, line);
        }
    }

private:
    std::vector<TFindHit>& Hits;
    std::vector<TFindSpan> Spans;

    // Leaves the spans that add() copies, so add must directly follow a successful match.
    bool match(const std::string& stored)
    {
        Spans.clear();
        if (!stored.empty())
            Matcher.Find(stored, Spans);
        return !Spans.empty();
    }

    // Each choice on its own: a match never runs over the "/" between two.
    bool matchChoices(const std::string& stored)
    {
        // Spans are shifted to offsets in the whole stored text; the +1 steps over the separator.
        // For example, in "Sí/No" a match of "No" at 0 in the second choice becomes 3 in "Sí/No"
        // as stored.
        Spans.clear();
        int32_t at = 0;
        for (const std::string& choice : SplitChoices(stored)) {
            const size_t before = Spans.size();
            Matcher.Find(choice, Spans);
            for (size_t k = before; k < Spans.size(); ++k)
                Spans[k].Start += at;
            at += int32_t(choice.size()) + 1;
        }
        return !Spans.empty();
    }

    TFindHit& add(const std::string& stored, int32_t line, int32_t code)
    {
        TFindHit& hit = Hits.emplace_back(Here);
        hit.Where.Line = line;
        hit.Stored = stored;
        hit.Code = code;
        hit.Spans = Spans;
        hit.Replaceable = replaceableCode(code);
        return hit;
    }

    // The line as the script list shows it, and where the stored text stands in it.
    void shown(TFindHit& hit, const TVudEventScriptLine& line) const
    {
        // Indentation spaces are stripped. The stored text is looked for from the end, and ShownAt
        // becomes its character position in the shown line. When the text is not found, only the
        // plain text is shown.
        std::string text = Names.GetLineText(line);
        text.erase(0, text.find_first_not_of(' '));
        const std::string plain = Cp1252AsUtf8(line.Text);
        const size_t at = text.rfind(plain);
        if (at == std::string::npos) {
            hit.Where.Text = plain;
            return;
        }
        hit.ShownAt = int32_t(utf8Length(std::string_view(text).substr(0, at)));
        hit.Where.Text = std::move(text);
    }

    // The graphics and sounds a move route names.
    void route(const TVudEventScriptLine& line, const TCommandInfo& info, int32_t number)
    {
        // Parameters past the command's own are the route's bytes, each cut to eight bits. A route
        // that fails to decode is skipped without a hit.
        std::vector<uint8_t> bytes;
        for (int i = info.ParamCount(); i < line.ParamCount(); ++i)
            bytes.push_back(uint8_t(line.Param(i)));
        TVudMoveRoute moves;
        try {
            moves.SetFromBytes(bytes);
        } catch (const EVudError&) {
            return;
        }
        for (const TVudMoveRouteItem& c : moves.Commands) {
            const std::string& name = c.Code == mrChangeGraphic ? c.CharSetName
                                      : c.Code == mrPlaySound   ? c.SoundName
                                                                : std::string();
            if (name.empty() || !match(name))
                continue;
            TFindHit& hit = add(name, number, line.Code);
            hit.Replaceable = false;
            hit.Where.Text = Names.GetLineText(line);
            hit.Where.Text.erase(0, hit.Where.Text.find_first_not_of(' '));
            hit.Where.Text += " (" + Cp1252AsUtf8(name) + ")";
            // Points at the name inside the closing parentheses. For example, "Ruta (Hero)" has 11
            // characters, minus 4 for the name and 1 for ")", giving 6.
            hit.ShownAt = int32_t(utf8Length(hit.Where.Text) - utf8Length(Cp1252AsUtf8(name)) - 1);
        }
    }
};

// The event's name is searched with page 0, then each page's script. The converter's map and event
// context is cleared afterwards so later database lines are not worded as map events.
void findInMap(TFinder& f, const TVudMap& map)
{
    f.Names.Map = &map;
    for (int e = 0; e < map.Events.Count(); ++e) {
        const TVudEventItem& event = *map.Events.At(e);
        f.Names.EventID = event.ID;
        f.Names.Event = &event;
        f.Here.Where.OwnerID = event.ID;
        f.Here.OwnerName = event.Name;
        f.Here.Where.Page = 0;
        f.text(event.Name);
        for (int p = 0; p < event.Pages.Count(); ++p) {
            const TVudEventPageItem& page = *event.Pages.At(p);
            f.Here.Where.Page = page.ID;
            f.script(page.Script);
        }
    }
    f.Names.Map = nullptr;
    f.Names.Event = nullptr;
    f.Names.EventID = 0;
}

// Here is reset for each record. A common event's name is found under its database list, and its
// script under the common event place. Troop pages set MonGroup only while their scripts are
// worded.
void findInDataBase(TFinder& f, const TVudDataBase& db)
{
    for (int id = TVudDataBase::FirstSection; id <= TVudDataBase::LastSection; ++id) {
        auto* list = dynamic_cast<TCatalog*>(&db.Section(id));
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            const TCatalogItem* item = list->Item(i);
            if (!item)
                continue;
            f.Here = {};
            f.Here.Where.Place = P::Record;
            f.Here.Where.List = TVudDataBase::SectionName(id);
            f.Here.Section = id;
            f.Here.Where.OwnerID = item->ID;
            f.Here.OwnerName = item->Name;
            f.text(item->Name);
            if (auto* common = dynamic_cast<const TVudCommonEventItem*>(item)) {
                f.Here.Where.Place = P::Common;
                f.script(common->Script);
            }
            if (auto* troop = dynamic_cast<const TVudMonGroupItem*>(item)) {
                f.Names.MonGroup = troop;
                f.Here.Where.Place = P::Troop;
                for (int p = 0; p < troop->Pages.Count(); ++p) {
                    f.Here.Where.Page = troop->Pages.At(p)->ID;
                    f.script(troop->Pages.At(p)->Script);
                }
                f.Names.MonGroup = nullptr;
            }
        }
    }
}

std::string id4(int32_t id)
{
    std::string s;
    AppendPadded(s, id, 4);
    return s;
}

// For example "0005:Slime", or just "0005" without a name.
std::string named(int32_t id, const std::string& name)
{
    return id4(id) + (name.empty() ? "" : ":" + Cp1252AsUtf8(name));
}

} // namespace

// Hits come in a fixed order: map events in tree order, then tree node names except node 0, then
// the database. With OnlyMap, only that map is searched. The loader may fill scratch or return
// another map; a null result lists the map in unread when that is given.
std::vector<TFindHit> FindInProject(const TVudDataBase& db, const TVudMapTree& tree,
                                    const TMapLoader& loadMap, const TFindOptions& options,
                                    std::vector<int32_t>* unread)
{
    std::vector<TFindHit> hits;
    TFinder f(db, tree, options, hits);
    for (int32_t mapID : tree.Order) {
        const TVudMapTreeItem* node = tree.Find(mapID);
        if (!node || node->NodeType != ntMap || (options.OnlyMap && mapID != options.OnlyMap))
            continue;
        TVudMap scratch;
        const TVudMap* map = loadMap(mapID, scratch);
        if (!map) {
            if (unread)
                unread->push_back(mapID);
            continue;
        }
        f.Here = {};
        f.Here.Where.Place = P::Map;
        f.Here.Where.MapID = mapID;
        f.Here.Where.MapName = node->Name;
        findInMap(f, *map);
    }
    if (options.OnlyMap)
        return hits;
    for (int32_t mapID : tree.Order) {
        const TVudMapTreeItem* node = tree.Find(mapID);
        if (!node || mapID == 0)
            continue;
        f.Here = {};
        f.Here.Where.Place = P::Tree;
        f.Here.Where.OwnerID = mapID;
        f.Here.Where.MapName = node->Name;
        f.text(node->Name);
    }
    findInDataBase(f, db);
    return hits;
}

// For example "Mapa 0003:Cueva, evento 0002:Guardia, página 1". Records outside maps, common
// events, troops and the tree use their list name.
std::string FindPlaceText(const TFindHit& hit)
{
    const TRecordUse& w = hit.Where;
    const std::string page = w.Page ? ", página " + std::to_string(w.Page) : "";
    switch (w.Place) {
    case P::Map:
        return "Mapa " + named(w.MapID, w.MapName) + ", evento " + named(w.OwnerID, hit.OwnerName) +
               page;
    case P::Common:
        return "Evento común " + named(w.OwnerID, hit.OwnerName);
    case P::Troop:
        return "Grupo enemigo " + named(w.OwnerID, hit.OwnerName) + page;
    case P::Tree:
        return "Mapa " + id4(w.OwnerID);
    default:
        return w.List + " " + id4(w.OwnerID);
    }
}

namespace {

// Why `text` (Windows-1252) cannot stand on a line of that command; empty when it can.
std::string refusal(int32_t code, const std::string& text)
{
    // Line breaks are never allowed. Other texts may hold at most 56 bytes, and each choice at
    // most 32; Windows-1252 uses one byte per character.
    if (text.find_first_of("\r\n") != std::string::npos)
        return "el texto no puede tener saltos de línea";
    if (code != ccChoices)
        return text.size() > kMaxMessageLine
                   ? "el texto pasaría de " + std::to_string(kMaxMessageLine) + " caracteres"
                   : std::string();
    std::vector<std::string> choices = SplitChoices(text);
    for (const std::string& c : choices)
        if (c.size() > kMaxChoice)
            return "una elección pasaría de " + std::to_string(kMaxChoice) + " caracteres";
    return {};
}

} // namespace

// The matcher should use the options of the search that made the hits, so it finds the same spans.
// Only changed or refused hits enter the plan. Once one choice fails to convert, the rest are left
// unreplaced, and the whole change is refused.
std::vector<TReplaceChange> PlanReplace(const std::vector<TFindHit>& hits,
                                        const TFindOptions& options, const std::string& replacement)
{
    const TTextMatcher matcher(options);
    std::vector<TReplaceChange> plan;
    for (const TFindHit& hit : hits) {
        if (!hit.Replaceable)
            continue;
        TReplaceChange change;
        change.Hit = hit;
        bool fits = true;
        if (hit.Code == ccChoices) {
            // Choice by choice, as they were searched; a "/" would make a new choice.
            std::vector<std::string> choices = SplitChoices(hit.Stored);
            for (std::string& c : choices) {
                std::string out;
                fits = fits && matcher.Replace(c, replacement, out);
                if (out.find('/') != std::string::npos)
                    change.Refused = "una elección no puede tener \"/\"";
                c = out;
            }
            change.NewText = JoinChoices(choices);
        } else {
            fits = matcher.Replace(hit.Stored, replacement, change.NewText);
        }
        // A text that cannot be stored outranks the "/" refusal and the length limits.
        if (!fits)
            change.Refused = "el texto tiene caracteres que el proyecto no puede guardar";
        else if (change.Refused.empty())
            change.Refused = refusal(hit.Code, change.NewText);
        if (change.NewText != hit.Stored || !change.Refused.empty())
            plan.push_back(std::move(change));
    }
    return plan;
}

bool AnyRefused(const std::vector<TReplaceChange>& plan)
{
    return std::any_of(plan.begin(), plan.end(),
                       [](const TReplaceChange& c) { return !c.Refused.empty(); });
}

// Writes only when the numbered line still has the searched code and text and the change is not
// refused, so a plan made before the script was edited does nothing. A dry run just reports
// whether it would write.
bool ApplyReplaceChange(TVudEventScriptList& script, const TReplaceChange& change, bool dryRun)
{
    const int index = change.Hit.Where.Line - 1;
    TVudEventScriptLine* line = script.Line(index);
    if (!line || line->Code != change.Hit.Code || line->Text != change.Hit.Stored ||
        !change.Refused.empty())
        return false;
    if (dryRun)
        return true;
    line->Text = change.NewText;
    if (line->Code != ccChoices)
        return true;
    // The branch labels of this choice block carry their choice's text too.
    const std::vector<std::string> choices = SplitChoices(change.NewText);
    // Branch labels sit at the block's indent until the indent drops or the block's end marker
    // appears. Param(0) picks the label's choice; a label with an index outside the new choices
    // keeps its text.
    for (int i = index + 1; i < script.Count(); ++i) {
        TVudEventScriptLine& l = *script.Line(i);
        if (l.Indent < line->Indent || (l.Indent == line->Indent && l.Code == ccChoicesEnd))
            break;
        if (l.Indent == line->Indent && l.Code == ccChoiceBranch && l.Param(0) >= 0 &&
            size_t(l.Param(0)) < choices.size())
            l.Text = choices[size_t(l.Param(0))];
    }
    return true;
}

// All or nothing: with any refusal, nothing is written and 0 is returned. Only common event and
// troop page scripts are searched; other hits are passed over.
int ApplyReplaceToDataBase(TVudDataBase& db, const std::vector<TReplaceChange>& plan, bool dryRun)
{
    int made = 0;
    if (AnyRefused(plan))
        return made;
    for (const TReplaceChange& c : plan) {
        const TRecordUse& w = c.Hit.Where;
        TVudEventScriptList* script = nullptr;
        if (w.Place == P::Common) {
            if (TVudCommonEventItem* e = db.CommonEvents().Find(w.OwnerID))
                script = &e->Script;
        } else if (w.Place == P::Troop) {
            if (TVudMonGroupItem* t = db.MonGroups().Find(w.OwnerID))
                if (TVudBattleEventPageItem* page = t->Pages.Find(w.Page))
                    script = &page->Script;
        }
        if (script && ApplyReplaceChange(*script, c, dryRun))
            ++made;
    }
    return made;
}

// Only hits on mapID are applied, so the plan can be shared across every map it touches.
int ApplyReplaceToMap(TVudMap& map, int32_t mapID, const std::vector<TReplaceChange>& plan,
                      bool dryRun)
{
    int made = 0;
    if (AnyRefused(plan))
        return made;
    for (const TReplaceChange& c : plan) {
        const TRecordUse& w = c.Hit.Where;
        if (w.Place != P::Map || w.MapID != mapID)
            continue;
        if (TVudEventItem* e = map.Events.Find(w.OwnerID))
            if (TVudEventPageItem* page = e->Pages.Find(w.Page))
                if (ApplyReplaceChange(page->Script, c, dryRun))
                    ++made;
    }
    return made;
}
