// Window procedures: the image window's messages, activation, status pop-ups, cursors, the main
// window's placement and timer, and the repaint requests.
#include "testsupport.h"
#include "image/colors.h"
#include "view/display.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "view/writers.h"
#include "draw/drawmouse.h"
#include "base/app.h"
#include "base/cursors.h"
#include "base/settings.h"
#include "shell/startup.h"
#include "shell/keymap.h"
#include "base/sysinfo.h"
#include "view/status.h"
#include "view/winlist.h"
#include "shell/winproc.h"
#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// Each test registers both window classes, prepares the display writers for 32 bits, starts with
// status pop-ups off and the main timer state reset; NewGroup and Show give a window a picture.
class WindowProcTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        ASSERT_EQ(RegisterStatusWindowClass(), 1);
        InitDisplayWriters(32);
        g_statusWindowsOn = 0;
        ResetMainTimerState();
    }
    // Makes a 32-bit image of the given size and returns the group AddImageGroup appended, read
    // from g_lastGroup.
    ImageGroup *NewGroup(int w, int h)
    {
        CDIB *image = nullptr;
        QzsCreateNewImage(&image, w, h, 32);
        AddImageGroup(image);
        return g_lastGroup;
    }
    void Show(ImageWindow *w, ImageGroup *g)
    {
        w->group = g;
        w->layerImage = g->currentImage;
        // The display is built before the layout is computed from it; a failing ASSERT in this
        // helper returns only from the helper, not from the test.
        ASSERT_EQ(BuildWindowDisplay(w, g, false), 1);
        LayoutImageWindow(w);
    }
};

