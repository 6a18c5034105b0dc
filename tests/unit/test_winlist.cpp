// The image-window list, zoom, view origin and scrolling.
#include "testsupport.h"
#include "view/display.h"
#include "image/group.h"
#include "base/app.h"
#include "base/settings.h"
#include "shell/startup.h"
#include "view/winlist.h"
#include "shell/winproc.h"
#include <stdlib.h>

namespace {

// Each test gets both window classes registered; Record builds window-less records on the heap,
// and TearDown frees every one of them.
class WindowListTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Registration must succeed before any test creates an image window; a failure stops the
        // test here.
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        ASSERT_EQ(RegisterStatusWindowClass(), 1);
        // Status pop-ups are off, so windows created in these tests get none.
        g_statusWindowsOn = 0;
    }
    // A record with no window: the view fields only.
    ImageWindow *Record(int content, int contentH, int margin, int clientW, int clientH)
    {
        // calloc zeroes every field not set below, including the view origin; the pointer is kept
        // so TearDown can free it.
        ImageWindow *w = (ImageWindow *)calloc(1, sizeof(ImageWindow));
        records.push_back(w);
        w->contentWidth = content;
        w->contentHeight = contentH;
        w->contentLeft = w->contentTop = w->marginX = w->marginY = margin;
        // The display is the content plus a margin on each side: content 101 with margin 33 gives
        // 167.
        w->displayWidth = content + 2 * margin;
        w->displayHeight = contentH + 2 * margin;
        w->clientWidth = clientW;
        w->clientHeight = clientH;
        // A zoom of 0 is not kept (ZoomIsClamped reads it as 1), so the record starts at 1.
        w->display.zoom = 1;
        return w;
    }
    void TearDown() override
    {
        for (ImageWindow *w : records)
            free(w);
        HostTest::TearDown();
    }
    std::vector<ImageWindow *> records;
};

TEST_F(WindowListTest, ZoomIsClamped)
{
    ImageWindow *w = Record(10, 10, 0, 50, 50);
    struct Case {
        int in, out;
    } cases[] = {{0, 1}, {-1, 1}, {40, 16}, {-20, -8}, {-3, -3}, {5, 5}, {16, 16}, {-8, -8}};
    for (const Case &c : cases) {
        QzsSetWindowZoom(w, c.in, 0, 0, 0);
        EXPECT_EQ(w->display.zoom, c.out) << c.in;
    }
    // The zoom it already has: only the origin moves.
    QzsSetWindowZoom(w, 2, 0, 0, 0);
    w->display.viewX = w->display.viewY = 3;
    // The layout before the call, so the test can show that repeating the zoom does not lay the
    // window out again.
    int visible = w->visibleColumns;
    // With the third argument 1 the origin is set to the given 7, 9.
    QzsSetWindowZoom(w, 2, 1, 7, 9);
    EXPECT_EQ(w->display.zoom, 2);
    EXPECT_EQ(w->display.viewX, 7);
    EXPECT_EQ(w->display.viewY, 9);
    EXPECT_EQ(w->visibleColumns, visible);
    // A null window is refused with 0.
    EXPECT_EQ(QzsSetWindowZoom(nullptr, 2, 0, 0, 0), 0);
}

// Traced: at zoom 1 the picture is centred, viewX = 33 - (301 - 101) / 2 = -67 and viewY = 33 -
// (199 - 57) / 2 = -38. At 16 the visible counts round up, 301 / 16 to 19 and 199 / 16 to 13,
// shown 304 x 208, and the origin stays within [33, 33 + 101 - 19 = 115] and [33, 77]. At -8, 301
// x 8 = 2408 columns are visible and viewX = 33 - (2408 - 101) / 2 = -1120.
TEST_F(WindowListTest, LayoutAndViewOriginAtOneEighthOneAndSixteen)
{
    // Content 101 x 57 with margins of 33 (display 167 x 123) in a 301 x 199 client.
    struct Case {
        int zoom, startX, startY;
        int visibleX, visibleY, shownX, shownY, viewX, viewY;
    } cases[] = {
        {1, 0, 0, 301, 199, 301, 199, -67, -38},      // smaller than the client: centred
        {16, 0, 0, 19, 13, 304, 208, 33, 33},         // held at the image's first pixel
        {16, 500, 500, 19, 13, 304, 208, 115, 77},    // and at its last
        {-8, 0, 0, 2408, 1592, 301, 199, -1120, -734}, // a reduction shows eight pixels per client pixel
    };
    for (const Case &c : cases) {
        ImageWindow *w = Record(101, 57, 33, 301, 199);
        w->display.zoom = c.zoom;
        w->display.viewX = c.startX;
        w->display.viewY = c.startY;
        LayoutImageWindow(w);
        ClampViewOrigin(w);
        EXPECT_EQ(w->visibleColumns, c.visibleX) << c.zoom;
        EXPECT_EQ(w->visibleRows, c.visibleY) << c.zoom;
        EXPECT_EQ(w->shownWidth, c.shownX) << c.zoom;
        EXPECT_EQ(w->shownHeight, c.shownY) << c.zoom;
        EXPECT_EQ(w->display.viewX, c.viewX) << c.zoom;
        EXPECT_EQ(w->display.viewY, c.viewY) << c.zoom;
    }
    ImageWindow *narrow = Record(100, 100, 33, 400, 50);
    // The visible counts are set by hand, without LayoutImageWindow: the clamp reads these fields
    // as they are.
    narrow->visibleColumns = 400;
    narrow->visibleRows = 50;
    ClampViewOrigin(narrow);
    // 100 columns in 400 visible are centred: 33 - (400 - 100) / 2 = -117.
    EXPECT_EQ(narrow->display.viewX, 33 - 150);
}

