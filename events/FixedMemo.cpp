/*
 * Sizes a fixed-pitch plain text editor to exactly its lines and columns and keeps its content
 * inside that box. Each key press and paste is first applied to the real document. The wrapped
 * line count is then measured from the block layouts, and the earlier text and cursor are put back
 * when the result needs too many lines or holds text the code page cannot hold. Guides are painted
 * on the viewport before the text, and the vertical scroll bar is hidden and reset to the top
 * after each key press.
 */
#include "FixedMemo.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "TextCodec.h"

TFixedMemo::TFixedMemo(int lines, int columns, int pixelSize, QWidget* parent)
    : QPlainTextEdit(parent), FLines(lines), FColumns(columns)
{
    // The system fixed font, with a typewriter hint and fixed pitch, makes every character as wide
    // as 'A', so the width below counts columns.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapping at the widget width makes the width the column limit. WrapAtWordBoundaryOrAnywhere
    // still breaks a word longer than a whole line.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    const QFontMetrics m(font);
    // For example, 20 columns with an 8-pixel advance, a margin of 4 and a frame of 1 give 160 + 8
    // + 2 + 1 = 171 pixels of width.
    const int margin = int(document()->documentMargin());
    const int frame = frameWidth();
    // One pixel to spare so a line of exactly `columns` characters does not wrap.
    setFixedSize(columns * m.horizontalAdvance(QLatin1Char('A')) + 2 * margin + 2 * frame + 1,
                 lines * m.lineSpacing() + 2 * margin + 2 * frame);
}

void TFixedMemo::SetGuideColumns(QList<int> columns)
{
    FGuides = std::move(columns);
    viewport()->update();
}

int TFixedMemo::ShownLineCount() const
{
    int n = 0;
    // ensureBlockLayout makes lineCount current for blocks the layout has not reached yet. Another
    // layout type is read as it stands.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (layout)
            layout->ensureBlockLayout(b);
        // An empty block still takes a line. "abc\n" is two blocks and counts 2.
        n += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    }
    return n;
}

QStringList TFixedMemo::ShownLines() const
{
    QStringList lines;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (layout)
            layout->ensureBlockLayout(b);
        const QString text = b.text();
        // A block with zero or one layout line is added whole, so an empty block gives an empty
        // string. Longer blocks are cut at each line's textStart and textLength.
        const int count = b.layout() ? b.layout()->lineCount() : 0;
        if (count <= 1) {
            lines << text;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

void TFixedMemo::SetLines(const QStringList& lines)
{
    // Each entry becomes its own block, with no check against the capacity.
    setPlainText(lines.join(QLatin1Char('\n')));
}

TFixedMemo::TState TFixedMemo::state() const
{
    return {toPlainText(), textCursor().position()};
}

void TFixedMemo::restore(const TState& s)
{
    // Blocking signals keeps the setPlainText below from reaching listeners as an edit.
    // setPlainText also clears the undo history.
    const QSignalBlocker block(this);
    setPlainText(s.Text);
    QTextCursor c = textCursor();
    // The position is clamped to the text length, so a stale position cannot go past the end.
    c.setPosition(std::min(s.Position, int(s.Text.size())));
    setTextCursor(c);
    verticalScrollBar()->setValue(0);
}

// Within the shown lines, and only text the records can hold.
bool TFixedMemo::fits() const
{
    return ShownLineCount() <= FLines && IsCp1252Text(toPlainText());
}

void TFixedMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter is consumed here and never inserts a line break. A plain Enter goes to the editor
    // and can be refused like any other key.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        emit ConfirmRequested();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // the dialog cancels
        return;
    }
    // The whole text is saved before the base editor acts. For example, in a 3-line memo that
    // already shows 3 lines, Enter would make 4, so fits fails and this state comes back.
    const TState before = state();
    QPlainTextEdit::keyPressEvent(event);
    if (!fits())
        restore(before);
    verticalScrollBar()->setValue(0);
}

void TFixedMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    // CR LF and a lone CR both become LF, so each line break in the pasted text counts as exactly
    // one block.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const TState before = state();
    // The text goes in at the cursor, replacing any selection.
    insertPlainText(text);
    if (fits())
        return;
    restore(before);
    // A paste that fills the last line exactly still fits without its closing line break.
    if (text.endsWith(QLatin1Char('\n'))) {
        // For example, in a 2-line memo that is empty, "a\nb\n" makes three blocks and is refused,
        // but "a\nb" fits.
        insertPlainText(text.chopped(1));
        if (fits())
            return;
        restore(before);
    }
}

void TFixedMemo::paintEvent(QPaintEvent* event)
{
    if (!FGuides.isEmpty()) {
        QPainter p(viewport());
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        // This is the same 'A' advance the constructor sizes with, so guide column N sits at the
        // left edge of character N+1.
        const int advance = QFontMetrics(font()).horizontalAdvance(QLatin1Char('A'));
        // With a margin of 4 and an advance of 8, column 10 is drawn at x = 4 + 80 = 84, plus any
        // content offset.
        const int left = int(document()->documentMargin()) + int(contentOffset().x());
        for (int column : FGuides) {
            const int x = left + column * advance;
            p.drawLine(x, 0, x, viewport()->height());
        }
    }
    // The text is drawn over the guides.
    QPlainTextEdit::paintEvent(event);
}
