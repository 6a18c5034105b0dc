// The program entry: every step of the start-up in its fixed order.
#include "shell/startup.h"
#include "shell/receivers.h"
#include "files/cmdline.h"
#include "files/mr2.h"
#include "files/save.h"
#include "plugins/susie.h"
#include "files/twain.h"
#include "image/cdib.h"
#include "view/display.h"
#include "image/imagelist.h"
#include "view/writers.h"
#include "draw/drawsel.h"
#include "plugins/dictionary.h"
#include "plugins/install.h"
#include "plugins/loader.h"
#include "plugins/plugdialogs.h"
#include "plugins/subwin.h"
#include "base/app.h"
#include "base/cursors.h"
#include "shell/clipwin.h"
#include "shell/commands.h"
#include "base/settings.h"
#include "base/stepclock.h"
#include "shell/configfile.h"
#include "shell/itemwin.h"
#include "shell/keymap.h"
#include "shell/menus.h"
#include "base/messages.h"
#include "base/msgbox.h"
#include "shell/tablet.h"
#include "shell/toolbar.h"
#include "view/winlist.h"
#include "shell/winproc.h"
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include <string>

int StripCommandLineQuotes(char *text)
{
    if (text[0] != '"')
        return 1;
    memmove(text, text + 1, strlen(text));
    size_t n = strlen(text);
    if (n > 0)
        text[n - 1] = 0; // the last character goes, whatever it is
    return 1;
}

// ---- the hand-off to a running instance -------------------------------------------------------

enum {
    kHandOverLimitBytes = 64 * 1024, // the longest text a running instance takes
    kQuitWaitPollMs = 200,
    kQuitWaitLimitMs = 5 * 60 * 1000, // a save question may stay up a while
};

// Data of one kind to a running instance; true when it answered other than 0.
static bool SendToRunningInstance(HWND running, ULONG_PTR kind, const char *text)
{
    COPYDATASTRUCT data;
    data.dwData = kind;
    data.cbData = (DWORD)strlen(text) + 1;
    data.lpData = (void *)text;
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(running, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG, 10000, &answer) != 0 &&
           answer != 0;
}

bool HandCommandLineTo(HWND running, const char *commandLine)
{
    // The text crosses as data: the running instance receives its own copy and answers 1.
    return SendToRunningInstance(running, kCommandSecondStart, commandLine);
}

static bool IsQuitUnderWay(HWND running)
{
    // Asked as data of the Quit command's kind, which an instance of an earlier build answers 0
    // as any data it does not know: such an instance counts as not quitting.
    return SendToRunningInstance(running, kCommandQuit, "");
}

enum class HandOver { NoInstance, Taken, Refused, QuitUnderWay };

// Taken also when an instance was found with nothing to hand over; QuitUnderWay when it refused
// the text because its quit has begun.
static HandOver HandOverToRunningInstance(const char *commandLine)
{
    HWND running = FindWindowA(kClassImageWindow, NULL);
    if (!running)
        return HandOver::NoInstance;
    if (!commandLine[0] || HandCommandLineTo(running, commandLine))
        return HandOver::Taken;
    // A window found as its instance ends may be gone before it takes the text: its settings are
    // written by then, and this start goes on alone.
    return IsQuitUnderWay(running) ? HandOver::QuitUnderWay : HandOver::Refused;
}

// Hands the text over again every little while as long as the running instance is quitting, up
// to the limit: Taken once a cancelled quit took it, NoInstance once the instance's windows are
// gone (they go with its process, after its settings were written).
static HandOver WaitOutQuit(const char *commandLine, DWORD limitMs)
{
    DWORD started = GetTickCount();
    HandOver handed = HandOver::QuitUnderWay;
    while (handed == HandOver::QuitUnderWay && GetTickCount() - started < limitMs) {
        Sleep(kQuitWaitPollMs);
        handed = HandOverToRunningInstance(commandLine);
    }
    return handed;
}

LRESULT AnswerHandOver(const COPYDATASTRUCT *data)
{
    if (data && data->dwData == kCommandQuit)
        return QuitHasBegun() ? 1 : 0;
    // A text taken once the quit has begun would die with the program: refused, the second start
    // waits to see the quit through or cancelled.
    if (QuitHasBegun())
        return 0;
    char *text = TakeHandedOverCommandLine(data);
    return text && PostHandedOverCommandLine(text) ? 1 : 0;
}

// A start that goes on alone reads the settings only once no running instance is left that could
// write its own yet: this start writes them back at its own quit. A quitting instance is waited
// for, saying nothing (past the limit this start goes on alone); when its quit is cancelled it
// takes the text after all.
bool StartAsOnlyInstance(char *commandLine, const char *appDir)
{
    StripCommandLineQuotes(commandLine);
    // The running instance expands names against its own folder: they go as this start sees them.
    std::string text = AbsoluteCommandLine(commandLine);
    if (text.size() >= kHandOverLimitBytes)
        text = commandLine;
    HandOver handed = HandOverToRunningInstance(text.c_str());
    if (handed == HandOver::QuitUnderWay)
        handed = WaitOutQuit(text.c_str(), kQuitWaitLimitMs);
    if (handed == HandOver::Taken)
        return false;
    InitApplicationSettings(appDir);
    return true;
}

