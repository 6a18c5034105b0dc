// Each of the seven modules driven by the mouse through the image window's procedure: a drag for
// the two-point figures, a held button for the spray, clicks for the curves. The finished figure
// is committed into the picture as one undo step.
#include "drawmodules_fixture.h"
#include "draw/drawmouse.h"
#include "plugins/pointgroups.h"
#include "shell/commands.h"

using namespace drawtest;

namespace {

// What a window shows on screen over the picture's pixels, row by row (zoom 1).
std::vector<uint32_t> OnScreen(ImageWindow *view, int width, int height)
{
    std::vector<uint32_t> shown((size_t)width * height);
    HDC dc = GetDC(view->window), copy = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    // Image point (0, 0) lies at the view origin's distance from the margin.
    POINT origin = {view->contentLeft - view->display.viewX, view->contentTop - view->display.viewY};
    BitBlt(copy, 0, 0, width, height, dc, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    for (size_t i = 0; i < shown.size(); i++)
        shown[i] = ((uint32_t *)bits)[i] & 0xFFFFFF;
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(view->window, dc);
    return shown;
}

// The screen as each pen stamp of a figure is made: what it showed at the first stamp, and how
// many later stamps found it showing something else.
struct ScreenWatch {
    ImageWindow *view = nullptr;
    int width = 0, height = 0, stamps = 0, changed = 0;
    std::vector<uint32_t> first;
} s_watch;

int QZCAPI WatchScreenAtStamp(int code, int, int, int, int)
{
    if (code != 1 || !s_watch.view)
        return 0;
    std::vector<uint32_t> now = OnScreen(s_watch.view, s_watch.width, s_watch.height);
    if (s_watch.stamps++ == 0)
        s_watch.first = now;
    else if (now != s_watch.first)
        s_watch.changed++;
    return 0;
}

// Real windows that capture the pointer and tests that move it: "Pointer" in the name makes them
// run alone.
class DrawModulesPointerTest : public DrawModulesTest {
protected:
    void Click(int x, int y)
    {
        PutCursor(x, y);
        Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, y);
    }
    // The second click of a quick double click, as the system sends it to a class that takes
    // double clicks.
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Send(WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, y);
    }
    bool White(int x, int y) { return (Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }
    void Undo() { SendMessageA(w->window, WM_COMMAND, 32034, 0); }
    // The picture's pixels that the display, or the window on screen, shows otherwise: the
    // picture is one opaque layer, so composed it is its own colours.
    std::vector<Spot> ShownOtherwise()
    {
        std::vector<Spot> wrong;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (Shown(x, y) != (Pixel(x, y) & 0xFFFFFF))
                    wrong.push_back({x, y});
        return wrong;
    }
    std::vector<Spot> OnScreenOtherwise(ImageWindow *view = nullptr)
    {
        std::vector<uint32_t> shown = OnScreen(view ? view : w, width, height);
        std::vector<Spot> wrong;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (shown[(size_t)y * width + x] != (Pixel(x, y) & 0xFFFFFF))
                    wrong.push_back({x, y});
        return wrong;
    }
    // A second window on the picture, opened as the menu opens one and moved beside the first,
    // so that neither hides the other.
    ImageWindow *SecondView()
    {
        SendMessageA(w->window, WM_COMMAND, 32031, 0); // Open Edit window
        ImageWindow *view = g_lastWindow;
        if (view == w || !view || view->group != g)
            return nullptr;
        SetWindowPos(view->window, NULL, 340, 20, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE);
        return view;
    }
};

} // namespace

