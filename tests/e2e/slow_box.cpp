// A message box that is slow to come up, as a box made by a busy program is: the dialog exists (and
// can be found by its caption) 1.5 s before its text is set and it is shown. Ends with 0 when it is
// answered with OK.
#include <windows.h>
#include "slow_box.h"

static INT_PTR CALLBACK SlowBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        Sleep(1500);
        SetDlgItemTextA(box, kSlowBoxText, "the slow box's text");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(box, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    return DialogBoxParamA(inst, MAKEINTRESOURCEA(kSlowBox), NULL, SlowBoxProc, 0) == IDOK ? 0 : 1;
}
