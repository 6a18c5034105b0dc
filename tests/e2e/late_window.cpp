// A window and a dialog that are shown late, as a busy program's are: each exists (and can be found
// by its class or caption) 1.5 s before it is shown. The window is made hidden and shown by a
// timer; a click hides it for another 1.5 s; command kOpenLateDialog opens a dialog whose setting
// up takes 1.5 s (the system shows it afterwards). It writes what it took, in order, one line each,
// to the file named on its command line, saying whether the window that took it was shown then:
// "shown", "command <id> <shown|hidden>", "down x y <shown|hidden>", "up x y", "dialog command <id>
// <shown|hidden>". Command IDCANCEL ends it.
#include <windows.h>
#include <stdio.h>
#include "late_window.h"

static FILE *g_log;
static const UINT_PTR kShowTimer = 1;
static const UINT kLate = 1500;

static void Note(const char *what, HWND w)
{
    fprintf(g_log, "%s%s\n", what, !w ? "" : IsWindowVisible(w) ? " shown" : " hidden");
    fflush(g_log);
}

static void NoteAt(const char *what, LPARAM at, HWND w)
{
    char line[64];
    snprintf(line, sizeof line, "%s %d %d", what, (int)(short)LOWORD(at), (int)(short)HIWORD(at));
    Note(line, w);
}

static void NoteCommand(const char *what, WPARAM id, HWND w)
{
    char line[64];
    snprintf(line, sizeof line, "%s %d", what, (int)LOWORD(id));
    Note(line, w);
}

static INT_PTR CALLBACK LateDialogProc(HWND box, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        Sleep(kLate);
        return TRUE;
    case WM_COMMAND:
        NoteCommand("dialog command", wp, box);
        EndDialog(box, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

static void OnCommand(HWND w, WPARAM wp)
{
    if (LOWORD(wp) == IDCANCEL) {
        DestroyWindow(w);
        return;
    }
    NoteCommand("command", wp, w);
    if (LOWORD(wp) == kOpenLateDialog)
        DialogBoxParamA((HINSTANCE)GetWindowLongPtrA(w, GWLP_HINSTANCE), MAKEINTRESOURCEA(kLateDialog), w,
                        LateDialogProc, 0);
}

static LRESULT CALLBACK LateProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_TIMER:
        KillTimer(w, kShowTimer);
        ShowWindow(w, SW_SHOW);
        Note("shown", NULL);
        return 0;
    case WM_LBUTTONDOWN:
        NoteAt("down", lp, w);
        ShowWindow(w, SW_HIDE);
        SetTimer(w, kShowTimer, kLate, NULL);
        return 0;
    case WM_LBUTTONUP:
        NoteAt("up", lp, NULL);
        return 0;
    case WM_COMMAND:
        OnCommand(w, wp);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR line, int)
{
    g_log = fopen(line, "w");
    if (!g_log)
        return 2;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LateProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "LateWindow";
    if (!RegisterClassA(&wc))
        return 2;
    HWND w = CreateWindowA("LateWindow", "Late window", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, NULL, NULL, inst,
                           NULL);
    if (!w || !SetTimer(w, kShowTimer, kLate, NULL))
        return 2;
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    fclose(g_log);
    return 0;
}
