// Shorthands for writing catalogue entries; only the entry files include this.
#pragma once
#include "CommandTable.h"
#include "EventCode.h"
#include "LineRender.h"

namespace entries {

inline constexpr TCommandInfo Command(int32_t code, const char* name,
                                      std::span<const TParamDef> params, TRenderFn render,
                                      TTextKind text = TTextKind::None)
{
    TCommandInfo c;
    c.Code = code;
    c.Name = name;
    c.Params = params;
    c.Text = text;
    c.Render = render;
    return c;
}

inline constexpr TCommandInfo WithTail(TCommandInfo c, TParamKind tail, const char* name)
{
    c.Tail = tail;
    c.TailName = name;
    return c;
}

inline constexpr TCommandInfo Block(TCommandInfo c, const TBlockShape& shape)
{
    c.Block = &shape;
    return c;
}

inline constexpr TCommandInfo Label(int32_t code, const char* name, int32_t owner, TRenderFn render,
                                    TTextKind text = TTextKind::None,
                                    std::span<const TParamDef> params = {})
{
    TCommandInfo c;
    c.Params = params;
    c.Code = code;
    c.Name = name;
    c.Kind = TLineKind::Label;
    c.Owner = owner;
    c.Text = text;
    c.Render = render;
    return c;
}

inline constexpr TCommandInfo Continuation(int32_t code, const char* name, int32_t owner,
                                           TRenderFn render, TTextKind text)
{
    TCommandInfo c = Label(code, name, owner, render, text);
    c.Kind = TLineKind::Continuation;
    return c;
}

// A block shape: whether the first body follows the header, the branch labels and the end.
inline constexpr TBlockShape Shape(bool bodyFirst, int32_t a, int32_t b, int32_t c, int32_t end)
{
    TBlockShape s;
    s.BodyFollowsHeader = bodyFirst;
    s.Branches = {a, b, c};
    s.EndLabel = end;
    return s;
}

} // namespace entries

namespace entries {
// The switch (0) and variable (1) conditions that both conditional branches share; false for
// another kind.
bool SwitchOrVariableCondition(TLineRender& r);
} // namespace entries
