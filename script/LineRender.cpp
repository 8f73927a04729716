/*
 * Appends the pieces of one script line's text to the output buffer. These include plain and
 * zero-padded numbers, words picked by index, the line's own string, and composite forms such as
 * places, variable references, cells and screen points. Every method returns the renderer so calls
 * chain. The mode- and index-driven methods write nothing for a value they do not recognise, so an
 * odd parameter shortens the line instead of failing. RouteSummary walks route codes stored in the
 * line's parameters and throws EReadError on truncated data, which GetLineText turns into the
 * broken-line text.
 */
#include "LineRender.h"

#include <charconv>

#include "ScriptWords.h"
#include "Stream.h"
#include "VudError.h"

TLineRender& TLineRender::operator<<(int64_t v)
{
    // 24 bytes hold any int64_t in decimal with its sign, so to_chars cannot run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Out.append(buf, r.ptr);
    return *this;
}

TLineRender& TLineRender::Padded(int64_t v, int digits)
{
    AppendPadded(Out, v, digits);
    return *this;
}

TLineRender& TLineRender::Pick(int32_t v, std::initializer_list<const char*> words)
{
    // Negative or too large indices append nothing instead of reading past the list.
    if (v >= 0 && size_t(v) < words.size())
        Out.append(words.begin()[v]);
    return *this;
}

TLineRender& TLineRender::Text()
{
    AppendCp1252AsUtf8(Out, Line.Text);
    return *this;
}

size_t TLineRender::BodyLength() const
{
    size_t n = 0;
    // Counts UTF-8 code points by skipping continuation bytes, starting from BodyStart so the
    // indent is left out.
    for (size_t i = BodyStart; i < Out.size(); ++i)
        n += (uint8_t(Out[i]) & 0xC0) != 0x80;
    return n;
}

TLineRender& TLineRender::TargetHero(int32_t mode, int32_t value)
{
    if (mode == 0)
        return *this << " Todo el Grupo";
    if (mode == 1)
        return *this << Names.HeroName(value);
    if (mode == 2)
        return VarRef(value);
    return *this;
}

TLineRender& TLineRender::Amount(int32_t mode, int32_t value)
{
    if (mode == 0)
        return *this << value;
    if (mode == 1)
        return VarRef(value);
    return *this;
}

TLineRender& TLineRender::VarRef(int32_t id)
{
    *this << "V[";
    // Id 7 gives "V[0007]".
    Padded(id, 4);
    return *this << "]";
}

TLineRender& TLineRender::UpDown(int32_t flag)
{
    return Pick(flag, {" Aumenta", " Reducir"});
}
TLineRender& TLineRender::HealDamage(int32_t flag)
{
    return Pick(flag, {" Recuperar", " Reducir"});
}

TLineRender& TLineRender::Place(int32_t map, int32_t x, int32_t y)
{
    *this << " ";
    // Map 1 at x 5, y 12 gives " 0001:name (005,012)".
    Padded(map, 4) << ":" << Names.MapName(map) << " (";
    Padded(x, 3) << ",";
    Padded(y, 3);
    return *this << ")";
}

TLineRender& TLineRender::VariablePlace(int32_t a, int32_t b, int32_t c)
{
    *this << " ";
    VarRef(a) << " (";
    VarRef(b) << ",";
    VarRef(c);
    return *this << ")";
}

TLineRender& TLineRender::Cell(int32_t mode, int32_t x, int32_t y)
{
    if (mode == 0) {
        *this << " (";
        Padded(x, 3) << ",";
        Padded(y, 3);
        return *this << ")";
    }
    if (mode == 1) {
        *this << " (";
        VarRef(x) << ",";
        VarRef(y);
        return *this << ")";
    }
    return *this;
}

TLineRender& TLineRender::ScreenPoint(int32_t mode, int32_t x, int32_t y)
{
    // Mode 0 prints unpadded coordinates with no leading blank, unlike Cell; mode 1 uses Cell's
    // variable form, which starts with a blank.
    if (mode == 0)
        return *this << "(" << x << "," << y << ")";
    if (mode == 1)
        return Cell(1, x, y);
    return *this;
}

