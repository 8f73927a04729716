/*
 * A dialog for editing a script as text: a code editor with a line number gutter and a
 * highlighter, an error label, and Aceptar and Cancelar buttons. Each text change runs check(),
 * which parses the text into FScript with TextToScript, adds its own errors for a missing closing
 * end line and for commands the paste filter refuses, lists up to five messages, marks every error
 * line in the text and the gutter, and enables Aceptar only with no errors. Aceptar runs check
 * once more before closing, so Script() holds the parsed text after an accept.
 */
#include "ScriptTextDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "CommandCodes.h"
#include "CommandTable.h"

namespace {

// Command words, parameter names, strings, comments and raw lines in their own colours.
class TScriptHighlighter : public QSyntaxHighlighter {
public:
    explicit TScriptHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc)
    {
        FWord.setForeground(QColor(0, 0, 160));
        FWord.setFontWeight(QFont::Bold);
        FRaw.setForeground(QColor(128, 0, 128));
        FName.setForeground(QColor(0, 110, 110));
        FString.setForeground(QColor(160, 40, 0));
        FComment.setForeground(QColor(110, 110, 110));
        FComment.setFontItalic(true);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // Leading spaces are skipped before the first word, which is the command word or an @ raw
        // marker.
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n && text[i] == u' ')
            ++i;
        const qsizetype start = i;
        // The first word ends at a space, # or quote: in the line `  word a=1 "x" # c` the test is
        // on `word`, then `a` gets the name colour, `"x"` the string colour, and the rest from #
        // the comment colour.
        while (i < n && text[i] != u' ' && text[i] != u'#' && text[i] != u'"')
            ++i;
        const QString word = text.mid(start, i - start);
        if (word.startsWith(u'@'))
            setFormat(int(start), int(i - start), FRaw);
        else if (!word.isEmpty() && FindCommandByName(word.toStdString()))
            setFormat(int(start), int(i - start), FWord);
        while (i < n) {
            const QChar c = text[i];
            if (c == u'#') {
                // A comment runs to the line's end; a # inside a string never reaches here,
                // because strings are skipped whole.
                setFormat(int(i), int(n - i), FComment);
                return;
            }
            if (c == u'"') {
                qsizetype end = i + 1;
                while (end < n && text[end] != u'"')
                    end += text[end] == u'\\' ? 2 : 1;
                end = std::min(end + 1, n);
                setFormat(int(i), int(end - i), FString);
                i = end;
                continue;
            }
            if (c.isLetter()) {
                qsizetype end = i;
                while (end < n && text[end].isLetterOrNumber())
                    ++end;
                // A letter run is a parameter name only when = follows at once, so `a = 1` with
                // spaces stays plain; the whole run is skipped either way.
                if (end < n && text[end] == u'=')
                    setFormat(int(i), int(end - i), FName);
                i = end;
                continue;
            }
            ++i;
        }
    }

private:
    QTextCharFormat FWord, FRaw, FName, FString, FComment;
};

class TGutter : public QWidget {
public:
    explicit TGutter(TScriptCodeEdit* edit) : QWidget(edit), FEdit(edit) {}
    // Only the width matters; resizeEvent sets the height.
    QSize sizeHint() const override { return {FEdit->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FEdit->PaintGutter(event); }

private:
    TScriptCodeEdit* FEdit;
};

// Messages listed in the label; the errors past these are only counted.
constexpr int kShownErrors = 5;

// The number of the last line that is neither blank nor a comment (1 for none).
int lastWrittenLine(const QPlainTextEdit& edit)
{
    // Walks back from the last block to the first.
    for (QTextBlock b = edit.document()->lastBlock(); b.isValid(); b = b.previous()) {
        const QString t = b.text().trimmed();
        if (!t.isEmpty() && !t.startsWith(u'#'))
            return b.blockNumber() + 1;
    }
    // With only blanks and comments the error still points at a real line.
    return 1;
}

} // namespace

TScriptCodeEdit::TScriptCodeEdit(QWidget* parent)
    : QPlainTextEdit(parent), FGutter(new TGutter(this))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true); // a tab is no indent in this language
    // The highlighter's parent is the document, which therefore owns and deletes it.
    new TScriptHighlighter(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    // updateRequest reports both scrolls (dy) and repainted areas; the gutter follows each.
    connect(this, &QPlainTextEdit::updateRequest, this, &TScriptCodeEdit::updateGutter);
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

int TScriptCodeEdit::GutterWidth() const
{
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    // At least three digit widths plus 8 pixels, so scripts under 1000 lines share one width; 1234
    // lines need four digits.
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 3);
}

