// The command dispatcher: two gates, then identifier ranges, then single identifiers.
#include "view/groupview.h"
#include "shell/commands.h"
#include "base/settings.h"
#include "base/textutil.h"
#include "base/recent.h"
#include "files/cmdline.h"
#include "files/openimage.h"
#include "image/group.h"
#include "base/app.h"
#include "shell/commands_internal.h"
#include "shell/commands_pending.h"
#include "draw/drawmouse.h"
#include "draw/drawsel.h"
#include "shell/keymap.h"
#include "plugins/subwin.h"
#include "view/winlist.h"
#include <stdlib.h>

// Gives the image window's own window when it has one, otherwise the main window; the plug-in
// commands use it as the owner of their dialogs and messages.
HWND CommandOwner(const ImageWindow *window)
{
    return window && window->window ? window->window : g_mainWindow;
}

// ---- second start ----

// Command lines handed over by a second start, waiting for their command 32690. Only texts made
// here are ever taken from a command's lParam.
enum { kPendingHandOvers = 16, kHandOverRetryMs = 200 };
// Each non-null slot holds a text that was posted with command 32690 and has not been claimed yet;
// a null slot is free, so at most 16 hand-overs wait at once.
static char *s_handedOver[kPendingHandOvers];
static UINT_PTR s_handOverTimer;

// Takes ownership of the text. It is stored only after the post succeeds, so a failed post, or a
// 17th hand-over while 16 wait, frees the text and returns false.
bool PostHandedOverCommandLine(char *text)
{
    for (char *&slot : s_handedOver)
        if (!slot) {
            if (!PostMessageA(g_mainWindow, WM_COMMAND, kCommandSecondStartId, (LPARAM)text))
                break;
            slot = text;
            return true;
        }
    free(text);
    return false;
}

// A command 32690 is trusted only when its lParam equals a stored pointer, so one with any other
// lParam claims nothing.
static char *ClaimHandedOverCommandLine(LPARAM lParam)
{
    for (char *&slot : s_handedOver)
        if (slot && (LPARAM)slot == lParam) {
            char *text = slot;
            // Clearing the slot means a second message for the same text finds nothing, and the
            // text is opened and freed once.
            slot = NULL;
            return text;
        }
    return NULL;
}

// A hand-off that arrives while a figure is drawn waits for the figure instead of being dropped.
static void CALLBACK RetryHandOvers(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer fires every 200 ms until the draw state is 0 or 10, the same states that let the
    // dispatcher run commands.
    if (g_drawState != 0 && g_drawState != 10)
        return;
    KillTimer(NULL, s_handOverTimer);
    s_handOverTimer = 0;
    // Texts stay in their slots until claimed, so a repost that doubles an earlier message does no
    // harm.
    for (char *slot : s_handedOver)
        if (slot)
            PostMessageA(g_mainWindow, WM_COMMAND, kCommandSecondStartId, (LPARAM)slot);
}

static void DeferSecondStart()
{
    // One timer serves every waiting hand-over; without a window, SetTimer returns the id that
    // KillTimer needs.
    if (!s_handOverTimer)
        s_handOverTimer = SetTimer(NULL, 0, kHandOverRetryMs, RetryHandOvers);
}

static void OnSecondStart(LPARAM lParam)
{
    char *text = ClaimHandedOverCommandLine(lParam);
    if (!text)
        return;
    if (g_mainWindow && IsIconic(g_mainWindow))
        ShowWindow(g_mainWindow, SW_RESTORE);
    OpenCommandLineFiles(text);
    free(text);
    // After opening, the current image window is activated unless g_noWindowState is set.
    if (g_currentWindow && g_currentWindow->window && !g_noWindowState)
        SetActiveWindow(g_currentWindow->window);
}

// ---- ranges ----

static void ActivateNthWindow(ImageWindow *window, int n)
{
    ImageWindow *target = g_firstWindow;
    // Walks n links from the first window; an n past the end leaves target null and does nothing,
    // for example n = 3 with two windows.
    for (int i = 0; target && i < n; i++)
        target = target->next;
    if (target && target->window)
        SendMessageA(target->window, WM_ACTIVATE, WA_ACTIVE, (LPARAM)window->window);
}

