/*
 * Drawing helpers shared by the scenes, each painting onto the canvas passed in. Windows and the
 * cursor lay a gradient under frame lines, text is drawn twice to get a shadow, and FitText passes
 * straight through to ElideText.
 */
#include "ScenePainter.h"

#include <algorithm>

TFontSpec SceneFont(int pixelSize, bool bold)
{
    return {pixelSize, bold};
}

void DrawGameWindow(TCanvas& canvas, const TPRect& rect)
{
    // The fill stays inside the 2-pixel frame and uses alpha 230, so what lies beneath shows
    // faintly.
    canvas.FillVerticalGradient(rect.Adjusted(2, 2, -2, -2), rect, Argb(44, 62, 140, 230),
                                Argb(16, 22, 70, 230));
    // Outer dark line, light frame, inner dark line: reads on bright and dark backgrounds.
    canvas.DrawFrame(rect, Argb(10, 12, 30));
    canvas.DrawFrame(rect.Adjusted(1, 1, -1, -1), Argb(224, 228, 246));
    canvas.DrawFrame(rect.Adjusted(2, 2, -2, -2), Argb(120, 130, 190));
}

void DrawChoiceCursor(TCanvas& canvas, const TPRect& rect, int glow)
{
    // A glow of 0 gives alpha 110, 50 gives 150 and 100 gives 190. Values outside 0..100 are
    // clamped first.
    const int alpha = 110 + std::clamp(glow, 0, 100) * 80 / 100;
    canvas.FillVerticalGradient(rect.Adjusted(1, 1, -1, -1), rect, Argb(150, 170, 255, alpha),
                                Argb(90, 110, 220, alpha));
    canvas.DrawFrame(rect, Argb(236, 240, 255));
}

void DrawShadowText(TCanvas& canvas, const TPRect& rect, int align, const TFontSpec& font,
                    const std::string& text, TArgb color)
{
    // The shadow goes down first, one pixel right and down, so the coloured text lies on top of
    // it.
    DrawText(canvas, rect.Translated(1, 1), align, font, text, Argb(0, 0, 0, 200));
    DrawText(canvas, rect, align, font, text, color);
}

std::string FitText(const TFontSpec& font, const std::string& text, int width)
{
    return ElideText(font, text, width);
}
