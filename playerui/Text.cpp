/*
 * Draws UTF-8 text with FreeType from a regular or a bold font file. A face is cached for each
 * pixel size and weight, and a rendered glyph for each character within it. Every public function
 * goes through the single TFonts object from fonts(), which starts FreeType on first use and keeps
 * faces until exit. nextChar decodes text one code point at a time. Width is the sum of the
 * advances. Drawing blends each glyph's coverage bitmap onto the canvas along a shared baseline.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Left and Top place the bitmap relative to the pen and the baseline. Advance is the pen step in
// whole pixels. Coverage holds Width×Rows bytes of 0..255, row by row.
struct TGlyph {
    int Left = 0, Top = 0, Width = 0, Rows = 0, Advance = 0;
    std::vector<std::uint8_t> Coverage;
};

// Ascent and Descent are both positive and rounded up to whole pixels; their sum is the line
// height.
struct TSizedFace {
    FT_Face Face = nullptr;
    int Ascent = 0, Descent = 0;
    std::map<char32_t, TGlyph> Glyphs;
};

class TFonts {
public:
    ~TFonts()
    {
        for (auto& [key, sized] : FSized)
            FT_Done_Face(sized.Face);
        if (FLibrary)
            FT_Done_FreeType(FLibrary);
    }

    fs::path Folder;
    std::string Error;

    TSizedFace* Get(const TFontSpec& spec)
    {
        // Packs size and weight into one key: size is clamped to 4..200, doubled, and 1 is added
        // for bold. For 12 bold the key is 25, and key / 2 gives back 12.
        const int key = std::clamp(spec.PixelSize, 4, 200) * 2 + (spec.Bold ? 1 : 0);
        if (auto it = FSized.find(key); it != FSized.end())
            return &it->second;
        if (!FLibrary && FT_Init_FreeType(&FLibrary) != 0) {
            // Reset so a later call tries to start FreeType again.
            FLibrary = nullptr;
            Error = "no se pudo iniciar FreeType";
            return nullptr;
        }
        // A face that fails to open is not cached, so each later call searches again and sets
        // Error.
        FT_Face face = open(spec.Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (!face)
            return nullptr;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(key / 2));
        TSizedFace& sized = FSized[key];
        sized.Face = face;
        // Metrics are 26.6 fixed point, and adding 63 before the shift rounds up: 750 (11.7 px)
        // gives 12. The descender is negative, so it is negated first.
        sized.Ascent = int((face->size->metrics.ascender + 63) >> 6);
        sized.Descent = int((-face->size->metrics.descender + 63) >> 6);
        return &sized;
    }

    const TGlyph& Glyph(TSizedFace& sized, char32_t c)
    {
        if (auto it = sized.Glyphs.find(c); it != sized.Glyphs.end())
            return it->second;
        // The entry exists before loading, so a character that fails to load stays cached as an
        // empty glyph with zero advance and is never retried.
        TGlyph& g = sized.Glyphs[c];
        const FT_UInt index = FT_Get_Char_Index(sized.Face, c);
        if (FT_Load_Glyph(sized.Face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            return g;
        const FT_GlyphSlot slot = sized.Face->glyph;
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Width = int(slot->bitmap.width);
        g.Rows = int(slot->bitmap.rows);
        // Rounded to the nearest pixel by adding half of 64 before the shift.
        g.Advance = int((slot->advance.x + 32) >> 6);
        g.Coverage.resize(std::size_t(g.Width) * g.Rows);
        // Copied row by row because the bitmap's pitch can be wider than its width.
        for (int y = 0; y < g.Rows; ++y)
            std::copy_n(slot->bitmap.buffer + y * slot->bitmap.pitch, g.Width,
                        g.Coverage.begin() + y * g.Width);
        return g;
    }

private:
    FT_Face open(const char* file)
    {
        // Tried in order: the folder from SetFontFolder, a lib folder beside the running program,
        // then the system font folder. The first file that opens is used.
        const fs::path places[] = {Folder / file, programFolder() / "lib" / file,
                                   fs::path("/usr/share/fonts/truetype/dejavu") / file};
        for (const fs::path& p : places) {
            FT_Face face = nullptr;
            std::error_code ec;
            if (!p.empty() && fs::is_regular_file(p, ec) &&
                FT_New_Face(FLibrary, p.c_str(), 0, &face) == 0)
                return face;
        }
        Error = std::string("no se encuentra la fuente ") + file;
        return nullptr;
    }

    static fs::path programFolder()
    {
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path() : self.parent_path();
    }

    FT_Library FLibrary = nullptr;
    std::map<int, TSizedFace> FSized;
};

TFonts& fonts()
{
    // Built on first use and destroyed at exit, which frees its faces and the library.
    static TFonts f;
    return f;
}

// Decodes one UTF-8 character; a broken sequence gives U+FFFD and moves on by one byte.
char32_t nextChar(std::string_view s, std::size_t& i)
{
    const auto b = std::uint8_t(s[i]);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three. Anything else, such as a stray continuation byte, is broken.
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    // Requires all continuation bytes to lie inside s; the (extra == 0) term keeps an ASCII byte
    // at the last index valid. A two-byte lead at the last index fails, since i + 1 equals the
    // size.
    if (extra < 0 || i + std::size_t(extra) >= s.size() + (extra == 0)) {
        ++i;
        return U'\uFFFD';
    }
    // The lead byte keeps its payload bits: 0x3F >> extra gives 0x1F, 0x0F or 0x07.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto n = std::uint8_t(s[i + std::size_t(k)]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        c = c << 6 | (n & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return c;
}
} // namespace

void SetFontFolder(const fs::path& folder)
{
    fonts().Folder = folder;
}

bool FontsAvailable(std::string* error)
{
    // Loads the regular 12-pixel face, which also leaves it cached.
    const bool ok = fonts().Get({12, false}) != nullptr;
    if (!ok && error)
        *error = fonts().Error;
    return ok;
}

int TextWidth(const TFontSpec& font, std::string_view text)
{
    TSizedFace* sized = fonts().Get(font);
    if (!sized)
        return 0;
    int width = 0;
    for (std::size_t i = 0; i < text.size();)
        width += fonts().Glyph(*sized, nextChar(text, i)).Advance;
    return width;
}

int LineHeight(const TFontSpec& font)
{
    TSizedFace* sized = fonts().Get(font);
    // Without a font, the requested pixel size is returned.
    return sized ? sized->Ascent + sized->Descent : font.PixelSize;
}

void DrawText(TCanvas& canvas, const TPRect& rect, int align, const TFontSpec& font,
              std::string_view text, TArgb colour)
{
    TSizedFace* sized = fonts().Get(font);
    if (!sized || rect.Empty())
        return;
    const int width = TextWidth(font, text);
    const int height = sized->Ascent + sized->Descent;
    // The origin comes from TextOrigin, given the text's width and line height. Glyphs then hang
    // from a baseline Ascent pixels below it.
    const TTextOrigin origin = TextOrigin(rect, align, width, height);
    int x = origin.X;
    const int top = origin.Y;
    const int baseline = top + sized->Ascent;
    // Clipping to both rect and the canvas cuts text that is too long at rect's edge.
    const TPRect clip = rect.Intersected(canvas.Rect());
    for (std::size_t i = 0; i < text.size();) {
        const TGlyph& g = fonts().Glyph(*sized, nextChar(text, i));
        for (int gy = 0; gy < g.Rows; ++gy) {
            // Top is measured upward from the baseline to the glyph's first row, so it is
            // subtracted.
            const int py = baseline - g.Top + gy;
            if (py < clip.Y || py >= clip.Bottom())
                continue;
            for (int gx = 0; gx < g.Width; ++gx) {
                const int px = x + g.Left + gx;
                if (px >= clip.X && px < clip.Right())
                    canvas.BlendPixel(px, py, colour, g.Coverage[std::size_t(gy) * g.Width + gx]);
            }
        }
        x += g.Advance;
    }
}
