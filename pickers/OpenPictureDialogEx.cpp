/*
 * Extends the widget-based file dialog with a preview column. Each time the current file changes,
 * a picture file is loaded with the import loader, turned into a QImage by MaterialPictureImage
 * and handed to the preview box, and the caption gains its width and height. The preview centres
 * small pictures and scales large ones down. Two free helpers give any file dialog Spanish
 * captions and turn pipe-separated Windows filters into Qt name filters.
 */
#include "OpenPictureDialogEx.h"

#include "MaterialBase2.h"
#include "VireoImageFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Imagen:");

// The extension is lowered, so PNG and png both count, and isFile turns away folders that carry
// such a name.
bool isPictureFile(const QString& file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    return (ext == QLatin1String("bmp") || ext == QLatin1String("png") ||
            ext == QLatin1String("xyz")) &&
           QFileInfo(file).isFile();
}
} // namespace

TOpenPicturePreview::TOpenPicturePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox"));
    setFixedSize(141, 153);
    setAccessibleName(QStringLiteral("Vista previa"));
}

void TOpenPicturePreview::SetImage(const QImage& image)
{
    FImage = image;
    setAccessibleDescription(image.isNull()
                                 ? QStringLiteral("(Nada)")
                                 : QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
    update();
}

QRect TOpenPicturePreview::PictureRect() const
{
    if (FImage.isNull())
        return {};
    // A 100x80 picture in the 141x153 box is drawn centred at (20, 36). One larger in either
    // direction is scaled from (0, 0) keeping its ratio, e.g. 320x240 takes the full 141-pixel
    // width.
    if (FImage.width() <= width() && FImage.height() <= height())
        return QRect(QPoint((width() - FImage.width()) / 2, (height() - FImage.height()) / 2),
                     FImage.size());
    return QRect(QPoint(0, 0), FImage.size().scaled(size(), Qt::KeepAspectRatio));
}

void TOpenPicturePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (FImage.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("(Nada)"));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), FImage);
}

TOpenPictureDialogEx::TOpenPictureDialogEx(QWidget* owner) : QFileDialog(owner)
{
    setObjectName(QStringLiteral("OpenPictureDialogEx"));
    // Our own panel goes into the dialog's layout, which only the widget-based dialog has.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PicturePanel"));
    panel->setFixedSize(200, 169);
    FLabel = new QLabel(kCaption, panel);
    FLabel->setObjectName(QStringLiteral("PictureLabel"));
    auto* frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("PaintPanel"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FPreview = new TOpenPicturePreview(frame);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(2, 2, 2, 2);
    inFrame->addWidget(FPreview);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);
    column->addWidget(FLabel);
    column->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    // The panel becomes a new column spanning every row of the dialog's grid; if the layout is not
    // a grid, the panel is not added.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialogEx::SelectionChanged);
    SetSpanishLabels(*this, false);
}

void SetSpanishLabels(QFileDialog& dialog, bool save)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept,
                        save ? QStringLiteral("Guardar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

void TOpenPictureDialogEx::SelectionChanged(const QString& file)
{
    QImage image;
    // Any failure in loading leaves the preview empty, so a file the loader rejects does not
    // interrupt browsing.
    if (!file.isEmpty() && isPictureFile(file)) {
        try {
            TVireoBitmap picture;
            LoadImportImageFile(picture, QFile::encodeName(file).toStdString());
            image = MaterialPictureImage(picture);
        } catch (const std::exception&) {
            image = QImage(); // not a picture we read: nothing to show
        }
    }
    FPreview->SetImage(image);
    // The caption follows the shown image, e.g. "Imagen: (320x240)", or plain "Imagen:" when
    // nothing loaded.
    FLabel->setText(image.isNull()
                        ? kCaption
                        : kCaption +
                              QStringLiteral(" (%1x%2)").arg(image.width()).arg(image.height()));
}

QString TOpenPictureDialogEx::Caption() const
{
    return FLabel->text();
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts come in description and pattern pairs, and a trailing odd part is ignored. "Mapa de
    // bits (*.bmp)|*.bmp" becomes "Mapa de bits (*.bmp *.BMP)": the bracketed text in the
    // description is dropped and the patterns are rebuilt.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        // The original patterns come first, then each one again in capitals.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << p.toUpper();
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}
