// Text for the player-side windows: UTF-8 drawn with FreeType from the font the game folder
// carries (DejaVu Sans in lib/), anti-aliased and hinted, at a pixel size.
#pragma once
#include "Canvas.h"

#include <filesystem>
#include <string>
#include <string_view>

struct TFontSpec {
    int PixelSize = 12;
    bool Bold = false;
};

// Alignment flags, combined with |.
enum TTextAlign : int {
    taLeft = 0x1,
    taRight = 0x2,
    taHCenter = 0x4,
    taTop = 0x10,
    taBottom = 0x20,
    taVCenter = 0x40,
    taCenter = taHCenter | taVCenter,
};

// Where the font files are looked for first (the program's lib/ folder by default); then the
// system's own copy. Call before the first text is drawn.
void SetFontFolder(const std::filesystem::path& folder);
// False when no font could be loaded (text is then left out); `error` says why.
bool FontsAvailable(std::string* error = nullptr);

int TextWidth(const TFontSpec& font, std::string_view text);
// Height of a line: ascent plus descent.
int LineHeight(const TFontSpec& font);
// The text cut with an ellipsis to fit `width`.
std::string ElideText(const TFontSpec& font, const std::string& text, int width);
// The top left corner of a line `width` x `height` placed in `rect` as `align` says.
struct TTextOrigin {
    int X = 0, Y = 0;
};
TTextOrigin TextOrigin(const TPRect& rect, int align, int width, int height);
// One line of text in `rect`, clipped to it.
void DrawText(TCanvas& canvas, const TPRect& rect, int align, const TFontSpec& font,
              std::string_view text, TArgb colour);
