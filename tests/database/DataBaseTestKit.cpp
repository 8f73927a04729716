/*
 * Gives each test a fresh project folder: the constructor makes a unique temporary directory,
 * saves a reset database into it and clears the window's remembered list positions and tab. Open
 * shows a window over that folder, and OnDisk rereads what was written there.
 */
#include "DataBaseTestKit.h"

#include <cstdlib>
#include <string>

QApplication& dataBaseApp()
{
    return evCmdApp();
}

TDataBaseFixture::TDataBaseFixture()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dbwin-XXXXXX").string();
    Folder = mkdtemp(pattern.data());
    DataBase.Reset();
    Save();
    TFormDataListPage::ForgetPositions();
    TFormDataBase::SetRememberedTab(0);
}

TDataBaseFixture::~TDataBaseFixture()
{
    std::error_code ec;
    // Owner permissions are restored first so remove_all can delete the folder; both calls take
    // the error_code form and report failures there instead of throwing from the destructor.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(Folder, ec);
}

void TDataBaseFixture::Save()
{
    DataBase.SaveToProject(Folder);
}

std::unique_ptr<TVudDataBase> TDataBaseFixture::OnDisk() const
{
    auto db = std::make_unique<TVudDataBase>();
    db->LoadFromProject(Folder);
    return db;
}

std::unique_ptr<TFormDataBase> TDataBaseFixture::Open(int tab)
{
    TFormDataBase::SetRememberedTab(tab);
    auto form = std::make_unique<TFormDataBase>(nullptr, DataBase, Folder);
    form->show();
    QApplication::processEvents();
    return form;
}