char *TakeHandedOverCommandLine(const COPYDATASTRUCT *data)
{
    if (!data || data->dwData != kCommandSecondStart || !data->lpData || data->cbData == 0 ||
        data->cbData > kHandOverLimitBytes)
        return NULL;
    char *copy = (char *)malloc(data->cbData + 1);
    if (!copy)
        return NULL;
    memcpy(copy, data->lpData, data->cbData);
    copy[data->cbData] = 0;
    return copy;
}

// ---- start-up ---------------------------------------------------------------------------------

static void ShowCollectedMessages()
{
    if (MessageBatchCount() > 0)
        AppMessageBox(NULL, MessageBatchText(), "Error", MB_OK);
    ResetMessageBatch();
}

static void CreateHiddenOwners()
{
    g_subParent = CreateWindowExA(0, kClassSubParent, kProgramTitle, WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 0,
                                  0, 0, 0, g_mainWindow, NULL, g_instance, NULL);
}

static void CreateImageWindowOwner()
{
    g_imageOwner = CreateWindowExA(0, kClassImageWindow, kProgramTitle, WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                                   0, 0, 0, 0, g_mainWindow, NULL, g_instance, NULL);
}

int OvrinMain(HINSTANCE instance, char *commandLine, int show)
{
    StartStepClock();
    StepMark("entry");
    g_instance = instance;
    InstallNotifyReceivers();
    char appDir[kPathBytes];
    GetProgramDirectory(appDir, sizeof appDir);
    if (!StartAsOnlyInstance(commandLine, appDir))
        return 0;
    InitDisplayWriters(g_screenDepth);
    if (g_screenDepth == 8)
        CreateDisplayPalette();
    StepMark("settings");

    CreateTitleWindow();
    StepMark("title-window");
    if (g_cfg.LANG < 0) {
        ShowLanguageDialog(g_titleWindow);
        if (g_titleWindow)
            InvalidateRect(g_titleWindow, NULL, TRUE);
    }
    CreateWorkDirectories();
    InstallDataFiles();
    LoadMessageTranslations();
    FindSusieDirectory();
    InstallNewPlugins(g_cfg.appDir);
    InstallNewSusiePlugins(g_cfg.appDir);
    ResetDictionary();
    StepMark("install-translations");
    LoadAllPlugins(); // marks each kind
    // mr2 keeps its pictures as PNG through a save module; without one, offer mrf, which always works.
    SetCurrentSaveFormat(FindPngSaver() ? kFormatMr2 : kFormatMrf);
    LoadToolBarBitmaps();
    CreateToolBarButtons();
    CreateDrawButtons();
    if (!RegisterImageWindowClass()) {
        ShowSysErrorMessage(g_mainWindow, 3);
        return 0;
    }
    StepMark("toolbar-bitmaps");
    CloseTitleWindow();
    ShowCollectedMessages();
    StepMark("title-closed");

    LoadProgramCursors();
    g_currentCursor = GetProgramCursor(kCursorPlain);
    IsTwainAvailable(); // asked once, before the classes; the answer is kept
    RegisterMainWindowClass();
    RegisterSubParentWindowClass();
    StepMark("cursors-twain");
    CreateMainWindow(show);
    StepMark("main-window");
    CreateParameterWindows();
    RegisterStatusWindowClass();
    RegisterClipWindowClass();
    RegisterThumbWindowClass();
    StepMark("parameter-windows");
    InitTablet(g_mainWindow);
    StepMark("tablet");
    CreateHiddenOwners();
    CreateSubWindows();
    ShowSubWindows();
    CreateSubWindowButtons();
    StepMark("sub-windows");
    g_accelerators = LoadKeyMapAndAccelerators();
    CreateItemWindow();
    ApplyConfiguredColors();
    ApplyConfiguredPen();
    CreateImageWindowOwner();
    StepMark("keys-item-window");

    ImageWindow *first = CreateImageWindow(g_cfg.EditWindowOrgX, g_cfg.EditWindowOrgY, g_screenWidth / 2,
                                           g_screenHeight / 2);
    if (!first)
        return 0;
    // The window's menu bar belongs to its frame: it is there before the frame is measured.
    BuildWindowMenu(first);
    MakeWindowCurrent(first);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    CreateToolTipWindow();
    AddAllToolTips();
    RedrawToolButtons();
    InitWindowFrameMetrics(first);
    EnterNoWindowState();
    StepMark("image-window");

    if (!commandLine[0]) {
        ShowWindow(g_mainWindow, show);
    } else {
        ShowWindow(g_mainWindow, SW_SHOWNOACTIVATE);
        OpenCommandLineFiles(commandLine);
        if (first->group && IsWindowListed(first))
            LeaveNoWindowState(first);
    }
    StepMark("shown");
    // Made before its owner was shown: some window systems stack it below the owner until raised.
    RaiseItemWindow();
    BuildMainMenu();
    BuildWindowMenu(first);
    if (IsWindowListed(first)) {
        CheckZoomMenuItem(first);
        if (!BuildWindowDisplay(first, first->group, false))
            return 0;
        ClampViewOrigin(first);
    }
    if (QzsSetDrawByName(g_cfg.DrawMethod) < 0)
        QzsSetDrawByID(0);
    InvalidateRect(g_mainWindow, NULL, TRUE);
    SetTimer(g_mainWindow, 100, 1, NULL);
    RestoreClipWindowLayout();
    StepMark("menus-display-clips");
    WriteStepTimes();
    return RunMessageLoop();
}
