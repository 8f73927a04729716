// The open dialog for pictures: the standard file dialog with a preview panel on its right that
// shows the selected picture and its size.
#pragma once

#include <QFileDialog>
#include <QImage>
#include <QWidget>

class QLabel;

// The preview: a picture that fits is drawn centred, a larger one scaled down from the top-left
// corner keeping its proportions, and "(Nada)" when there is none.
class TOpenPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TOpenPicturePreview(QWidget* parent = nullptr);
    void SetImage(const QImage& image);
    const QImage& Image() const { return FImage; }
    // Where the picture is drawn in the box.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FImage;
};

class TOpenPictureDialogEx : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenPictureDialogEx(QWidget* owner = nullptr);
    // Loads the file the selection moved to; shows "Imagen: (WxH)", or "Imagen:" and "(Nada)".
    void SelectionChanged(const QString& file);
    QString Caption() const;
    const TOpenPicturePreview& Preview() const { return *FPreview; }

private:
    QLabel* FLabel;
    TOpenPicturePreview* FPreview;
};

// The dialog's own captions in Spanish, for opening (`save` false) or saving.
void SetSpanishLabels(QFileDialog& dialog, bool save);

// Windows-style filters ("Descripción (*.a;*.b)|*.a;*.b|...") as Qt name filters; each pattern
// also in capitals, since files from Windows often carry them.
QStringList QtNameFilters(const QString& filter);
