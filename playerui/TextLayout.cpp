// What text drawing does alike wherever the glyphs come from (FreeType on the desktop, the
// browser's own text in the web build): cutting a line to fit and placing it in its rectangle.
#include "Text.h"

#include <cstdint>

std::string ElideText(const TFontSpec& font, const std::string& text, int width)
{
    if (TextWidth(font, text) <= width)
        return text;
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string cut = text;
    while (!cut.empty()) {
        // Drop whole UTF-8 characters from the end.
        std::size_t end = cut.size() - 1;
        while (end > 0 && (std::uint8_t(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.erase(end);
        if (TextWidth(font, cut + ellipsis) <= width)
            return cut + ellipsis;
    }
    return TextWidth(font, ellipsis) <= width ? ellipsis : std::string();
}

TTextOrigin TextOrigin(const TPRect& rect, int align, int width, int height)
{
    int x = rect.X;
    if (align & taRight)
        x = rect.Right() - width;
    else if (align & taHCenter)
        x = rect.X + (rect.W - width) / 2;
    int top = rect.Y;
    if (align & taBottom)
        top = rect.Bottom() - height;
    else if (align & taVCenter)
        top = rect.Y + (rect.H - height) / 2;
    return {x, top};
}
