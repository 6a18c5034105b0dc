// Where the activation goes when a dialog or box owned by a hidden window ends: the system gives
// it to that owner (the image windows' owner, or the picture window hidden while no picture is
// shown), where no key reaches the user; it must come to the picture, or to the main window.
#include "testsupport.h"
#include "base/app.h"
#include "base/msgbox.h"
#include "image/cdib.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "plugins/plugdialogs.h"
#include "shell/activation.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/winproc.h"
#include "view/display.h"
#include "view/winlist.h"

namespace {

// Runs on the display of its own that the pointer tests have: the activation is the display's.
class DialogActivationPointerTest : public HostTest {
protected:
    ImageWindow *w = nullptr;

    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        g_statusWindowsOn = 0;
        // The main window, to which hand-overs are posted, and the hidden owner it owns.
        WNDCLASSA k = {};
        k.lpfnWndProc = MainWindowProc;
        k.hInstance = g_instance;
        k.lpszClassName = "DialogActivationTestMain";
        RegisterClassA(&k);
        g_mainWindow = CreateWindowExA(0, k.lpszClassName, "main", WS_POPUP | WS_CAPTION, 0, 400, 300, 60, NULL,
                                       NULL, g_instance, NULL);
        ShowWindow(g_mainWindow, SW_SHOWNOACTIVATE);
        g_imageOwner = CreateWindowExA(0, kClassImageWindow, kProgramTitle, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                       g_mainWindow, NULL, g_instance, NULL);
        // The picture the user works on.
        CDIB *image = nullptr;
        QzsCreateNewImage(&image, 40, 30, 32);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(AddImageGroup(image), 1);
        w = CreateImageWindow(0, 0, 200, 150);
        ASSERT_NE(w, nullptr);
        w->group = g_lastGroup;
        w->layerImage = image;
        ASSERT_EQ(BuildWindowDisplay(w, g_lastGroup, false), 1);
        LayoutImageWindow(w);
        ShowWindow(w->window, SW_SHOWNORMAL);
        SetActiveWindow(w->window);
        ASSERT_EQ(g_currentWindow, w);
        ASSERT_EQ(GetActiveWindow(), w->window);
        WatchStrayActivations(true); // as while the message loop runs
    }
    void TearDown() override
    {
        WatchStrayActivations(false);
        HostTest::TearDown();
        DestroyWindow(g_imageOwner);
        g_imageOwner = NULL;
        DestroyWindow(g_mainWindow);
        g_mainWindow = NULL;
    }
    // The program's message loop, until it is idle; it leaves the watch on, as the program has it.
    static void Pump()
    {
        PostQuitMessage(0);
        RunMessageLoop();
        WatchStrayActivations(true);
    }
};

// The dialogs owned by the image windows' owner, ended each way: the picture has the keys again.
TEST_F(DialogActivationPointerTest, DialogsOfTheImageWindowsOwnerGiveTheKeysBackToThePicture)
{
    struct Case {
        const char *what;
        int command; // the dialog's, posted to it once it shows
        void (*run)(ImageWindow *);
    } cases[] = {
        {"Create New Image, Cancel", IDCANCEL, [](ImageWindow *at) { DispatchCommand(at, kCommandNewImage, 0); }},
        {"Lighting, OK", IDOK, [](ImageWindow *at) { DispatchCommand(at, 32087, 0); }},
        {"Lighting, Cancel", IDCANCEL, [](ImageWindow *at) { DispatchCommand(at, 32087, 0); }},
        {"Save question, Merge", 3000, [](ImageWindow *) { AskMultiImageSave(); }},
        {"Save question, Layer Save", 3018, [](ImageWindow *) { AskMultiImageSave(); }},
        {"Save question, Cancel", 3019, [](ImageWindow *) { AskMultiImageSave(); }},
    };
    for (const Case &c : cases) {
        SetActiveWindow(w->window);
        CloseNextDialog(c.command);
        c.run(w);
        EXPECT_FALSE(ClosedDialogTitle().empty()) << c.what << ": no dialog came up";
        Pump();
        EXPECT_EQ(GetActiveWindow(), w->window) << c.what;
        EXPECT_EQ(GetFocus(), w->window) << c.what;
        EXPECT_EQ(g_currentWindow, w) << c.what;
    }
}

// While no picture is shown, the commands of the main window's menu go to the hidden picture
// window, which owns their dialogs and boxes: the main window has the keys again.
TEST_F(DialogActivationPointerTest, DialogsOfTheHiddenPictureWindowGiveTheKeysToTheMainWindow)
{
    EnterNoWindowState();
    SetActiveWindow(g_mainWindow);
    ASSERT_EQ(GetActiveWindow(), g_mainWindow);
    CloseNextDialog(3000); // its Cancel
    DispatchCommand(g_currentWindow, 32085, 0);
    EXPECT_EQ(ClosedDialogTitle(), "Plug-in directory");
    Pump();
    EXPECT_EQ(GetActiveWindow(), g_mainWindow) << "after the plug-in directory dialog";

    // A box the program shows over the current window, as its errors are shown.
    MessageBoxHook captured = SetMessageBoxHook(nullptr);
    CloseNextDialog(IDOK);
    AppMessageBox(w->window, "text", "MES", MB_OK);
    SetMessageBoxHook(captured);
    EXPECT_EQ(ClosedDialogTitle(), "MES");
    Pump();
    EXPECT_EQ(GetActiveWindow(), g_mainWindow) << "after a box";
}

} // namespace
