// A transform started in one window and finished in another, through the window procedures: what
// each window's display shows on the way, and the popup of a window opened for viewing.
#include "transform_fixture.h"
#include "effect_fixture.h"

namespace {

// The popup a window's menu loop offers, read when it opens and closed at once (as by Escape).
struct PopupSpy {
    static WNDPROC s_proc;
    static std::vector<std::pair<UINT, std::string>> s_items;
    static int s_shown;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITMENUPOPUP) {
            HMENU menu = (HMENU)wParam;
            s_shown++;
            s_items.clear();
            for (int i = 0; i < GetMenuItemCount(menu); i++) {
                char text[64] = "";
                GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
                s_items.push_back({GetMenuItemID(menu, i), text});
            }
            PostMessageA(hwnd, WM_CANCELMODE, 0, 0);
        }
        return CallWindowProcA(s_proc, hwnd, message, wParam, lParam);
    }
    static void Watch(HWND hwnd)
    {
        s_shown = 0;
        s_items.clear();
        s_proc = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
};
WNDPROC PopupSpy::s_proc;
std::vector<std::pair<UINT, std::string>> PopupSpy::s_items;
int PopupSpy::s_shown;

class TransformWindowsTest : public TransformTest {
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        w->layerImage = layer; // as the program shows a group: its current layer is edited
    }
    // A second picture in a window of its own, after A in the window list; 32-bit pictures are
    // filled with one colour.
    ImageWindow *OpenPicture(int width, int height, int depth, uint32_t fill)
    {
        CDIB *image = nullptr;
        if (depth == 32) {
            QzsCreateNewImage(&image, width, height, 32);
            if (!image)
                return nullptr;
            for (int i = 0; i < width * height; i++)
                ((uint32_t *)image->pixels)[i] = fill;
        } else {
            // As a picture opened for viewing only: kept at its own depth, palette index 0.
            image = (CDIB *)calloc(1, sizeof(CDIB));
            if (InitImageRecord(width, height, depth, image, 0, 1) != 0)
                return nullptr;
            image->editDepth = depth;
            AppendImage(image);
        }
        if (AddImageGroup(image) != 1)
            return nullptr;
        ImageWindow *win = CreateImageWindow(210, 0, 200, 150);
        if (!win)
            return nullptr;
        win->group = g_lastGroup;
        win->layerImage = image;
        if (BuildWindowDisplay(win, g_lastGroup, false) != 1)
            return nullptr;
        LayoutImageWindow(win);
        ShowWindow(win->window, SW_SHOWNORMAL);
        return win;
    }
    // Made current through the Window menu of A, as the user does.
    static void ChooseFromWindowMenu(ImageWindow *from, int n)
    {
        SendMessageA(from->window, WM_COMMAND, 32401 + n, 0);
    }
    // A right click on a picture position (the window's zoom is 1 or more).
    static void RightClick(ImageWindow *win, int x, int y)
    {
        int z = win->display.zoom;
        LPARAM at = MAKELPARAM((x + win->contentLeft - win->display.viewX) * z,
                               (y + win->contentTop - win->display.viewY) * z);
        SendMessageA(win->window, WM_RBUTTONDOWN, MK_RBUTTON, at);
        SendMessageA(win->window, WM_RBUTTONUP, 0, at);
    }
    // The colour the window's display shows at a picture position.
    static uint32_t Shown(const ImageWindow *win, int x, int y)
    {
        const uint32_t *p = (const uint32_t *)win->display.pixels;
        return p[(size_t)(win->displayHeight - 1 - y - win->marginY) * win->displayWidth + x + win->marginX] &
               0xFFFFFF;
    }
    static std::vector<uint8_t> DisplayOf(const ImageWindow *win)
    {
        const uint8_t *p = (const uint8_t *)win->display.pixels;
        const BITMAPINFOHEADER &h = win->display.header->bmiHeader;
        size_t row = ((size_t)h.biWidth * h.biBitCount + 31) / 32 * 4;
        std::vector<uint8_t> out(p, p + row * (size_t)abs(h.biHeight));
        for (size_t i = 3; i < out.size(); i += 4)
            out[i] = 0;
        return out;
    }
    // The pixels that differ between two displays of one window.
    static int Differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            n += memcmp(&a[i], &b[i], 3) != 0;
        return n + (a.size() != b.size());
    }
};

bool SameRgbWithinOne(uint32_t got, uint32_t want)
{
    for (int k = 0; k < 3; k++)
        if (abs(ref::Channel(got, k) - ref::Channel(want, k)) > 1)
            return false;
    return true;
}

