// One progress window shared by every user; each callback keeps its own step counter so the
// bar never moves back and never passes 20 steps.
#include "base/progress.h"
#include "base/app.h"
#include "base/textutil.h"
#include "base/stepclock.h"
#include <commctrl.h>

namespace {
enum { kStepCommand = 3003, kBarId = 100, kPaintSpacingMs = 40, kQuietMs = 300, kLookSpacingMs = 50 };

HWND s_window;
// An effect's run: its window offers Cancel, taken by the user; the queue is looked at from a
// while after the window opened, now and then.
bool s_cancelable, s_cancelled;
int64_t s_opened, s_looked;
int64_t s_lastPaint; // when a bar was last painted, in milliseconds of the clock
char s_text[kProgressTextBytes];
char s_shownText[kProgressTextBytes]; // what the progress window shows, drawn again when it repaints
int s_effectSteps, s_pluginSteps, s_shown;

void PaintText(HWND dialog, HDC dc)
{
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0));
    TextOutA(dc, 4, 35, s_shownText, lstrlenA(s_shownText));
    SelectObject(dc, old);
}

ProgressTime RealClock()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart <= 0)
        return {(int64_t)GetTickCount(), 1000};
    return {now.QuadPart, frequency.QuadPart};
}
ProgressClock s_clock = RealClock;

// Whole seconds and the rest apart: ticks x 1000 passes 63 bits after some 35 days of a counter
// that runs at the processor's clock.
int64_t Now()
{
    ProgressTime t = s_clock();
    if (t.perSecond <= 0)
        return 0;
    return t.ticks / t.perSecond * 1000 + t.ticks % t.perSecond * 1000 / t.perSecond;
}

