// A list page of one record class whose controls are bound to the record's fields: each binding
// copies its field into its control when a record is shown, and writes the control back (and
// calls Modified) when the user changes it.
#pragma once
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "Catalog.h"
#include "DataBaseBase.h"
#include "TextCodec.h"

template <class Item> class TFormDataRecordPage : public TFormDataListPage {
public:
    using TFormDataListPage::TFormDataListPage;

    Item* Record() const { return static_cast<Item*>(SelectedRecord()); }

protected:
    void ShowRecord(TCatalogItem& record) override
    {
        auto& item = static_cast<Item&>(record);
        for (auto& show : FShows)
            show(item);
        ShowMore(item);
    }
    // Controls that no single binding covers.
    virtual void ShowMore(Item&) {}

    // Runs `write` on the shown record unless the page is filling its controls.
    void Edit(const std::function<void(Item&)>& write)
    {
        Item* item = Record();
        if (FUpdating || !item)
            return;
        write(*item);
        Modified();
    }

    // A stored text longer than the field's limit is shown whole; it shortens only when edited.
    static void ShowText(QLineEdit* edit, const QString& text)
    {
        bool ok = false;
        int limit = edit->property("limit").toInt(&ok);
        if (!ok) {
            limit = edit->maxLength();
            edit->setProperty("limit", limit);
        }
        edit->setMaxLength(std::max(limit, int(text.size())));
        edit->setText(text);
    }

    void BindName(QLineEdit* edit)
    {
        FShows.push_back([edit](Item& r) { ShowText(edit, FromCp1252(r.Name)); });
        QObject::connect(edit, &QLineEdit::textEdited, this,
                         [this](const QString& t) { NameEdited(t); });
    }
    void BindText(QLineEdit* edit, std::string Item::*field)
    {
        FShows.push_back([edit, field](Item& r) { ShowText(edit, FromCp1252(r.*field)); });
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
            Edit([&](Item& r) { r.*field = ToCp1252(t); });
        });
    }
    template <class V> void BindNumber(QSpinBox* edit, V Item::*field)
    {
        FShows.push_back([edit, field](Item& r) { edit->setValue(int(r.*field)); });
        QObject::connect(edit, &QSpinBox::valueChanged, this,
                         [this, field](int v) { Edit([&](Item& r) { r.*field = V(v); }); });
    }
    template <class V> void BindSlider(QAbstractSlider* slider, V Item::*field)
    {
        FShows.push_back([slider, field](Item& r) { slider->setValue(int(r.*field)); });
        QObject::connect(slider, &QAbstractSlider::valueChanged, this,
                         [this, field](int v) { Edit([&](Item& r) { r.*field = V(v); }); });
    }
    template <class V> void BindCheck(QCheckBox* box, V Item::*field)
    {
        FShows.push_back([box, field](Item& r) { box->setChecked(r.*field != 0); });
        QObject::connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            Edit([&](Item& r) { r.*field = V(on ? 1 : 0); });
        });
    }
    template <class V> void BindChoice(QComboBox* box, V Item::*field)
    {
        FShows.push_back([box, field](Item& r) {
            box->setCurrentIndex(int(r.*field) < box->count() ? int(r.*field) : -1);
        });
        QObject::connect(box, &QComboBox::activated, this,
                         [this, field](int i) { Edit([&](Item& r) { r.*field = V(i); }); });
    }
    template <class V> void BindRadio(QButtonGroup* group, V Item::*field)
    {
        FShows.push_back([group, field](Item& r) {
            if (QAbstractButton* b = group->button(int(r.*field)))
                b->setChecked(true);
        });
        QObject::connect(group, &QButtonGroup::idClicked, this,
                         [this, field](int id) { Edit([&](Item& r) { r.*field = V(id); }); });
    }

private:
    std::vector<std::function<void(Item&)>> FShows;
};