// A transform dragged in A and finished in B, chosen through the Window menu: while B is current
// its display shows what "Do!" writes into B's picture (A's area zoomed into the handles' box),
// and after "Do!" or "Cancel" from B's popup A shows its picture again without any mark.
TEST_F(TransformWindowsTest, PreviewFollowsTheWindowAndEndsWithoutMarks)
{
    const int bw = 40, bh = 30, x2 = 20, y2 = 12; // handles (0, 0) - (x2, y2) after the drag
    ref::Picture pic;
    pic.w = kLayerW, pic.h = kLayerH;
    pic.px = LayerPixels();
    for (int command : {30000, 30001}) {
        SCOPED_TRACE(command == 30000 ? "Do!" : "Cancel");
        ImageWindow *b = OpenPicture(bw, bh, 32, 0xFFFFFFFFu);
        ASSERT_NE(b, nullptr);
        SendMessageA(w->window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
        const std::vector<uint8_t> aBefore = DisplayOf(w), bBefore = DisplayOf(b);

        StartFromDialog();
        Drag(kLayerW - 1 + kLayerX, kLayerH - 1 + kLayerY, x2 + kLayerX, y2 + kLayerY);
        ChooseFromWindowMenu(w, 1);
        ASSERT_EQ(g_currentWindow, b);

        // Away from the outline and the handles, B shows the result before anything is written.
        const int half = b->display.zoom < 0 ? 4 * -b->display.zoom : 4;
        auto mark = [&](int x, int y) {
            bool outline = ((x == 0 || x == x2) && y <= y2) || ((y == 0 || y == y2) && x <= x2);
            bool handle = false;
            for (int hx : {0, x2})
                for (int hy : {0, y2})
                    handle = handle || (abs(x - hx) <= half && abs(y - hy) <= half);
            return outline || handle;
        };
        std::vector<uint32_t> preview(bw * bh);
        int wrong = 0, checked = 0;
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                preview[y * bw + x] = Shown(b, x, y);
                if (mark(x, y))
                    continue;
                uint32_t want = x <= x2 && y <= y2 ? pic.Sample(x * kLayerW / (x2 + 1.0), y * kLayerH / (y2 + 1.0))
                                                   : 0xFFFFFFu;
                checked++;
                if (!SameRgbWithinOne(preview[y * bw + x], want) && ++wrong < 4)
                    ADD_FAILURE() << "B shows at " << x << "," << y << std::hex << " " << preview[y * bw + x]
                                  << " want " << want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(checked, 100);

        SendMessageA(b->window, WM_COMMAND, command, 0); // the popup's item
        EXPECT_FALSE(InTransformMode());
        EXPECT_EQ(Differing(DisplayOf(w), aBefore), 0);
        if (command == 30000) {
            // What was previewed is what the picture now holds, and all B shows.
            const uint32_t *bp = (const uint32_t *)b->layerImage->pixels;
            int differ = 0;
            for (int y = 0; y < bh; y++)
                for (int x = 0; x < bw; x++) {
                    differ += Shown(b, x, y) != (bp[y * bw + x] & 0xFFFFFF);
                    differ += !mark(x, y) && (bp[y * bw + x] & 0xFFFFFF) != preview[y * bw + x];
                }
            EXPECT_EQ(differ, 0);
        } else {
            EXPECT_EQ(Differing(DisplayOf(b), bBefore), 0);
        }
        CloseImageWindow(b, 0);
    }
}

// Zoomed out and back while a transform waits, the window shows the same preview and handles:
// the larger handles of the reduced zoom are taken down with it.
TEST_F(TransformWindowsTest, ZoomRoundTripLeavesNoMarks)
{
    SendMessageA(w->window, WM_COMMAND, 32009, 0); // 100%
    StartFromDialog();
    SendMessageA(w->window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    Drag(kLayerW - 1 + kLayerX, kLayerH - 1 + kLayerY, 20 + kLayerX, 12 + kLayerY);
    ASSERT_EQ(g_currentWindow, w);
    const std::vector<uint8_t> shown = DisplayOf(w);
    SendMessageA(w->window, WM_COMMAND, 32048, 0); // 25%
    ASSERT_EQ(w->display.zoom, -4);
    EXPECT_NE(Differing(DisplayOf(w), shown), 0); // handles four times as large
    SendMessageA(w->window, WM_COMMAND, 32009, 0);
    EXPECT_EQ(Differing(DisplayOf(w), shown), 0);
}

// While a transform waits, the right button in a window opened for viewing offers the transform's
// popup, never a colour pick: its "Do!" is refused with a message and the transform goes on; its
// "Cancel" ends the mode and leaves no mark in A.
TEST_F(TransformWindowsTest, ViewOnlyWindowOffersThePopup)
{
    ImageWindow *v = OpenPicture(40, 30, 8, 0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->lock, 1);
    ASSERT_GE(v->display.zoom, 1);
    SendMessageA(w->window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    const std::vector<uint8_t> aBefore = DisplayOf(w), vBefore = DisplayOf(v);
    ColorRecord *c0 = QzsGetColor(0);
    c0->red = 12, c0->green = 34, c0->blue = 56;

    StartFromDialog();
    Drag(kLayerW - 1 + kLayerX, kLayerH - 1 + kLayerY, 20 + kLayerX, 12 + kLayerY);
    ChooseFromWindowMenu(w, 1);
    ASSERT_EQ(g_currentWindow, v);
    EXPECT_EQ(Differing(DisplayOf(w), aBefore), 0); // the marks went with the current window
    PopupSpy::Watch(v->window);
    for (UINT item : {30000u, 30001u}) {
        SCOPED_TRACE(item);
        RightClick(v, 5, 5);
        EXPECT_EQ(PopupSpy::s_shown, 1);
        PopupSpy::s_shown = 0;
        const std::vector<std::pair<UINT, std::string>> want = {{30000, "Do!"}, {30001, "Cancel"}};
        EXPECT_EQ(PopupSpy::s_items, want);
        EXPECT_TRUE(c0->red == 12 && c0->green == 34 && c0->blue == 56);
        boxes.boxes.clear();
        SendMessageA(v->window, WM_COMMAND, item, 0);
        if (item == 30000) {
            EXPECT_EQ(Texts(), std::vector<std::string>{"Can't process in view mode"});
            EXPECT_TRUE(IsTransformRunning());
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_FALSE(InTransformMode());
        }
    }
    EXPECT_EQ(Differing(DisplayOf(w), aBefore), 0);
    EXPECT_EQ(Differing(DisplayOf(v), vBefore), 0);
    // With the mode ended the locked window's right button picks colours again.
    RightClick(v, 5, 5);
    EXPECT_EQ(PopupSpy::s_shown, 0);
    EXPECT_FALSE(c0->red == 12 && c0->green == 34 && c0->blue == 56);
}

} // namespace
