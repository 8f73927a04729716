// A multi-line text box that holds only as many lines as it shows: long lines wrap, and an
// edit or paste that would need one more line is refused. Optional guide lines mark columns.
#pragma once
#include <QList>
#include <QPlainTextEdit>

class TFixedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // `lines` lines of `columns` character advances of a fixed-pitch font of `pixelSize`.
    TFixedMemo(int lines, int columns, int pixelSize, QWidget* parent = nullptr);

    // Vertical guides after these many character advances, drawn under the text.
    void SetGuideColumns(QList<int> columns);
    int Capacity() const { return FLines; }
    // The lines as shown, soft wraps included.
    QStringList ShownLines() const;
    int ShownLineCount() const;
    // Puts the text in as given (the caller makes sure it fits).
    void SetLines(const QStringList& lines);

signals:
    void ConfirmRequested(); // Ctrl+Enter

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TState {
        QString Text;
        int Position;
    };
    TState state() const;
    void restore(const TState& s);
    bool fits() const;

    int FLines;
    int FColumns;
    QList<int> FGuides;
};
