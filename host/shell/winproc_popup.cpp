// Small windows: the status pop-up of each image window, the parameter tool windows, and the
// preview window of the open dialog.
#include "shell/winproc.h"
#include "shell/activation.h"
#include "files/openpreview.h"
#include "image/colors.h"
#include "draw/drawsel.h"
#include "plugins/params.h"
#include "base/app.h"
#include "base/settings.h"
#include "view/status.h"
#include "view/winlist.h"
#include <stdio.h>

// Window procedures for the small windows around the image windows: each image window's status
// pop-up, the draw, colour and save parameter panels, and the open dialog's preview. A status
// pop-up sits at an offset from its owner's right edge and from its top edge (anchor 2) or its
// bottom edge. RecordStatusOffset learns that offset whenever the pop-up moves, and
// PlaceStatusWindow applies it when MoveStatusWindow follows the owner. The three parameter
// procedures each check their window handle and then pass the message to ParameterWindowMessage,
// which paints and routes input through the panel of their kind and reports changed values to the
// plug-in.
int g_statusWindowsOn = 1, g_statusOffsetX = 240, g_statusOffsetY = 0, g_statusAnchor = 3;

static ImageWindow *OwnerRecord(HWND popup)
{
    // Returns null unless some image window both owns the pop-up and records it as its status
    // window.
    HWND owner = GetWindow(popup, GW_OWNER);
    for (ImageWindow *w = g_firstWindow; w; w = w->next)
        if (w->window == owner && w->statusWindow == popup)
            return w;
    return NULL;
}

// With the owner's right edge at 1000, its bottom at 800 and offsets of 240 and 0, the pop-up goes
// to (760, 800).
void PlaceStatusWindow(ImageWindow *window, int *x, int *y)
{
    RECT p = {0, 0, 0, 0};
    // Without an owner window the rectangle stays zero, so x becomes minus the offset.
    if (window->window)
        GetWindowRect(window->window, &p);
    *x = p.right - window->statusOffsetX;
    *y = (g_statusAnchor == 2 ? p.top : p.bottom) - window->statusOffsetY;
}

void MoveStatusWindow(ImageWindow *window)
{
    if (!window || !window->statusWindow)
        return;
    int x, y;
    PlaceStatusWindow(window, &x, &y);
    SetWindowPos(window->statusWindow, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RecordStatusOffset(HWND popup)
{
    ImageWindow *w = OwnerRecord(popup);
    // Other anchors leave the stored offsets unchanged.
    if (!w || !w->window || (g_statusAnchor != 2 && g_statusAnchor != 3))
        return;
    RECT p, s;
    GetWindowRect(w->window, &p);
    GetWindowRect(popup, &s);
    // This is the inverse of PlaceStatusWindow. A pop-up dragged to a left edge of 760 beside an
    // owner's right edge of 1000 keeps an offset of 240, so later moves of the owner carry it
    // along.
    w->statusOffsetX = p.right - s.left;
    w->statusOffsetY = (g_statusAnchor == 2 ? p.top : p.bottom) - s.top;
}

static LRESULT PaintGreyFramed(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH grey = CreateSolidBrush(0xC0C0C0);
    FillRect(dc, &r, grey);
    DeleteObject(grey);
    PaintSunkenFrame(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT DragByBody(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    LRESULT hit = DefWindowProcA(hwnd, WM_NCHITTEST, wParam, lParam);
    // A press on the body counts as a press on the caption, so the body drags the pop-up; the
    // borders keep their own hits.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

// Asked of the pop-up itself once an activation has come to it.
enum { kHandOverActivation = WM_APP + 1 };

LRESULT CALLBACK StatusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Keys other than the accelerators would go nowhere here: the activation, the system's own
        // pick or a click that drags the pop-up, goes home once it is done.
        if (LOWORD(wParam) != WA_INACTIVE)
            PostMessageA(hwnd, kHandOverActivation, 0, 0);
        // Returning 0 skips DefWindowProcA, so the pop-up does not take the keyboard focus itself.
        return 0;
    case kHandOverActivation: HandActivationHome(hwnd); return 0;
    case WM_PAINT: return PaintGreyFramed(hwnd);
    case WM_MOVE:
        RecordStatusOffset(hwnd);
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_NCHITTEST: return DragByBody(hwnd, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// ---- parameter windows ----

static LRESULT ParameterWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int kind,
                                      QzcChangedParameterProc notify)
{
    ParameterPanel *panel = GetParameterPanel(kind);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        PaintParameterPanel(hwnd, panel);
        return 0;
    }
    // Closing only hides the panel, so the same window can be shown again.
    case WM_CLOSE: ShowWindow(hwnd, SW_HIDE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: RouteMouseToParameterControls(hwnd, message, panel, wParam, lParam); return 0;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Command ids below kControlIdBase match no panel control and are dropped.
        if (id < kControlIdBase)
            return 0;
        RouteCommandToParameterControl(hwnd, message, panel, wParam, lParam);
        // The control handles the command first, so the value passed to the plug-in is the value
        // after the change.
        int index = ParameterControlIndex(panel, id);
        // No call is made when the command maps to no control, for the save panel, or for the draw
        // panel while its notifications are suppressed.
        if (notify && index >= 0 && !(kind == kPanelDraw && IsDrawParamNotifySuppressed()))
            notify(index, QzsGetParameter(kind, index));
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK DrawParameterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages for any other handle get default handling, including any that arrive before
    // g_drawParamWindow holds this one.
    if (!hwnd || hwnd != g_drawParamWindow)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    DrawPluginRecord *draw = GetCurrentDrawPlugin();
    return ParameterWindowMessage(hwnd, message, wParam, lParam, kPanelDraw, draw ? draw->QzcChangedParameter : NULL);
}

LRESULT CALLBACK ColorParameterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Colour function numbers start at 1. A function of 0 gives row -1 and no record, so every
    // message then gets default handling.
    int row = QzsGetColor(0)->function - 1;
    ColorFunctionRecord *color = row >= 0 ? QzsGetFunctionalColor(row) : NULL;
    if (!hwnd || hwnd != g_colorParamWindow || !color)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return ParameterWindowMessage(hwnd, message, wParam, lParam, kPanelColor, color->QzcChangedParameter);
}

LRESULT CALLBACK SaveParameterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd || hwnd != g_saveParamWindow)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return ParameterWindowMessage(hwnd, message, wParam, lParam, kPanelSaveDefault, NULL);
}

// ---- the open dialog's preview window ----

LRESULT CALLBACK ThumbWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintGreyFramed(hwnd);
        // The thumbnail is drawn after PaintGreyFramed has ended the paint.
        PaintPreviewThumbnail(hwnd);
        return 0;
    case WM_NCHITTEST: return DragByBody(hwnd, wParam, lParam);
    case WM_MOVE: {
        HWND parent = GetParent(hwnd);
        // Inside the open dialog, the offset from the parent is stored in the settings and the
        // window is placed again at that offset.
        if (g_cfg.PreviewInOpenDlg && parent) {
            RECT p, s;
            GetWindowRect(parent, &p);
            GetWindowRect(hwnd, &s);
            g_cfg.OpenPreviewX = s.left - p.left;
            g_cfg.OpenPreviewY = s.top - p.top;
            PlaceWindowAtOffset(hwnd, parent, g_cfg.OpenPreviewX, g_cfg.OpenPreviewY);
        }
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    }
    case WM_DESTROY: ReleasePreviewWindow(hwnd); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
