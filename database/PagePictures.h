// Pictures the pages show: material files read through our own codecs into indexed sheets and
// turned into Qt pictures. A missing or unreadable file shows nothing.
#pragma once
#include <QImage>
#include <QPixmap>
#include <string>

#include "VireoSheet.h"

// A part of an indexed sheet (clipped to it) as a picture.
QImage SheetImage(const TVireoSheet& sheet, QRect part);
// The same with palette index 0 transparent.
QImage SheetImageKeyed(const TVireoSheet& sheet, QRect part);
// The material `name` of `folder` into the sheet (sized to the picture); empty when missing.
void LoadPageSheet(TVireoSheet& sheet, const std::string& name, const char* folder);
// The whole picture scaled to `size`; a null pixmap when there is none.
QPixmap PicturePreview(const std::string& name, const char* folder, QSize size);
