/*
 * Moves raw byte blocks between the system clipboard and numbered private formats, each number
 * mapped to its own MIME type by PrivateMimeType. Reading checks that the format is present before
 * copying its bytes out. Writing replaces the clipboard's whole content with that single format.
 */
#include "PrivateClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

QString PrivateMimeType(int format)
{
    return QStringLiteral("application/x-taleforge-%1").arg(format);
}

bool ClipboardHasFormat(int format)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(PrivateMimeType(format));
}

std::vector<std::uint8_t> ClipboardBlock(int format)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(PrivateMimeType(format)))
        return {};
    const QByteArray data = mime->data(PrivateMimeType(format));
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size()};
}

void SetClipboardBlock(int format, const std::vector<std::uint8_t>& block)
{
    // setMimeData hands ownership of this QMimeData to the clipboard, so it is not deleted here.
    // Any other formats the clipboard held are dropped.
    auto* mime = new QMimeData;
    mime->setData(PrivateMimeType(format),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    QApplication::clipboard()->setMimeData(mime);
}
