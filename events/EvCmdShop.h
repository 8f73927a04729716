// "Insertar tienda": the shop's type, greeting style, trade branches and goods. The goods are
// moved between the database's items and the shop's list; the same item may be sold twice.
#pragma once
#include <QString>

#include "BlockBodies.h"
#include "EvCmdStageKit.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QListWidget;
class TVudVocabulary;

class TFormEvCmd10720 : public TStageForm {
    Q_OBJECT
public:
    TFormEvCmd10720(const TCommandDialog& dialog, QWidget* owner);

    static constexpr int kMaxGoods = 100;

    QListWidget* ListGoods() const { return FGoods; }
    QListWidget* ListItems() const { return FItems; }
    QPushButton* ButtonAdd() const { return FAdd; }
    QPushButton* ButtonRemove() const { return FRemove; }
    int GoodCount() const;
    void AddGood();
    void RemoveGood();

protected:
    void LoadMore(const TVudEventScriptLine* given) override;
    void Refresh() override;
    bool StoreValues() override;

private:
    void addGood(int32_t id);

    QButtonGroup* FType = nullptr;
    QComboBox* FStyle = nullptr;
    QGroupBox* FGoodsBox = nullptr;
    QListWidget* FGoods = nullptr;
    QListWidget* FItems = nullptr;
    QPushButton* FAdd = nullptr;
    QPushButton* FRemove = nullptr;
    std::vector<int32_t> FGoodIDs;
    std::vector<int32_t> FItemIDs;
    TBlockBodies FBodies;
};

// An entry of the goods lists: "%-20s%6d" of the item's name and price.
QString ShopGoodText(const std::string& name, int32_t price);
// An inn style with its greeting as a sample: before the price, "x", the currency, after it, the
// question.
QString InnSample(const TVudVocabulary& words, int style);