TEST_F(DrawModulesPointerTest, EachModuleDrawsWithTheMouse)
{
    if (QzsGetClickMode() != 1)
        ChangeDrawMode(); // the two-point figures by dragging
    for (const char *module : {"ellipse", "dwquay", "sphere"}) {
        SCOPED_TRACE(module);
        Choose(module);
        Send(WM_LBUTTONDOWN, 100, 75, MK_LBUTTON);
        Send(WM_MOUSEMOVE, 120, 80, MK_LBUTTON);
        Send(WM_LBUTTONUP, 130, 95);
        EXPECT_EQ(g_drawState, kDrawIdle);
        EXPECT_EQ(QzsGetHowManyPoints(), 0);
        // The outline's bottom and right end; the dome stops inside them.
        bool dome = std::string(module) == "sphere";
        EXPECT_EQ(White(100, 95), dome);
        EXPECT_EQ(White(130, 75), dome);
        bool outline = std::string(module) == "ellipse";
        EXPECT_EQ(White(100, 75), outline);
        EXPECT_EQ(White(100, 94), outline);
        EXPECT_TRUE(White(131, 75) && White(100, 96));
        Undo();
        EXPECT_TRUE(White(100, 94) && White(100, 75));
    }

    Choose("spray", {8, 30, 0});
    Send(WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 70, 62, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 80, 64, MK_LBUTTON);
    Send(WM_LBUTTONUP, 80, 64);
    EXPECT_EQ(g_drawState, kDrawIdle);
    int dots = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (!White(x, y)) {
                dots++;
                EXPECT_TRUE(x >= 52 && x <= 88 && y >= 52 && y <= 72) << x << "," << y;
            }
    EXPECT_GT(dots, 20);
    Undo();

    for (const char *module : {"spline", "dwreed", "dwsage"}) {
        SCOPED_TRACE(module);
        Choose(module);
        Click(40, 40);
        Click(150, 50);
        Click(120, 120);
        EXPECT_EQ(g_drawState, kDrawInProgress);
        Click(120, 120); // the same spot again ends the figure
        EXPECT_EQ(g_drawState, kDrawIdle);
        for (QzPoint k : {QzPoint{40, 40}, QzPoint{150, 50}, QzPoint{120, 120}}) {
            bool found = false;
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++)
                    found = found || !White(k.x + dx, k.y + dy);
            EXPECT_TRUE(found) << k.x << "," << k.y;
        }
        EXPECT_EQ(White(100, 70), std::string(module) != "dwsage"); // inside the closed curve
        Undo();
        EXPECT_TRUE(White(40, 40));
    }
}

// Users end a curve with a double click on its last point: the first click adds the point, the
// double click's press and release end the figure. Either way the window then shows the picture
// as committed, the whole curve and no rubber band.
TEST_F(DrawModulesPointerTest, ACurveEndedByASecondClickOrADoubleClickIsDrawnAndShownWhole)
{
    const QzPoint knots[] = {{30, 30}, {170, 40}, {150, 130}, {40, 110}};
    for (const char *module : {"spline", "dwreed", "dwsage"})
        for (bool doubleClick : {false, true}) {
            SCOPED_TRACE(testing::Message() << module << (doubleClick ? " double click" : " second click"));
            Choose(module);
            for (QzPoint k : knots) {
                if (k.x != knots[3].x || k.y != knots[3].y) {
                    Click(k.x, k.y);
                    Send(WM_MOUSEMOVE, k.x + 5, k.y + 5); // the rubber band is on screen
                    continue;
                }
                if (doubleClick) {
                    DoubleClick(k.x, k.y);
                } else {
                    Click(k.x, k.y);
                    Click(k.x, k.y);
                }
            }
            EXPECT_EQ(g_drawState, kDrawIdle);
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(QzsGetHowManyPoints(), 0);
            for (QzPoint k : knots) {
                bool found = false;
                for (int dy = -2; dy <= 2; dy++)
                    for (int dx = -2; dx <= 2; dx++)
                        found = found || !White(k.x + dx, k.y + dy);
                EXPECT_TRUE(found) << k.x << "," << k.y;
            }
            std::vector<Spot> display = ShownOtherwise(), screen = OnScreenOtherwise();
            EXPECT_TRUE(display.empty()) << display.size() << " display pixels, the first at " << display[0].first
                                         << "," << display[0].second;
            EXPECT_TRUE(screen.empty()) << screen.size() << " pixels on screen, the first at " << screen[0].first
                                        << "," << screen[0].second;
            Undo();
            EXPECT_TRUE(White(30, 30));
        }
}

// The dome commits inside its own draw call, and the commit shows the change in every window on
// the picture: when the figure is done, each window shows the picture as committed, whether the
// dome was drawn at the release or by "Do!" of the re-edit.
TEST_F(DrawModulesPointerTest, ADomeDrawnInOneWindowIsShownInEveryWindowOnThePicture)
{
    if (QzsGetClickMode() != 1)
        ChangeDrawMode(); // the two-point figures by dragging
    g_cfg.SynchronizeUpdateImage = 1;
    ImageWindow *view = SecondView();
    ASSERT_NE(view, nullptr);
    Choose("sphere");
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "re-edit" : "release");
        SendMessageA(w->window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
        ASSERT_EQ(g_currentWindow, w);
        UpdateWindow(w->window); // what the windows were asked to show before, shown
        UpdateWindow(view->window);
        ASSERT_TRUE(OnScreenOtherwise(w).empty());
        ASSERT_TRUE(OnScreenOtherwise(view).empty());
        if (check)
            SendMessageA(w->window, WM_COMMAND, kCommandCheckMode, 0);
        Send(WM_LBUTTONDOWN, 100, 75, MK_LBUTTON);
        Send(WM_MOUSEMOVE, 120, 80, MK_LBUTTON);
        Send(WM_LBUTTONUP, 130, 95);
        if (check) {
            ASSERT_EQ(g_drawState, kDrawReedit);
            SendMessageA(w->window, WM_COMMAND, 30100, 0); // Do!
            SendMessageA(w->window, WM_COMMAND, kCommandCheckMode, 0);
        }
        ASSERT_EQ(g_drawState, kDrawIdle);
        ASSERT_FALSE(White(100, 75)); // the dome is in the picture
        for (ImageWindow *shown : {w, view}) {
            std::vector<Spot> wrong = OnScreenOtherwise(shown);
            EXPECT_TRUE(wrong.empty()) << (shown == w ? "drawn in: " : "other window: ") << wrong.size()
                                       << " pixels, the first at " << wrong[0].first << "," << wrong[0].second;
        }
        Undo();
        ASSERT_TRUE(White(100, 75));
    }
}

