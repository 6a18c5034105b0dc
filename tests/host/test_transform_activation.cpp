// Where the activation goes when a tool window or the Transform dialog goes away while another
// picture lies next in the window order (the window the system activates then), and the keys of the
// Transform dialog, all through the program's message loop.
#include "transform_fixture.h"
#include "shell/activation.h"
#include "shell/keymap.h"
#include "shell/startup.h"

namespace {

// Runs on the display of its own that the pointer tests have: the activation and the foreground are
// the display's, and another test's window would take them.
class ActivationPointerTest : public TransformTest {
protected:
    static const uint32_t kCColour = 0xFF2040C0u;
    HWND owner = NULL;
    ImageWindow *c = nullptr;
    CDIB *cImage = nullptr;

    void SetUp() override
    {
        TransformTest::SetUp();
        w->layerImage = layer;
        // The hidden owners of the program, and its main window, to which hand-overs are posted.
        owner = CreateWindowExA(0, kClassImageWindow, "", WS_OVERLAPPED, 0, 0, 0, 0, NULL, NULL, g_instance, NULL);
        WNDCLASSA k = {};
        k.lpfnWndProc = MainWindowProc;
        k.hInstance = g_instance;
        k.lpszClassName = "ActivationTestMain";
        RegisterClassA(&k);
        g_mainWindow =
            CreateWindowExA(0, k.lpszClassName, "main", WS_POPUP, 0, 0, 10, 10, NULL, NULL, g_instance, NULL);
        ShowWindow(w->window, SW_SHOWNORMAL);
        c = OpenPicture();
        ASSERT_NE(c, nullptr);
        // A is the picture the user works on, C is above it in the window order.
        SetActiveWindow(w->window);
        ASSERT_EQ(g_currentWindow, w);
        SetWindowPos(c->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_EQ(GetActiveWindow(), w->window);
    }
    void TearDown() override
    {
        TransformTest::TearDown();
        DestroyWindow(g_mainWindow);
        g_mainWindow = NULL;
        DestroyWindow(owner);
    }
    // A second picture, one colour, in a window of its own beside A.
    ImageWindow *OpenPicture()
    {
        QzsCreateNewImage(&cImage, 40, 30, 32);
        if (!cImage || AddImageGroup(cImage) != 1)
            return nullptr;
        for (int i = 0; i < 40 * 30; i++)
            ((uint32_t *)cImage->pixels)[i] = kCColour;
        ImageWindow *win = CreateImageWindow(210, 0, 200, 150);
        if (!win)
            return nullptr;
        win->group = g_lastGroup;
        win->layerImage = cImage;
        if (BuildWindowDisplay(win, g_lastGroup, false) != 1)
            return nullptr;
        LayoutImageWindow(win);
        ShowWindow(win->window, SW_SHOWNOACTIVATE);
        return win;
    }
    // The pixels of C that are no longer its colour.
    int CChanged() const
    {
        int n = 0;
        for (int i = 0; i < 40 * 30; i++)
            n += ((const uint32_t *)cImage->pixels)[i] != kCColour;
        return n;
    }
    // The window the system activates when 'gone' goes: the first one after it in the order that
    // can take the activation.
    static HWND NextInOrder(HWND gone)
    {
        for (HWND n = GetWindow(gone, GW_HWNDNEXT); n; n = GetWindow(n, GW_HWNDNEXT))
            if (IsWindowVisible(n) && IsWindowEnabled(n))
                return n;
        return NULL;
    }
    // The program's message loop, until it is idle.
    static void Pump()
    {
        PostQuitMessage(0);
        RunMessageLoop();
    }
    // A key pressed in a window.
    static void Press(HWND to, WPARAM key)
    {
        PostMessageA(to, WM_KEYDOWN, key, 1);
        PostMessageA(to, WM_KEYUP, key, 0xC0000001);
        Pump();
    }
    // The dialog's "Do" clicked.
    static void Do(HWND dialog)
    {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(3012, BN_CLICKED), (LPARAM)GetDlgItem(dialog, 3012));
        Pump();
    }
    HWND OpenDialog()
    {
        CreateTransformDialog(owner);
        HWND d = GetTransformDialog();
        if (d)
            SendDlgItemMessageA(d, 3013, LB_SETCURSEL, 0, 0);
        return d;
    }
};

// "Do" clicked while C comes next in the window order: the transform stays on A, which
// keeps the activation, and "Do!" from the active window's popup leaves C's pixels as they were.
TEST_F(ActivationPointerTest, DoKeepsTheTransformOnItsPicture)
{
    HWND d = OpenDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(GetActiveWindow(), d);
    ASSERT_EQ(NextInOrder(d), c->window);
    Do(d);
    EXPECT_EQ(GetTransformDialog(), nullptr);
    ASSERT_TRUE(IsTransformRunning());
    EXPECT_EQ(GetActiveWindow(), w->window);
    EXPECT_EQ(g_currentWindow, w);
    QzsSetControlPoint(2, 13, 9, 0, 3); // the corner handle moved: "Do!" changes the layer
    const std::vector<uint32_t> aBefore = LayerPixels();
    SendMessageA(GetActiveWindow(), WM_COMMAND, 30000, 0); // the popup's "Do!"
    EXPECT_FALSE(InTransformMode());
    EXPECT_EQ(CChanged(), 0);
    EXPECT_TRUE(LayerPixels() != aBefore);
}

// A tool window closed while C comes next in the order: the system activates C, which does not
// become current (a running transform stays on A) and hands the activation back to A.
TEST_F(ActivationPointerTest, ClosedToolWindowLeavesTheKeysWithThePicture)
{
    HWND d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Do(d); // the transform runs on A
    ASSERT_TRUE(IsTransformRunning());
    HWND tool = CreateWindowExA(WS_EX_DLGMODALFRAME, "STATIC", "tool", WS_POPUP | WS_CAPTION | WS_SYSMENU, 500, 0,
                                100, 80, owner, NULL, g_instance, NULL);
    SetWindowPos(c->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(tool, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), tool);
    ASSERT_EQ(NextInOrder(tool), c->window);
    WatchStrayActivations(true); // as while the message loop runs
    SendMessageA(tool, WM_CLOSE, 0, 0); // the close box: the window is destroyed
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_EQ(GetActiveWindow(), c->window); // the system's pick
    EXPECT_EQ(g_currentWindow, w);
    Pump();
    EXPECT_EQ(GetActiveWindow(), w->window);
    EXPECT_EQ(g_currentWindow, w);
    SendMessageA(GetActiveWindow(), WM_COMMAND, 30000, 0);
    EXPECT_EQ(CChanged(), 0);
}

// In the dialog Escape cancels, Tab moves between its controls (the key map's Tab would switch the
// image window): Tab, Tab and Enter press Cancel; Enter in the list is Do.
TEST_F(ActivationPointerTest, DialogKeys)
{
    snprintf(g_cfg.Stat_dir, sizeof g_cfg.Stat_dir, "%s", dir.path().c_str());
    WriteFileText(dir.file("Ovrin.key"), "TAB ChangeActiveWindow\n");
    g_accelerators = LoadKeyMapAndAccelerators();
    ASSERT_NE(g_accelerators, nullptr);
    HWND d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Press(GetFocus(), VK_ESCAPE);
    EXPECT_EQ(GetTransformDialog(), nullptr);
    EXPECT_FALSE(InTransformMode());
    EXPECT_EQ(GetActiveWindow(), w->window);

    d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Press(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 3012));
    Press(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 3011));
    EXPECT_EQ(g_currentWindow, w);
    Press(GetFocus(), VK_RETURN);
    EXPECT_EQ(GetTransformDialog(), nullptr);
    EXPECT_FALSE(InTransformMode());

    d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Press(GetFocus(), VK_RETURN);
    EXPECT_EQ(GetTransformDialog(), nullptr);
    EXPECT_TRUE(IsTransformRunning());
    EXPECT_EQ(GetActiveWindow(), w->window);
    DestroyAcceleratorTable(g_accelerators);
    g_accelerators = NULL;
    ClearKeyTables();
}

} // namespace