TEST_F(WindowListTest, SetOriginLeavesAnAxisAloneWhenTheImageFits)
{
    ImageWindow *w = Record(101, 40, 33, 301, 199);
    w->display.zoom = 4;
    LayoutImageWindow(w); // 76 x 50 visible: x scrolls, y fits
    w->display.viewY = -5;
    // SetWindowOrg clamps x to the whole display, [0, 167 - 76 = 91], not to the picture as
    // ClampViewOrigin does; y, which fits, is left at -5.
    QzsSetWindowOrg(w, 500, 7);
    EXPECT_EQ(w->display.viewX, 167 - 76);
    EXPECT_EQ(w->display.viewY, -5);
    QzsSetWindowOrg(w, -9, 7);
    // A negative x is pulled up to the display's first column.
    EXPECT_EQ(w->display.viewX, 0);
    EXPECT_EQ(QzsSetWindowOrg(nullptr, 1, 1), 0);
}

// At zoom 16 (19 x 13 visible) the cases show line steps of 5 columns and 10 rows, and a page of
// half the visible count, 19 / 2 = 9 columns (50 to 41) and 13 / 2 = 6 rows (50 to 56). Thumb
// requests take the high word as the new origin; SB_ENDSCROLL changes nothing.
TEST_F(WindowListTest, ScrollRequests)
{
    ImageWindow *w = Record(101, 57, 33, 301, 199);
    w->display.zoom = 16;
    LayoutImageWindow(w); // 19 x 13 visible of 167 x 123
    struct Case {
        bool horizontal;
        int request, thumb, from, to;
    } cases[] = {
        {true, SB_LINEUP, 0, 50, 45},     {true, SB_LINEDOWN, 0, 50, 55},  {false, SB_LINEUP, 0, 50, 40},
        {false, SB_LINEDOWN, 0, 50, 60},  {true, SB_PAGEUP, 0, 50, 41},    {true, SB_PAGEDOWN, 0, 50, 59},
        {false, SB_PAGEDOWN, 0, 50, 56},  {true, SB_THUMBTRACK, 110, 50, 110},
        // Held over the picture, [33, 33 + 101 - 19] and [33, 33 + 57 - 13]: no margin is shown.
        {true, SB_THUMBTRACK, 120, 50, 115}, {true, SB_THUMBPOSITION, 500, 50, 115}, {true, SB_LINEUP, 0, 2, 33},
        {false, SB_LINEDOWN, 0, 105, 77}, {false, SB_LINEUP, 0, 38, 33},
        {true, SB_ENDSCROLL, 0, 50, 50},
    };
    for (const Case &c : cases) {
        // A reference to the origin of the axis under test, so one check covers both bars.
        int &origin = c.horizontal ? w->display.viewX : w->display.viewY;
        origin = c.from;
        // The request goes in the low word, the thumb position in the high word.
        WPARAM wp = MAKEWPARAM(c.request, c.thumb);
        if (c.horizontal)
            ScrollWindowHorizontally(w, wp, 0);
        else
            ScrollWindowVertically(w, wp, 0);
        EXPECT_EQ(origin, c.to) << (c.horizontal ? "h " : "v ") << c.request << " from " << c.from;
    }
    // Nothing scrolls when the whole display is visible.
    ImageWindow *small = Record(10, 10, 2, 100, 100);
    // A 14 x 14 display in a 100 x 100 client at zoom 1: nothing lies off screen.
    LayoutImageWindow(small);
    small->display.viewX = -40;
    // Passed as a bare WPARAM: the request in the low word, thumb 0.
    ScrollWindowHorizontally(small, SB_LINEDOWN, 0);
    EXPECT_EQ(small->display.viewX, -40);
}

