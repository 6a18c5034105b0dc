// A window that is slow to take each pointer move, as a program busy with a large picture is:
// each WM_MOUSEMOVE costs it 150 ms. It writes what it took, in order, one line each, to the file
// named on its command line: "down x y", "move x y", "up x y" (client points). Ends on Escape.
#include <windows.h>
#include <stdio.h>

static FILE *g_log;

static void Note(const char *what, LPARAM at)
{
    fprintf(g_log, "%s %d %d\n", what, (int)(short)LOWORD(at), (int)(short)HIWORD(at));
    fflush(g_log);
}

static LRESULT CALLBACK SlowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_MOUSEMOVE:
        Note("move", lp);
        Sleep(150);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(w);
        Note("down", lp);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        Note("up", lp);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE)
            DestroyWindow(w);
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
    wc.lpfnWndProc = SlowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "SlowPointer";
    if (!RegisterClassA(&wc))
        return 2;
    HWND w = CreateWindowA("SlowPointer", "Slow pointer", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, NULL, NULL,
                           inst, NULL);
    if (!w)
        return 2;
    ShowWindow(w, SW_SHOW);
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    fclose(g_log);
    return 0;
}