// A curve is drawn piece by piece, each piece asking to be shown at once: the window goes on showing
// what it showed until the figure is done, and then shows it whole, whether the curve is drawn at
// the last click or by "Do!" of the re-edit.
TEST_F(DrawModulesPointerTest, ACurveAppearsWholeWhenItIsDoneNotPieceByPiece)
{
    for (const char *module : {"spline", "dwreed"})
        for (bool check : {false, true}) {
            SCOPED_TRACE(testing::Message() << module << (check ? " re-edit" : " last click"));
            Choose(module);
            UpdateWindow(w->window);
            if (check)
                SendMessageA(w->window, WM_COMMAND, kCommandCheckMode, 0);
            Click(30, 30);
            Click(170, 40);
            Click(150, 130);
            s_watch = ScreenWatch();
            s_watch.view = w, s_watch.width = width, s_watch.height = height;
            g_colorFunctions[0].module = GetModuleHandleA(NULL);
            g_colorFunctions[0].QzcReceiveMessage = WatchScreenAtStamp;
            QzsGetColor(0)->function = 1;
            if (!check) {
                Click(150, 130); // the same spot again ends the figure
            } else {
                Click(150, 130);
                ASSERT_EQ(g_drawState, kDrawReedit);
                SendMessageA(w->window, WM_COMMAND, 30100, 0); // Do!
                SendMessageA(w->window, WM_COMMAND, kCommandCheckMode, 0);
            }
            QzsGetColor(0)->function = 0;
            s_watch.view = nullptr;
            ASSERT_EQ(g_drawState, kDrawIdle);
            EXPECT_GT(s_watch.stamps, 50);
            EXPECT_EQ(s_watch.changed, 0) << "the screen changed under " << s_watch.changed << " of "
                                          << s_watch.stamps << " pen stamps of the curve";
            std::vector<Spot> wrong = OnScreenOtherwise();
            EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels on screen, the first at " << wrong[0].first << ","
                                       << wrong[0].second;
            ASSERT_FALSE(White(30, 30));
            Undo();
            EXPECT_TRUE(White(30, 30));
        }
}

// A parameter's point-group handle dragged on the picture: the draw panel's controls hear of it
// with the slot when the drag ends, not before, and the picture is left as it was.
TEST_F(DrawModulesPointerTest, TheEndOfAHandleDragIsToldToThePanel)
{
    Choose("ellipse");
    typedef const char *(QZCAPI * LogProc)(void);
    HMODULE number = g_parameterTypes[0].module;
    LogProc log = (LogProc)GetProcAddress(number, "TpParamLog");
    auto clear = (void(QZCAPI *)(void))GetProcAddress(number, "TpClearParamLog");
    ASSERT_TRUE(log && clear);
    ClearPointGroupSlots();
    ASSERT_EQ(QzsCreatePointGroupForParameter(1), 0);
    ASSERT_EQ(QzsCreatePointGroupForParameter(1), 1);
    QzsSetCoordinatePointGroupForParameter(1, 0, 100, 70);
    QzsTogglePointControlDispModeForParameter(1);
    clear();
    Send(WM_LBUTTONDOWN, 101, 72, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 120, 80, MK_LBUTTON);
    EXPECT_EQ(std::string(log()), "");
    Send(WM_LBUTTONUP, 120, 80);
    EXPECT_EQ(std::string(log()), "msg:first:1024:1,1;msg:second:1024:1,1;msg:third:1024:1,1;");
    int x = 0, y = 0;
    EXPECT_TRUE(QzsGetCoordinatePointGroupForParameter(1, 0, &x, &y) && x == 120 && y == 80);
    EXPECT_EQ(g_drawState, kDrawIdle);
    EXPECT_TRUE(White(100, 70) && White(120, 80) && White(110, 75));
    ClearPointGroupSlots();
}
