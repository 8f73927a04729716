// The pages of the database window. TFormDataBaseBase is every page's base; TFormDataListPage
// adds the record list with its filter box, the record count button and the record menu
// (copy, paste, clear, cut, multi-copy). Pages edit the live database; the window saves or
// reloads it as a whole.
#pragma once
#include <QAbstractListModel>
#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

#include "VudBase.h"

class QLineEdit;
class QListView;
class QMenu;
class QAction;
class QPushButton;
class TCatalog;
class TCatalogItem;
class TVudDataBase;
class TVudMap;
class TVudMapTree;

class TFormDataBaseBase : public TFormVudBase {
    Q_OBJECT
public:
    explicit TFormDataBaseBase(QWidget* owner = nullptr);

    std::function<void()> OnModified;
    // The database window a page sits in (the owner of its dialogs) and the project's folder.
    QWidget* DataBaseWindow = nullptr;
    std::filesystem::path ProjectFolder;
    TVudDataBase* DataBase = nullptr;
    TVudMapTree* MapTree = nullptr;
    TVudMap* CurrentMap = nullptr;

    // Called after every change a page writes into the database.
    virtual void Modified();
    virtual void UpdateControls() {}
    virtual void SelectPrevious() {}
    virtual void SelectNext() {}
    // Builds the controls from the database; the window calls it once the references are set.
    virtual void Setup() {}

protected:
    bool FUpdating = false; // set while the page copies a record into its controls
};

// A text field that takes only storable text, at most `maxLength` characters.
QLineEdit* NewTextEdit(QWidget* parent, int maxLength, const QString& objectName);
class QSpinBox;
QSpinBox* NewNumberEdit(QWidget* parent, int low, int high, const QString& objectName);

// "%.4d:%s"
QString RecordCaption(const TCatalog& catalog, int index);
// The names shown for cross-references: the record's name, "?" when there is no such ID.
QString SwitchName(const TVudDataBase& db, int id);
QString VariableName(const TVudDataBase& db, int id);
QString HeroName(const TVudDataBase& db, int id);
QString ItemName(const TVudDataBase& db, int id);
QString ConditionName(const TVudDataBase& db, int id);
QString ChipSetName(const TVudDataBase& db, int id);
QString CommonEventName(const TVudDataBase& db, int id);

// The record list's rows: the catalog's records in ID order, narrowed by a filter on the ID or
// the name. Captions are made when drawn, so a refill costs no more than the filter.
class TRecordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TRecordListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void SetCatalog(TCatalog* catalog) { FCatalog = catalog; }
    void SetFilter(const QString& filter) { FFilter = filter.trimmed(); }
    const QString& Filter() const { return FFilter; }
    // Rebuilds the rows from the catalog and the filter.
    void Refill();
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Catalog index of a row, -1 for none; row of a catalog index, -1 when filtered out.
    int RecordIndex(int row) const;
    int RowOf(int recordIndex) const;

private:
    bool matches(int index) const;
    TCatalog* FCatalog = nullptr;
    QString FFilter;
    std::vector<int> FRows;
    bool FAll = true; // no filter: row == record index
};

class TFormDataListPage : public TFormDataBaseBase {
    Q_OBJECT
public:
    // `key` names the page's remembered list position; `format` its clipboard format.
    TFormDataListPage(QWidget* owner, const char* key, int format);
    ~TFormDataListPage() override;

    QListView* DataList() const { return FDataList; }
    QLineEdit* FilterBox() const { return FFilter; }
    QPushButton* ButtonMax() const { return FButtonMax; }
    QMenu* DataListPopupMenu() const { return FMenu; }
    QAction* MenuDataCopy() const { return FCopy; }
    QAction* MenuDataPaste() const { return FPaste; }
    QAction* MenuDataClear() const { return FClear; }
    QAction* MenuDataCut() const { return FCut; }
    QAction* MenuDataMultiCopy() const { return FMultiCopy; }
    TRecordListModel& ListModel() { return FModel; }

    // The selected record's catalog index (-1 when none) and ID (0).
    int SelectedIndex() const;
    TCatalogItem* SelectedRecord() const;
    // Selects the record with this ID (clearing a filter that hides it).
    void SelectID(int id);

    void Setup() override;
    void SelectPrevious() override;
    void SelectNext() override;

    void ButtonMaxClick();
    void DataCopy();
    void DataPaste();
    void DataClear();
    void DataCut();
    void DataMultiCopy();
    // "Buscar usos...": where the project uses the selected record.
    void DataFindUses();
    // Enables "Pegar" by the clipboard's contents, as opening the menu does.
    void UpdateMenu();

    QString MimeType() const;
    static QString MimeTypeOf(int format);
    // Every page starts at its first record again (a new editor run).
    static void ForgetPositions();

protected:
    virtual TCatalog& Catalog() const = 0;
    // Copies the record into the controls (the updating flag is set meanwhile).
    virtual void ShowRecord(TCatalogItem& record) = 0;
    // The page's fields, right of the list.
    QWidget* Fields() const { return FFields; }
    // The name field's edit: write it and refresh the row.
    void NameEdited(const QString& text);
    void RefreshRecordRow();
    // Re-reads the selection and shows the record (also when it is the one shown).
    void DataListClick(bool force = false);
    void FillRecordList();

private:
    void filterEdited(const QString& text);
    void showMenu(const QPoint& at);
    void rememberPosition();

    const char* FKey;
    int FFormat;
    QListView* FDataList;
    TRecordListModel FModel;
    QLineEdit* FFilter;
    QPushButton* FButtonMax;
    QWidget* FFields;
    QMenu* FMenu;
    QAction *FCopy, *FPaste, *FClear, *FCut, *FMultiCopy, *FFindUses;
    TCatalogItem* FShown = nullptr;
};

// The page of a tab whose editor comes later.
class TFormDataPending : public TFormDataBaseBase {
    Q_OBJECT
public:
    explicit TFormDataPending(QWidget* owner = nullptr);
};
