// A script edited as text: the script language in a monospace editor with line numbers, its
// words highlighted and every error marked at its line while the author types. "Aceptar" is
// only possible for a text that reads as a whole script.
#pragma once
#include "ScriptClipboard.h"
#include <QDialog>
#include <QPlainTextEdit>
#include <vector>

#include "LD_Event.h"
#include "ScriptText.h"

class QLabel;
class QPushButton;

// The text editor with a line number gutter and the error lines marked.
class TScriptCodeEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TScriptCodeEdit(QWidget* parent = nullptr);
    void SetErrorLines(const std::vector<int>& lines); // 1-based
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGutter(const QRect& rect, int dy);
    QWidget* FGutter;
    std::vector<int> FErrorLines;
};

class TScriptTextDialog : public QDialog {
    Q_OBJECT
public:
    // `filter` names the commands this script may hold, as pasting does.
    TScriptTextDialog(const QString& text, TPasteFilter filter, QWidget* parent = nullptr);

    // The script read from the text; valid once the dialog was accepted.
    const TVudEventScriptList& Script() const { return FScript; }
    const std::vector<TScriptTextError>& Errors() const { return FErrors; }
    TScriptCodeEdit* Editor() const { return FEdit; }
    QPushButton* AcceptButton() const { return FAccept; }
    QLabel* ErrorLabel() const { return FErrorLabel; }

private:
    void check();
    void refuseOutOfPlace(const std::string& text);

    TPasteFilter FFilter;
    TScriptCodeEdit* FEdit;
    QLabel* FErrorLabel;
    QPushButton* FAccept;
    TVudEventScriptList FScript;
    std::vector<TScriptTextError> FErrors;
};
