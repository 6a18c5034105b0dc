// When the active window is hidden or destroyed (a tool window closed, a dialog ended) the system
// activates the next window of the order that can take it (the item window, a status pop-up, a tool
// window or another picture), or an ended dialog's owner, which may be hidden; none of them is what
// the user chose. The keys the image windows handle (menu keys, Shift for the draw methods) would
// go there, and another picture would become current under a running transform: such an activation
// is handed on to the current image window (or the main window).
#include "shell/activation.h"
#include "base/app.h"
#include "view/winlist.h"
#include <string.h>

static HHOOK s_watch;

bool IsStrayActivation(HWND to, HWND from, bool byMouse)
{
    if (byMouse || !to || !from || to == from)
        return false;
    // The window that had it is still shown: the activation was asked for.
    if (GetWindowThreadProcessId(from, NULL) != GetCurrentThreadId() || IsWindowVisible(from))
        return false;
    // An ended dialog gives it back to its owner, where the user was before; unless the owner is
    // hidden (the image windows' owner, a picture's window with no picture): keys go nowhere there.
    if (GetWindow(from, GW_OWNER) == to && IsWindowVisible(to))
        return false;
    // Closing a picture's window chooses the next current window itself.
    char cls[64] = "";
    GetClassNameA(from, cls, sizeof cls);
    if (strcmp(cls, kClassImageWindow) == 0)
        return false;
    return to != KeyboardHomeWindow() && to != g_mainWindow;
}

void HandActivationHome(HWND picked)
{
    // A window activated since then was chosen by the user or the program.
    if (picked && GetActiveWindow() == picked)
        ActivateKeyboardHome();
}

void PostActivationHome(HWND picked)
{
    if (g_mainWindow)
        PostMessageA(g_mainWindow, kHandActivationHome, (WPARAM)picked, 0);
}

// Any window may be picked, the plug-ins' tool windows too: the system's activations are watched.
static LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && lParam) {
        const CBTACTIVATESTRUCT *a = (const CBTACTIVATESTRUCT *)lParam;
        if (IsStrayActivation((HWND)wParam, a->hWndActive, a->fMouse != FALSE))
            PostActivationHome((HWND)wParam);
    }
    return CallNextHookEx(s_watch, code, wParam, lParam);
}

void WatchStrayActivations(bool on)
{
    if (on && !s_watch)
        s_watch = SetWindowsHookExA(WH_CBT, WatchActivation, NULL, GetCurrentThreadId());
    if (!on && s_watch) {
        UnhookWindowsHookEx(s_watch);
        s_watch = NULL;
    }
}
