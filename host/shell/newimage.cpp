/*
 * Runs the modal New Image dialog and makes a blank 32-bit picture from it. RunNewImageDialog
 * clears s_created and runs the dialog, whose procedure routes set-up, list choices and OK to the
 * handlers below. OnOk writes the typed size and background choice to g_cfg, makes and fills the
 * image and leaves it in s_created. The runner then returns that image, or NULL when the dialog
 * was cancelled or no picture was made. The remembered sizes in g_cfg.NewImageSize fill the list,
 * and a size that made a picture moves to their front.
 */
#include "shell/newimage.h"
#include "image/cdib.h"
#include "image/imagelist.h"
#include "plugins/subwin.h"
#include "base/app.h"
#include "base/settings.h"
#include "shell/winproc.h"
#include <stdio.h>
#include <stdlib.h>

static CDIB *s_created;

void AddRecentImageSize(int width, int height)
{
    // A size already remembered keeps its row, and nothing moves.
    for (int i = 0; i < kRememberedSizes; i++)
        if (g_cfg.NewImageSize[i][0] == width && g_cfg.NewImageSize[i][1] == height)
            return;
    // Each row moves down one, so the last row's size is dropped and row 0 is free for the new
    // size.
    for (int i = kRememberedSizes - 1; i > 0; i--) {
        g_cfg.NewImageSize[i][0] = g_cfg.NewImageSize[i - 1][0];
        g_cfg.NewImageSize[i][1] = g_cfg.NewImageSize[i - 1][1];
    }
    g_cfg.NewImageSize[0][0] = width;
    g_cfg.NewImageSize[0][1] = height;
}

static int ReadNumber(HWND dialog, int id)
{
    char text[81];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // Text that is not a number reads as 0.
    return atoi(text);
}

static void OnInit(HWND dialog)
{
    SetDlgItemInt(dialog, kNewWidthEdit, (UINT)g_cfg.NewImageX, TRUE);
    SetDlgItemInt(dialog, kNewHeightEdit, (UINT)g_cfg.NewImageY, TRUE);
    SendDlgItemMessageA(dialog, kNewWidthEdit, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, kNewWidthEdit));
    for (int i = 0; i < kRememberedSizes; i++) {
        char line[32];
        // A width of 640 and height of 480, for example, show as " 640x 480".
        snprintf(line, sizeof line, "%4dx%4d", g_cfg.NewImageSize[i][0], g_cfg.NewImageSize[i][1]);
        SendDlgItemMessageA(dialog, kNewSizeList, LB_ADDSTRING, 0, (LPARAM)line);
    }
    static const int radios[3] = {kNewBackColor, kNewWhite, kNewBlack};
    // A stored choice outside 0 to 2 leaves every radio button unchecked.
    if (g_cfg.NewImageBackground >= 0 && g_cfg.NewImageBackground <= 2)
        CheckDlgButton(dialog, radios[g_cfg.NewImageBackground], BST_CHECKED);
}

static void OnSizeChosen(HWND dialog)
{
    LRESULT row = SendDlgItemMessageA(dialog, kNewSizeList, LB_GETCURSEL, 0, 0);
    // With no selection the list answers LB_ERR, which is negative and so ignored.
    if (row < 0 || row >= kRememberedSizes)
        return;
    SetDlgItemInt(dialog, kNewWidthEdit, (UINT)g_cfg.NewImageSize[row][0], TRUE);
    SetDlgItemInt(dialog, kNewHeightEdit, (UINT)g_cfg.NewImageSize[row][1], TRUE);
}

static void OnOk(HWND dialog)
{
    g_cfg.NewImageX = ReadNumber(dialog, kNewWidthEdit);
    g_cfg.NewImageY = ReadNumber(dialog, kNewHeightEdit);
    g_cfg.NewImageBackground = IsDlgButtonChecked(dialog, kNewBackColor)   ? 0
                               : IsDlgButtonChecked(dialog, kNewWhite) ? 1
                               : IsDlgButtonChecked(dialog, kNewBlack) ? 2
                                                                        : -1;
    // EndDialog only marks the dialog to close, so the picture is still made below before the
    // modal loop returns.
    EndDialog(dialog, IDOK);
    // The record's creation checks the size before it allocates and reports a refusal itself.
    CDIB *image = NULL;
    if (CreateImageRecord(&image, g_cfg.NewImageX, g_cfg.NewImageY, 32) != 0 || !image)
        return; // a size that made no picture is not offered again
    FillImageBackground(image, GetNewImageBackColor(), 255);
    BroadcastImageListChanged();
    image->path[0] = 0;
    QzsSetUntitle(image, 0);
    // RunNewImageDialog reads this once the dialog has ended.
    s_created = image;
    AddRecentImageSize(g_cfg.NewImageX, g_cfg.NewImageY);
}

INT_PTR CALLBACK NewImageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        // FALSE keeps the focus that OnInit put on the width field.
        return FALSE; // the focus is set already
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kNewSizeList && code == LBN_SELCHANGE)
            OnSizeChosen(dialog);
        else if ((id == kNewSizeList && code == LBN_DBLCLK) || id == kNewOk)
            OnOk(dialog);
        else if (id == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    }
    return FALSE;
}

CDIB *RunNewImageDialog(HWND owner)
{
    s_created = NULL;
    DialogBoxParamA(g_instance, "IDD_NEWIMG", owner, NewImageDialogProc, 0);
    return s_created;
}
