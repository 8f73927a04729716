/*
 * Edits a message command as script lines, one per memo line: the first coded ccMessage, the rest
 * ccMessageMore. LoadValues fills the memo from the leading lines, and StoreValues replaces Lines
 * with what the memo shows.
 */
#include "EvCmd10110.h"

#include <QVBoxLayout>

#include "CommandCodes.h"
#include "FixedMemo.h"
#include "TextCodec.h"

TFormEvCmd10110::TFormEvCmd10110(const TCommandDialog& dialog, QWidget* owner)
    : TFormEvCmdBase(dialog, owner)
{
    auto* layout = new QVBoxLayout(this);
    FMemo = new TFixedMemo(kLines, kColumns, 12, this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setAccessibleName(QStringLiteral("Texto del mensaje"));
    FMemo->SetGuideColumns({kFaceGuide, kGuide});
    layout->addWidget(FMemo);
    AddButtonRow(layout);
    connect(FMemo, &TFixedMemo::ConfirmRequested, this, &TFormEvCmdBase::ButtonOkClick);
}

void TFormEvCmd10110::LoadValues()
{
    // The message text is not remembered: a new message starts empty.
    QStringList lines;
    for (int i = 0; i < Lines.Count() && i < kLines; ++i) {
        const TVudEventScriptLine& line = *Lines.Line(i);
        // Reading stops at the first line after the head that does not continue the message, so a
        // following command is never pulled into the memo.
        if (i > 0 && line.Code != ccMessageMore)
            break;
        lines << FromCp1252(line.Text);
    }
    FMemo->SetLines(lines);
    FMemo->setFocus();
}

bool TFormEvCmd10110::StoreValues()
{
    const QStringList shown = FMemo->ShownLines();
    Lines.Clear();
    for (int i = 0; i < shown.size(); ++i)
        Lines.Add(TVudEventScriptLine(i == 0 ? ccMessage : ccMessageMore, 0, ToCp1252(shown[i])));
    // An empty memo still stores one message line with no text, so the command itself is kept.
    if (Lines.Count() == 0)
        Lines.Add(TVudEventScriptLine(ccMessage, 0));
    return true;
}
