// The questions before a list shrinks or a map goes while something uses it, over the open map
// in memory.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "DataBase.h"
#include "EvCmdTestKit.h"
#include "LD_Map.h"
#include "LD_MapTree.h"
#include "ProjectUses.h"

namespace {

// Map 2's event 1 names item 4 and map 1, so items past 3 and map 1 each have one use.
struct TUsesProject {
    TVudDataBase DataBase;
    TVudMapTree Tree;
    TVudMap Map; // map 2, open in the editor

    TUsesProject()
    {
        // Makes sure a QApplication exists before any confirmation window can open.
        evCmdApp();
        // Each test starts from a reset database, tree and map, then adds items 1 to 5, so
        // shrinking to 3 or 4 is a real shrink.
        DataBase.Reset();
        for (int id = 1; id <= 5; ++id)
            DataBase.Items().Obtain(id);
        Tree.ClearTree();
        // Node 0 is the root named "Juego"; maps 1 and 2 are added under it as map nodes.
        Tree.AddMap(0, 0)->Name = "Juego";
        for (int id : {1, 2})
            Tree.AddMap(0, id)->NodeType = ntMap;
        Map.Clear();
        Map.ID = 2;
        Map.Events.Obtain(1)->Pages.ItemByID(1)->Script.Lines = {
            {10320, 0, "", {0, 0, 4, 0, 1}}, // gives item 4
            {10810, 0, "", {1, 3, 3}},       // goes to map 1
            {0, 0},
        };
    }
    // The in-memory map is passed along with the database and tree, so its lines count as uses.
    TProjectSources Sources() const { return {&DataBase, &Tree, &Map}; }
};

// Answers the uses question with `button` and keeps the rows it listed.
struct TAnswer {
    QString Button;
    QStringList Rows;
    // Declared after Button and Rows, so the watcher starts after them and is destroyed before
    // them, and its timer never reaches freed members. Each row is column 0 and column 4 joined by
    // '|'.
    TModalWatcher Watcher{[this](QWidget* w) {
        if (auto* list = w->findChild<QTreeWidget*>(QStringLiteral("UsesList")))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                Rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') +
                            list->topLevelItem(i)->text(4);
        // Button texts are matched exactly, mnemonic '&' included, so "&No" and "&Sí" must match
        // the window's labels.
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == Button)
                b->click();
    }};
    explicit TAnswer(QString button) : Button(std::move(button)) {}
};

TEST(ProjectUses, ShrinkingPastAUsedRecordListsItsUsesAndAsks)
{
    TUsesProject p;
    {
        // Each answer lives in its own block, so its watcher stops before the next one starts.
        TAnswer no(QStringLiteral("&No"));
        EXPECT_FALSE(ConfirmShrinkList(nullptr, p.Sources(), TRefKind::Item, 3));
        // Shrinking to 3 drops item 4, which map 2's first line gives, so exactly that row is
        // listed.
        EXPECT_EQ(no.Rows, QStringList{QStringLiteral("0002:|<>Cambiar Objetos:  1 Aumenta")});
    }
    {
        TAnswer yes(QStringLiteral("&Sí"));
        EXPECT_TRUE(ConfirmShrinkList(nullptr, p.Sources(), TRefKind::Item, 3));
        EXPECT_EQ(yes.Rows.size(), 1);
    }
    // Item 4 stays: nothing to ask.
    TAnswer none(QStringLiteral("&No"));
    // Keeping 4 items keeps item 4, so no window opens and the call returns true.
    EXPECT_TRUE(ConfirmShrinkList(nullptr, p.Sources(), TRefKind::Item, 4));
    EXPECT_TRUE(none.Rows.isEmpty());
}

TEST(ProjectUses, DeletingAMapAsksOnlyForUsesFromElsewhere)
{
    TUsesProject p;
    TAnswer no(QStringLiteral("&No"));
    // Map 2's teleport line targets map 1, so deleting map 1 lists it and "&No" refuses.
    EXPECT_FALSE(ConfirmDeleteMap(nullptr, p.Sources(), 1));
    EXPECT_EQ(no.Rows, QStringList{QStringLiteral("0002:|<>Teletransporte 0001: (003,003)")});
    no.Rows.clear();
    EXPECT_TRUE(ConfirmDeleteMap(nullptr, p.Sources(), 2)); // only its own lines name it
    EXPECT_TRUE(no.Rows.isEmpty());
}

TEST(ProjectUses, DeletingAMaterialListsWhereItsNameIsUsed)
{
    TUsesProject p;
    p.Map.Events.Obtain(1)->Pages.ItemByID(1)->CharSetName = "Heroe";
    TAnswer no(QStringLiteral("&No"));
    // The search name is upper case, yet it matches the page's "Heroe" with one row, so the match
    // does not depend on letter case.
    EXPECT_FALSE(ConfirmDeleteMaterial(nullptr, p.Sources(), QStringLiteral("CharSet"),
                                       QStringLiteral("HEROE")));
    EXPECT_EQ(no.Rows.size(), 1);
    no.Rows.clear();
    // The same name under FaceSet finds nothing, so the kind of material is part of the match.
    EXPECT_TRUE(ConfirmDeleteMaterial(nullptr, p.Sources(), QStringLiteral("FaceSet"),
                                      QStringLiteral("Heroe")));
    EXPECT_TRUE(no.Rows.isEmpty());
}

} // namespace
