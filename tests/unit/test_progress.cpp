// The shared progress window: 20 steps, never back, never past the end.
#include "base/progress.h"
#include "testsupport.h"
#include <commctrl.h>
#include <stdint.h>

static int BarPosition()
{
    return (int)SendDlgItemMessageA(ProgressWindow(), 100, PBM_GETPOS, 0, 0);
}

TEST_F(HostTest, ProgressStepsFollowDoneOverTotal)
{
    ForgetProgressWindow();
    struct {
        int done, total, position;
    } steps[] = {{0, 100, 0}, {50, 100, 10}, {49, 100, 10}, {99, 100, 19}, {100, 100, 20}, {30, 100, 20},
                 {500, 100, 20}};
    for (auto &s : steps) {
        EXPECT_EQ(QzsProgressWindow(s.done, s.total), 0);
        ASSERT_TRUE(ProgressWindow());
        EXPECT_EQ(BarPosition(), s.position) << s.done << "/" << s.total;
    }
    EXPECT_EQ(ProgressStepsShown(), 20);
    QzsCloseProgressWindow();
    EXPECT_EQ(ProgressWindow(), nullptr);

    // A total of 0 never moves the bar; done = total = 0 opens the window only.
    EXPECT_EQ(ShowEffectProgress(0, 0, 0), 0);
    HWND window = ProgressWindow();
    ASSERT_TRUE(window);
    ShowEffectProgress(5, 0, 0);
    EXPECT_EQ(BarPosition(), 0);
    ShowEffectProgress(1, 3, 0);
    EXPECT_EQ(BarPosition(), 6);
    EXPECT_EQ(IgnoreProgress(3, 3, 0), 0);
    EXPECT_EQ(BarPosition(), 6);

    // A new text never leaves the open window behind.
    char *copy = QzsSetProgressMessage(std::string(400, 'm').c_str());
    EXPECT_EQ(strlen(copy), 255u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ProgressWindow(), nullptr);
    QzsProgressWindow(0, 10);
    EXPECT_TRUE(ProgressWindow());
    QzsProgressWindow(10, 10);
    EXPECT_EQ(BarPosition(), 20);
    CloseProgressWindow();
}

// The bar control paints itself at every step, and the work that steps it takes no messages: a run
// of steps quicker than 40 ms apart paints it no more, a step 40 ms after the last paint paints it,
// and the last step paints it full, what the user sees at the end. The paints are those that reach
// the bar control; the clock is the test's, a counter at some ticks per second.
namespace {
int64_t s_start, s_perSecond, s_ms; // the counter reads s_start when the window opens, s_ms later
WNDPROC s_barProc;
std::vector<int> s_paints; // the bar's position at each paint
LRESULT CALLBACK CountPaints(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        s_paints.push_back((int)CallWindowProcA(s_barProc, bar, PBM_GETPOS, 0, 0));
    return CallWindowProcA(s_barProc, bar, message, wParam, lParam);
}
} // namespace

TEST_F(HostTest, QuickStepsPaintTheBarOnlyEvery40MsAndFullAtTheEnd)
{
    struct TestClock {
        TestClock()
        {
            SetProgressClock([] { return ProgressTime{s_start + s_ms * s_perSecond / 1000, s_perSecond}; });
        }
        ~TestClock() { SetProgressClock(NULL); }
    } clock;
    // A counter of milliseconds; one at the processor's clock (3 GHz) that passes, 20 ms after the
    // window opened, the count whose ticks x 1000 no longer fit in 63 bits (35.6 days up).
    const int64_t kTicksTimes1000Overflow = INT64_MAX / 1000 + 1;
    struct {
        int64_t start, perSecond;
    } clocks[] = {{1000, 1000}, {kTicksTimes1000Overflow - 60000000, 3000000000}};
    for (auto &c : clocks) {
        SCOPED_TRACE(c.perSecond);
        s_start = c.start;
        s_perSecond = c.perSecond;
        s_ms = 0;
        ForgetProgressWindow();
        ASSERT_EQ(ShowEffectProgress(0, 100, 0), 0); // shown and painted at once
        HWND bar = GetDlgItem(ProgressWindow(), 100);
        ASSERT_TRUE(bar);
        s_barProc = (WNDPROC)SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)CountPaints);
        s_paints.clear();
        for (int done = 5; done < 60; done += 5, s_ms += 3) // eleven steps 3 ms apart
            ShowEffectProgress(done, 100, 0);
        EXPECT_EQ(s_paints, std::vector<int>());
        s_ms = 40; // two steps: the first paints, the second shows in the next paint
        ShowEffectProgress(65, 100, 0);
        EXPECT_EQ(s_paints, std::vector<int>({12}));
        for (int done = 70; done <= 100; done += 5)
            ShowEffectProgress(done, 100, 0);
        EXPECT_EQ(s_paints, std::vector<int>({12, 20}));
        EXPECT_EQ(BarPosition(), 20);
        SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)s_barProc);
        CloseProgressWindow();
    }
}

