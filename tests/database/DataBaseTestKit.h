// A throw-away project folder holding a saved database, and the database window over it.
#pragma once
#include <QApplication>
#include <filesystem>
#include <memory>

#include "DataBase.h"
#include "DataBaseForm.h"
#include "EvCmdTestKit.h"
#include "MessageService.h"

QApplication& dataBaseApp();

struct TDataBaseFixture {
    QApplication& App = dataBaseApp();
    ScopedMessageService Boxes;
    std::filesystem::path Folder;
    TVudDataBase DataBase;

    TDataBaseFixture();
    ~TDataBaseFixture();
    // Writes the database as it stands into the project folder.
    void Save();
    // The database file as it is on the disk.
    std::unique_ptr<TVudDataBase> OnDisk() const;
    // A shown window on `tab`.
    std::unique_ptr<TFormDataBase> Open(int tab);
};
