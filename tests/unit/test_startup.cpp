// Program entry pieces: the command line, the hand-off of a second start, closing everything.
#include "testsupport.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "plugins/plugdialogs.h"
#include "base/settings.h"
#include "base/app.h"
#include "base/msgbox.h"
#include "shell/winproc.h"
#include <string.h>
#include <functional>
#include <vector>

class StartupTest : public HostTest {};

TEST_F(StartupTest, CommandLineQuotes)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"\"C:\\my pictures\\a.bmp\"", "C:\\my pictures\\a.bmp"},
        {"\"", ""},
        {"", ""},
        {"C:\\a.bmp", "C:\\a.bmp"},
        {"\"a b\" word", "a b\" wor"}, // the last character goes, whatever it is
    };
    for (const Case &c : cases) {
        char text[64];
        strcpy(text, c.in);
        EXPECT_EQ(StripCommandLineQuotes(text), 1);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(StartupTest, HandedOverTextIsCopiedAndBounded)
{
    char data[] = {'a', '.', 'b', 'm', 'p'}; // no terminator in the data
    COPYDATASTRUCT cds = {kCommandSecondStartId, sizeof data, data};
    char *copy = TakeHandedOverCommandLine(&cds);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "a.bmp");
    EXPECT_NE((void *)copy, (void *)data);
    free(copy);
    COPYDATASTRUCT other = {1234, sizeof data, data};
    EXPECT_EQ(TakeHandedOverCommandLine(&other), nullptr);
    COPYDATASTRUCT empty = {kCommandSecondStartId, 0, data};
    EXPECT_EQ(TakeHandedOverCommandLine(&empty), nullptr);
    COPYDATASTRUCT huge = {kCommandSecondStartId, 1u << 30, data};
    EXPECT_EQ(TakeHandedOverCommandLine(&huge), nullptr);
    EXPECT_EQ(TakeHandedOverCommandLine(nullptr), nullptr);
}

namespace {

// A running instance as a second start finds it: a window of another thread that takes the text as
// the program's windows do, or one that answers without taking it, or one that ends with its thread
// when the text arrives, as an instance that is quitting.
enum class Receiver { Takes, Refuses, Quits };

struct ReceiverThread {
    Receiver how;
    HWND window = NULL;
    std::string taken;
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, NULL);
};

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ReceiverThread *r = (ReceiverThread *)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (message != WM_COPYDATA || !r)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (r->how == Receiver::Quits) {
        DestroyWindow(hwnd);
        ExitThread(0);
    }
    if (r->how == Receiver::Refuses)
        return 0;
    char *text = TakeHandedOverCommandLine((const COPYDATASTRUCT *)lParam);
    r->taken = text ? text : "";
    free(text);
    return 1;
}

