// The start every widget screenshot program shares, and the saving of one picture.
#pragma once
#include <QApplication>
#include <QString>
#include <QTemporaryDir>

class QWidget;

// Standard paths in test mode, the application, the output folder (the first argument, else the
// current folder), a registry of its own and the generated program folder. A temporary project
// folder is at hand; it stops being the current project when the run ends.
class TScreenshotRun {
public:
    TScreenshotRun(int& argc, char** argv);
    ~TScreenshotRun();
    TScreenshotRun(const TScreenshotRun&) = delete;
    TScreenshotRun& operator=(const TScreenshotRun&) = delete;

    // The temporary project folder, without a trailing separator.
    QString Project() const { return FProject.path(); }
    // Makes the temporary project folder the current project.
    void UseProject();

    // Lets the application handle its events `rounds` times.
    void Settle(int rounds);
    // Shows `widget`, settles, saves its picture as `file` in the output folder and prints
    // "<file> saved" or "<file> FAILED".
    bool Save(QWidget& widget, const QString& file, int rounds = 1);
    // The same for a window that has to be the active one (focus frames, selection colours).
    bool SaveActive(QWidget& widget, const QString& file, int rounds = 1);

private:
    [[maybe_unused]] const bool FTestMode; // set before the application starts
    QTemporaryDir FRegistry;
    QTemporaryDir FProject;

public:
    QApplication App;
    const QString Out;
};

// Material names resolved as the editor resolves them: a file of that name with any known
// extension in the folder asked for.
void ResolveMaterialsOnDisk();
