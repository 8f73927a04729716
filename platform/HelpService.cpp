/*
 * Turns a help context number into a local page and shows it: through the test hook when one is
 * set, otherwise through the desktop's browser, and only when that fails in a shared in-program
 * viewer window. Two function-local statics hold the shared state: the test opener, and a guarded
 * pointer to the viewer that goes null once the window closes and deletes itself.
 */
#include "HelpService.h"

#include "ProgramFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
std::function<void(const QUrl&)>& opener()
{
    static std::function<void(const QUrl&)> f;
    return f;
}

QPointer<QDialog>& viewer()
{
    static QPointer<QDialog> window;
    return window;
}

// Hands the page to the desktop; `failed` runs when nothing could show it.
void launch(const QUrl& url, std::function<void()> failed)
{
#ifdef Q_OS_LINUX
    // QDesktopServices reports success once the launcher starts, even when it then finds no
    // program for HTML; its exit status tells.
    auto* process = new QProcess(qApp);
    // Only a start failure is handled here, because a process that never starts never finishes;
    // every other outcome is left to the finished handler.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError e) {
                         if (e == QProcess::FailedToStart) {
                             failed();
                             process->deleteLater();
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         // A crash, or a non-zero exit from xdg-open such as finding no program
                         // for HTML, counts as failure and falls back to the viewer.
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                         process->deleteLater();
                     });
    process->start(QStringLiteral("xdg-open"), {url.toString()});
#else
    if (!QDesktopServices::openUrl(url))
        failed();
#endif
}
} // namespace

QUrl HelpUrl(int context)
{
    const QString folder = ProgramFolder() + QStringLiteral("Taleforge-help/");
    const QString page = folder + QString::number(context) + QStringLiteral(".html");
    if (QFileInfo::exists(page))
        return QUrl::fromLocalFile(page);
    QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("index.html"));
    // Example: context 7 with no 7.html gives index.html#ctx7, while the contents page gets
    // index.html with no anchor.
    if (context != kHelpContents)
        url.setFragment(QStringLiteral("ctx%1").arg(context));
    return url;
}

void ShowHelpViewer(const QUrl& url)
{
    QPointer<QDialog>& window = viewer();
    // The viewer is built once and reused; closing it deletes it, so the next call builds a new
    // one.
    if (!window) {
        window = new QDialog(QApplication::activeWindow());
        window->setObjectName(QStringLiteral("HelpViewer"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Ayuda de Taleforge Studio"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        window->resize(720, 540);
    }
    auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    browser->setSource(url);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* HelpViewerWindow()
{
    return viewer();
}

void ShowHelp(int context)
{
    const QUrl url = HelpUrl(context);
    if (opener())
        opener()(url);
    else
        launch(url, [url] { ShowHelpViewer(url); });
}

void SetHelpOpenerForTests(std::function<void(const QUrl&)> f)
{
    opener() = std::move(f);
}
