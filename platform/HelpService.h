// Help by context number: local HTML pages in the program folder's "Taleforge-help", one page per
// context ("<n>.html"), falling back to the contents page at an anchor "#ctx<n>".
#pragma once
#include <QUrl>

class QWidget;
#include <functional>

QUrl HelpUrl(int context);
// Opens the page in the user's browser, or in our own viewer when the desktop cannot show it,
// so help always opens (tests replace the opener).
void ShowHelp(int context);
// Our own viewer (one window, not modal) at `url`; the window while it is open, else null.
void ShowHelpViewer(const QUrl& url);
QWidget* HelpViewerWindow();
void SetHelpOpenerForTests(std::function<void(const QUrl&)> opener);

// Context number of the contents page.
constexpr int kHelpContents = 1;