// An effect's progress window offers Cancel. From 300 ms after it opened the effect's callback
// looks at the queue every 50 ms: the program's windows repaint, Escape or the Cancel button cancel
// (the callback then answers 1), any other input is dropped as under a dialog that holds the
// program, and other messages stay queued. Before that, and for other users of the window, nothing
// changes: a quick effect runs as it always did.
namespace {
int s_witnessPaints, s_witnessClicks;
LRESULT CALLBACK Witness(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        s_witnessPaints++;
        return 0;
    }
    case WM_LBUTTONDOWN:
        s_witnessClicks++;
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}
} // namespace

TEST_F(HostTest, AnEffectsProgressRepaintsAndTakesACancel)
{
    static int64_t ms;
    struct TestClock {
        TestClock() { SetProgressClock([] { return ProgressTime{ms, 1000}; }); }
        ~TestClock() { SetProgressClock(NULL); }
    } clock;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Witness;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ProgressWitness";
    RegisterClassA(&wc);
    HWND witness = CreateWindowExA(0, "ProgressWitness", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL,
                                   wc.hInstance, NULL);
    ASSERT_TRUE(witness);
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) // what the window's creation left
        DispatchMessageA(&m);

    for (bool byButton : {false, true}) {
        ms = 1000;
        ForgetProgressWindow();
        s_witnessPaints = s_witnessClicks = 0;
        EXPECT_EQ(ShowEffectProgress(0, 10, 0), 0);
        HWND button = GetDlgItem(ProgressWindow(), IDCANCEL);
        ASSERT_TRUE(button);
        EXPECT_TRUE(IsWindowVisible(button));
        InvalidateRect(witness, NULL, FALSE);
        PostMessageA(witness, WM_LBUTTONDOWN, 0, 0);
        PostMessageA(witness, WM_USER + 7, 0, 0);
        if (!byButton)
            PostMessageA(witness, WM_KEYDOWN, VK_ESCAPE, 0);
        ms += 299; // a quick effect: nothing looked at
        EXPECT_EQ(ShowEffectProgress(1, 10, 0), 0);
        EXPECT_EQ(s_witnessPaints, 0);
        ms += 1;
        if (byButton)
            SendMessageA(button, BM_CLICK, 0, 0);
        EXPECT_EQ(ShowEffectProgress(2, 10, 0), 1) << byButton;
        EXPECT_EQ(s_witnessPaints, 1) << byButton;
        EXPECT_EQ(s_witnessClicks, 0) << byButton;
        EXPECT_TRUE(PeekMessageA(&m, witness, WM_USER + 7, WM_USER + 7, PM_REMOVE)) << byButton;
        CloseProgressWindow();
    }
    // A plug-in's own progress window has no Cancel and never cancels.
    ms = 1000;
    QzsProgressWindow(0, 10);
    EXPECT_FALSE(GetDlgItem(ProgressWindow(), IDCANCEL));
    PostMessageA(witness, WM_KEYDOWN, VK_ESCAPE, 0);
    ms += 1000;
    EXPECT_EQ(QzsProgressWindow(5, 10), 0);
    EXPECT_TRUE(PeekMessageA(&m, witness, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    QzsCloseProgressWindow();
    DestroyWindow(witness);
    UnregisterClassA("ProgressWitness", wc.hInstance);
}
