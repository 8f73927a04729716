// "Base de datos": the modal window in which the open project's database is edited, one tab per
// section. Pages edit the live database; "Aceptar" and "Apli&car" save it to the project's
// TFPLAY.ldb, and closing reloads it from there, so what was not saved is discarded. A save
// that fails keeps the window and every edit.
#pragma once
#include <QPointer>
#include <filesystem>
#include <functional>

#include "DataBaseBase.h"
#include "DataBasePages.h"

class QPushButton;
class QTabBar;
class QToolButton;
class QWidget;
class TFormDataBaseBase;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

class TFormDataBase : public TFormVudBase {
    Q_OBJECT
public:
    static constexpr int TabCount = kDataBaseTabCount;
    using Tab = TDataBaseTab;
    using enum TDataBaseTab;

    TFormDataBase(QWidget* owner, TVudDataBase& db, std::filesystem::path projectFolder,
                  TVudMapTree* mapTree = nullptr, TVudMap* currentMap = nullptr);
    ~TFormDataBase() override;

    TVudDataBase& DataBase() const { return FDataBase; }
    const std::filesystem::path& ProjectFolder() const { return FFolder; }
    QTabBar* TabControl() const { return FTabs; }
    QWidget* Foundation() const { return FFoundation; }
    TFormDataBaseBase* Page() const { return FPage; }
    QPushButton* ButtonOk() const { return FButtonOk; }
    QPushButton* ButtonCancel() const { return FButtonCancel; }
    QPushButton* ButtonApply() const { return FButtonApply; }
    QPushButton* ButtonHelp() const { return FButtonHelp; }
    QToolButton* MenuButtonMusic() const { return FMenuButtonMusic; }

    // Called after each "Aplicar" or "Aceptar" that wrote the database (the host adds the
    // step of the project's history over what changed).
    std::function<void()> Applied;

    // The tab chosen last in this run of the editor.
    static int RememberedTab();
    static void SetRememberedTab(int tab);

    void SelectTab(int tab);
    void ButtonOkClick();
    void ButtonApplyClick();
    void ButtonHelpClick();
    void NextTab();
    void PreviousTab();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void tabChanged(int tab);
    void selectPreviousRecord();
    void selectNextRecord();
    // Saves the database; false, with the reason shown, when it could not be written.
    bool save();
    void reload();

    TVudDataBase& FDataBase;
    std::filesystem::path FFolder;
    TVudMapTree* FMapTree;
    TVudMap* FCurrentMap;
    QTabBar* FTabs;
    QWidget* FFoundation;
    QPointer<TFormDataBaseBase> FPage;
    QPushButton *FButtonOk, *FButtonCancel, *FButtonApply, *FButtonHelp;
    QToolButton* FMenuButtonMusic;
    bool FClosing = false;
};