// One step of the bar. The work runs without taking messages and the bar control paints itself
// at every step, a round trip to the window system each time: its painting is held off during the
// step, and the bar is painted here only when 40 ms have passed since the last paint (the eye
// follows no more) or when it is full; the steps between show in the next paint.
void StepBar(HWND bar)
{
    SendMessageA(bar, WM_SETREDRAW, FALSE, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    SendMessageA(bar, WM_SETREDRAW, TRUE, 0);
    int64_t now = Now();
    if (now - s_lastPaint >= kPaintSpacingMs || SendMessageA(bar, PBM_GETPOS, 0, 0) >= kProgressSteps) {
        RedrawWindow(bar, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        s_lastPaint = now;
    }
}

// The bar as the dialog keeps it: looking a child up by its number asks the window system each
// time, twenty times over a run.
HWND Bar(HWND dialog)
{
    return (HWND)GetWindowLongPtrA(dialog, DWLP_USER);
}

// Room under the bar for a Cancel button, which has the keys.
void AddCancelButton(HWND dialog)
{
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, NULL, 0, 0, outer.right - outer.left, outer.bottom - outer.top + 34,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(dialog, &inner);
    HWND button = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  (inner.right - 80) / 2, inner.bottom - 32, 80, 24, dialog, (HMENU)IDCANCEL,
                                  g_instance, NULL);
    SendMessageA(button, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
}

void OpenWindow(const char *text, int &counter, bool cancelable)
{
    s_window = CreateProgressDialog(g_mainWindow);
    counter = 0;
    s_shown = 0;
    s_cancelable = cancelable && s_window, s_cancelled = false;
    s_opened = s_looked = Now();
    if (!s_window)
        return;
    if (s_cancelable)
        AddCancelButton(s_window);
    ShowProgressDialog(s_window);
    DrawProgressText(s_window, text);
    if (s_cancelable && GetActiveWindow() == s_window)
        SetFocus(GetDlgItem(s_window, IDCANCEL));
}

bool InProgressWindow(HWND w)
{
    return s_window && (w == s_window || IsChild(s_window, w));
}

// While an effect runs, the program's windows repaint and the progress window takes its Cancel
// (the button, or Escape anywhere); any other input is dropped, as under a dialog that holds the
// program, and everything else stays queued for when the effect is done.
void LookAtTheQueue()
{
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageA(&m, NULL, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); i++) {
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
            s_cancelled = true;
        else if (InProgressWindow(m.hwnd) && !IsDialogMessageA(s_window, &m))
            TranslateMessage(&m), DispatchMessageA(&m);
    }
    const UINT mouse[2][2] = {{WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    for (const UINT *range : mouse)
        for (int i = 0; i < 1000 && PeekMessageA(&m, NULL, range[0], range[1], PM_REMOVE); i++)
            if (InProgressWindow(m.hwnd))
                DispatchMessageA(&m);
    for (int i = 0; i < 1000 && PeekMessageA(&m, NULL, WM_PAINT, WM_PAINT, PM_REMOVE); i++)
        DispatchMessageA(&m);
    for (int i = 0; s_window && i < 1000 && PeekMessageA(&m, s_window, 0, 0, PM_REMOVE); i++)
        if (!IsDialogMessageA(s_window, &m))
            TranslateMessage(&m), DispatchMessageA(&m);
}

int Progress(int done, int total, const char *text, int &counter, bool cancelable = false)
{
    struct Timed {
        int64_t start = StepTicks();
        ~Timed() { StepAddSince("progress-steps", start); }
    } timed;
    if (done == 0 && !s_window) {
        OpenWindow(text, counter, cancelable);
        return 0;
    }
    int target;
    if (done == total)
        target = kProgressSteps;
    else if (total == 0)
        target = 0;
    else
        target = (int)((int64_t)done * kProgressSteps / total);
    if (target > kProgressSteps)
        target = kProgressSteps;
    for (; counter < target; counter++)
        if (s_window)
            SendMessageA(s_window, WM_COMMAND, kStepCommand, 0);
    return 0;
}
} // namespace

HWND CreateProgressDialog(HWND owner)
{
    s_shownText[0] = 0;
    return CreateDialogParamA(g_instance, "IDD_LOADING", owner, ProgressDialogProc, 0);
}

void ReleaseProgressDialog(HWND dialog)
{
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

// The work that follows runs without taking messages: the window is painted now, not later.
void ShowProgressDialog(HWND dialog)
{
    if (!dialog)
        return;
    if (g_mainWindow && GetForegroundWindow() != g_mainWindow)
        SetForegroundWindow(g_mainWindow);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(dialog, NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW |
                                         RDW_ALLCHILDREN);
    s_lastPaint = Now(); // the bar was painted with the window
}

void DrawProgressText(HWND dialog, const char *text)
{
    if (!dialog)
        return;
    CopyText(s_shownText, sizeof s_shownText, text ? text : "");
    if (HDC dc = GetDC(dialog)) {
        PaintText(dialog, dc);
        ReleaseDC(dialog, dc);
    }
}

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 60, 200, 24, dialog,
                                   (HMENU)kBarId, g_instance, NULL);
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)bar);
        SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, kProgressSteps));
        SendMessageA(bar, PBM_SETSTEP, 1, 0);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintText(dialog, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kStepCommand) {
            StepBar(Bar(dialog));
            if (dialog == s_window)
                s_shown++;
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL && dialog == s_window && s_cancelable) {
            s_cancelled = true;
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The effect's callback: its window offers Cancel, and from a while after it opened the queue is
// looked at now and then (a quick effect runs as it always did); 1 once the user cancelled.
int QZCAPI ShowEffectProgress(int done, int total, int)
{
    Progress(done, total, "Now Processing...", s_effectSteps, true);
    if (!s_window || !s_cancelable)
        return 0;
    int64_t now = Now();
    if (now - s_opened >= kQuietMs && now - s_looked >= kLookSpacingMs) {
        s_looked = now;
        LookAtTheQueue();
    }
    return s_cancelled ? 1 : 0;
}

int QZCAPI IgnoreProgress(int, int, int)
{
    return 0;
}

QZS_DECL(int) QzsProgressWindow(int done, int total)
{
    return Progress(done, total, s_text, s_pluginSteps);
}

// A new text starts a new window on the next start; the open one is closed rather than left
// behind without an owner to close it.
QZS_DECL(char *) QzsSetProgressMessage(const char *text)
{
    CopyText(s_text, sizeof s_text, text ? text : "");
    CloseProgressWindow();
    return s_text;
}

QZS_DECL(int) QzsCloseProgressWindow(void)
{
    CloseProgressWindow();
    return 1;
}

HWND ProgressWindow()
{
    return s_window;
}

// A window left open by an earlier user is closed, never left behind.
void ForgetProgressWindow()
{
    CloseProgressWindow();
}

void CloseProgressWindow()
{
    ReleaseProgressDialog(s_window);
    s_window = NULL;
}

int ProgressStepsShown()
{
    return s_shown;
}

void SetProgressClock(ProgressClock clock)
{
    s_clock = clock ? clock : RealClock;
}
