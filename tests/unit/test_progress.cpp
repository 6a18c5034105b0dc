// The shared progress window: 20 steps, never back, never past the end.
#include "base/progress.h"
#include "testsupport.h"
#include <commctrl.h>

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
// the bar control; the clock is the test's.
namespace {
int64_t s_now;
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
        TestClock() { SetProgressClock([] { return s_now; }); }
        ~TestClock() { SetProgressClock(NULL); }
    } clock;
    ForgetProgressWindow();
    s_now = 1000;
    ASSERT_EQ(ShowEffectProgress(0, 100, 0), 0); // shown and painted at once
    HWND bar = GetDlgItem(ProgressWindow(), 100);
    ASSERT_TRUE(bar);
    s_barProc = (WNDPROC)SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)CountPaints);
    s_paints.clear();
    for (int done = 5; done < 60; done += 5, s_now += 3) // eleven steps 3 ms apart
        ShowEffectProgress(done, 100, 0);
    EXPECT_EQ(s_paints, std::vector<int>());
    s_now = 1040; // two steps: the first paints, the second shows in the next paint
    ShowEffectProgress(65, 100, 0);
    EXPECT_EQ(s_paints, std::vector<int>({12}));
    for (int done = 70; done <= 100; done += 5)
        ShowEffectProgress(done, 100, 0);
    EXPECT_EQ(s_paints, std::vector<int>({12, 20}));
    EXPECT_EQ(BarPosition(), 20);
    SetWindowLongPtrA(bar, GWLP_WNDPROC, (LONG_PTR)s_barProc);
    CloseProgressWindow();
}