DWORD WINAPI ReceiverMain(void *param)
{
    ReceiverThread *r = (ReceiverThread *)param;
    r->window = CreateWindowExA(0, "StartupTestReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    SetWindowLongPtrA(r->window, GWLP_USERDATA, (LONG_PTR)r);
    SetEvent(r->ready);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

} // namespace

// The hand-off succeeds only when the running instance took the text; otherwise the second start
// goes on as the only instance and opens the file itself.
TEST_F(StartupTest, HandOffCountsOnlyWhenTheRunningInstanceTookTheText)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "StartupTestReceiver";
    RegisterClassA(&wc);
    struct Case {
        Receiver how;
        bool handed;
    } cases[] = {{Receiver::Takes, true}, {Receiver::Refuses, false}, {Receiver::Quits, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.how);
        ReceiverThread r;
        r.how = c.how;
        HANDLE thread = CreateThread(NULL, 0, ReceiverMain, &r, 0, NULL);
        ASSERT_EQ(WaitForSingleObject(r.ready, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(HandCommandLineTo(r.window, "C:\\pics\\a.bmp"), c.handed);
        EXPECT_EQ(r.taken, c.handed ? "C:\\pics\\a.bmp" : "");
        PostMessageA(r.window, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        CloseHandle(r.ready);
    }
    // A window found that is gone before the text is sent.
    HWND gone = CreateWindowExA(0, "StartupTestReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    DestroyWindow(gone);
    EXPECT_FALSE(HandCommandLineTo(gone, "a.bmp"));
}

namespace {

// A second start looks for the running instance among every window of the desktop, and tests run
// side by side on one: these run on a thread of a desktop of their own.
struct DesktopRun {
    HDESK desktop;
    const std::function<void()> *body;
    bool attached;
};

DWORD WINAPI DesktopThread(void *param)
{
    DesktopRun *run = (DesktopRun *)param;
    run->attached = SetThreadDesktop(run->desktop) != 0;
    if (run->attached)
        (*run->body)();
    return 0;
}

void RunOnOwnDesktop(const std::function<void()> &body)
{
    char name[64];
    snprintf(name, sizeof name, "ovrin-test-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    DesktopRun run = {CreateDesktopA(name, NULL, NULL, 0, GENERIC_ALL, NULL), &body, false};
    ASSERT_NE(run.desktop, nullptr);
    HANDLE thread = CreateThread(NULL, 0, DesktopThread, &run, 0, NULL);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseDesktop(run.desktop);
    EXPECT_TRUE(run.attached);
}

// A 1 x 1 24-bit bitmap file.
const unsigned char kOnePixelBmp[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0,
                                        0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4,  0, 0, 0, 0, 0,
                                        0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 10, 20, 30, 0};

// The windows a second start finds: the hidden owner of the image windows, as the start makes it.
HWND CreateImageWindowOwner()
{
    RegisterImageWindowClass();
    g_imageOwner = CreateWindowExA(0, kClassImageWindow, "", WS_OVERLAPPED, 0, 0, 0, 0, NULL, NULL, g_instance, NULL);
    return g_imageOwner;
}

// The command lines this thread was handed, each opened as the first instance's main window does
// with its command 32690.
std::vector<std::string> OpenHandedOverFiles()
{
    std::vector<std::string> texts;
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        if (LOWORD(msg.wParam) == kCommandSecondStartId) {
            texts.push_back((const char *)msg.lParam);
            DispatchCommand(nullptr, msg.wParam, msg.lParam);
        }
    return texts;
}

// While the quit asks about a changed picture, a second start is made with a file.
std::string s_secondStartFile;
int s_quitAnswer;
bool s_handedWhileAsked;

int SecondStartWhileAsked(HWND, const char *, const char *caption, UINT type)
{
    if ((type & 0xF) == MB_OK || strcmp(caption, "?") != 0)
        return IDOK;
    s_handedWhileAsked = HandOverToRunningInstance(s_secondStartFile.c_str());
    return s_quitAnswer;
}

} // namespace

// Once the quit has begun a text handed over would die with the program: the second start is
// refused and goes on alone, while the quit asks about the pictures and after it went through; a
// refused quit leaves an instance that takes the file and opens it.
TEST_F(StartupTest, ASecondStartDuringTheQuitGoesOnAlone)
{
    s_secondStartFile = dir.file("handed.bmp");
    WriteFileText(s_secondStartFile, std::string((const char *)kOnePixelBmp, sizeof kOnePixelBmp));
    struct Case {
        int answer;
        bool quits;
    } cases[] = {{IDNO, true}, {IDCANCEL, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ResetProgramState(dir.path().c_str());
        s_quitAnswer = c.answer;
        s_handedWhileAsked = true;
        int quit = -1;
        bool handedAfter = false;
        std::vector<std::string> opened;
        RunOnOwnDesktop([&] {
            if (!CreateImageWindowOwner())
                return;
            CDIB *changed = nullptr;
            QzsCreateNewImage(&changed, 4, 4, 32);
            AddImageGroup(changed);
            MessageBoxHook before = SetMessageBoxHook(SecondStartWhileAsked);
            quit = QuitApplication();
            SetMessageBoxHook(before);
            handedAfter = HandOverToRunningInstance(s_secondStartFile.c_str());
            opened = OpenHandedOverFiles();
            DestroyWindow(g_imageOwner);
            g_imageOwner = NULL;
        });
        EXPECT_EQ(quit, c.quits ? 1 : 0);
        EXPECT_FALSE(s_handedWhileAsked) << "handed to an instance that was quitting";
        EXPECT_EQ(handedAfter, !c.quits);
        EXPECT_EQ(opened, c.quits ? std::vector<std::string>{} : std::vector<std::string>{s_secondStartFile});
        EXPECT_EQ(g_lastGroup && !strcmp(g_lastGroup->base->path, s_secondStartFile.c_str()), !c.quits);
    }
}

// Every hand-off answered 1 is opened; one the instance cannot keep is answered 0, so that the
// second start opens its file itself.
TEST_F(StartupTest, AHandOffIsAnsweredOnlyWhenTheTextIsKept)
{
    const std::string file = dir.file("kept.bmp");
    WriteFileText(file, std::string((const char *)kOnePixelBmp, sizeof kOnePixelBmp));
    HWND owner = CreateImageWindowOwner();
    ASSERT_NE(owner, nullptr);
    COPYDATASTRUCT data = {kCommandSecondStartId, (DWORD)file.size() + 1, (void *)file.c_str()};
    int taken = 0;
    while (taken < 1000 && SendMessageA(owner, WM_COPYDATA, 0, (LPARAM)&data) == 1)
        taken++;
    EXPECT_LT(taken, 1000) << "no hand-off was ever refused";
    EXPECT_EQ(OpenHandedOverFiles().size(), (size_t)taken);
    int groups = 0;
    for (ImageGroup *g = g_firstGroup; g; g = g->next)
        groups += !strcmp(g->base->path, file.c_str());
    EXPECT_EQ(groups, taken);
    g_imageOwner = NULL;
}

namespace {
WNDPROC s_ownerProc;

// The running instance's quit runs to its end (writing its settings) before it reads the text,
// as when the text arrives in the moment between the quit and the end of the program.
LRESULT CALLBACK QuitsWhenHanded(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
        QuitApplication();
    return CallWindowProcA(s_ownerProc, hwnd, message, wParam, lParam);
}
} // namespace

// A second start that goes on alone reads the settings the quitting instance wrote at its quit, so
// that its own quit writes them back.
TEST_F(StartupTest, ASecondStartThatGoesOnAloneReadsTheSettingsOfTheQuit)
{
    WriteFileText(dir.file("ovrin.cfg"), "InitZoom 2\n");
    g_cfg.InitZoom = 3; // changed while the running instance ran
    bool alone = false;
    char commandLine[MAX_PATH];
    snprintf(commandLine, sizeof commandLine, "\"%s\"", dir.file("a.bmp").c_str());
    RunOnOwnDesktop([&] {
        HWND owner = CreateImageWindowOwner();
        if (!owner)
            return;
        s_ownerProc = (WNDPROC)SetWindowLongPtrA(owner, GWLP_WNDPROC, (LONG_PTR)QuitsWhenHanded);
        alone = StartAsOnlyInstance(commandLine, dir.path().c_str());
        DestroyWindow(owner);
        g_imageOwner = NULL;
    });
    EXPECT_TRUE(alone);
    EXPECT_EQ(std::string(commandLine), dir.file("a.bmp"));
    EXPECT_EQ(g_cfg.InitZoom, 3);
}

TEST_F(StartupTest, SecondStartCommandsTakeOnlyTextsHandedOver)
{
    // A command 32690 whose lParam is not a handed-over text is ignored, not freed.
    char stray[] = "not ours";
    DispatchCommand(nullptr, kCommandSecondStartId, (LPARAM)stray);
    EXPECT_STREQ(stray, "not ours");
}

TEST_F(StartupTest, RefusedCloseStopsClosingAndKeepsTheRest)
{
    CDIB *a = nullptr, *b = nullptr;
    QzsCreateNewImage(&a, 4, 4, 32);
    AddImageGroup(a);
    QzsCreateNewImage(&b, 4, 4, 32);
    AddImageGroup(b);
    a->modified = 0;
    boxes.Answer(IDCANCEL); // for b
    EXPECT_EQ(CloseAllImageGroups(), 0);
    EXPECT_EQ(QzsGetFirstImageGroup(), g_lastGroup);
    EXPECT_EQ(g_firstGroup->base, b);
    b->modified = 0;
    EXPECT_EQ(CloseAllImageGroups(), 1);
    EXPECT_EQ(QzsGetFirstImageGroup(), nullptr);
    EXPECT_EQ(CloseAllImageGroups(), 1);
}

namespace {

struct LanguageSeen {
    std::string title;
    bool englishFirst = false;
} s_language;
int s_pick; // the radio button to press before OK; 0 none

void DriveLanguage(HWND dialog)
{
    char title[64] = "";
    GetWindowTextA(dialog, title, sizeof title);
    s_language.title = title;
    s_language.englishFirst = IsDlgButtonChecked(dialog, 3001) == BST_CHECKED;
    if (s_pick)
        SendMessageA(GetDlgItem(dialog, s_pick), BM_CLICK, 0, 0);
    PostMessageA(dialog, WM_COMMAND, 3000, 0);
}

void CloseLanguage(HWND dialog)
{
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

} // namespace

// The language dialog of the first start: English checked, OK keeps the checked language; its
// close box chooses as well, so the next start does not ask again.
TEST_F(StartupTest, LanguageDialogSetsTheLanguage)
{
    struct Case {
        int pick, lang;
    } cases[] = {{0, 0}, {3017, 1}, {3001, 0}};
    for (const Case &c : cases) {
        g_cfg.LANG = -99;
        s_language = LanguageSeen();
        s_pick = c.pick;
        DriveNextDialog(DriveLanguage);
        ShowLanguageDialog(nullptr);
        StopDrivingDialogs();
        EXPECT_EQ(s_language.title, "Language");
        EXPECT_TRUE(s_language.englishFirst);
        EXPECT_EQ(g_cfg.LANG, c.lang) << c.pick;
    }
    g_cfg.LANG = -99;
    DriveNextDialog(CloseLanguage);
    ShowLanguageDialog(nullptr);
    StopDrivingDialogs();
    EXPECT_EQ(g_cfg.LANG, 0);
}
