// The scroll bars of an image window come and go with the picture's fit at each zoom, chosen from
// the image window's menu or the main window's.
#include "testsupport.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "view/display.h"
#include "view/writers.h"
#include "base/app.h"
#include "base/settings.h"
#include "view/winlist.h"
#include "shell/winproc.h"

namespace {

class ScrollBarTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        ASSERT_EQ(RegisterStatusWindowClass(), 1);
        InitDisplayWriters(32);
        g_statusWindowsOn = 0;
    }
    // A picture in a window fitted to it at zoom 1 ("Adjust window"): client and picture alike.
    ImageWindow *Fitted(int width, int height)
    {
        CDIB *image = nullptr;
        QzsCreateNewImage(&image, width, height, 32);
        AddImageGroup(image);
        ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
        ShowWindow(w->window, SW_SHOWNOACTIVATE);
        w->group = g_lastGroup;
        w->layerImage = image;
        if (BuildWindowDisplay(w, g_lastGroup, false) != 1)
            return nullptr;
        QzsSetWindowZoom(w, 1, 0, 0, 0);
        LayoutImageWindow(w);
        FitWindowToImage(w);
        return w;
    }
    static bool Shown(HWND window, LONG bar)
    {
        SCROLLBARINFO info = {};
        info.cbSize = sizeof info;
        return GetScrollBarInfo(window, bar, &info) && !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    }
    // The bars and the client area as the window shows them: "h v width x height".
    static std::string Seen(const ImageWindow *w)
    {
        RECT r;
        GetClientRect(w->window, &r);
        char text[64];
        snprintf(text, sizeof text, "%s %s %ldx%ld", Shown(w->window, OBJID_HSCROLL) ? "H" : "-",
                 Shown(w->window, OBJID_VSCROLL) ? "V" : "-", r.right, r.bottom);
        return text;
    }
};

// 320 x 240 in a 320 x 240 client: both bars at 200%, none again at 100%, the client whole.
TEST_F(ScrollBarTest, ZoomInAndBackLeavesAFittingPictureWithoutBars)
{
    ImageWindow *w = Fitted(320, 240);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Seen(w), "- - 320x240");
    int bar = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    char both[64];
    snprintf(both, sizeof both, "H V %dx%d", 320 - bar, 240 - barH);
    for (int round = 0; round < 2; round++) {
        SendMessageA(w->window, WM_COMMAND, 32010, 0); // View > 200%
        EXPECT_EQ(Seen(w), both) << round;
        SendMessageA(w->window, WM_COMMAND, 32009, 0); // View > 100%
        EXPECT_EQ(Seen(w), "- - 320x240") << round;
        EXPECT_EQ(w->visibleColumns, 320);
        EXPECT_EQ(w->visibleRows, 240);
        EXPECT_EQ(w->display.viewX, w->marginX); // the whole picture shown, nothing to scroll
        EXPECT_EQ(w->display.viewY, w->marginY);
    }
    // The main window's View menu zooms the current window the same way.
    WNDCLASSA k = {};
    k.lpfnWndProc = MainWindowProc;
    k.hInstance = g_instance;
    k.lpszClassName = "ScrollBarTestMain";
    RegisterClassA(&k);
    g_mainWindow = CreateWindowExA(0, k.lpszClassName, "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL, g_instance, NULL);
    MakeWindowCurrent(w);
    SendMessageA(g_mainWindow, WM_COMMAND, 32010, 0);
    EXPECT_EQ(Seen(w), both);
    EXPECT_EQ(w->visibleColumns, (320 - bar + 1) / 2);
    SendMessageA(g_mainWindow, WM_COMMAND, 32009, 0);
    EXPECT_EQ(Seen(w), "- - 320x240");
    DestroyWindow(g_mainWindow);
    g_mainWindow = NULL;
}

// A bar takes room from the other axis, which may then need a bar too; a picture that fits the
// client without bars has none, whatever the bars of the zoom before.
TEST_F(ScrollBarTest, BarsSettleWithEachOther)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        int width, height, zoom;
        bool h, v;
    } cases[] = {
        {310, 230, 1, false, false}, // fits, though not beside a bar
        {330, 230, 1, true, true},   // too wide; the bar then leaves too few rows
        {310, 250, 1, true, true},   // too high; the bar then leaves too few columns
        {330, 200, 1, true, false},  // too wide only
        {300, 250, 1, false, true},  // too high only
        {160, 120, 2, false, false}, // fits at 200%
        {161, 120, 2, true, true},   // a column too many at 200%
        {640, 480, -2, false, false}, // fits at 50%
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at zoom " << c.zoom);
        ImageWindow *w = Fitted(320, 240); // a client of 320 x 240 without bars
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(Seen(w), "- - 320x240");
        SendMessageA(w->window, WM_COMMAND, 32010, 0); // both bars from 200%
        CDIB *image = nullptr;
        QzsCreateNewImage(&image, c.width, c.height, 32);
        AddImageGroup(image);
        w->group = g_lastGroup;
        w->layerImage = image;
        ASSERT_EQ(BuildWindowDisplay(w, g_lastGroup, false), 1);
        QzsSetWindowZoom(w, c.zoom, 0, 0, 0);
        LayoutImageWindow(w);
        char want[64];
        snprintf(want, sizeof want, "%s %s %dx%d", c.h ? "H" : "-", c.v ? "V" : "-", 320 - (c.v ? bar : 0),
                 240 - (c.h ? barH : 0));
        EXPECT_EQ(Seen(w), want);
        DiscardAllImages();
    }
}

} // namespace