void TScriptCodeEdit::SetErrorLines(const std::vector<int>& lines)
{
    FErrorLines = lines;
    QList<QTextEdit::ExtraSelection> marks;
    for (const int line : lines) {
        // Error lines are 1-based and blocks 0-based; lines past the text's end are skipped.
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 215, 215));
        // Full width tints the whole line, empty lines included.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks.append(mark);
    }
    setExtraSelections(marks);
    // The gutter repaints so the new error numbers turn red.
    FGutter->update();
}

void TScriptCodeEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The gutter fills the left margin that setViewportMargins keeps free of text.
    FGutter->setGeometry(QRect(r.left(), r.top(), GutterWidth(), r.height()));
}

void TScriptCodeEdit::updateGutter(const QRect& rect, int dy)
{
    if (dy)
        FGutter->scroll(0, dy);
    else
        FGutter->update(0, rect.y(), FGutter->width(), rect.height());
}

void TScriptCodeEdit::PaintGutter(QPaintEvent* event)
{
    QPainter p(FGutter);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    QTextBlock block = firstVisibleBlock();
    // The first visible block's top in viewport coordinates, after scrolling.
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int number = block.blockNumber() + 1;
        const bool bad =
            std::find(FErrorLines.begin(), FErrorLines.end(), number) != FErrorLines.end();
        p.setPen(bad ? QColor(200, 0, 0) : palette().color(QPalette::PlaceholderText));
        p.drawText(0, top, FGutter->width() - 4, height, Qt::AlignRight, QString::number(number));
        // Each block's own height is added, so rows line up with the text.
        top += int(blockBoundingRect(block).height());
        block = block.next();
    }
}

TScriptTextDialog::TScriptTextDialog(const QString& text, TPasteFilter filter, QWidget* parent)
    : QDialog(parent), FFilter(filter), FEdit(new TScriptCodeEdit(this)),
      FErrorLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Editar como texto"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit, 1);
    FErrorLabel->setTextFormat(Qt::PlainText);
    FErrorLabel->setWordWrap(true);
    QPalette pal = FErrorLabel->palette();
    pal.setColor(QPalette::WindowText, QColor(180, 0, 0));
    FErrorLabel->setPalette(pal);
    layout->addWidget(FErrorLabel);
    auto* buttons = new QDialogButtonBox(this);
    FAccept = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The text is checked again on Aceptar, and the dialog closes only without errors.
        check();
        if (FErrors.empty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    FEdit->setPlainText(text);
    connect(FEdit, &QPlainTextEdit::textChanged, this, &TScriptTextDialog::check);
    resize(760, 520);
    // An invalid starting text opens with its errors shown and Aceptar disabled.
    check();
}

// Commands this script cannot hold (a battle's in a map event, a map's in a troop page) are
// errors at their own line, as pasting them would drop them.
void TScriptTextDialog::refuseOutOfPlace(const std::string& text)
{
    int line = 0, command = 0;
    size_t at = 0;
    while (at <= text.size() && command < FScript.Count()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const size_t first = row.find_first_not_of(" \t\r");
        if (first == std::string::npos || row[first] == '#')
            continue;
        const TVudEventScriptLine& l = *FScript.Line(command++);
        // An end line is never refused; the column is the first non-blank character, counted from
        // 1.
        if (l.Code != ccEnd && !PasteAllows(FFilter, l.Code))
            FErrors.push_back({line, int(first) + 1, "esta orden no cabe en este guion"});
    }
    // After any refusal no part of the script is kept.
    if (!FErrors.empty())
        FScript.Clear();
}

void TScriptTextDialog::check()
{
    const std::string text = FEdit->toPlainText().toStdString();
    if (TextToScript(text, FScript, FErrors)) {
        // The script list's editing keeps its last row; a text that drops it cannot go back.
        const TVudEventScriptLine* last = FScript.Line(FScript.Count() - 1);
        if (!last || last->Code != ccEnd || last->Indent != 0) {
            FErrors.push_back(
                {lastWrittenLine(*FEdit), 1, "el guion tiene que terminar con la línea \"end\""});
            FScript.Clear();
        }
        // When the end check has cleared FScript, Count is 0 and this walk does nothing.
        refuseOutOfPlace(text);
    }
    std::vector<int> lines;
    QStringList shown;
    for (const TScriptTextError& e : FErrors) {
        lines.push_back(e.Line);
        // Every error line is marked; only the first five are described, so 8 errors give 5
        // messages plus one line counting the other 3.
        if (shown.size() < kShownErrors)
            shown << QString::fromStdString(DescribeScriptTextError(e));
    }
    if (FErrors.size() > size_t(kShownErrors))
        shown << QStringLiteral("(y %1 errores más)").arg(FErrors.size() - kShownErrors);
    FErrorLabel->setText(shown.join(u'\n'));
    FErrorLabel->setVisible(!FErrors.empty());
    // Aceptar follows the same rule as the button's handler: no errors at all.
    FAccept->setEnabled(FErrors.empty());
    FEdit->SetErrorLines(lines);
}
