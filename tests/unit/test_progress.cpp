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
