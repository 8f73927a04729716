// The real run time in full screen on a display of its own without a window manager (Xvfb), as
// a test play starts it: the screen read back must show the whole 320 × 240 game, enlarged by the
// largest whole factor that fits and centred between black borders, exactly as the game drew it.
// F4 turns it into a window and back; Esc ends the game.
#include "RegistryStore.h"
#include "SampleProject.h"
#include "Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// X's own names last: they clash with Qt's.
#include "ScreenGrab.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
constexpr int kFrameWidth = 320, kFrameHeight = 240;
constexpr TArgb kBlack = Argb(0, 0, 0);

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The area of `screen` that is not black, as a rectangle (empty when all is black).
TPRect litArea(const TCanvas& screen)
{
    int left = screen.Width(), top = screen.Height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.Pixel(x, y) != kBlack) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? TPRect{} : TPRect{left, top, right - left + 1, bottom - top + 1};
}

// True when every `zoom` × `zoom` block of `area` is of one colour: a picture enlarged whole.
bool wholeZoom(const TCanvas& screen, const TPRect& area, int zoom)
{
    for (int y = 0; y < area.H; ++y)
        for (int x = 0; x < area.W; ++x)
            if (screen.Pixel(area.X + x, area.Y + y) !=
                screen.Pixel(area.X + x / zoom * zoom, area.Y + y / zoom * zoom))
                return false;
    return true;
}

TCanvas canvasOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TCanvas c(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            c.SetPixel(x, y, Argb(qRed(rgb.pixel(x, y)), qGreen(rgb.pixel(x, y)),
                                  qBlue(rgb.pixel(x, y))));
    return c;
}

class FullScreenPlay : public testing::Test {
protected:
    void SetUp() override
    {
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr) << "no display: run under xvfb-run";
        work = QStringLiteral(TF_FULLSCREEN_SANDBOX);
        QDir(work).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(work + "/home/.config") && QDir().mkpath(work + "/tmp"));
        // This process and the game keep their settings in the sandbox; the game finds the
        // run-time package the way the editor records it.
        qputenv("HOME", (work + "/home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (work + "/home/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (work + "/home/.local/share").toLocal8Bit());
        qputenv("TMPDIR", (work + "/tmp").toLocal8Bit());
        RegistryStore::SetRootForTests(work + "/home/.config/Taleforge/registry");
        WriteRuntimePackagePathValue(QStringLiteral(TF_PROGRAM_DIR "/RTP"));
        QString error;
        ASSERT_TRUE(MakeSampleProject(work + "/game", QStringLiteral(TF_PROGRAM_DIR), error))
            << error.toStdString();
    }
    void TearDown() override
    {
        if (game.state() != QProcess::NotRunning) {
            game.kill();
            game.waitForFinished();
        }
        if (dpy)
            XCloseDisplay(dpy);
    }

    void startGame(const QString& mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", work + "/home");
        env.insert("XDG_CONFIG_HOME", work + "/home/.config");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("TFPLAY_SCREENSHOT", work + "/shown.png");
        env.insert("TFPLAY_SCREENSHOT_MS", "2000");
        env.insert("TFPLAY_EXIT_AFTER_MS", "60000");
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(work + "/game");
        game.start(work + "/game/TFPLAY.exe", {"TestPlay", "HideTitle", mode});
        ASSERT_TRUE(game.waitForStarted(10000));
    }

    // The screen once it has stood still for a moment (the hero's first steps aside).
    TCanvas settledScreen()
    {
        TCanvas last = GrabScreen(dpy);
        for (int i = 0; i < 40; ++i) {
            pause(150);
            TCanvas now = GrabScreen(dpy);
            if (now == last && litArea(now).W > 0)
                return now;
            last = std::move(now);
        }
        return last;
    }

    void key(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
        pause(100);
    }

    void save(const TCanvas& screen, const QString& name)
    {
        SaveCanvasPng(screen, (work + "/" + name).toStdString());
        if (const QByteArray out = qgetenv("TF_SCREENSHOT_DIR"); !out.isEmpty())
            SaveCanvasPng(screen, (QString::fromLocal8Bit(out) + "/" + name).toStdString());
    }

    Display* dpy = nullptr;
    QString work;
    QProcess game;
};

TEST_F(FullScreenPlay, TheWholeGameFillsTheScreenAtAWholeZoomAndF4AndEscWork)
{
    startGame(QStringLiteral("FullScreen"));
    const int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
    const int zoom = std::min(w / kFrameWidth, h / kFrameHeight);
    const TPRect expected{(w - kFrameWidth * zoom) / 2, (h - kFrameHeight * zoom) / 2,
                          kFrameWidth * zoom, kFrameHeight * zoom};
    // The game's own picture of what it shows, taken two seconds in.
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(work + "/shown.png") && clock.elapsed() < 20000)
        pause(100);
    pause(300);
    const TCanvas screen = GrabScreen(dpy);
    save(screen, QStringLiteral("runtime-fullscreen.png"));
    const TCanvas shown = canvasOf(QImage(work + "/shown.png"));
    ASSERT_EQ(shown.Width(), w) << "the game does not draw for the whole screen";
    ASSERT_EQ(shown.Height(), h);

    const TPRect lit = litArea(screen);
    EXPECT_EQ(lit, expected) << "lit " << lit.X << "," << lit.Y << " " << lit.W << "x" << lit.H;
    EXPECT_TRUE(wholeZoom(screen, expected, zoom));
    // Not a corner of it: the screen holds what the game drew, pixel for pixel, over the screen.
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += screen.Pixel(x, y) != shown.Pixel(x, y);
    // Animated tiles may have moved on since the game's picture.
    EXPECT_LT(differing, w * h / 10) << "the screen is not the game's picture";

    // F4: a window of twice the game's size in the middle of the screen; F4 again: full screen.
    key(XK_F4);
    const TCanvas windowed = settledScreen();
    save(windowed, QStringLiteral("runtime-window-after-f4.png"));
    const TPRect inWindow = litArea(windowed);
    EXPECT_EQ(inWindow.W, 2 * kFrameWidth);
    EXPECT_EQ(inWindow.H, 2 * kFrameHeight);
    EXPECT_EQ(inWindow.X, (w - 2 * kFrameWidth) / 2);
    key(XK_F4);
    EXPECT_EQ(litArea(settledScreen()), expected);

    // Esc ends the game.
    key(XK_Escape);
    ASSERT_TRUE(game.waitForFinished(10000)) << "Esc did not end the game";
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
}
} // namespace
