/*
 * Converts an event script to editable text and back. On the writing side, each line becomes a
 * named form when the command table knows its code, its parameter count fits and its indent steps
 * at most one level deeper than the line before. The named form is blanks, the command name, an
 * optional quoted text, name=value parameters, an optional tail list and an optional "#" comment
 * with record names. Any other line becomes the raw form: "@code indent [params] "text"". On the
 * reading side, the text is split into lines and each is parsed with TLineReader, which throws
 * TFailure; errors are collected per line. Texts are held as Windows-1252 bytes and shown as
 * UTF-8.
 */
#include "ScriptText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "CommandTable.h"
#include "Cp1252.h"
#include "EventCode.h"

namespace {

constexpr int kSpacesPerLevel = 2;
// Far deeper than blocks nest; a deeper line (a damaged one) is written raw, not as a page of
// blanks.
constexpr int32_t kMaxDepth = 200;

// A named line may go one level deeper than the line above it; anything else is written raw.
int32_t deepestAfter(int32_t previous)
{
    // Negative depths count as 0, and huge ones are capped. Example: previous 3 gives 4, previous
    // -5 gives 1, and previous 500 gives 200.
    return std::clamp(previous, 0, kMaxDepth - 1) + 1;
}

bool isUndefinedCp1252(uint8_t b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

void appendHex(std::string& out, uint8_t b)
{
    // Writes the byte as two uppercase hex digits. Example: byte 31 is written as "\x1F".
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
}

void appendQuoted(std::string& out, std::string_view bytes)
{
    out += '"';
    for (const char ch : bytes) {
        // The cast makes bytes from 0x80 upward compare as 128..255 instead of as negative chars.
        const auto b = uint8_t(ch);
        switch (b) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Controls and the bytes the code page leaves undefined would be invisible.
            if (b < 0x20 || b == 0x7F || isUndefinedCp1252(b))
                appendHex(out, b);
            else if (b < 0x80)
                out += char(b);
            else
                AppendUtf8(out, Cp1252ToUnicode(b));
        }
    }
    out += '"';
}

void appendInt(std::string& out, int32_t v)
{
    // Sixteen characters hold any 32-bit value with its sign.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Writes the parameters from index `from` on, as in "[1, 2]". An empty range gives "[]".
void appendList(std::string& out, const std::vector<int32_t>& params, size_t from)
{
    out += '[';
    for (size_t i = from; i < params.size(); ++i) {
        if (i > from)
            out += ", ";
        appendInt(out, params[i]);
    }
    out += ']';
}

// Kinds that have no name lookup yield an empty name, and appendNames skips those.
std::string recordName(const TEventScriptConverter& n, TParamKind kind, int32_t id)
{
    switch (kind) {
    case TParamKind::Switch:
        return n.SwitchName(id);
    case TParamKind::Variable:
        return n.VariableName(id);
    case TParamKind::Item:
        return n.ItemName(id);
    case TParamKind::Hero:
        return n.HeroName(id);
    case TParamKind::Skill:
        return n.SkillName(id);
    case TParamKind::Troop:
        return n.TroopName(id);
    case TParamKind::Condition:
        return n.ConditionName(id);
    case TParamKind::Animation:
        return n.AnimationName(id);
    case TParamKind::ChipSet:
        return n.ChipSetName(id);
    case TParamKind::CommonEvent:
        return n.CommonEventName(id);
    case TParamKind::Map:
        return n.MapName(id);
    case TParamKind::Event:
        return n.EventName(id);
    case TParamKind::TroopMember:
        return n.TroopMemberName(id);
    default:
        return {};
    }
}

void appendNames(std::string& out, const TCommandInfo& info, const TVudEventScriptLine& line,
                 const TEventScriptConverter& names)
{
    bool first = true;
    for (int i = 0; i < info.ParamCount(); ++i) {
        // The kind is asked with the line itself, so one parameter slot may name different record
        // types on different lines.
        std::string name = recordName(names, info.ParamKind(line, i), line.Param(i));
        if (name.empty())
            continue;
        // The first name opens the "#" comment, which the reader ignores. Later names are joined
        // with ", ".
        out += first ? "  # " : ", ";
        first = false;
        out += info.Params[size_t(i)].Name;
        out += ": ";
        // A line break would end the comment and start a line of nonsense.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        out += name;
    }
}

bool fitsNamedForm(const TCommandInfo* info, const TVudEventScriptLine& line, int32_t previous)
{
    // A negative indent, a known command with too few parameters, or an extra parameter without a
    // tail all force the raw form.
    if (!info || line.Indent < 0 || line.Indent > deepestAfter(previous))
        return false;
    return info->HasTail() ? line.ParamCount() >= info->ParamCount()
                           : line.ParamCount() == info->ParamCount();
}

void appendLine(std::string& out, const TVudEventScriptLine& line, int32_t previous,
                const TEventScriptConverter* names)
{
    const TCommandInfo* info = FindCommand(line.Code);
    if (!fitsNamedForm(info, line, previous)) {
        // The raw form carries its own indent; its blanks are only for the reader.
        const int32_t shown = std::clamp(line.Indent, 0, deepestAfter(previous));
        out.append(size_t(shown) * kSpacesPerLevel, ' ');
        out += '@';
        appendInt(out, line.Code);
        out += ' ';
        appendInt(out, line.Indent);
        out += ' ';
        appendList(out, line.Params, 0);
        out += ' ';
        appendQuoted(out, line.Text);
        out += '\n';
        return;
    }
    out.append(size_t(line.Indent) * kSpacesPerLevel, ' ');
    out += info->Name;
    // Text is written even for a command that takes none, because readNamed accepts a quoted text
    // on any command. This keeps the round trip exact.
    if (info->Text != TTextKind::None || !line.Text.empty()) {
        out += ' ';
        appendQuoted(out, line.Text);
    }
    for (int i = 0; i < info->ParamCount(); ++i) {
        out += ' ';
        out += info->Params[size_t(i)].Name;
        out += '=';
        appendInt(out, line.Params[size_t(i)]);
    }
    // Parameters beyond the named ones go into the tail list, and the reader appends them after
    // the named ones in the same order.
    if (line.ParamCount() > info->ParamCount()) {
        out += ' ';
        out += info->TailName;
        out += '=';
        appendList(out, line.Params, size_t(info->ParamCount()));
    }
    if (names)
        appendNames(out, *info, line, *names);
    out += '\n';
}

// ---- reading ---------------------------------------------------------------------------------

struct TFailure {
    size_t Pos; // byte offset in the line
    std::string Message;
};

bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One line of text, read left to right.
class TLineReader {
public:
    explicit TLineReader(std::string_view text) : s(text) {}

    std::string_view s;
    size_t pos = 0;

    // A '#' outside a string ends the line. Quoted consumes any '#' inside a string before this
    // test sees it.
    bool AtEnd() const { return pos >= s.size() || s[pos] == '#'; }
    void SkipBlanks()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
    }
    // Failing unwinds to the per-line catch in TextToScript, so parsing code needs no error
    // returns.
    [[noreturn]] void Fail(std::string message, size_t at) const
    {
        throw TFailure{at, std::move(message)};
    }
    [[noreturn]] void Fail(std::string message) const { Fail(std::move(message), pos); }

    // Returns an empty view when no word character is at pos, and each caller checks for that.
    std::string_view Word()
    {
        const size_t start = pos;
        while (pos < s.size() && isWordChar(s[pos]))
            ++pos;
        return s.substr(start, pos - start);
    }

    void Expect(char c, const char* what)
    {
        if (pos >= s.size() || s[pos] != c)
            Fail(std::string("se esperaba ") + what);
        ++pos;
    }

    // Reads an optional '-' and digits into 64 bits, so values just outside 32 bits are reported
    // as out of range. Example: "-2147483649" fails, and "12a" fails as not a number.
    int32_t Int()
    {
        const size_t start = pos;
        if (pos < s.size() && s[pos] == '-')
            ++pos;
        const size_t digits = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
            ++pos;
        if (pos == digits)
            Fail("se esperaba un número entero", start);
        int64_t v = 0;
        const auto r = std::from_chars(s.data() + start, s.data() + pos, v);
        if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX)
            Fail("número fuera del intervalo de 32 bits", start);
        if (pos < s.size() && isWordChar(s[pos]))
            Fail("se esperaba un número entero", start);
        return int32_t(v);
    }