TEST_F(WindowListTest, ListKeepsItsEndsAndTheLastWindowIsKeptHidden)
{
    ImageWindow *a = CreateImageWindow(0, 0, 200, 150);
    ImageWindow *b = CreateImageWindow(10, 10, 200, 150);
    ImageWindow *c = CreateImageWindow(20, 20, 200, 150);
    ASSERT_TRUE(a && b && c);
    // GetNthImageWindowHandle counts from 0, so index 2 is c and 3 runs past the end.
    EXPECT_EQ(GetNthImageWindowHandle(2), c->window);
    EXPECT_EQ(GetNthImageWindowHandle(3), nullptr);
    EXPECT_EQ(FindPreviousWindow(c), b);
    EXPECT_EQ(FindPreviousWindow(a), nullptr);
    MakeWindowCurrent(b);
    HWND bHandle = b->window;
    // b is current when it is closed, so the current window must move to another listed window; a
    // is the one expected.
    CloseImageWindow(b, 1);
    EXPECT_EQ(FindImageWindow(bHandle), nullptr);
    EXPECT_FALSE(IsWindow(bHandle));
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(g_currentWindow, a) << "a freed current window is never kept";
    CloseImageWindow(c, 1);
    EXPECT_EQ(g_lastWindow, a);
    EXPECT_EQ(a->next, nullptr);
    CloseImageWindow(a, 1); // the only one: hidden, kept, empty
    // The last record stays as g_firstWindow but is no longer listed, and QzsGetCurrentWindow
    // reports none while g_noWindowState is set.
    EXPECT_TRUE(g_noWindowState);
    EXPECT_EQ(g_firstWindow, a);
    EXPECT_FALSE(IsWindowListed(a));
    EXPECT_EQ(QzsGetCurrentWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(a->window));
    // Creating a window then reuses that hidden record and leaves the empty state.
    EXPECT_EQ(CreateImageWindow(0, 0, 100, 100), a);
    EXPECT_FALSE(g_noWindowState);
    EXPECT_EQ(QzsGetCurrentWindow(), a);
}

TEST_F(WindowListTest, WindowsOfAGroup)
{
    CDIB *image = nullptr;
    QzsCreateNewImage(&image, 8, 8, 32);
    AddImageGroup(image);
    ImageGroup *g = g_lastGroup;
    ImageWindow *a = CreateImageWindow(0, 0, 100, 100), *b = CreateImageWindow(0, 0, 100, 100),
                *c = CreateImageWindow(0, 0, 100, 100);
    // a and b show the group; c shows nothing.
    a->group = b->group = g;
    // Apart from a, only b shows g.
    EXPECT_EQ(CountOtherWindowsOfGroup(a), 1);
    EXPECT_EQ(FindWindowOfGroup(g), a);
    CloseWindowsOfGroup(g); // those that show it, and c that shows none
    EXPECT_TRUE(g_noWindowState);
    // What remains is a single hidden record that is both ends of the list.
    EXPECT_EQ(g_firstWindow, g_lastWindow);
    (void)c;
}

TEST_F(WindowListTest, AdjustClientRegionGivesTheExactClientSize)
{
    ImageWindow *a = CreateImageWindow(0, 0, 300, 200);
    // The window, created at 300 x 200, is resized so that its client area is exactly 100 x 80; a
    // null handle returns 0.
    ASSERT_EQ(QzsAdjustClientRegion(a->window, 100, 80), 1);
    RECT r;
    GetClientRect(a->window, &r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(QzsAdjustClientRegion(nullptr, 100, 80), 0);
}

TEST_F(WindowListTest, HorizontalBarHasNoRangeWithNarrowMargins)
{
    CDIB *image = nullptr;
    QzsCreateNewImage(&image, 400, 300, 32);
    AddImageGroup(image);
    for (int margin : {10, 20}) {
        // The margins are set before each pass builds its window and display.
        g_cfg.FrameX = g_cfg.FrameY = margin;
        ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
        w->group = g_lastGroup;
        ASSERT_EQ(BuildWindowDisplay(w, g_lastGroup, false), 1);
        QzsSetWindowZoom(w, 1, 0, 0, 0);
        LayoutImageWindow(w);
        // A bar that has one reaches over the picture, from its first column or row to its last.
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE;
        GetScrollInfo(w->window, SB_HORZ, &si);
        // With margin 10 the test expects an empty horizontal range, with 20 one from the margin
        // to the picture's last column, margin + 399; the vertical range spans the picture in both
        // passes.
        EXPECT_EQ(si.nMin, margin < 16 ? 0 : margin) << margin;
        EXPECT_EQ(si.nMax, margin < 16 ? 0 : margin + 400 - 1) << margin;
        GetScrollInfo(w->window, SB_VERT, &si);
        EXPECT_EQ(si.nMin, margin) << margin;
        EXPECT_EQ(si.nMax, margin + 300 - 1) << margin;
    }
}

} // namespace
