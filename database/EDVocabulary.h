// "Léxico": the game's own words in five sub-pages (battle messages, shops, inns, commands,
// statistics, the save screens). Each field edits one vocabulary text, at most as long as the
// vocabulary allows it; the last sub-page shown is remembered.
#pragma once
#include <QPointer>

#include "DataBaseBase.h"

class QLineEdit;
class QTabBar;
class QWidget;

class TFormEDVocabulary : public TFormDataBaseBase {
    Q_OBJECT
public:
    static constexpr int SubPageCount = 5;

    explicit TFormEDVocabulary(QWidget* owner = nullptr);

    QTabBar* TabControl() const { return FTabs; }
    QWidget* SubPage() const { return FSubPage; }
    // The shown sub-page's field of a vocabulary text; null when it is on another sub-page.
    QLineEdit* Field(int textID) const;

    void Setup() override;
    void SelectSubPage(int page);
    static int RememberedSubPage();

private:
    void build(int page);

    QTabBar* FTabs;
    QWidget* FFoundation;
    QPointer<QWidget> FSubPage;
};