    // Accepts "[]", "[ ]" and blanks around items. A trailing comma, as in "[1,]", fails in Int.
    void List(std::vector<int32_t>& out)
    {
        Expect('[', "\"[\"");
        SkipBlanks();
        if (pos < s.size() && s[pos] == ']') {
            ++pos;
            return;
        }
        for (;;) {
            SkipBlanks();
            out.push_back(Int());
            SkipBlanks();
            if (pos < s.size() && s[pos] == ']') {
                ++pos;
                return;
            }
            Expect(',', "\",\" o \"]\"");
        }
    }

    // A quoted string, as Windows-1252 bytes.
    std::string Quoted()
    {
        // pos is on the opening quote. ASCII bytes are copied, escapes are decoded, and any other
        // UTF-8 character must map to a single Windows-1252 byte.
        const size_t open = pos++;
        std::string out;
        for (;;) {
            if (pos >= s.size())
                Fail("cadena sin cerrar", open);
            const auto c = uint8_t(s[pos]);
            if (c == '"') {
                ++pos;
                return out;
            }
            if (c == '\\') {
                out += escape();
                continue;
            }
            if (c < 0x80) {
                out += char(c);
                ++pos;
                continue;
            }
            const size_t at = pos;
            const char32_t cp = utf8();
            const int b = UnicodeToCp1252(cp);
            if (b < 0)
                Fail("el carácter \"" + std::string(s.substr(at, pos - at)) +
                         "\" no cabe en la codificación de los textos (Windows-1252)",
                     at);
            out += char(uint8_t(b));
        }
    }

private:
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // pos is on the backslash, and errors point at it. "\x" takes exactly two hex digits: "\x1F"
    // gives 1*16+15 = 31.
    char escape()
    {
        const size_t at = pos++;
        if (pos >= s.size())
            Fail("cadena sin cerrar", at);
        switch (s[pos++]) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'x': {
            const int hi = pos < s.size() ? hexValue(s[pos]) : -1;
            const int lo = pos + 1 < s.size() ? hexValue(s[pos + 1]) : -1;
            if (hi < 0 || lo < 0)
                Fail("\\x necesita dos cifras hexadecimales", at);
            pos += 2;
            return char(uint8_t(hi * 16 + lo));
        }
        default:
            Fail("secuencia de escape desconocida", at);
        }
    }

    // One UTF-8 sequence at pos (its lead byte is not ASCII).
    char32_t utf8()
    {
        const size_t at = pos;
        const auto lead = uint8_t(s[pos]);
        // The lead byte sets the number of continuation bytes: 0xC2..0xDF take 1, 0xE0..0xEF take
        // 2 and 0xF0..0xF4 take 3. Continuation bytes and 0xC0/0xC1 as leads fail.
        const int extra = lead >= 0xF0 && lead < 0xF5 ? 3
                          : lead >= 0xE0              ? 2
                          : lead >= 0xC2              ? 1
                                                      : -1;
        if (extra < 0 || (lead >= 0xF5))
            Fail("texto UTF-8 no válido", at);
        // The mask keeps the lead byte's payload bits. Example: "é" is C3 A9, so 0x03 shifted by 6
        // and joined with 0x29 gives 0xE9.
        char32_t cp = lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if (at + size_t(i) >= s.size() || (uint8_t(s[at + size_t(i)]) & 0xC0) != 0x80)
                Fail("texto UTF-8 no válido", at);
            cp = (cp << 6) | (uint8_t(s[at + size_t(i)]) & 0x3F);
        }
        // Overlong encodings, surrogates and values past 0x10FFFF are refused.
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("texto UTF-8 no válido", at);
        // pos moves past the whole sequence only once it has passed every check, so each error
        // points at the lead byte.
        pos = at + size_t(extra) + 1;
        return cp;
    }
};