static void MakeNthLayerCurrent(ImageWindow *window, int n)
{
    ImageGroup *group = window->group;
    if (!group)
        return;
    LayerRecord *layer = NULL;
    // n = 0 asks for no current layer (null); a positive n that names no layer is ignored.
    if (n > 0) {
        layer = GetNthLayer(group, n);
        if (!layer)
            return;
    }
    // The current layer is set only when it changes.
    if (group->currentLayer == layer)
        return;
    QzsSetCurrentInImageGroup(group, layer);
}

static void RunKeyCommand(int id)
{
    INT_PTR owner;
    int param;
    // A found key command sends sub-window message 10, with its parameter, to the owner window
    // stored with it.
    if (FindKeyCommand(id, &owner, &param))
        SendSubWindowMessage((HWND)owner, 10, param);
}

static bool DispatchRange(ImageWindow *window, int id)
{
    // Each range is half-open except the key commands, which run from 25000 through 28000
    // inclusive. For example, 32301 + 40 = 32341 is already past the sub-window range.
    if (id >= kFirstSubWindowCommand && id < kFirstSubWindowCommand + kSubWindowCommands)
        ToggleSubWindow(id - kFirstSubWindowCommand);
    else if (id >= kFirstDrawCommand && id < kFirstDrawCommand + kDrawCommands)
        SelectDraw(id - kFirstDrawCommand);
    else if (id >= kFirstWindowCommand && id < kFirstWindowCommand + kWindowCommands)
        ActivateNthWindow(window, id - kFirstWindowCommand);
    else if (id >= kFirstLayerCommand && id < kFirstLayerCommand + kLayerCommands)
        MakeNthLayerCurrent(window, id - kFirstLayerCommand);
    else if (id >= kFirstRecentCommand && id < kFirstRecentCommand + kRecentCommands) {
        // Opened like a selection of the open dialog, which moves the path to the front.
        if (RecentFileNode *node = RecentFileAt(id - kFirstRecentCommand)) {
            // The path is copied before OpenDroppedFile runs, so it is not read from the list node
            // while the file is opened.
            char path[kPathBytes];
            CopyText(path, sizeof path, node->path);
            OpenDroppedFile(path);
        }
    } else if (id >= kFirstKeyCommand && id <= kLastKeyCommand)
        RunKeyCommand(id);
    else
        return false;
    return true;
}

// Gives -1 when the identifier is no image-list entry.
static int ImageListEntry(int id)
{
    for (int n = 0; n < kImageListEntries; n++)
        if (kImageListCommands[n] == id)
            return n;
    return -1;
}

// ---- the dispatcher ----

void DispatchCommand(ImageWindow *window, WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    int state = g_drawState;
    // While a figure is drawn, only scroll commands 32691 to 32694 run and a second start is
    // deferred; every other command is dropped.
    if (state != 0 && state != 10) {
        if (id >= 32691 && id <= 32694 && window)
            RunScrollCommand(window, id);
        else if (id == kCommandSecondStartId)
            DeferSecondStart();
        return;
    }
    // A second start is taken whatever window the command reached.
    if (id == kCommandSecondStartId) {
        OnSecondStart(lParam);
        return;
    }
    if (!window) {
        // New and Open first open an edit window and then run in the new current window. Without a
        // main window, the recursive call passes the gate because its identifier is the open-edit
        // command.
        if (id == kCommandNewImage || id == kCommandOpenImage) {
            if (g_mainWindow)
                SendMessageA(g_mainWindow, WM_COMMAND, kCommandOpenEditWindow, 0);
            else
                DispatchCommand(NULL, kCommandOpenEditWindow, 0);
            window = g_currentWindow;
            if (!window)
                return;
        } else if (id != kCommandOpenEditWindow && id != kCommandOpenBrowseWindow) {
            return;
        }
    }
    // Ranges need a window; the open commands without one skip to the single handlers.
    if (window && DispatchRange(window, id))
        return;
    int entry = ImageListEntry(id);
    if (entry >= 0) {
        ImageGroup *group = FindNthImageGroup(entry);
        if (group)
            ShowGroupInWindow(window, group, 0, 1);
        return;
    }
    // The first handler that knows the identifier stops the chain.
    if (!RunFileCommand(window, id) && !RunViewCommand(window, id))
        RunOtherCommand(window, id);
}