TLineRender& TLineRender::Vehicle(int32_t n)
{
    return Pick(n, {" Bote", " Barco", "Aeronave"});
}
TLineRender& TLineRender::Direction(int32_t n)
{
    return Pick(n, {" Ar.", " Der", " Ab.", " Izq"});
}

TLineRender& TLineRender::WaitMark(int32_t flag)
{
    if (flag == 1)
        *this << "(E)";
    return *this;
}

TLineRender& TLineRender::Tenths(int32_t t)
{
    // 15 gives "1.5".
    return *this << t / 10 << "." << t % 10;
}
TLineRender& TLineRender::DenyAllow(int32_t n)
{
    return Pick(n, {" Denegar", " Permitir"});
}

TLineRender& TLineRender::SwitchRange(int32_t mode, int32_t a, int32_t b, bool variables)
{
    // Mode 0 names one switch, or one variable when variables is set; mode 1 is a padded range,
    // and mode 2 the variable holding the id.
    if (mode == 0)
        return *this << "[" << (variables ? Names.VariableName(a) : Names.SwitchName(a)) << "]";
    if (mode == 1) {
        *this << "[";
        Padded(a, 4) << "-";
        Padded(b, 4);
        return *this << "]";
    }
    if (mode == 2) {
        *this << "[";
        VarRef(a);
        return *this << "]";
    }
    return *this;
}

TLineRender& TLineRender::EraseTransition(int32_t n)
{
    return *this << EraseTransitionName(n);
}
TLineRender& TLineRender::ShowTransition(int32_t n)
{
    return *this << ShowTransitionName(n);
}

namespace {

// The route's bytes are the low bytes of the line's parameters from `first` on; read in place.
class TRouteBytes {
public:
    // A negative start is clamped to 0.
    TRouteBytes(const TVudEventScriptLine& line, int first) : Line(line), Pos(first < 0 ? 0 : first)
    {
    }
    bool AtEnd() const { return Pos >= Line.ParamCount(); }
    uint8_t Next()
    {
        if (AtEnd())
            throw EReadError();
        return uint8_t(Line.Params[size_t(Pos++)]);
    }
    // Seven bits per byte, most significant first, with a set high bit meaning more bytes follow:
    // 0x81 0x05 gives 133. Running out of bytes throws EReadError.
    uint32_t Ber()
    {
        uint32_t value = 0;
        for (;;) {
            const uint8_t b = Next();
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
    }
    void SkipString()
    {
        // The length is checked against the bytes left, so a bad length throws instead of stepping
        // past the end.
        const uint32_t n = Ber();
        if (n > uint32_t(Line.ParamCount() - Pos))
            throw EReadError();
        Pos += int(n);
    }

private:
    const TVudEventScriptLine& Line;
    int Pos;
};

} // namespace

TLineRender& TLineRender::RouteSummary(int firstByte)
{
    // Names stop being added once the body reaches 120 code points; the last one added may run
    // past that.
    constexpr size_t kLongEnough = 120;
    TRouteBytes bytes(Line, firstByte);
    while (!bytes.AtEnd()) {
        // Each code's operands are skipped so the next Ber starts at the following code; codes
        // with no operands need nothing skipped.
        const uint32_t code = bytes.Ber();
        switch (code) {
        case mrSwitchOn:
        case mrSwitchOff:
            bytes.Ber();
            break;
        case mrChangeGraphic:
            bytes.SkipString();
            bytes.Ber();
            break;
        case mrPlaySound:
            bytes.SkipString();
            bytes.Ber();
            bytes.Ber();
            bytes.Ber();
            break;
        default:
            break;
        }
        *this << "->" << MoveCommandName(code > uint32_t(mrLastCode) ? -1 : int32_t(code));
        if (BodyLength() >= kLongEnough)
            break;
    }
    return *this;
}
