// The mark lists of the hero, skill, item and enemy pages: one entry per record of another list,
// each with an on/off mark (check list) or one of five ranks A..E (rank list). Only a click on
// the mark changes it: for ranks the left button and Space step down (A wraps to E), the right
// button steps up. Entry n stands for ID n.
#pragma once
#include <QListWidget>
#include <functional>

class TCatalog;
class TVudIdArray;

class TMarkList : public QListWidget {
    Q_OBJECT
public:
    enum Mode { mkCheck, mkRank };
    TMarkList(Mode mode, const QString& objectName, QWidget* parent = nullptr);

    // One entry per record of `catalog`, by name.
    void SetEntries(const TCatalog& catalog);
    void SetEntries(const QStringList& names);
    void ShowMarks(const TVudIdArray& marks);
    // Resizes `marks` to the list's length and stores every mark.
    void WriteMarks(TVudIdArray& marks) const;

    int Mark(int row) const;
    void SetMark(int row, int mark);
    // Steps a rank (or turns a check over) as a click does, and reports the change.
    void StepMark(int row, int delta);
    static QString RankLetter(int rank) { return QString(QChar(u'A' + (rank % 5 + 5) % 5)); }

    // After every change the user makes.
    std::function<void()> OnMarksChanged;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMark(QListWidgetItem* item, int mark);
    bool onMark(const QPoint& at) const;
    Mode FMode;
};