// Exactly one blank must follow the code and the indent, and more blanks are allowed after it. The
// indent is taken as written, with no depth check. The text is optional.
void readRaw(TLineReader& r, TVudEventScriptLine& line)
{
    ++r.pos; // '@'
    line.Code = r.Int();
    r.Expect(' ', "la sangría tras el código");
    r.SkipBlanks();
    line.Indent = r.Int();
    r.Expect(' ', "la lista de parámetros");
    r.SkipBlanks();
    r.List(line.Params);
    r.SkipBlanks();
    if (r.pos < r.s.size() && r.s[r.pos] == '"')
        line.Text = r.Quoted();
}

// Linear lookup by name; unknown names give -1.
int paramIndex(const TCommandInfo& info, std::string_view name)
{
    for (int i = 0; i < info.ParamCount(); ++i)
        if (name == info.Params[size_t(i)].Name)
            return i;
    return -1;
}

// Parameters may come in any order. Each named parameter is required exactly once, and the text
// and the tail may each appear at most once. Params is pre-sized to the table's count, so "Foo b=2
// a=1" stores a and b in table order.
void readNamed(TLineReader& r, TVudEventScriptLine& line)
{
    const size_t wordAt = r.pos;
    const std::string_view word = r.Word();
    if (word.empty())
        r.Fail("se esperaba el nombre de una orden");
    const TCommandInfo* info = FindCommandByName(word);
    if (!info)
        r.Fail("orden desconocida \"" + std::string(word) + "\"", wordAt);
    line.Code = info->Code;
    std::vector<bool> given(size_t(info->ParamCount()), false);
    std::vector<int32_t> tail;
    bool hasText = false, hasTail = false;
    line.Params.assign(size_t(info->ParamCount()), 0);
    for (;;) {
        const size_t before = r.pos;
        r.SkipBlanks();
        if (r.AtEnd())
            break;
        // Each item needs a blank before it. For example, "x"a=1 fails here.
        if (r.pos == before)
            r.Fail("falta un espacio");
        const size_t at = r.pos;
        if (r.s[r.pos] == '"') {
            if (hasText)
                r.Fail("la orden ya tiene su texto", at);
            line.Text = r.Quoted();
            hasText = true;
            continue;
        }
        const std::string_view name = r.Word();
        if (name.empty())
            r.Fail("se esperaba un parámetro (nombre=valor)", at);
        r.Expect('=', "\"=\" tras el nombre del parámetro");
        // The tail list is collected on its own and added after all named parameters.
        if (info->HasTail() && name == info->TailName) {
            if (hasTail)
                r.Fail("parámetro repetido \"" + std::string(name) + "\"", at);
            hasTail = true;
            r.List(tail);
            continue;
        }
        const int i = paramIndex(*info, name);
        if (i < 0)
            r.Fail("\"" + std::string(word) + "\" no tiene el parámetro \"" + std::string(name) +
                       "\"",
                   at);
        if (given[size_t(i)])
            r.Fail("parámetro repetido \"" + std::string(name) + "\"", at);
        given[size_t(i)] = true;
        line.Params[size_t(i)] = r.Int();
    }
    for (int i = 0; i < info->ParamCount(); ++i)
        if (!given[size_t(i)])
            r.Fail("falta el parámetro \"" + std::string(info->Params[size_t(i)].Name) + "\"");
    // The named parameters come first, then the tail, matching the layout the writer reads back.
    line.Params.insert(line.Params.end(), tail.begin(), tail.end());
}

