// The look shared by the scenes: message windows, the choice cursor and outlined text, all in
// frame pixels.
#pragma once
#include <string>

#include "Canvas.h"
#include "Text.h"

// The game's text face at a pixel size.
TFontSpec SceneFont(int pixelSize, bool bold = false);
// A framed, slightly see-through window.
void DrawGameWindow(TCanvas& canvas, const TPRect& rect);
// The highlight behind the chosen line of a window; `glow` 0..100 brightens it (for a pulse).
void DrawChoiceCursor(TCanvas& canvas, const TPRect& rect, int glow = 50);
// Text with a dark shadow, so it reads on windows and pictures alike.
void DrawShadowText(TCanvas& canvas, const TPRect& rect, int align, const TFontSpec& font,
                    const std::string& text, TArgb color = Argb(255, 255, 255));
// Text cut with an ellipsis to the width.
std::string FitText(const TFontSpec& font, const std::string& text, int width);
