/*
 * Loads a material through ResolveMaterial into an indexed TVireoSheet, then maps each palette
 * index through the sheet's palette into a Qt image. The plain and keyed versions differ only in
 * how they treat index 0. PicturePreview loads, converts the whole sheet and scales it.
 */
#include "PagePictures.h"

#include "GR_ChipSet.h"

// A part of an indexed sheet as a picture.
QImage SheetImage(const TVireoSheet& sheet, QRect part)
{
    // Clipping keeps every scan line read inside the sheet; a part with no overlap gives an empty
    // image.
    part = part.intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    QImage image(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        const uint8_t* row = sheet.ScanLine(part.top() + y) + part.left();
        // In these 32-bit formats each row is an array of QRgb values.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const TVireoPaletteEntry& e = sheet.Palette[row[x]];
            out[x] = qRgb(e.Red, e.Green, e.Blue);
        }
    }
    return image;
}

QImage SheetImageKeyed(const TVireoSheet& sheet, QRect part)
{
    part = part.intersected(QRect(0, 0, sheet.Width(), sheet.Height()));
    QImage image(part.size(), QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        const uint8_t* row = sheet.ScanLine(part.top() + y) + part.left();
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const TVireoPaletteEntry& e = sheet.Palette[row[x]];
            // Index 0 becomes fully transparent whatever colour its palette entry holds.
            out[x] = row[x] == 0 ? qRgba(0, 0, 0, 0) : qRgb(e.Red, e.Green, e.Blue);
        }
    }
    return image;
}

void LoadPageSheet(TVireoSheet& sheet, const std::string& name, const char* folder)
{
    sheet.AutoSize = true;
    // An empty name skips ResolveMaterial and loads from an empty path.
    const std::filesystem::path file =
        name.empty() ? std::filesystem::path() : ResolveMaterial(name, folder);
    sheet.LoadFromFile(file, false);
}

QPixmap PicturePreview(const std::string& name, const char* folder, QSize size)
{
    TVireoSheet sheet;
    LoadPageSheet(sheet, name, folder);
    // A width of 0 means nothing was loaded.
    if (sheet.Width() == 0)
        return {};
    // Stretched without keeping the aspect ratio, using nearest-pixel scaling so that pixel art
    // stays sharp.
    return QPixmap::fromImage(SheetImage(sheet, QRect(0, 0, sheet.Width(), sheet.Height()))
                                  .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
