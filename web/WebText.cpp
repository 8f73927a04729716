// Text in the browser build: FreeType stays out of it; the browser's own text drawing (the same
// DejaVu Sans the desktop carries when the player has it, else the browser's sans-serif) draws
// each line once into a coverage mask, kept for the frames that show it again.
#include "Text.h"

#include <emscripten.h>

#include <map>
#include <tuple>
#include <vector>

namespace {
// clang-format off
EM_JS(void, tfTextMetrics, (const char* font, int* ascent, int* descent), {
    var c = Module.tfTextCanvas || (Module.tfTextCanvas = document.createElement("canvas"));
    var ctx = c.getContext("2d", {willReadFrequently: true});
    ctx.font = UTF8ToString(font);
    var m = ctx.measureText("Hg");
    HEAP32[ascent >> 2] = Math.ceil(m.fontBoundingBoxAscent || m.actualBoundingBoxAscent);
    HEAP32[descent >> 2] = Math.ceil(m.fontBoundingBoxDescent || m.actualBoundingBoxDescent);
});

EM_JS(int, tfTextWidth, (const char* font, const char* text), {
    var c = Module.tfTextCanvas || (Module.tfTextCanvas = document.createElement("canvas"));
    var ctx = c.getContext("2d", {willReadFrequently: true});
    ctx.font = UTF8ToString(font);
    return Math.round(ctx.measureText(UTF8ToString(text)).width);
});

// Coverage (0-255) of the line drawn at (0, ascent) into w x h bytes at `out`.
EM_JS(void, tfTextMask, (const char* font, const char* text, int w, int h, int ascent,
                         unsigned char* out), {
    var c = Module.tfTextCanvas || (Module.tfTextCanvas = document.createElement("canvas"));
    if (c.width < w) c.width = w;
    if (c.height < h) c.height = h;
    var ctx = c.getContext("2d", {willReadFrequently: true});
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.font = UTF8ToString(font);
    ctx.fillStyle = "#fff";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(UTF8ToString(text), 0, ascent);
    var px = ctx.getImageData(0, 0, w, h).data;
    for (var i = 0; i < w * h; ++i) HEAPU8[out + i] = px[i * 4 + 3];
});
// clang-format on

struct TFace {
    std::string Css;
    int Ascent = 0, Descent = 0;
};

const TFace& face(const TFontSpec& spec)
{
    static std::map<std::pair<int, bool>, TFace> faces;
    auto [it, added] = faces.try_emplace({spec.PixelSize, spec.Bold});
    if (added) {
        it->second.Css = std::string(spec.Bold ? "bold " : "") + std::to_string(spec.PixelSize) +
                         "px 'DejaVu Sans', sans-serif";
        tfTextMetrics(it->second.Css.c_str(), &it->second.Ascent, &it->second.Descent);
    }
    return it->second;
}

struct TMask {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Coverage;
};

// Lines come back frame after frame; the cache is dropped whole when it grows large.
const TMask& mask(const TFontSpec& font, std::string_view text)
{
    static std::map<std::tuple<int, bool, std::string>, TMask> masks;
    if (masks.size() > 4096)
        masks.clear();
    auto [it, added] = masks.try_emplace({font.PixelSize, font.Bold, std::string(text)});
    if (added) {
        const TFace& f = face(font);
        TMask& m = it->second;
        m.Width = TextWidth(font, text) + font.PixelSize; // room for slanted or wide glyphs
        m.Height = f.Ascent + f.Descent;
        m.Coverage.assign(size_t(m.Width) * size_t(m.Height), 0);
        if (m.Width > 0 && m.Height > 0)
            tfTextMask(f.Css.c_str(), std::string(text).c_str(), m.Width, m.Height, f.Ascent,
                       m.Coverage.data());
    }
    return it->second;
}
} // namespace

void SetFontFolder(const std::filesystem::path&) {}

bool FontsAvailable(std::string*) { return true; }

int TextWidth(const TFontSpec& font, std::string_view text)
{
    if (text.empty())
        return 0;
    return tfTextWidth(face(font).Css.c_str(), std::string(text).c_str());
}

int LineHeight(const TFontSpec& font)
{
    const TFace& f = face(font);
    return f.Ascent + f.Descent;
}

void DrawText(TCanvas& canvas, const TPRect& rect, int align, const TFontSpec& font,
              std::string_view text, TArgb colour)
{
    if (rect.Empty() || text.empty())
        return;
    const int width = TextWidth(font, text);
    const int height = LineHeight(font);
    const TTextOrigin origin = TextOrigin(rect, align, width, height);
    const int x = origin.X;
    const int top = origin.Y;
    const TPRect clip = rect.Intersected(canvas.Rect());
    const TMask& m = mask(font, text);
    for (int gy = 0; gy < m.Height; ++gy) {
        const int py = top + gy;
        if (py < clip.Y || py >= clip.Bottom())
            continue;
        for (int gx = 0; gx < m.Width; ++gx) {
            const int px = x + gx;
            const uint8_t c = m.Coverage[size_t(gy) * size_t(m.Width) + size_t(gx)];
            if (c && px >= clip.X && px < clip.Right())
                canvas.BlendPixel(px, py, colour, c);
        }
    }
}
