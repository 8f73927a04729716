// What a command's text body is written with: the line's parameters, the converter's names,
// and the pieces that many commands share.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "EventCode.h"
#include "LD_Event.h"

class TLineRender {
public:
    TLineRender(const TVudEventScriptLine& line, const TEventScriptConverter& names,
                std::string& out, size_t bodyStart)
        : Line(line), Names(names), Out(out), BodyStart(bodyStart)
    {
    }

    const TVudEventScriptLine& Line;
    const TEventScriptConverter& Names;

    // Parameter i; 0 when the line has fewer.
    int32_t P(int i) const { return Line.Param(i); }

    TLineRender& operator<<(std::string_view s)
    {
        Out.append(s);
        return *this;
    }
    TLineRender& operator<<(const std::string& s)
    {
        Out.append(s);
        return *this;
    }
    TLineRender& operator<<(const char* s)
    {
        Out.append(s);
        return *this;
    }
    // "%d"; 64 bits so that value + 1 of any parameter prints right.
    TLineRender& operator<<(int64_t v);
    TLineRender& operator<<(int32_t v) { return *this << int64_t(v); }
    // "%.Nd": at least `digits` digits, the sign in front.
    TLineRender& Padded(int64_t v, int digits);
    // Word v of the list; an unlisted value adds nothing.
    TLineRender& Pick(int32_t v, std::initializer_list<const char*> words);
    // The line's string.
    TLineRender& Text();
    // Characters of the body so far (the indent not counted).
    size_t BodyLength() const;

    // Recurring pieces.
    TLineRender& TargetHero(int32_t mode, int32_t value);
    TLineRender& Amount(int32_t mode, int32_t value);
    TLineRender& VarRef(int32_t id); // "V[%.4d]"
    TLineRender& UpDown(int32_t flag);
    TLineRender& HealDamage(int32_t flag);
    TLineRender& Place(int32_t map, int32_t x, int32_t y);
    TLineRender& VariablePlace(int32_t a, int32_t b, int32_t c);
    TLineRender& Cell(int32_t mode, int32_t x, int32_t y);
    TLineRender& ScreenPoint(int32_t mode, int32_t x, int32_t y);
    TLineRender& Vehicle(int32_t n);
    TLineRender& Direction(int32_t n);
    TLineRender& WaitMark(int32_t flag);
    TLineRender& Tenths(int32_t t); // "%d.%d"
    TLineRender& DenyAllow(int32_t n);
    // "[name]", "[%.4d-%.4d]" or "[V[%.4d]]"; names of variables when `variables`.
    TLineRender& SwitchRange(int32_t mode, int32_t a, int32_t b, bool variables);
    TLineRender& EraseTransition(int32_t n);
    TLineRender& ShowTransition(int32_t n);
    // "->" and the names of the route's commands until the body is long enough; a route cut
    // short raises EReadError.
    TLineRender& RouteSummary(int firstByte);

private:
    std::string& Out;
    size_t BodyStart;
};
