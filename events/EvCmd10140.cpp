/*
 * Edits a choice command with four line edits for the choice texts and six radio buttons for what
 * cancelling does. choicesChanged keeps the cancel buttons in step with the number of counted
 * choices. It disables the buttons for choices past that count and moves a checked one back to the
 * last counted choice. LoadValues starts from the remembered texts and cancel value, which the
 * given line's values replace when a command is being edited, and it parses the existing branch
 * bodies. StoreValues remembers all four texts, joins the counted ones into the header and
 * rebuilds the block around those bodies.
 */
#include "EvCmd10140.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TextCodec.h"

namespace {

constexpr int kMaxChoiceLength = 32;
// The highest cancel value and radio id; clamping a loaded value to it keeps FCancel indexing in
// bounds.
constexpr int kOwnBranch = 5;
const char* const kStartChoices[4] = {"S\xED", "No", "", ""}; // Windows-1252

// The choices are stored joined by "/", so a choice may not hold one.
class TChoiceValidator : public TCp1252Validator {
public:
    using TCp1252Validator::TCp1252Validator;
    State validate(QString& input, int& pos) const override
    {
        return input.contains(QLatin1Char('/')) ? Invalid : TCp1252Validator::validate(input, pos);
    }
};

} // namespace

TFormEvCmd10140::TFormEvCmd10140(const TCommandDialog& dialog, QWidget* owner)
    : TFormEvCmdBase(dialog, owner)
{
    auto* layout = new QVBoxLayout(this);
    auto* texts = new QGroupBox(QStringLiteral("Texto de las elecciones"), this);
    auto* grid = new QGridLayout(texts);
    // One validator, owned by the form, serves all four edits.
    auto* validator = new TChoiceValidator(this);
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(texts);
        edit->setObjectName(QStringLiteral("EditChoice%1").arg(i + 1));
        edit->setMaxLength(kMaxChoiceLength);
        edit->setValidator(validator);
        auto* label = new QLabel(QStringLiteral("Elección %1").arg(i + 1), texts);
        label->setBuddy(edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        FChoices[size_t(i)] = edit;
        connect(edit, &QLineEdit::textChanged, this, &TFormEvCmd10140::choicesChanged);
    }
    layout->addWidget(texts);

    auto* cancel = new QGroupBox(QStringLiteral("Cancelar es igual a:"), this);
    auto* cancelGrid = new QGridLayout(cancel);
    FCancelGroup = new QButtonGroup(this);
    const QString names[] = {QStringLiteral("Desactivado"), QStringLiteral("Elección 1"),
                             QStringLiteral("Elección 2"),  QStringLiteral("Elección 3"),
                             QStringLiteral("Elección 4"),  QStringLiteral("Condición")};
    for (int v = 0; v < 6; ++v) {
        auto* r = new QRadioButton(names[v], cancel);
        r->setObjectName(QStringLiteral("RadioCancel%1").arg(v));
        FCancelGroup->addButton(r, v);
        // Two columns of three: ids 0-2 fill the first column, 3-5 the second.
        cancelGrid->addWidget(r, v % 3, v / 3);
        FCancel[size_t(v)] = r;
    }
    layout->addWidget(cancel);
    AddButtonRow(layout);
}

int TFormEvCmd10140::ChoiceCount() const
{
    // Empty boxes before the last filled one still count. With boxes 1 and 3 filled, n ends at 3.
    // With all four empty, n stays 1.
    int n = 1;
    for (int i = 0; i < 4; ++i)
        if (!FChoices[size_t(i)]->text().isEmpty())
            n = i + 1;
    return n;
}

int TFormEvCmd10140::Cancel() const
{
    // checkedId is -1 when no button is checked; that reads as 0.
    return std::max(0, FCancelGroup->checkedId());
}

// Cancelling may not point at a choice that is no longer counted.
void TFormEvCmd10140::choicesChanged()
{
    const int n = ChoiceCount();
    for (int v = 1; v <= 4; ++v)
        FCancel[size_t(v)]->setEnabled(v <= n);
    const int cancel = Cancel();
    // Example: with two counted choices and cancel on choice 4, the check moves to button 2.
    // Values 0 and 5 are never moved.
    if (cancel >= 1 && cancel <= 4 && cancel > n)
        FCancel[size_t(n)]->setChecked(true);
}

void TFormEvCmd10140::LoadValues()
{
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i)
        texts.push_back(Memory().Text(Code(), "choice" + std::to_string(i + 1), kStartChoices[i]));
    int cancel = Recall("cancel", 2);
    if (const TVudEventScriptLine* given = GivenLine()) {
        // resize to four pads missing texts with empty strings and drops any beyond four, so the
        // loop below can index four.
        texts = SplitChoices(given->Text);
        texts.resize(4);
        cancel = given->Param(0);
        // Only an edited command has bodies to parse; a new one leaves FBodies as constructed.
        FBodies = TBlockBodies::Parse(Lines);
    }
    for (int i = 0; i < 4; ++i) {
        // Signals are blocked while filling, so choicesChanged runs once, after the cancel button
        // is set, and not against a half-filled set of boxes.
        QSignalBlocker block(FChoices[size_t(i)]);
        FChoices[size_t(i)]->setText(FromCp1252(texts[size_t(i)]).left(kMaxChoiceLength));
    }
    FCancel[size_t(std::clamp(cancel, 0, kOwnBranch))]->setChecked(true);
    choicesChanged();
}

bool TFormEvCmd10140::StoreValues()
{
    // Run again so that a cancel value pointing past the counted choices is corrected before it is
    // remembered and stored.
    choicesChanged();
    const int n = ChoiceCount();
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        const std::string text = ToCp1252(FChoices[size_t(i)]->text());
        Memory().SetText(Code(), "choice" + std::to_string(i + 1), text);
        // All four texts are remembered, even those past the count, but only the counted ones
        // enter the command; an empty box inside the count gives an empty choice.
        if (i < n)
            texts.push_back(text);
    }
    const int cancel = Cancel();
    Remember("cancel", cancel);
    const TVudEventScriptLine header(Code(), 0, JoinChoices(texts), {cancel});
    // The header carries the joined texts and the cancel value as its only parameter; RebuildBlock
    // lays out the branches ChoiceBranches derives from them and reuses the parsed bodies.
    Lines = RebuildBlock(header, ChoiceBranches(texts, cancel), FBodies);
    return true;
}
