// Text in the browser build: FreeType stays out of it, and glyphs drawn ahead of time are not
// there yet, so text is left out, as the desktop run time does when it finds no font.
#include "Text.h"

void SetFontFolder(const std::filesystem::path&) {}

bool FontsAvailable(std::string* error)
{
    if (error)
        *error = "no hay letra en el navegador";
    return false;
}

int TextWidth(const TFontSpec& font, std::string_view text)
{
    return int(text.size()) * font.PixelSize / 2;
}

int LineHeight(const TFontSpec& font) { return font.PixelSize + font.PixelSize / 4; }

std::string ElideText(const TFontSpec&, const std::string& text, int) { return text; }

void DrawText(TCanvas&, const TPRect&, int, const TFontSpec&, std::string_view, TArgb) {}
