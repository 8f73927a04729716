// Showing a battle animation on a map event (11210) or on the troop (13260), with a preview.
#include "EvCmdAnimation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "CommandCodes.h"
#include "DataBase.h"
#include "EvCmdForms.h"
#include "EvCmdStageFamilies.h"
#include "EvCmdStageKit.h"
#include "EventCode.h"
#include "LD_Animation.h"
#include "LD_MonGroup.h"
#include "Materials.h"
#include "TextCodec.h"

namespace {

// Also the timer interval, so each tick can advance the preview by about one frame.
constexpr int kFrameMs = 33;

} // namespace

int AnimationPreviewFrame(int64_t elapsedMs, int lag)
{
    // Example: 100 ms with lag 2 gives 100 / 33 = 3, minus 2, which is frame 1. A lag of n keeps
    // the area black for the first n frames.
    return int(elapsedMs / kFrameMs) - lag;
}

bool AnimationPreviewRestarts(int frame, int frameCount)
{
    // Example: a 3-frame animation restarts at frame 8 (3 + 5), and a 30-frame one at frame 50 (30
    // + 20). An empty or null animation (count 0) restarts at frame 5.
    return frame >= frameCount + std::clamp(frameCount, 5, 20);
}

// --- TAnimationPreview ---

TAnimationPreview::TAnimationPreview(QWidget* parent) : TPickerPaintBox(FBoard, parent)
{
    setObjectName(QStringLiteral("Preview"));
    setAccessibleName(QStringLiteral("Vista Previa"));
    FBoard.SetSize(kWidth, kHeight);
    // The canvas is drawn at double size and halved into the board by DrawFrame.
    FCanvas.SetSize(kWidth * 2, kHeight * 2);
    setFixedSize(kWidth, kHeight);
    FTimer.setInterval(kFrameMs);
    // Each timeout passes the time since showEvent started the clock.
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(FClock.elapsed()); });
    DrawFrame(-1);
}

void TAnimationPreview::SetAnimation(const TVudAnimationItem* animation, int lag)
{
    FAnimation = animation;
    FLag = lag;
    // The new start is the current time, so the lag counts from this call. Before the clock is
    // first started, the start is 0.
    FStart = FClock.isValid() ? FClock.elapsed() : 0;
    loadGraphic();
    DrawFrame(-1);
}

void TAnimationPreview::loadGraphic()
{
    try {
        FGraphic.SetAnimation(FAnimation, false);
    } catch (const std::exception&) {
        // An unreadable picture previews as nothing.
        FGraphic.ReloadGraphic();
    }
}

void TAnimationPreview::Tick(int64_t elapsedMs)
{
    int frame = AnimationPreviewFrame(elapsedMs - FStart, FLag);
    const int count = FAnimation ? FAnimation->FrameCount() : 0;
    // A restart drops the lag, so the replay begins at once and not after another black stretch.
    if (AnimationPreviewRestarts(frame, count)) {
        FStart = elapsedMs;
        FLag = 0;
        frame = 0;
    }
    // Ticks that land in the same frame draw nothing.
    if (frame != FFrame)
        DrawFrame(frame);
}

void TAnimationPreview::DrawFrame(int frame)
{
    FFrame = frame;
    FCanvas.Clear();
    const int count = FAnimation ? FAnimation->FrameCount() : 0;
    if (frame >= 0 && frame < count) {
        // The target's reference point: the middle, its head or its feet.
        int originX = kWidth, originY = kHeight;
        if (FAnimation->Scope == 0 && FAnimation->Position == 0)
            originY -= kHeight / 2;
        else if (FAnimation->Position == 2 && (FAnimation->Scope == 0 || !OnlyTargetsMove))
            originY += kHeight / 2;
        FGraphic.DrawFrame(FCanvas, originX, originY, frame);
    }
    // Half size: every second pixel of every second row.
    for (int y = 0; y < kHeight; ++y) {
        const uint16_t* from = FCanvas.ScanLine(y * 2);
        uint16_t* to = FBoard.ScanLine(y);
        // Example: board pixel (10, 5) takes canvas pixel (20, 10).
        for (int x = 0; x < kWidth; ++x)
            to[x] = from[x * 2];
    }
    update();
}

void TAnimationPreview::showEvent(QShowEvent* event)
{
    TPickerPaintBox::showEvent(event);
    // Each show restarts the clock at zero and resets the start, so playback counts from the
    // moment the preview appears.
    FClock.start();
    FStart = 0;
    FTimer.start();
}

void TAnimationPreview::hideEvent(QHideEvent* event)
{
    // A hidden preview stops ticking; the next show restarts the clock.
    FTimer.stop();
    TPickerPaintBox::hideEvent(event);
}

namespace {

// 11210, 13260.
class TFormEvCmdAnimation : public TStageForm {
public:
    TFormEvCmdAnimation(const TCommandDialog& d, QWidget* owner) : TStageForm(d, owner)
    {
        // One form serves both codes. The battle code lists troop members as targets and has no
        // whole-map check.
        const bool battle = Code() == ccBattleAnimation;
        QGridLayout* grid;
        Group(QStringLiteral("Animación"), &grid);
        FList = RecordList("ListAnimation", TParamKind::Animation);
        Row(grid, 0, QStringLiteral("Animación"), FList);
        BindList(FList, 0, "animation", 1);
        QComboBox* target =
            battle ? FilledCombo("ListTarget",
                                 [this](QComboBox* l) { FillTroopMembers(l, *this, true); })
                   : EventList("ListTarget", false);
        Row(grid, 1, QStringLiteral("Objetivo"), target);
        BindIds(target, 1, "target", battle ? -1 : kEventHero);
        grid->addWidget(WaitBox(2), 2, 0, 1, 2);
        if (!battle) {
            QCheckBox* whole = Check(QStringLiteral("Abarcar todo el mapa"), "CheckWholeMap");
            grid->addWidget(whole, 3, 0, 1, 2);
            BindCheck(whole, 3, "wholeMap", 0);
        }
        QGridLayout* view;
        Group(QStringLiteral("Vista Previa"), &view);
        FPreview = new TAnimationPreview(this);
        view->addWidget(FPreview, 0, 0, Qt::AlignCenter);
        connect(FList, &QComboBox::currentIndexChanged, this, [this] {
            // Selection changes are ignored until LoadMore has set the first animation. Later
            // changes restart the preview with the shorter lag.
            if (FShown)
                FPreview->SetAnimation(animation(), TAnimationPreview::kLagOnChange);
        });
        AddButtonRow(Body);
    }

    TAnimationPreview* Preview() const { return FPreview; }

protected:
    void LoadMore(const TVudEventScriptLine*) override
    {
        // The first animation gets the longer lag: 10 frames, about 330 ms of black before it
        // plays.
        FPreview->SetAnimation(animation(), TAnimationPreview::kLagOnShow);
        FShown = true;
    }

private:
    // The preview takes whatever Find returns; a null result shows a black area.
    const TVudAnimationItem* animation() const { return Data().Animations().Find(ListID(FList)); }

    QComboBox* FList;
    TAnimationPreview* FPreview;
    bool FShown = false;
};

} // namespace

std::span<const TEvCmdFormEntry> AnimationForms()
{
    // Both command codes map to the same form class.
    static const TEvCmdFormEntry kForms[] = {
        {ccAnimation, &MakeEvCmdForm<TFormEvCmdAnimation>},
        {ccBattleAnimation, &MakeEvCmdForm<TFormEvCmdAnimation>},
    };
    return kForms;
}
