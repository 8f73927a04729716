/*
 * Checks the vocabulary page of the database form: each text ID with a positive maximum length
 * must have exactly one line edit across all sub-pages, limited to that length. Typing into a
 * field must store text that code page 1252 can hold. Fields are found by their object names,
 * "EditText" followed by the ID. The saving test then reopens the form to see the chosen sub-page
 * and the stored text come back.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <set>

#include "DataBaseTestKit.h"
#include "EDVocabulary.h"
#include "TextCodec.h"

namespace {
// A page of the wrong type gives nullptr together with a failure, without stopping the test.
TFormEDVocabulary* wordsPage(TFormDataBase& form)
{
    auto* page = qobject_cast<TFormEDVocabulary*>(form.Page());
    EXPECT_NE(page, nullptr);
    return page;
}

std::set<int> shownIDs(TFormEDVocabulary& page)
{
    std::set<int> ids;
    for (QLineEdit* e : page.SubPage()->findChildren<QLineEdit*>())
        if (e->objectName().startsWith(QStringLiteral("EditText")))
            ids.insert(e->objectName().mid(8).toInt());
    return ids;
}
} // namespace

TEST(VocabularyPage, EveryTextHasOneFieldWithItsLengthLimit)
{
    TDataBaseFixture f;
    auto form = f.Open(TFormDataBase::tabVocabulary);
    auto* page = wordsPage(*form);
    std::set<int> all;
    for (int sub = 0; sub < TFormEDVocabulary::SubPageCount; ++sub) {
        page->SelectSubPage(sub);
        for (int id : shownIDs(*page)) {
            // insert reports false in second when an earlier sub-page already showed this ID.
            EXPECT_TRUE(all.insert(id).second) << "text " << id << " on two sub-pages";
            QLineEdit* edit = page->Field(id);
            EXPECT_EQ(edit->maxLength(), TVudVocabulary::MaxLength(id)) << id;
        }
    }
    std::set<int> expected;
    // The expected set is each ID from 1 to 199 with a positive MaxLength; an ID whose MaxLength
    // is 0 must have no field.
    for (int id = 1; id < 200; ++id)
        if (TVudVocabulary::MaxLength(id) > 0)
            expected.insert(id);
    EXPECT_EQ(all, expected);
}

TEST(VocabularyPage, TypingStoresStorableTextWithinTheLimitAndTheSubPageIsRemembered)
{
    TDataBaseFixture f;
    {
        auto form = f.Open(TFormDataBase::tabVocabulary);
        auto* page = wordsPage(*form);
        const struct {
            int sub, id;
        } cases[] = {{0, 8}, {1, 28}, {2, 43}, {3, 95}, {4, 127}};
        for (const auto& c : cases) {
            page->SelectSubPage(c.sub);
            QLineEdit* edit = page->Field(c.id);
            ASSERT_NE(edit, nullptr) << c.id;
            edit->clear();
            typeText(edit,
                     QStringLiteral(
                         "Ñandú del sur, muy largo para caber aquí de ninguna manera posible"));
            const int max = TVudVocabulary::MaxLength(c.id);
            // The typed text is longer than any limit, so the field keeps exactly max characters.
            EXPECT_EQ(edit->text().size(), max) << c.id;
            // The stored bytes are code page 1252, and converting them back must give the field's
            // text, Ñ and ú included.
            EXPECT_EQ(FromCp1252(*f.DataBase.Vocabulary().Text(c.id)), edit->text()) << c.id;
        }
        // A character the file cannot hold is refused.
        page->SelectSubPage(3);
        QLineEdit* currency = page->Field(95);
        currency->clear();
        typeText(currency, QStringLiteral("ł€"));
        // ł has no code page 1252 byte, so that keystroke is dropped, while € is kept and stored
        // as 0x80.
        EXPECT_EQ(currency->text(), QStringLiteral("€"));
        EXPECT_EQ(*f.DataBase.Vocabulary().Text(95), "\x80");
        EXPECT_TRUE(form->ButtonApply()->isEnabled());
        // OK saves to disk, and OnDisk then reads the saved file back.
        form->ButtonOk()->click();
    }
    EXPECT_EQ(*f.OnDisk()->Vocabulary().Text(95), "\x80");
    auto again = std::make_unique<TFormDataBase>(nullptr, f.DataBase, f.Folder);
    again->show();
    auto* page = wordsPage(*again);
    // A fresh form opens on sub-page 3, the one selected last.
    EXPECT_EQ(page->TabControl()->currentIndex(), 3);
    EXPECT_EQ(page->Field(95)->text(), QStringLiteral("€"));
}
