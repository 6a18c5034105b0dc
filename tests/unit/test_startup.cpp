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
        // The thread sets the event and ends on the quit whatever happens: no limit of their own.
        ASSERT_EQ(WaitForSingleObject(r.ready, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(HandCommandLineTo(r.window, "C:\\pics\\a.bmp"), c.handed);
        EXPECT_EQ(r.taken, c.handed ? "C:\\pics\\a.bmp" : "");
        PostMessageA(r.window, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, INFINITE);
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

// A second start on a thread of its own, as another process would be.
struct SecondStart {
    HDESK desktop = NULL;
    char commandLine[MAX_PATH] = "";
    std::string appDir;
    bool alone = false;
    int zoomRead = 0; // the settings it read when it went on alone
};
SecondStart s_second;

DWORD WINAPI SecondStartMain(void *)
{
    if (!SetThreadDesktop(s_second.desktop))
        return 1;
    s_second.alone = StartAsOnlyInstance(s_second.commandLine, s_second.appDir.c_str());
    if (s_second.alone)
        s_second.zoomRead = g_cfg.InitZoom;
    return 0;
}

// The running instance's window counts the data it is sent.
WNDPROC s_countedProc;
LONG s_dataSent;

LRESULT CALLBACK CountsData(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
        InterlockedIncrement(&s_dataSent);
    return CallWindowProcA(s_countedProc, hwnd, message, wParam, lParam);
}

HANDLE s_secondThread;
int s_quitAnswer;

// Answers the messages other threads send this one (their posted ones stay queued) until done(),
// waking for each of them and for the end of the second start. A minute in which the second start
// neither sent anything nor ended is taken for a hang.
void AnswerSentMessages(const std::function<bool()> &done)
{
    const DWORD kHangMs = 60000, kLookMs = 20;
    LONG sent = s_dataSent;
    DWORD quiet = 0;
    MSG msg;
    while (!done()) {
        DWORD woke = s_secondThread ? MsgWaitForMultipleObjects(1, &s_secondThread, FALSE, kLookMs, QS_SENDMESSAGE)
                                    : MsgWaitForMultipleObjects(0, NULL, FALSE, kLookMs, QS_SENDMESSAGE);
        PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (s_dataSent != sent)
            sent = s_dataSent, quiet = 0;
        else if (woke == WAIT_TIMEOUT && (quiet += kLookMs) >= kHangMs) {
            ADD_FAILURE() << "the second start hangs";
            return;
        }
    }
}

bool SecondStartEnded()
{
    return WaitForSingleObject(s_secondThread, 0) == WAIT_OBJECT_0;
}

// While the quit asks about a changed picture, a second start is made with a file; the question
// is answered once it has been sent its data twice over, or once it ended.
int SecondStartWhileAsked(HWND, const char *, const char *caption, UINT type)
{
    if ((type & 0xF) == MB_OK || strcmp(caption, "?") != 0)
        return IDOK;
    s_dataSent = 0;
    s_secondThread = CreateThread(NULL, 0, SecondStartMain, NULL, 0, NULL);
    AnswerSentMessages([] { return s_dataSent >= 4 || SecondStartEnded(); });
    return s_quitAnswer;
}

} // namespace

// A second start made while the quit asks about the pictures is refused the text, which would die
// with the program, and waits: once the quit went through it reads the settings the quit wrote and
// goes on alone; a cancelled quit leaves one instance, which takes the file and opens it.
TEST_F(StartupTest, ASecondStartDuringTheQuitWaitsForItsOutcome)
{
    const std::string file = dir.file("handed.bmp");
    WriteFileText(file, std::string((const char *)kOnePixelBmp, sizeof kOnePixelBmp));
    struct Case {
        int answer;
        bool quits;
    } cases[] = {{IDNO, true}, {IDCANCEL, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ResetProgramState(dir.path().c_str());
        WriteFileText(dir.file("ovrin.cfg"), "InitZoom 2\n");
        g_cfg.InitZoom = 3; // changed while the running instance ran: its quit writes it
        s_second = SecondStart();
        snprintf(s_second.commandLine, sizeof s_second.commandLine, "%s", file.c_str());
        s_second.appDir = dir.path();
        s_quitAnswer = c.answer;
        int quit = -1;
        std::vector<std::string> opened;
        RunOnOwnDesktop([&] {
            s_second.desktop = GetThreadDesktop(GetCurrentThreadId());
            HWND owner = CreateImageWindowOwner();
            if (!owner)
                return;
            s_countedProc = (WNDPROC)SetWindowLongPtrA(owner, GWLP_WNDPROC, (LONG_PTR)CountsData);
            CDIB *changed = nullptr;
            QzsCreateNewImage(&changed, 4, 4, 32);
            AddImageGroup(changed);
            MessageBoxHook before = SetMessageBoxHook(SecondStartWhileAsked);
            quit = QuitApplication();
            SetMessageBoxHook(before);
            if (quit) // the program ends with its quit, its windows with it
                DestroyWindow(owner);
            AnswerSentMessages(SecondStartEnded);
            opened = OpenHandedOverFiles();
            if (!quit)
                DestroyWindow(owner);
            g_imageOwner = NULL;
        });
        EXPECT_TRUE(s_secondThread && SecondStartEnded());
        if (s_secondThread)
            CloseHandle(s_secondThread);
        s_secondThread = NULL;
        EXPECT_EQ(quit, c.quits ? 1 : 0);
        EXPECT_EQ(s_second.alone, c.quits);
        if (c.quits) {
            EXPECT_EQ(s_second.zoomRead, 3) << "the settings were read before the quit wrote them";
        }
        EXPECT_EQ(opened, c.quits ? std::vector<std::string>{} : std::vector<std::string>{file});
        EXPECT_EQ(g_lastGroup && !strcmp(g_lastGroup->base->path, file.c_str()), !c.quits);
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
// as when the text arrives in the moment between the quit and the end of the program, whose
// windows go with it.
LRESULT CALLBACK QuitsWhenHanded(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return CallWindowProcA(s_ownerProc, hwnd, message, wParam, lParam);
    QuitApplication();
    LRESULT answer = CallWindowProcA(s_ownerProc, hwnd, message, wParam, lParam);
    DestroyWindow(hwnd);
    return answer;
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
        if (IsWindow(owner))
            DestroyWindow(owner);
        g_imageOwner = NULL;
    });
    EXPECT_TRUE(alone);
    EXPECT_EQ(std::string(commandLine), dir.file("a.bmp"));
    EXPECT_EQ(g_cfg.InitZoom, 3);
}

namespace {
std::string LongPath(const char *path)
{
    char full[MAX_PATH];
    DWORD n = GetLongPathNameA(path, full, sizeof full);
    return n > 0 && n < sizeof full ? full : path;
}
} // namespace

// The running instance opens the files the second start was given from its own folder, not those
// of the same names in the instance's folder; a folder with blanks too, though the text is cut at
// blanks. A name that matches nothing goes as typed, so that its box names it as the user wrote it.
TEST_F(StartupTest, HandedNamesAreTheFilesOfTheSecondStartsFolder)
{
    char started[MAX_PATH];
    GetCurrentDirectoryA(sizeof started, started);
    const std::string instanceFolder = dir.file("other");
    CreateDirectoryA(instanceFolder.c_str(), NULL);
    const std::string bmp((const char *)kOnePixelBmp, sizeof kOnePixelBmp);
    for (const char *name : {"a.bmp", "b.bmp", "x1.bmp"})
        WriteFileText(instanceFolder + "\\" + name, bmp);
    for (const char *folder : {"pics", "my pics"}) {
        SCOPED_TRACE(folder);
        ResetProgramState(dir.path().c_str());
        const std::string mine = dir.file(folder);
        CreateDirectoryA(mine.c_str(), NULL);
        CreateDirectoryA((mine + "\\sub").c_str(), NULL);
        for (const char *name : {"a.bmp", "b.bmp", "x1.bmp", "sub\\c.bmp"})
            WriteFileText(mine + "\\" + name, bmp);
        char commandLine[] = "a.bmp .\\b.bmp x*.bmp sub/c.bmp nothing.bmp";
        bool alone = true;
        std::vector<std::string> texts, opened;
        RunOnOwnDesktop([&] {
            if (!CreateImageWindowOwner())
                return;
            SetCurrentDirectoryA(mine.c_str());
            alone = StartAsOnlyInstance(commandLine, dir.path().c_str());
            SetCurrentDirectoryA(instanceFolder.c_str());
            texts = OpenHandedOverFiles();
            for (ImageGroup *g = g_firstGroup; g; g = g->next)
                opened.push_back(LongPath(g->base->path));
            DestroyWindow(g_imageOwner);
            g_imageOwner = NULL;
        });
        SetCurrentDirectoryA(started);
        EXPECT_FALSE(alone);
        ASSERT_EQ(texts.size(), 1u);
        int pieces = 0;
        for (size_t i = 0; i < texts[0].size(); i++)
            pieces += texts[0][i] != ' ' && (i == 0 || texts[0][i - 1] == ' ');
        EXPECT_EQ(pieces, 5) << texts[0];
        EXPECT_EQ(opened, (std::vector<std::string>{mine + "\\a.bmp", mine + "\\b.bmp", mine + "\\x1.bmp",
                                                    mine + "\\sub\\c.bmp"}));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("nothing.bmp can't open!"), std::string::npos);
        EXPECT_EQ(boxes.boxes[0].text.find('\\'), std::string::npos) << boxes.boxes[0].text;
        boxes.boxes.clear();
    }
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