// Returns a 1-based character column, skipping UTF-8 continuation bytes. Example: in "é=" the byte
// offset 2 is column 2.
int columnOf(std::string_view line, size_t pos)
{
    pos = std::min(pos, line.size());
    int column = 1;
    for (size_t i = 0; i < pos; ++i)
        if ((uint8_t(line[i]) & 0xC0) != 0x80)
            ++column;
    return column;
}

} // namespace

std::string ScriptToText(const TVudEventScriptList& script, const TEventScriptConverter* names)
{
    std::string out;
    out.reserve(script.Lines.size() * 32);
    // The first line may be at depth 0 or 1. After that, previous is each line's stored indent,
    // even for lines written raw.
    int32_t previous = 0;
    for (const TVudEventScriptLine& line : script.Lines) {
        appendLine(out, line, previous, names);
        previous = line.Indent;
    }
    return out;
}

bool TextToScript(std::string_view text, TVudEventScriptList& script,
                  std::vector<TScriptTextError>& errors)
{
    // Both outputs are emptied first. script receives lines only when no line failed.
    script.Clear();
    errors.clear();
    // A UTF-8 byte order mark at the start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<TVudEventScriptLine> lines;
    int32_t previous = 0;
    int number = 0;
    // A final line without '\n' is still read. A trailing '\n' adds no empty line, because start
    // then equals the size.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view s = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Lines ending in "\r\n" are read like lines ending in "\n".
        if (!s.empty() && s.back() == '\r')
            s.remove_suffix(1);
        TLineReader r(s);
        try {
            // Only spaces count as indent. A tab after them is an error, even on an otherwise
            // blank line.
            while (r.pos < s.size() && s[r.pos] == ' ')
                ++r.pos;
            const size_t blanks = r.pos;
            if (r.AtEnd())
                continue; // blank or comment
            if (s[r.pos] == '\t')
                r.Fail("sangría con tabulador (use dos espacios por nivel)");
            TVudEventScriptLine line;
            // A raw line may start after any number of blanks, because its indent is in its text.
            if (s[r.pos] == '@') {
                readRaw(r, line);
            } else {
                // The error points at column 1, where the indent begins.
                if (blanks % kSpacesPerLevel != 0)
                    r.Fail("sangría de un número impar de espacios", 0);
                // The clamp keeps a very long run of blanks from overflowing the 32-bit indent.
                line.Indent = int32_t(std::min<size_t>(blanks / kSpacesPerLevel, INT32_MAX));
                if (line.Indent > deepestAfter(previous))
                    r.Fail("sangría más de un nivel por debajo de la línea anterior", 0);
                readNamed(r, line);
            }
            r.SkipBlanks();
            if (!r.AtEnd())
                r.Fail("sobra texto al final de la línea");
            // previous advances only on a line that parsed, so one bad line does not shift the
            // depth checks of the lines after it.
            previous = line.Indent;
            lines.push_back(std::move(line));
        } catch (const TFailure& f) {
            // Line numbers count every physical line, including blank and comment lines, from 1.
            errors.push_back({number, columnOf(s, f.Pos), f.Message});
        }
    }
    if (!errors.empty())
        return false;
    script.Lines = std::move(lines);
    return true;
}

std::string DescribeScriptTextError(const TScriptTextError& e)
{
    // Example output: "línea 3, columna 5: " followed by the message.
    return "línea " + std::to_string(e.Line) + ", columna " + std::to_string(e.Column) + ": " +
           e.Message;
}