TEST_F(WindowProcTest, DraggedWindowsSnapToEightPixels)
{
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    struct Case {
        int x, want;
    } cases[] = {{13, 8}, {-3, -8}, {16, 16}, {7, 0}};
    for (const Case &c : cases) {
        // Only the position changes; size, z-order and activation stay as they are.
        SetWindowPos(w->window, NULL, c.x, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(w->window, &r);
        EXPECT_EQ(r.left, c.want) << c.x;
    }
}

TEST_F(WindowProcTest, CloseBox)
{
    // A window of the class without a record (the hidden owner) gets the default answer.
    HWND owner = CreateWindowExA(0, kClassImageWindow, "", WS_OVERLAPPED, 0, 0, 0, 0, NULL, NULL, g_instance, NULL);
    SendMessageA(owner, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(owner));
    // An image window never closes itself by default; the commands decide.
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    // An image window answers WM_CLOSE with 0 and still exists afterwards.
    EXPECT_EQ(SendMessageA(w->window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(w->window));
    struct Case {
        int bind, button, mode;
    } cases[] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    for (const Case &c : cases) {
        g_cfg.BindImageToOneWindow = c.bind;
        g_cfg.CloseButtonAsCloseImage = c.button;
        EXPECT_EQ(EffectiveCloseButtonMode(), c.mode) << c.bind << c.button;
    }
}

TEST_F(WindowProcTest, AWindowClosedByItsOwnCommandIsNotTouchedAfterwards)
{
    ImageGroup *g = NewGroup(16, 16);
    g->base->modified = 0;
    ImageWindow *a = CreateImageWindow(0, 0, 200, 150), *b = CreateImageWindow(0, 0, 200, 150);
    Show(a, g);
    Show(b, g);
    MakeWindowCurrent(a);
    // The handle is saved because a is freed by its own command and its record must not be read
    // afterwards.
    HWND handle = a->window;
    // Closing every image closes the windows left without one: this one among them.
    EXPECT_EQ(SendMessageA(handle, WM_COMMAND, 32076, 0), 0);
    // a's record and window are gone; b, left without an image, is the hidden last window and
    // becomes current rather than none.
    EXPECT_EQ(FindImageWindow(handle), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(g_firstWindow, b);
    EXPECT_TRUE(g_noWindowState);
    EXPECT_NE(g_currentWindow, nullptr);
    EXPECT_EQ(g_currentWindow, b);
}

TEST_F(WindowProcTest, RestoreGuardSwallowsOneButtonRelease)
{
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    // SC_RESTORE sets the guard; the next left-button release is swallowed and clears it.
    SendMessageA(w->window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsRestoreGuardSet());
    SendMessageA(w->window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsRestoreGuardSet());
    SendMessageA(w->window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // A press also ends the guard, but it is handled rather than swallowed.
    SendMessageA(w->window, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsRestoreGuardSet()) << "a press ends the guard and is handled";
}

TEST_F(WindowProcTest, ActivationMakesCurrentAndRecomposesStaleDisplays)
{
    ImageGroup *g = NewGroup(20, 10);
    ImageWindow *a = CreateImageWindow(0, 0, 200, 150), *b = CreateImageWindow(0, 0, 200, 150);
    Show(a, g);
    Show(b, g);
    MakeWindowCurrent(a);
    ((uint32_t *)g->base->pixels)[0] = 0xFF123456u;
    b->recompose = 1;
    // Activation makes b current along with its group and, since recompose is set, rebuilds its
    // display and clears the flag.
    SendMessageA(b->window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(g_currentWindow, b);
    EXPECT_EQ(g_currentGroup, g);
    EXPECT_EQ(b->recompose, 0);
    uint32_t *display = (uint32_t *)b->display.pixels;
    // Base pixel 0 is expected in the display's bottom picture row at the first picture column:
    // row displayHeight - marginY - 1, column marginX.
    EXPECT_EQ(display[(b->displayHeight - b->marginY - 1) * b->displayWidth + b->marginX], 0xFF123456u);
    // Deactivation changes nothing.
    SendMessageA(b->window, WM_ACTIVATE, WA_INACTIVE, (LPARAM)a->window);
    EXPECT_EQ(g_currentWindow, b);
}

// The status text in the 12-pixel status font: what the pop-up shows is what that font draws,
// read back from the screen and compared with the same text drawn here.
TEST_F(WindowProcTest, StatusTextUsesTheStatusFont)
{
    // Pop-ups are on, so the window created below gets one.
    g_statusWindowsOn = 1;
    ImageWindow *w = CreateImageWindow(100, 50, 300, 200);
    ASSERT_NE(w->statusWindow, nullptr);
    ShowWindow(w->statusWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(w->statusWindow);
    // The same text FormatStat2Points makes in StatusPopups.
    const char text[] = "[ 10  20]-[  5  30]( -5  10)";
    ASSERT_EQ(QzsStatMessage(w, text), 1);
    RECT c;
    GetClientRect(w->statusWindow, &c);
    // Fills out with the pop-up's client pixels, copied from the given DC, or, when from is null,
    // with the reference drawn here; both are sized to the client rectangle.
    auto capture = [&](HDC from, std::vector<uint32_t> &out) {
        BITMAPINFO bi = {};
        // A negative height makes the section top-down, so y * width + x is row y counted from the
        // top.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), c.right, -c.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        if (from)
            BitBlt(mem, 0, 0, c.right, c.bottom, from, 0, 0, SRCCOPY);
        else {
            // The reference: black on light grey in a font of 12 pixels made here.
            HBRUSH grey = CreateSolidBrush(0xC0C0C0);
            FillRect(mem, &c, grey);
            DeleteObject(grey);
            HFONT font = CreateFontA(12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, NULL);
            HGDIOBJ oldFont = SelectObject(mem, font);
            SetTextColor(mem, 0);
            SetBkColor(mem, 0xC0C0C0);
            TextOutA(mem, 2, 2, text, (int)strlen(text));
            SelectObject(mem, oldFont);
            DeleteObject(font);
        }
        // GDI may batch drawing; the flush completes the bits before they are copied.
        GdiFlush();
        out.assign((uint32_t *)bits, (uint32_t *)bits + c.right * c.bottom);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    };
    std::vector<uint32_t> shown, reference;
    HDC dc = GetDC(w->statusWindow);
    capture(dc, shown);
    ReleaseDC(w->statusWindow, dc);
    capture(nullptr, reference);
    // The text's own pixels: inside the sunken edge, up to where the reference text ends.
    int right = 0;
    for (int y = 3; y < c.bottom - 3; y++)
        for (int x = 3; x < c.right - 3; x++)
            if ((reference[y * c.right + x] & 0xFFFFFF) == 0)
                right = std::max(right, x);
    // The reference text must reach past column 40, or the comparison would cover too little text
    // to test the font.
    ASSERT_GT(right, 40);
    int differ = 0;
    for (int y = 3; y < c.bottom - 3; y++)
        for (int x = 3; x <= right; x++)
            differ += (shown[y * c.right + x] & 0xFFFFFF) != (reference[y * c.right + x] & 0xFFFFFF);
    // Any differing pixel in that area means the pop-up drew the text in another font, place or
    // colour.
    EXPECT_EQ(differ, 0);
}

TEST_F(WindowProcTest, SizeChangesLayTheWindowOut)
{
    ImageGroup *g = NewGroup(500, 400);
    ImageWindow *w = CreateImageWindow(0, 0, 300, 200);
    Show(w, g);
    QzsSetWindowZoom(w, 2, 0, 0, 0);
    // The resize alone lays the window out: at zoom 2, 151 x 99 gives ceil(151 / 2) = 76 columns
    // and ceil(99 / 2) = 50 rows, shown 76 x 2 = 152 wide.
    QzsAdjustClientRegion(w->window, 151, 99);
    EXPECT_EQ(w->visibleColumns, 76);
    EXPECT_EQ(w->visibleRows, 50);
    EXPECT_EQ(w->shownWidth, 152);
}

TEST_F(WindowProcTest, StatusPopups)
{
    char text[100];
    // Two points and their difference, each number in a field three wide: 5 - 10 = -5 and 30 - 20
    // = 10.
    FormatStat2Points(text, sizeof text, 10, 20, 5, 30);
    EXPECT_STREQ(text, "[ 10  20]-[  5  30]( -5  10)");
    ImageWindow *bare = CreateImageWindow(0, 0, 200, 150);
    // Without a pop-up, and for a null window, the status calls return 0.
    EXPECT_EQ(QzsStatMessage(bare, "x"), 0);
    EXPECT_EQ(QzsStatMessage(nullptr, "x"), 0);
    EXPECT_EQ(QzsDispStatXY(bare, 1, 2), 0);

    g_statusWindowsOn = 1;
    ImageWindow *w = CreateImageWindow(100, 50, 300, 200);
    ASSERT_NE(w->statusWindow, nullptr);
    RECT p, s;
    GetWindowRect(w->window, &p);
    GetWindowRect(w->statusWindow, &s);
    // The pop-up sits under the window, 180 wide, its left edge 240 left of the window's right
    // edge.
    EXPECT_EQ(s.left, p.right - 240);
    EXPECT_EQ(s.top, p.bottom);
    EXPECT_EQ(s.right - s.left, 180);
    EXPECT_EQ(QzsDispStat2Points(w, 10, 20, 5, 30), 1);
    // Dragging the pop-up keeps its new place relative to the window.
    SetWindowPos(w->statusWindow, NULL, p.right - 100, p.bottom - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(w->statusOffsetX, 100);
    EXPECT_EQ(w->statusOffsetY, 10);
    // Moving the window then carries the pop-up with it at those offsets.
    SetWindowPos(w->window, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(w->window, &p);
    GetWindowRect(w->statusWindow, &s);
    EXPECT_EQ(s.left, p.right - 100);
    EXPECT_EQ(s.top, p.bottom - 10);
}

TEST_F(WindowProcTest, Cursors)
{
    LoadProgramCursors();
    // The system's cursors come with the program's own.
    const LPCSTR system[kSystemCursors] = {IDC_ARROW,  IDC_CROSS,    IDC_IBEAM,  IDC_SIZEALL, IDC_SIZENESW,
                                           IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW, IDC_WAIT};
    // Index i matches the system cursor at the same place in the list; one past the end gives
    // null.
    for (int i = 0; i < kSystemCursors; i++) {
        EXPECT_NE(GetSystemCursor(i), nullptr) << i;
        EXPECT_EQ(GetSystemCursor(i), LoadCursorA(nullptr, system[i])) << i;
    }
    EXPECT_EQ(GetSystemCursor(kSystemCursors), nullptr);
    HCURSOR expected[5];
    for (int i = 0; i < 5; i++) {
        // The program's own cursors are the resources 200 to 204.
        expected[i] = LoadCursorA(g_instance, MAKEINTRESOURCEA(200 + i));
        ASSERT_NE(expected[i], nullptr);
    }
    // Kind 4 maps to resource 203; each other kind tried gives null.
    EXPECT_EQ(QzsGetCursor(4), expected[3]);
    for (int kind : {0, 1, 2, 3, 5, -1})
        EXPECT_EQ(QzsGetCursor(kind), nullptr) << kind;
    ImageWindow *w = CreateImageWindow(0, 0, 100, 100);
    MakeWindowCurrent(w);
    // The current window with nothing set uses resource 200; a function in the first colour table
    // entry gives 202, region bits then give 201, and a lock overrides both with 204, which is
    // also stored in g_currentCursor.
    EXPECT_EQ(UpdateCursor(w), expected[0]);
    g_colorTable[0].function = 1;
    EXPECT_EQ(UpdateCursor(w), expected[2]);
    g_colorTable[0].regionBits = 2;
    EXPECT_EQ(UpdateCursor(w), expected[1]);
    w->lock = 1;
    EXPECT_EQ(UpdateCursor(w), expected[4]);
    EXPECT_EQ(g_currentCursor, expected[4]);
}

// The main window is a strip 53 high across a 1280-wide screen placed beside the task bar: below a
// top bar (30 to 83), at the top when the bar is at the bottom, from 60 right of a left bar, and
// ending at 1220 before a right bar.
TEST_F(WindowProcTest, MainWindowPlacementByTaskBar)
{
    const int W = 1280;
    struct Case {
        RECT bar;
        RECT want;
    } cases[] = {
        {{0, 0, 1280, 30}, {0, 30, 1280, 83}},        // along the top
        {{0, 994, 1280, 1024}, {0, 0, 1280, 53}},     // along the bottom
        {{0, 0, 60, 1024}, {60, 0, 1280, 53}},        // along the left
        {{1220, 0, 1280, 1024}, {0, 0, 1220, 53}},    // along the right
    };
    for (const Case &c : cases) {
        RECT r;
        GetMainWindowPlacement(&c.bar, W, &r);
        EXPECT_EQ(r.left, c.want.left) << c.bar.left << "," << c.bar.top;
        EXPECT_EQ(r.top, c.want.top) << c.bar.left << "," << c.bar.top;
        EXPECT_EQ(r.right, c.want.right) << c.bar.left << "," << c.bar.top;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.bar.left << "," << c.bar.top;
    }
    // Without a bar rectangle the strip starts at 0 and spans the full width.
    RECT none;
    GetMainWindowPlacement(nullptr, W, &none);
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.right, W);
}

TEST_F(WindowProcTest, TimerAdvancesTheBorderEverySixthTick)
{
    ImageWindow *w = CreateImageWindow(0, 0, 100, 100);
    MakeWindowCurrent(w);
    // An active region shown in mode 4, the mode whose border animates.
    w->activeRegion = 1;
    w->regionDisplayMode = 4;
    // With a velocity of 5 the border advances every sixth tick: 12 ticks give 2 steps.
    g_cfg.RegAnimationVelocity = 5;
    SetBorderAnimation(true);
    for (int i = 0; i < 12; i++)
        OnMainTimerTick();
    EXPECT_EQ(GetBorderAnimationSteps(), 2);
    w->regionDisplayMode = 3; // only the animated contour moves
    for (int i = 0; i < 12; i++)
        OnMainTimerTick();
    // In mode 3 the same 12 ticks add no step.
    EXPECT_EQ(GetBorderAnimationSteps(), 2);
}

TEST_F(WindowProcTest, HeldRedrawsPaintOnceAndRefreshRectanglesGrow)
{
    ImageGroup *g = NewGroup(30, 20);
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    Show(w, g);
    RedrawImageWindow(w); // settles the scroll bars, whose changes lay the window out again
    // While the hold is on, redraws only mark the window pending; three of them paint nothing.
    SetRedrawHold(1);
    int before = g_displayPaintCount;
    for (int i = 0; i < 3; i++)
        RedrawImageWindow(w);
    EXPECT_EQ(g_displayPaintCount, before);
    EXPECT_EQ(w->redrawPending, 1);
    // Flushing paints each pending window once and clears its flag.
    FlushHeldRedraws();
    EXPECT_EQ(g_displayPaintCount, before + 1);
    EXPECT_EQ(w->redrawPending, 0);

    ClearPendingRefresh();
    RECT r;
    // The two corners come in either order: (5, 6) and (2, 3) make left 2, top 3, right 5, bottom
    // 6; a last argument of 0 defers the refresh and returns 0.
    EXPECT_EQ(RefreshWindowRect(w, 5, 6, 2, 3, 0), 0);
    ASSERT_TRUE(GetPendingRefresh(&r));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 6);
    // A later rectangle is merged in: (-4, 10) and (1, 1) grow it to left -4, top 1, bottom 10,
    // then the left is clamped to 0; right stays 5.
    RefreshWindowRect(w, -4, 10, 1, 1, 0);
    GetPendingRefresh(&r);
    EXPECT_EQ(r.left, 0); // grown, then clamped at 0
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 10);
    // With a last argument of 1 the call returns -1 and leaves no refresh pending.
    EXPECT_EQ(RefreshWindowRect(w, 0, 0, 1, 1, 1), -1);
    EXPECT_FALSE(GetPendingRefresh(&r));
}

// Clearing the border rectangle forgets what XOR outlines left to refresh: the next deferred
// refresh starts a rectangle of its own instead of growing the old one.
TEST_F(WindowProcTest, ClearingTheBorderRectangleForgetsDeferredRefreshes)
{
    ImageGroup *g = NewGroup(30, 20);
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    Show(w, g);
    ClearPendingRefresh();
    // An XOR line between (2, 3) and (9, 7) leaves a pending refresh.
    QzsEorLine(w, 2, 3, 9, 7, 1, 0);
    RECT r;
    ASSERT_TRUE(GetPendingRefresh(&r));
    // Clearing returns -1 and sets all four edges of the reported rectangle to -1.
    EXPECT_EQ(ClearBorderDirtyRect(), -1);
    EXPECT_FALSE(GetPendingRefresh(&r));
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
    // The next line's refresh is exactly its own corners, 20, 15 to 21, 16, not grown from the
    // first line's.
    QzsEorLine(w, 20, 15, 21, 16, 1, 0);
    ASSERT_TRUE(GetPendingRefresh(&r));
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 15);
    EXPECT_EQ(r.right, 21);
    EXPECT_EQ(r.bottom, 16);
    QzsEorLine(w, 20, 15, 21, 16, 0, 0);
    QzsEorLine(w, 2, 3, 9, 7, 0, 1);
}

// The arrow keys of the key map, pressed in an image window and run through the program's message
// loop, scroll the view only as far as the view origin clamp allows: a picture that fits the
// window on an axis stays centred on it, a larger one scrolls up to its own edges and no further.
TEST_F(WindowProcTest, ArrowKeysScrollOnlyOverThePicture)
{
    // Key files are read from Stat_dir, here the test's temporary directory.
    snprintf(g_cfg.Stat_dir, sizeof g_cfg.Stat_dir, "%s", dir.path().c_str());
    WriteFileText(dir.file("Ovrin.key"),
                  "LEFTARROW ScrollLeft\nRIGHTARROW ScrollRight\nUPARROW ScrollUp\nDOWNARROW ScrollDown\n");
    // The loaded table is kept in g_accelerators and freed at the end of the test.
    g_accelerators = LoadKeyMapAndAccelerators();
    ASSERT_NE(g_accelerators, nullptr);
    ImageGroup *g = NewGroup(40, 30);
    ImageWindow *w = CreateImageWindow(0, 0, 260, 200);
    ShowWindow(w->window, SW_SHOWNOACTIVATE);
    Show(w, g);
    MakeWindowCurrent(w);
    // Posts a press and a release, then a quit message, and runs the loop until the quit, so each
    // key is fully handled before the checks; 1 is a repeat count of 1, and 0xC0000001 adds the
    // previous-state and transition bits a release carries.
    auto press = [&](WPARAM key) {
        PostMessageA(w->window, WM_KEYDOWN, key, 1);
        PostMessageA(w->window, WM_KEYUP, key, 0xC0000001);
        PostQuitMessage(0);
        RunMessageLoop();
    };
    // Where the origin may lie on an axis: picture at o, c long, v shown.
    auto lowest = [](int o, int c, int v) { return c >= v ? o : o - (v - c) / 2; };
    auto highest = [](int o, int c, int v) { return c >= v ? o + c - v : o - (v - c) / 2; };
    struct Case {
        int zoom, clientW, clientH;
    } cases[] = {{2, 80, 60}, {1, 200, 150}, {4, 80, 60}, {8, 80, 200}};
    for (const Case &c : cases) {
        QzsSetWindowZoom(w, c.zoom, 0, 0, 0);
        QzsAdjustClientRegion(w->window, c.clientW, c.clientH);
        LayoutImageWindow(w);
        ClampViewOrigin(w);
        int &x = w->display.viewX, &y = w->display.viewY;
        int o = w->contentLeft, cw = w->contentWidth, ch = w->contentHeight;
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << w->visibleColumns << " x " << w->visibleRows
                                        << " shown");
        // Eight presses in each direction cover every range here, so the origin ends at its
        // lowest.
        for (int i = 0; i < 8; i++) {
            press(VK_UP);
            press(VK_LEFT);
        }
        EXPECT_EQ(x, lowest(o, cw, w->visibleColumns));
        EXPECT_EQ(y, lowest(w->contentTop, ch, w->visibleRows));
        press(VK_RIGHT);
        press(VK_DOWN);
        // One press moves 5 columns right and 10 rows down, held at highest.
        EXPECT_EQ(x, std::min(lowest(o, cw, w->visibleColumns) + 5, highest(o, cw, w->visibleColumns)));
        EXPECT_EQ(y, std::min(lowest(w->contentTop, ch, w->visibleRows) + 10, highest(w->contentTop, ch, w->visibleRows)));
        for (int i = 0; i < 8; i++) {
            press(VK_DOWN);
            press(VK_RIGHT);
        }
        EXPECT_EQ(x, highest(o, cw, w->visibleColumns));
        EXPECT_EQ(y, highest(w->contentTop, ch, w->visibleRows));
    }
    // Frees the table and the key tables so later tests start without this key map.
    DestroyAcceleratorTable(g_accelerators);
    g_accelerators = NULL;
    ClearKeyTables();
}

// The scroll bars as the window shows them offer what scrolling keeps: a thumb that reaches from
// the picture's first column to where its last one meets the window's edge, and stays wherever
// it is dragged to; an axis on which the picture fits has no bar.
TEST_F(WindowProcTest, ScrollBarsOfferWhatScrollingKeeps)
{
    // Each case is picture size, zoom and client size; the scroll bars are read as the window
    // shows them.
    struct Case {
        int width, height, zoom, clientW, clientH;
    } cases[] = {{300, 200, 1, 200, 150}, {300, 50, 1, 200, 150}, {40, 30, 8, 80, 200}, {600, 400, -2, 200, 150},
                 {50, 300, 2, 200, 150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at zoom " << c.zoom);
        ImageGroup *g = NewGroup(c.width, c.height);
        ImageWindow *w = CreateImageWindow(0, 0, 260, 200);
        ShowWindow(w->window, SW_SHOWNOACTIVATE);
        Show(w, g);
        QzsSetWindowZoom(w, c.zoom, 0, 0, 0);
        QzsAdjustClientRegion(w->window, c.clientW, c.clientH);
        LayoutImageWindow(w);
        ClampViewOrigin(w);
        RECT client;
        // The client rectangle is read back because scroll bars that appear take room from the
        // client area.
        GetClientRect(w->window, &client);
        for (int bar : {SB_HORZ, SB_VERT}) {
            bool horizontal = bar == SB_HORZ;
            SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
            // The picture at o, c long, v display units shown.
            int o = horizontal ? w->marginX : w->marginY, picture = horizontal ? c.width : c.height;
            int clientSize = horizontal ? client.right : client.bottom;
            // Display units shown: at zoom 1 and above the client size divided by the zoom,
            // rounded up; at a reduction the client size times the reduction, so 200 at -2 shows
            // 400.
            int v = c.zoom >= 1 ? (clientSize + c.zoom - 1) / c.zoom : clientSize * -c.zoom;
            int &origin = horizontal ? w->display.viewX : w->display.viewY;
            UINT message = horizontal ? WM_HSCROLL : WM_VSCROLL;
            SCROLLBARINFO shown = {};
            shown.cbSize = sizeof shown;
            ASSERT_TRUE(GetScrollBarInfo(w->window, horizontal ? OBJID_HSCROLL : OBJID_VSCROLL, &shown));
            // A picture no longer than the view gets no bar: 300 x 50 at zoom 1 needs none
            // vertically.
            if (picture <= v) {
                EXPECT_TRUE(shown.rgstate[0] & STATE_SYSTEM_INVISIBLE) << picture << " of " << v << " shown";
                continue;
            }
            EXPECT_FALSE(shown.rgstate[0] & STATE_SYSTEM_INVISIBLE);
            SCROLLINFO si = {};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            ASSERT_TRUE(GetScrollInfo(w->window, bar, &si));
            // The range ends at nMax, but the thumb's start can go only to nMax - nPage + 1.
            int first = si.nMin, last = si.nMax - (int)si.nPage + 1; // the thumb's two ends
            EXPECT_EQ(first, o);
            EXPECT_EQ(last, o + picture - v);
            EXPECT_EQ(si.nPos, origin);
            // Dragged to either end, as the bar reports it, the view and the thumb stay there.
            struct Drag {
                int request, to;
            } drags[] = {{SB_THUMBTRACK, last}, {SB_THUMBPOSITION, last}, {SB_THUMBTRACK, first},
                         {SB_THUMBPOSITION, first}};
            for (const Drag &d : drags) {
                // Each drag sends its target in the high word, as the bar reports a thumb
                // position.
                SendMessageA(w->window, message, MAKEWPARAM(d.request, d.to), 0);
                EXPECT_EQ(origin, d.to) << d.request;
                ASSERT_TRUE(GetScrollInfo(w->window, bar, &si));
                EXPECT_EQ(si.nPos, d.to) << d.request;
            }
        }
        // Frees this case's images before the next one is made.
        DiscardAllImages();
    }
}

// A 64 x 64 top-down bitmap; DrawGrid's vertical lines are found by reading one row of it.
TEST_F(WindowProcTest, GridLinesFallOnTheLastColumnOfTheirPixel)
{
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    auto at = [&](int x, int y) { return ((uint32_t *)bits)[y * 64 + x] & 0xFFFFFF; };
    // At zoom 16 the lines are at 15, 31, 47 and 63, the last column of each 16-wide pixel; at
    // zoom 7 a line falls at 62, so row 60 is read instead.
    struct Case {
        int zoom, cells;
        std::vector<int> lines;
        int row; // a client row no horizontal line crosses
    } cases[] = {
        {2, 31, {1, 9, 17, 25, 33, 41, 49, 57}, 62},
        {3, 20, {2, 10, 18, 26, 34, 42, 50, 58}, 62}, // from (0 / 2) 2 3 + 2, every 8 up to (20 / 2) 2 3 + 2
        {4, 15, {3, 11, 19, 27, 35, 43, 51, 59}, 62},
        {5, 12, {4, 12, 20, 28, 36, 44, 52, 60}, 62}, // step 8 / 5 = 1 image pixel: up to 12 5 + 4
        {6, 10, {5, 13, 21, 29, 37, 45, 53, 61}, 62},
        {7, 9, {6, 14, 22, 30, 38, 46, 54, 62}, 60},
        {16, 3, {15, 31, 47, 63}, 62},
    };
    for (const Case &c : cases) {
        // White everywhere, so only pixels the pen drew read as 0.
        memset(bits, 0xFF, 64 * 64 * 4);
        // The same number of cells across and down, from client position 0, 0.
        DrawGrid(dc, 0, 0, c.cells, c.cells, c.zoom, pen);
        GdiFlush();
        for (int x = 0; x < 64; x++) {
            // Each column must be black exactly when it is listed.
            bool line = std::find(c.lines.begin(), c.lines.end(), x) != c.lines.end();
            EXPECT_EQ(at(x, c.row) == 0, line) << "zoom " << c.zoom << " column " << x;
        }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(bmp);
    DeleteDC(dc);
}

} // namespace

namespace {

// A shown window painted on the screen: the display centred at zoom 1 with the margins' grey
// beyond it, each image pixel as 2 x 2 at zoom 2, and at reductions each client pixel one pixel of
// its block of the display, the rest grey: nothing black, nothing of the picture outside its frame.
// Read back from the window's device context.
TEST_F(WindowProcTest, RepaintShowsTheDisplayOnScreen)
{
    ImageGroup *g = NewGroup(40, 30);
    uint32_t *p = (uint32_t *)g->base->pixels;
    for (int i = 0; i < 40 * 30; i++)
        p[i] = 0xFF000000u | (uint32_t)(i % 40 * 6) << 16 | (uint32_t)(i / 40 * 8) << 8 | 0x40;
    ImageWindow *w = CreateImageWindow(0, 0, 260, 200);
    ShowWindow(w->window, SW_SHOWNOACTIVATE);
    // The client is made 200 x 150 before the display is built.
    QzsAdjustClientRegion(w->window, 200, 150);
    Show(w, g);
    MakeWindowCurrent(w);
    auto readBack = [&](std::vector<uint32_t> &out) {
        RECT c;
        GetClientRect(w->window, &c);
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), c.right, -c.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        HDC dc = GetDC(w->window);
        BitBlt(mem, 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(w->window, dc);
        GdiFlush();
        out.assign((uint32_t *)bits, (uint32_t *)bits + c.right * c.bottom);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        return (int)c.right;
    };
    // The margin colour as read from the screen.
    const uint32_t grey = 0x808080;
    // Maps a display position to its expected colour: the picture covers 33 to 72 across and 33 to
    // 62 down, rows counted from the top; anything else is margin grey.
    auto displayAt = [&](int dx, int dy) -> uint32_t {
        if (dx < 33 || dy < 33 || dx >= 73 || dy >= 63)
            return grey;
        return p[(dy - 33) * 40 + dx - 33] & 0xFFFFFF;
    };
    // Rounds down to a multiple of n, negatives included: floorTo(-5, 4) is -8, floorTo(5, 4) is
    // 4.
    auto floorTo = [](int c, int n) { return c >= 0 ? c / n * n : -((-c + n - 1) / n) * n; };
    std::vector<uint32_t> screen;
    for (int zoom : {1, 2, -2, -4}) {
        QzsSetWindowZoom(w, zoom, 0, 0, 0);
        ClampViewOrigin(w);
        RedrawImageWindow(w);
        int cw = readBack(screen), ch = (int)screen.size() / cw;
        ASSERT_GT(cw, 150);
        int vx = w->display.viewX, vy = w->display.viewY, W = w->displayWidth, H = w->displayHeight;
        // Every third client pixel in each direction is checked.
        for (int cy = 0; cy < ch; cy += 3)
            for (int cx = 0; cx < cw; cx += 3) {
                uint32_t got = screen[cy * cw + cx] & 0xFFFFFF;
                if (zoom >= 1) {
                    // Enlarged: client pixel cx shows display column viewX + cx / zoom; outside
                    // the display it must be grey.
                    int dx = vx + cx / zoom, dy = vy + cy / zoom;
                    uint32_t want = dx < 0 || dy < 0 || dx >= W || dy >= H ? grey : displayAt(dx, dy);
                    ASSERT_EQ(got, want) << "zoom " << zoom << " client " << cx << "," << cy;
                    continue;
                }
                // Reduced by n: client pixel cx covers n display columns from the origin rounded
                // down to n, plus cx x n; it passes if it matches any in-display pixel of that
                // block, or is grey when the block reaches past the display.
                int n = -zoom, bx = floorTo(vx, n) + cx * n, by = floorTo(vy, n) + cy * n;
                bool whole = bx >= 0 && by >= 0 && bx + n <= W && by + n <= H;
                bool found = !whole && got == grey;
                for (int y = by; y < by + n && !found; y++)
                    for (int x = bx; x < bx + n && !found; x++)
                        found = x >= 0 && y >= 0 && x < W && y < H && got == displayAt(x, y);
                ASSERT_TRUE(found) << "zoom " << zoom << " client " << cx << "," << cy << " shows " << std::hex
                                   << got;
            }
    }
}

} // namespace

namespace {

TEST_F(WindowProcTest, AFinishedFigureIsCommittedAfterAnyMessage)
{
    ImageWindow *w = CreateImageWindow(0, 0, 100, 100);
    SetDrawState(4);
    // With draw state 4 set, any message to the window, here a mouse move, brings the state back
    // to 0.
    SendMessageA(w->window, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(GetDrawState(), 0);
}

} // namespace

namespace {

TEST_F(WindowProcTest, MemoryDisplay)
{
    CDIB *image = nullptr;
    QzsCreateNewImage(&image, 4, 4, 32);
    ASSERT_NE(image, nullptr);
    MEMORYSTATUS ms = {};
    // 3.5 MB available of 1024 MB in total, installed as the status the formatter reads.
    ms.dwAvailPageFile = 3 * 1048576 + 524288;
    ms.dwTotalPageFile = 1024 * 1048576;
    SetMemoryStatusOverride(&ms);
    // With no current image only the two sizes are printed, in megabytes to two places.
    g_currentImage = nullptr;
    char text[128];
    FormatMemoryStatus(text, sizeof text);
    EXPECT_STREQ(text, "Mem:3.50(Mb)/1024.00(Mb)");
    g_currentImage = image;
    // With a current image its undo byte count follows after a colon.
    image->undoBytes = 4096;
    FormatMemoryStatus(text, sizeof text);
    EXPECT_STREQ(text, "Mem:3.50(Mb)/1024.00(Mb):4096");
#ifdef _WIN64
    // 3 << 30 is 3221225472, past INT_MAX, and is printed in full; only 64-bit builds hold it in
    // INT_PTR.
    image->undoBytes = (INT_PTR)3 << 30; // past what an int holds
    FormatMemoryStatus(text, sizeof text);
    EXPECT_STREQ(text, "Mem:3.50(Mb)/1024.00(Mb):3221225472");
#endif
}

} // namespace
