// Drives the running program from outside, as another Windows process on the same display. Each
// verb that gives the program input ends once the program has taken it (see Taken), each step of
// a pointer gesture before the next. A verb that names a window class acts on a shown window of
// the class, waiting for one to be shown (wait, gone and visible excepted); one that
// names a dialog's caption acts on the dialog once it is shown.
//   driver wait <class> <milliseconds>      waits for a top-level window of the class, shown or not
//   driver gone <class> <milliseconds>      waits until no such window is left
//   driver command <class> <id>             posts WM_COMMAND id to the window, once its thread has
//                                           taken the input the system holds for it
//   driver visible <class>                  exit 0 when a window of the class is visible now
//   driver shown <class> <milliseconds>     waits until a window of the class is visible
//   driver answer <caption> <milliseconds>  waits for a dialog or message box with the caption,
//                                           prints its texts, presses OK and waits until it is gone
//   driver press <caption> <id> <ms>        waits for the dialog and sends it command id
//   driver click <class> <x> <y>            posts a move and a click at a client point of the window
//   driver tap <caption> <x> <y> <ms>       waits for the dialog and posts a click at its client point
//   driver taken <class>                    waits until the thread of the shown window of the class
//                                           has taken the messages and input queued for it
//   driver tell <class> <id>                the same as command
//   driver titled <class> <text> <ms>       waits for a visible window of the class whose title
//                                           holds the text
//   driver client <class>                   prints the client size of the visible window
//   driver seen <title> <ms> [ready file]   waits for a visible window with that exact title (any
//                                           class), polling often; prints its class. The ready
//                                           file is made when the watch starts
//   driver untitled <class> <text> <ms>     waits until the visible window's title lacks the text
//   driver type <caption> <text> <ms>       waits for the file dialog, types the name, presses OK
//   driver filetype <caption> <n> <ms>      waits for the file dialog and chooses line <n> (from 1)
//                                           of its file type list, as a user does
//   driver drag <class> <x0> <y0> <x1> <y1> drags with the display's pointer between two client
//                                           points of the shown window of the class, in ten moves
//   driver clicks <class> <x> <y> <n>       n clicks (2: a double click) of the display's pointer at a
//                                           client point of the shown window of the class
//   driver where <class>                    prints the screen position and size of the client area
//                                           of a shown window of the class
//   driver key <caption> <class> <vk> <ms>  presses a key in the dialog's first control of the class
//   driver rect <class>                     prints the screen rectangle of the shown window
//   driver point <class> <x> <y>            moves the real mouse over a client point of the shown
//                                           window of the class, pressing nothing
//   driver menu <class> <x> <y> <n>         right-clicks with the real mouse at a client point of the
//                                           shown window and picks item <n> (from 0) of the popup
//                                           menu with the real keyboard
//   driver choose <caption> <list id> <index> <ms>
//                                           waits for the dialog and selects a line of its list box,
//                                           by number or, when <index> is no number, by its text
//   driver enabled <class> <id>            exit 0 when the control id of the shown window of the
//                                           class is enabled
//   driver pick <caption> <tree id> <folder> <item> <ms>
//                                           waits for the dialog and selects, in its tree view, item
//                                           number <item> of folder number <folder> under the root
//   driver named <caption> <ms>             waits for the file dialog and prints its file-name box
//   driver order                            prints the classes of the visible top-level windows in
//                                           the system's window order, topmost first, one a line
//   driver owner <class>                    prints the class of the shown window's owner
//   driver active [title]                   prints the class of the foreground window, or its title
//   driver press-mouse <class> <x> <y>      clicks with the real mouse at a client point of the
//                                           shown window, as a user does (it activates the window)
//   driver clipsave <file.bmp>              writes the clipboard's CF_DIB as a bitmap file
//   driver clipput <file.bmp>               puts a bitmap file's picture on the clipboard as CF_DIB
//   driver sleep <milliseconds>             waits
//   driver quiet <class> <caption>...       once the thread of the shown window of the class has
//                                           taken what is queued for it, exit 1 (printing its texts)
//                                           when a box with one of the captions is shown
//   driver boxes <caption> <class>          answers every box with the caption as it comes, each
//                                           with OK, printing its texts and then a line "==", until
//                                           the thread of the shown window of the class has taken
//                                           what is queued for it with no such box up
//   driver dismiss <caption> <id> <class>   until no window of the class is left, sends command id
//                                           to every box with the caption that shows
//   driver closed <caption> <ms>            waits until no dialog or box with the caption is left
//   driver button <class> <id>              clicks the system's mouse on the middle of control id of
//                                           the shown window of the class
//   driver keys <class> <vk>...             key strokes of the system's keyboard, each taken by the
//                                           thread of the shown window of the class before the next
//   driver drawn <class>                    waits until the thread of the shown window of the class
//                                           has taken what is queued and the window is painted
//   driver <verb> <args> -- <verb> <args>   runs the verbs in turn, stopping at the first that fails
// Every wait is for something expected and ends as soon as it comes: its time, given or the
// driver's own, is only a hang guard, at least three minutes, times OVRIN_WAIT_SCALE (1 to 20; 1
// when unset), which a slower build (the 32-bit one, under the emulator) sets. Counted on the
// clock, not in polls: under load a poll takes far longer than its pause. When OVRIN_E2E_RUNNING
// names a file that the script keeps while the program under test runs, a wait also ends, failing,
// once the file is gone: what it waits for can no longer come. Pauses ("sleep") are not scaled.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <initializer_list>

// The time a wait is given: its milliseconds times the scale, which is read once.
static DWORD Limit(DWORD ms)
{
    static DWORD scale = 0;
    if (!scale) {
        const char *text = getenv("OVRIN_WAIT_SCALE");
        int asked = text ? atoi(text) : 1;
        scale = asked < 1 ? 1 : asked > 20 ? 20 : (DWORD)asked;
    }
    ULONGLONG scaled = (ULONGLONG)ms * scale;
    return scaled > 24ull * 3600 * 1000 ? 24u * 3600 * 1000 : (DWORD)scaled; // fits an int too
}

// A hang guard: far beyond what a machine at load 60 on 8 processors needs for any one step.
static const DWORD kGuardMs = 180000;

// The hang guard of a wait that was given ms (a negative count is none).
static DWORD Guard(int ms)
{
    return Limit(ms > (int)kGuardMs ? (DWORD)ms : kGuardMs);
}

static int Ms(const char *text)
{
    return (int)Guard(atoi(text));
}

// True once the file that the script keeps while the program under test runs is gone.
static bool ProgramEnded()
{
    static const char *file = getenv("OVRIN_E2E_RUNNING");
    return file && *file && GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES;
}

// One wait for something expected, polled: Next() pauses and says whether to look again. It says
// no once the guard's time is spent, or after one more look once the program has ended (its
// windows went before it did, so a wait for them to go still sees that).
class Waiting {
  public:
    explicit Waiting(DWORD ms) : start_(GetTickCount()), ms_(ms) {}
    bool Next(DWORD pause = 50)
    {
        if (ended_ || GetTickCount() - start_ > ms_)
            return false;
        if (ProgramEnded()) {
            ended_ = true;
            return true;
        }
        Sleep(pause);
        return true;
    }
    // For the message of a wait that gave up.
    const char *Why() const { return ended_ ? "the program ended" : "the hang guard's time ran out"; }

  private:
    DWORD start_, ms_;
    bool ended_ = false;
};

static HWND Find(const char *cls)
{
    return FindWindowA(cls, NULL);
}

static int WaitFor(const char *cls, int ms, bool present)
{
    Waiting wait((DWORD)ms);
    do {
        if ((Find(cls) != NULL) == present)
            return 0;
    } while (wait.Next());
    fprintf(stderr, "no %s window did %s (%s)\n", cls, present ? "appear" : "go", wait.Why());
    return 1;
}

static HWND FindShown(const char *cls)
{
    for (HWND w = FindWindowExA(NULL, NULL, cls, NULL); w; w = FindWindowExA(NULL, w, cls, NULL))
        if (IsWindowVisible(w))
            return w;
    return NULL;
}

// The shown window of a class, waited for. A window is found as soon as it is made, while the
// program may still be setting it up: input given to it then is input no user can give, and the
// program may show nothing yet to tell that it has taken it.
static HWND WaitForShown(const char *cls, int ms = (int)Guard(0))
{
    Waiting wait((DWORD)ms);
    do {
        if (HWND w = FindShown(cls))
            return w;
    } while (wait.Next());
    fprintf(stderr, "no window of %s was shown (%s)\n", cls, wait.Why());
    return NULL;
}

static BOOL CALLBACK PrintText(HWND child, LPARAM)
{
    char text[512];
    if (GetWindowTextA(child, text, sizeof text) > 0)
        printf("%s\n", text);
    return TRUE;
}

static HWND FindShownDialog(const char *caption)
{
    for (HWND box = FindWindowExA(NULL, NULL, "#32770", caption); box; box = FindWindowExA(NULL, box, "#32770", caption))
        if (IsWindowVisible(box))
            return box;
    return NULL;
}

// A dialog or box with the caption once it is shown. It is found as soon as it is made, before its
// dialog procedure has set it up (its texts, its lists); it is shown once that is done.
static HWND WaitForDialog(const char *caption, int ms)
{
    Waiting wait((DWORD)ms);
    do {
        if (HWND box = FindShownDialog(caption))
            return box;
    } while (wait.Next());
    fprintf(stderr, "no box \"%s\" was shown (%s)\n", caption, wait.Why());
    return NULL;
}

struct ChildSearch {
    const char *cls;
    HWND hit;
};

static BOOL CALLBACK FindChildOfClass(HWND child, LPARAM p)
{
    ChildSearch *s = (ChildSearch *)p;
    char cls[64];
    GetClassNameA(child, cls, sizeof cls);
    if (strcmp(cls, s->cls) != 0)
        return TRUE;
    s->hit = child;
    return FALSE;
}

static int PressKey(const char *caption, const char *cls, int vk, int ms)
{
    HWND dialog = WaitForDialog(caption, ms);
    ChildSearch s = {cls, NULL};
    for (Waiting wait((DWORD)ms); dialog && !s.hit;) {
        EnumChildWindows(dialog, FindChildOfClass, (LPARAM)&s);
        if (!s.hit && !wait.Next()) {
            fprintf(stderr, "no %s in the box \"%s\" (%s)\n", cls, caption, wait.Why());
            return 1;
        }
    }
    if (!s.hit)
        return 1;
    PostMessageA(s.hit, WM_KEYDOWN, (WPARAM)vk, 1);
    PostMessageA(s.hit, WM_KEYUP, (WPARAM)vk, 0xC0000001);
    return 0;
}

// Prints the box's texts, presses OK and waits until the box is gone, so that no box is answered
// twice.
static int AnswerBox(HWND box)
{
    EnumChildWindows(box, PrintText, 0);
    fflush(stdout);
    if (!PostMessageA(box, WM_COMMAND, IDOK, 0))
        return 1;
    Waiting wait(Guard(0));
    while (IsWindow(box))
        if (!wait.Next(20)) {
            fprintf(stderr, "the box stayed after its OK (%s)\n", wait.Why());
            return 1;
        }
    return 0;
}

static int Answer(const char *caption, int ms)
{
    HWND box = WaitForDialog(caption, ms);
    return box ? AnswerBox(box) : 1;
}

static bool TitleHolds(HWND w, const char *text)
{
    char title[512] = "";
    GetWindowTextA(w, title, sizeof title);
    return strstr(title, text) != NULL;
}

static HWND FindShownTitled(const char *cls, const char *text)
{
    for (HWND w = FindWindowExA(NULL, NULL, cls, NULL); w; w = FindWindowExA(NULL, w, cls, NULL))
        if (IsWindowVisible(w) && TitleHolds(w, text))
            return w;
    return NULL;
}

struct TitleSearch {
    const char *title;
    HWND hit;
};

static BOOL CALLBACK MatchTitle(HWND w, LPARAM p)
{
    TitleSearch *s = (TitleSearch *)p;
    char title[512] = "";
    GetWindowTextA(w, title, sizeof title);
    if (IsWindowVisible(w) && strcmp(title, s->title) == 0) {
        s->hit = w;
        return FALSE;
    }
    return TRUE;
}

// ---- waiting until the program has taken what it was given ----

// The window whose painting tells that the thread has taken its queue: its topmost shown window,
// as the system hands a thread WM_PAINT for its windows from the top down (one below a window
// that is drawn into all the time, as the image window while a spray is held, would wait long).
// Not an image window: its painting wipes the inverted guide of a figure being dragged. For the
// main window, its status bar: the main window's own painting resets the texts. None when the
// thread shows nothing. The windows are taken from one list of the order made at the call: a walk
// from window to window ends early when the one it stands on closes meanwhile (a popup menu).
struct Witness {
    DWORD thread;
    HWND found;
};

static BOOL CALLBACK TakeWitness(HWND top, LPARAM p)
{
    Witness *w = (Witness *)p;
    char cls[64] = "";
    RECT client;
    if (GetWindowThreadProcessId(top, NULL) != w->thread || !IsWindowVisible(top) || IsIconic(top) ||
        !GetClassNameA(top, cls, sizeof cls) || !strcmp(cls, "OvrinEDIT") || !GetClientRect(top, &client) ||
        client.right <= 0 || client.bottom <= 0)
        return TRUE;
    HWND bar = FindWindowExA(top, NULL, STATUSCLASSNAMEA, NULL);
    w->found = bar && IsWindowVisible(bar) ? bar : top;
    return FALSE;
}

static HWND PaintWitness(DWORD thread)
{
    Witness w = {thread, NULL};
    EnumWindows(TakeWitness, (LPARAM)&w);
    return w.found;
}

enum class Paint { kDone, kGone, kLate };

// Marks the witness's top left pixel for painting and waits, up to the time, until the witness is
// painted or gone. The pixel lies, in a status bar, in the border above the parts, which the
// program marks for painting whenever it sets a text (while a figure is drawn, all the time).
static Paint Painted(HWND witness, DWORD ms)
{
    RECT pixel = {0, 0, 1, 1};
    HRGN marked = CreateRectRgn(0, 0, 0, 0);
    Paint result = Paint::kLate;
    if (marked && InvalidateRect(witness, &pixel, FALSE)) {
        for (DWORD start = GetTickCount(); result == Paint::kLate && GetTickCount() - start <= ms; Sleep(2))
            if (!IsWindow(witness))
                result = Paint::kGone;
            else if (GetUpdateRgn(witness, marked, FALSE) != ERROR && !PtInRegion(marked, 0, 0))
                result = Paint::kDone;
    } else if (!IsWindow(witness)) {
        result = Paint::kGone;
    }
    if (marked)
        DeleteObject(marked);
    return result;
}

// Waits until the thread has taken every message and every input queued for it so far (the input
// SendInput gives is queued before the call returns). A thread is handed WM_PAINT only when no
// sent message, posted message or input waits for it, so a pixel marked for painting and then
// painted tells it. A round trip of a sent message would tell nothing: sent messages come first.
// A witness that closes meanwhile (a popup menu, a dialog) hands over to the next. While the
// thread shows nothing (a window on its way up, one closed before the next opens) it is waited
// for, until the thread ends. False, with a word on stderr, when the thread has not got there
// within the time.
static bool TakenBy(DWORD thread, DWORD ms = Guard(0))
{
    HANDLE running = OpenThread(SYNCHRONIZE, FALSE, thread);
    DWORD start = GetTickCount();
    bool taken = false, shown = false, ended = false;
    for (DWORD spent = 0; !taken && !ended && spent <= ms; spent = GetTickCount() - start) {
        HWND witness = PaintWitness(thread);
        if (!witness) {
            ended = running && WaitForSingleObject(running, 20) == WAIT_OBJECT_0;
            if (!running)
                Sleep(20);
            continue;
        }
        shown = true;
        Paint paint = Painted(witness, ms - spent);
        if (paint == Paint::kLate)
            break;
        taken = paint == Paint::kDone;
    }
    if (running)
        CloseHandle(running);
    if (ended)
        fprintf(stderr, "the program's thread ended before it showed that it had taken its input\n");
    else if (!taken && !shown)
        fprintf(stderr, "the program showed no window within %lu ms to tell that it has taken its input\n", ms);
    else if (!taken)
        fprintf(stderr, "the program did not take its input within %lu ms\n", ms);
    return taken;
}

static bool Taken(HWND w)
{
    DWORD thread = GetWindowThreadProcessId(w, NULL);
    return thread && TakenBy(thread);
}

// One system mouse event at a screen point, as from the user's mouse, taken by the thread of w
// before the next. For clicks and single moves: the button events carry their own place (a drag's
// moves go through the display's pointer, see Drag).
static bool MouseEvent(POINT p, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return SendInput(1, &in, sizeof in) == 1;
}

static bool MouseAt(HWND w, POINT p, DWORD flags)
{
    return MouseEvent(p, flags) && Taken(w);
}

// The window comes to the front and takes the activation before the pointer acts on it.
static bool BringUp(HWND w)
{
    SetForegroundWindow(w);
    BringWindowToTop(w);
    return Taken(w);
}

// Starts xdotool, a program of the display's own system, with the arguments. Wine starts it as it
// starts its own programs, but gives back no handle to wait on: the callers wait for its effect.
static bool Xdo(const char *args)
{
    char line[256];
    snprintf(line, sizeof line, "/usr/bin/xdotool %s", args);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION run = {};
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &start, &run)) {
        fprintf(stderr, "could not start %s\n", line);
        return false;
    }
    if (run.hThread)
        CloseHandle(run.hThread);
    if (run.hProcess)
        CloseHandle(run.hProcess);
    return true;
}

// Waits until the system holds the mouse button as given: the press or release has then been read
// by the program from its display connection and queued (the system's button state follows the
// queued input, not the display's).
static bool ButtonHeld(int vk, bool held, DWORD ms = Guard(0))
{
    Waiting wait(ms);
    do {
        if (((GetAsyncKeyState(vk) & 0x8000) != 0) == held)
            return true;
    } while (wait.Next(2));
    fprintf(stderr, "the program did not take the %s of mouse button %d (%s)\n", held ? "press" : "release", vk,
            wait.Why());
    return false;
}

static bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// Moves the display's pointer to a screen point and waits until the program has taken the move.
// The system's cursor gets there when the program has read the move from its display connection,
// or, when that takes long, from the display itself: either way the display has dealt with the
// move before the next step is asked of it.
static bool PointerTo(HWND w, POINT p, DWORD ms = Guard(0))
{
    POINT now = {0, 0};
    if (GetCursorPos(&now) && SamePoint(now, p))
        return Taken(w);
    char args[64];
    snprintf(args, sizeof args, "mousemove %ld %ld", p.x, p.y);
    if (!Xdo(args))
        return false;
    for (Waiting wait(ms); !GetCursorPos(&now) || !SamePoint(now, p);)
        if (!wait.Next(2)) {
            fprintf(stderr, "the pointer did not reach %ld %ld (%s)\n", p.x, p.y, wait.Why());
            return false;
        }
    return Taken(w);
}

static bool LeftButton(HWND w, bool down)
{
    return Xdo(down ? "mousedown 1" : "mouseup 1") && ButtonHeld(VK_LBUTTON, down) && Taken(w);
}

// Clicks of the display's pointer at a screen point over window w: n clicks in one go, 80 ms apart
// (two make a double click), taken by the program before it ends. The press of
// the middle button, which the program does not use, follows the clicks in the same run of
// xdotool: once the program has read it from the display, it has read the clicks before it.
static int ClicksAt(HWND w, POINT at, int n)
{
    if (n < 1 || n > 3)
        return 1;
    char args[64];
    snprintf(args, sizeof args, "click --repeat %d --delay 80 1 mousedown 2", n);
    DWORD thread = GetWindowThreadProcessId(w, NULL); // found first: the click may close the window
    return PointerTo(w, at) && Xdo(args) && ButtonHeld(VK_MBUTTON, true) && Xdo("mouseup 2") &&
                   ButtonHeld(VK_MBUTTON, false) && thread && TakenBy(thread)
               ? 0
               : 1;
}

static int Clicks(const char *cls, int x, int y, int n)
{
    HWND w = WaitForShown(cls);
    if (!w)
        return 1;
    POINT at = {x, y};
    ClientToScreen(w, &at);
    return ClicksAt(w, at, n);
}

// One click of the system's mouse on the middle of a control of the shown window of a class, found
// in the same look as the window (it may close by itself soon after: a progress window whose work
// ends), each button event taken by the window's thread. Not the display's pointer: a click that
// closes the window may leave the pointer over no window of the program, where the press of the
// middle button that tells that the program has read the click reaches nobody.
static int ClickControl(const char *cls, int id)
{
    HWND w = WaitForShown(cls), control = w ? GetDlgItem(w, id) : NULL;
    RECT r;
    if (!control || !IsWindowVisible(control) || !GetWindowRect(control, &r)) {
        fprintf(stderr, "no control %d shown in the %s window\n", id, cls);
        return 1;
    }
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    DWORD thread = GetWindowThreadProcessId(w, NULL); // found first: the click may close the window
    return thread && MouseEvent(at, 0) && TakenBy(thread) && MouseEvent(at, MOUSEEVENTF_LEFTDOWN) &&
                   TakenBy(thread) && MouseEvent(at, MOUSEEVENTF_LEFTUP) && TakenBy(thread)
               ? 0
               : 1;
}

// A drag with the display's own pointer, each step taken by the program before the next. The
// program's thread reads the pointer's events from its display connection and queues them itself,
// in order, as from a user's mouse. Not SendInput: under Wine it queues each move from this
// process, and a move that comes while the thread is taking the one before can be lost (a drag
// then ends a step short); it also warps the display's pointer, which the program reads later as
// a move of its own to the place before, after the moves that came since.
static int Drag(const char *cls, int x0, int y0, int x1, int y1)
{
    HWND w = WaitForShown(cls);
    if (!w || !BringUp(w))
        return 1;
    POINT a = {x0, y0}, b = {x1, y1};
    ClientToScreen(w, &a);
    ClientToScreen(w, &b);
    bool taken = PointerTo(w, a) && LeftButton(w, true);
    for (int i = 1; taken && i <= 10; i++)
        taken = PointerTo(w, POINT{a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10});
    return taken && LeftButton(w, false) ? 0 : 1;
}

static bool KeyStroke(HWND w, WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, in, sizeof in[0]) == 2 && Taken(w);
}

// A popup menu opened by the right button, its item chosen as a user does with the keys. The
// menu's own loop takes the keys; the last wait covers the command the item posts.
static int PopupItem(const char *cls, int x, int y, int item)
{
    HWND w = WaitForShown(cls);
    if (!w || !BringUp(w))
        return 1;
    POINT at = {x, y};
    ClientToScreen(w, &at);
    if (!MouseAt(w, at, 0) || !MouseAt(w, at, MOUSEEVENTF_RIGHTDOWN) || !MouseAt(w, at, MOUSEEVENTF_RIGHTUP))
        return 1;
    // The popup is a window of the system class "#32768" while it is open.
    HWND menu = NULL;
    for (Waiting wait(Guard(0)); !(menu = FindShown("#32768"));)
        if (!wait.Next()) {
            fprintf(stderr, "no popup menu appeared (%s)\n", wait.Why());
            return 1;
        }
    for (int i = 0; i <= item; i++)
        if (!KeyStroke(w, VK_DOWN))
            return 1;
    return KeyStroke(w, VK_RETURN) ? 0 : 1;
}

// The file dialog's name box: a combo box with an edit in newer dialogs, a plain edit in older ones.
static HWND NameBox(HWND box)
{
    for (int id : {0x47c, 0x480})
        if (HWND c = GetDlgItem(box, id))
            return c;
    return NULL;
}

// A file dialog once it is up: found by its caption, shown, with its name box made (the window is
// found before its controls are).
static HWND WaitForFileDialog(const char *caption, int ms)
{
    Waiting wait((DWORD)ms);
    HWND box = WaitForDialog(caption, ms);
    while (box && !(IsWindowVisible(box) && NameBox(box))) {
        if (!wait.Next()) {
            fprintf(stderr, "the file dialog \"%s\" did not come up (%s)\n", caption, wait.Why());
            return NULL;
        }
        if (!IsWindow(box))
            box = FindWindowA("#32770", caption);
    }
    return box;
}

// Tree items are handles, so the walk and the selection need no memory in the other process.
static int Pick(const char *caption, int id, int folder, int item, int ms)
{
    HWND box = WaitForDialog(caption, ms);
    HWND tree = box ? GetDlgItem(box, id) : NULL;
    if (!tree)
        return 1;
    LPARAM at = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    at = at ? SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, at) : 0;
    for (int i = 0; at && i < folder; i++)
        at = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, at);
    at = at ? SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, at) : 0;
    for (int i = 0; at && i < item; i++)
        at = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, at);
    if (!at) {
        fprintf(stderr, "no item %d in folder %d\n", item, folder);
        return 1;
    }
    return SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, at) ? 0 : 1;
}

// The clipboard as another program sees it.
static int ClipSave(const char *path)
{
    if (!OpenClipboard(NULL))
        return 1;
    HANDLE dib = GetClipboardData(CF_DIB);
    const BITMAPINFOHEADER *h = dib ? (const BITMAPINFOHEADER *)GlobalLock(dib) : NULL;
    int result = 1;
    if (h) {
        SIZE_T bytes = GlobalSize(dib);
        DWORD table = (h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0) * 4;
        BITMAPFILEHEADER f = {0x4D42, (DWORD)(sizeof f + bytes), 0, 0, (DWORD)(sizeof f + h->biSize + table)};
        FILE *out = fopen(path, "wb");
        if (out) {
            result = fwrite(&f, sizeof f, 1, out) == 1 && fwrite(h, 1, bytes, out) == bytes ? 0 : 1;
            fclose(out);
        }
        GlobalUnlock(dib);
    }
    CloseClipboard();
    return result;
}

static int ClipPut(const char *path)
{
    FILE *in = fopen(path, "rb");
    if (!in)
        return 1;
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, (long)sizeof(BITMAPFILEHEADER), SEEK_SET);
    size -= (long)sizeof(BITMAPFILEHEADER);
    HGLOBAL block = size > 0 ? GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size) : NULL;
    bool read = block && fread(GlobalLock(block), 1, (size_t)size, in) == (size_t)size;
    fclose(in);
    if (block)
        GlobalUnlock(block);
    if (!read || !OpenClipboard(NULL)) {
        if (block)
            GlobalFree(block);
        return 1;
    }
    EmptyClipboard();
    bool taken = SetClipboardData(CF_DIB, block) != NULL;
    CloseClipboard();
    if (!taken)
        GlobalFree(block);
    return taken ? 0 : 1;
}

// Moves the pointer over a client point of the shown window of a class; false without one, or
// when the program did not take the move. The window is given back for what follows.
static HWND PointerOver(const char *cls, const char *x, const char *y, POINT *at)
{
    HWND w = WaitForShown(cls);
    if (!w)
        return NULL;
    *at = {atoi(x), atoi(y)};
    ClientToScreen(w, at);
    return MouseAt(w, *at, 0) ? w : NULL;
}

// Waits until the window's thread has taken what is queued for it, then, up to ms, until it has
// answered three times in a row at once: input that another program gave through the display
// (xdotool) reaches the thread's queue only when the thread next waits, so it is taken by an idle
// thread. A command posted after this comes after that input, as a user's would; posted messages
// are taken before input, so without it a command sent right after a drag can overtake the drag.
static void Settle(HWND w, int ms)
{
    Taken(w);
    DWORD start = GetTickCount();
    for (int quick = 0; quick < 3 && IsWindow(w) && (int)(GetTickCount() - start) < ms;) {
        DWORD asked = GetTickCount();
        DWORD_PTR answer;
        if (SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer) && GetTickCount() - asked < 50)
            quick++;
        else
            quick = 0;
        Sleep(50);
    }
}

// One verb: argv[1] is the verb, argv[2]... its arguments (argv[0] is not read).
static int RunVerb(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const char *verb = argv[1], *cls = argc > 2 ? argv[2] : "";
    if (!strcmp(verb, "sleep") && argc > 2) {
        int ms = atoi(argv[2]);
        Sleep(ms > 0 ? (DWORD)ms : 0); // a negative count would be read as nearly fifty days
        return 0;
    }
    if (!strcmp(verb, "order")) {
        for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT))
            if (IsWindowVisible(w)) {
                char name[64] = "";
                GetClassNameA(w, name, sizeof name);
                printf("%s\n", name);
            }
        return 0;
    }
    if (!strcmp(verb, "active")) {
        HWND w = GetForegroundWindow();
        char text[512] = "";
        bool title = argc > 2 && !strcmp(argv[2], "title");
        if (!w || !(title ? GetWindowTextA(w, text, sizeof text) : GetClassNameA(w, text, sizeof text)))
            return 1;
        printf("%s\n", text);
        return 0;
    }
    if (argc < 3)
        return 2;
    if (!strcmp(verb, "clipsave"))
        return ClipSave(argv[2]);
    if (!strcmp(verb, "clipput"))
        return ClipPut(argv[2]);
    if (!strcmp(verb, "wait") && argc > 3)
        return WaitFor(cls, Ms(argv[3]), true);
    if (!strcmp(verb, "gone") && argc > 3)
        return WaitFor(cls, Ms(argv[3]), false);
    if (!strcmp(verb, "visible"))
        return FindShown(cls) ? 0 : 1;
    if (!strcmp(verb, "shown") && argc > 3)
        return WaitForShown(cls, Ms(argv[3])) ? 0 : 1;
    if (!strcmp(verb, "answer") && argc > 3)
        return Answer(cls, Ms(argv[3]));
    if (!strcmp(verb, "press") && argc > 4) {
        HWND box = WaitForDialog(cls, Ms(argv[4]));
        return box && PostMessageA(box, WM_COMMAND, (WPARAM)atoi(argv[3]), 0) ? 0 : 1;
    }
    if (!strcmp(verb, "click") && argc > 4) {
        // Given once the program has taken what came before, as a user clicks a window drawn.
        HWND w = WaitForShown(cls);
        if (!w || !Taken(w))
            return 1;
        LPARAM at = MAKELPARAM(atoi(argv[3]), atoi(argv[4]));
        PostMessageA(w, WM_MOUSEMOVE, 0, at);
        PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(w, WM_LBUTTONUP, 0, at);
        return Taken(w) ? 0 : 1;
    }
    if (!strcmp(verb, "tap") && argc > 5) {
        HWND dialog = WaitForDialog(cls, Ms(argv[5]));
        if (!dialog)
            return 1;
        LPARAM at = MAKELPARAM(atoi(argv[3]), atoi(argv[4]));
        DWORD thread = GetWindowThreadProcessId(dialog, NULL); // found first: the click may close the dialog
        PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(dialog, WM_LBUTTONUP, 0, at);
        return thread && TakenBy(thread) ? 0 : 1;
    }
    if (!strcmp(verb, "titled") && argc > 4) {
        Waiting wait((DWORD)Ms(argv[4]));
        do {
            if (FindShownTitled(cls, argv[3]))
                return 0;
        } while (wait.Next());
        fprintf(stderr, "no visible %s window titled \"%s\" (%s)\n", cls, argv[3], wait.Why());
        return 1;
    }
    if (!strcmp(verb, "untitled") && argc > 4) {
        Waiting wait((DWORD)Ms(argv[4]));
        do {
            HWND w = FindShown(cls);
            if (w && !TitleHolds(w, argv[3]))
                return 0;
        } while (wait.Next());
        fprintf(stderr, "the visible %s window is still titled with \"%s\" (%s)\n", cls, argv[3], wait.Why());
        return 1;
    }
    if (!strcmp(verb, "type") && argc > 4) {
        HWND box = WaitForFileDialog(cls, Ms(argv[4]));
        HWND name = box ? NameBox(box) : NULL;
        if (!name)
            return 1;
        SendMessageA(name, WM_SETTEXT, 0, (LPARAM)argv[3]);
        return PostMessageA(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
    }
    if (!strcmp(verb, "filetype") && argc > 4) {
        HWND box = WaitForFileDialog(cls, Ms(argv[4]));
        HWND types = box ? GetDlgItem(box, 0x470) : NULL; // cmb1
        if (!types || SendMessageA(types, CB_SETCURSEL, (WPARAM)(atoi(argv[3]) - 1), 0) == CB_ERR)
            return 1;
        // What the list tells its dialog when a user picks a line (the dialog acts on the second).
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), (LPARAM)types);
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), (LPARAM)types);
        return 0;
    }
    if (!strcmp(verb, "named") && argc > 3) {
        HWND box = WaitForFileDialog(cls, Ms(argv[3]));
        HWND name = box ? NameBox(box) : NULL;
        if (!name)
            return 1;
        // The dialog fills the box while it sets itself up: read once its thread has taken that.
        DWORD thread = GetWindowThreadProcessId(box, NULL);
        if (!thread || !TakenBy(thread))
            return 1;
        char text[MAX_PATH] = "";
        SendMessageA(name, WM_GETTEXT, sizeof text, (LPARAM)text);
        printf("%s\n", text);
        return 0;
    }
    if (!strcmp(verb, "owner")) {
        HWND w = WaitForShown(cls), owner = w ? GetWindow(w, GW_OWNER) : NULL;
        char name[64] = "";
        if (!owner || !GetClassNameA(owner, name, sizeof name))
            return 1;
        printf("%s\n", name);
        return 0;
    }
    if (!strcmp(verb, "press-mouse") && argc > 4) {
        POINT at;
        HWND w = PointerOver(cls, argv[3], argv[4], &at);
        return w && MouseAt(w, at, MOUSEEVENTF_LEFTDOWN) && MouseAt(w, at, MOUSEEVENTF_LEFTUP) ? 0 : 1;
    }
    if (!strcmp(verb, "client")) {
        HWND w = WaitForShown(cls);
        RECT r;
        if (!w || !GetClientRect(w, &r))
            return 1;
        printf("%ld %ld\n", r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (!strcmp(verb, "seen") && argc > 3) {
        // The ready file is made first, so that a script can start what it watches only once the
        // watch runs (the output reaches the script only when the driver ends). Polled often: a
        // progress window may live for a fraction of a second.
        if (argc > 4) {
            HANDLE ready = CreateFileA(argv[4], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (ready == INVALID_HANDLE_VALUE)
                return 1;
            CloseHandle(ready);
        }
        Waiting wait((DWORD)Ms(argv[3]));
        do {
            TitleSearch search = {cls, NULL};
            EnumWindows(MatchTitle, (LPARAM)&search);
            if (search.hit) {
                char name[64] = "";
                GetClassNameA(search.hit, name, sizeof name);
                printf("%s\n", name);
                return 0;
            }
        } while (wait.Next(5));
        fprintf(stderr, "no visible window titled \"%s\" (%s)\n", cls, wait.Why());
        return 1;
    }
    if (!strcmp(verb, "pick") && argc > 6)
        return Pick(cls, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), Ms(argv[6]));
    if (!strcmp(verb, "drag") && argc > 6)
        return Drag(cls, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    if (!strcmp(verb, "where")) {
        HWND w = WaitForShown(cls);
        if (!w)
            return 1;
        POINT origin = {0, 0};
        RECT client;
        ClientToScreen(w, &origin);
        GetClientRect(w, &client);
        printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        return 0;
    }
    if (!strcmp(verb, "choose") && argc > 5) {
        HWND box = WaitForDialog(cls, Ms(argv[5]));
        HWND list = box ? GetDlgItem(box, atoi(argv[3])) : NULL;
        if (!list)
            return 1;
        // A line by its number, or by its whole text when that is no number.
        LRESULT line = argv[4][0] >= '0' && argv[4][0] <= '9'
                           ? atoi(argv[4])
                           : SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)argv[4]);
        return line != LB_ERR && SendMessageA(list, LB_SETCURSEL, (WPARAM)line, 0) != LB_ERR ? 0 : 1;
    }
    if (!strcmp(verb, "menu") && argc > 5)
        return PopupItem(cls, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    if (!strcmp(verb, "key") && argc > 5)
        return PressKey(cls, argv[3], atoi(argv[4]), Ms(argv[5]));
    if (!strcmp(verb, "rect")) {
        HWND w = WaitForShown(cls);
        RECT r;
        if (!w || !GetWindowRect(w, &r))
            return 1;
        printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (!strcmp(verb, "clicks") && argc > 5)
        return Clicks(cls, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    if (!strcmp(verb, "taken")) {
        HWND w = WaitForShown(cls);
        return w && Taken(w) ? 0 : 1;
    }
    if (!strcmp(verb, "point") && argc > 4) {
        POINT at;
        return PointerOver(cls, argv[3], argv[4], &at) ? 0 : 1;
    }
    if (!strcmp(verb, "enabled") && argc > 3) {
        HWND w = WaitForShown(cls);
        HWND control = w ? GetDlgItem(w, atoi(argv[3])) : NULL;
        return control && IsWindowEnabled(control) ? 0 : 1;
    }
    if (!strcmp(verb, "quiet") && argc > 3) {
        // A box that the program makes on the way is set up before its thread takes anything
        // more: once the thread has taken what was queued, such a box is shown.
        HWND w = WaitForShown(cls);
        if (!w || !Taken(w))
            return 1;
        for (int i = 3; i < argc; i++)
            if (HWND box = FindShownDialog(argv[i])) {
                printf("a box \"%s\" is shown:\n", argv[i]);
                EnumChildWindows(box, PrintText, 0);
                return 1;
            }
        return 0;
    }
    if (!strcmp(verb, "boxes") && argc > 3) {
        Waiting wait(Guard(0));
        for (;;) {
            if (HWND box = FindShownDialog(cls)) {
                if (AnswerBox(box))
                    return 1;
                printf("==\n");
                fflush(stdout);
                wait = Waiting(Guard(0));
                continue;
            }
            HWND w = FindShown(argv[3]);
            if (w && Taken(w) && !FindShownDialog(cls))
                return 0;
            if (!wait.Next()) {
                fprintf(stderr, "no %s window came to rest (%s)\n", argv[3], wait.Why());
                return 1;
            }
        }
    }
    if (!strcmp(verb, "dismiss") && argc > 4) {
        Waiting wait(Guard(0));
        do {
            if (!Find(argv[4]))
                return 0;
            if (HWND box = FindShownDialog(cls)) {
                PostMessageA(box, WM_COMMAND, (WPARAM)atoi(argv[3]), 0);
                // Gone before the next look, so that no box is sent the command twice.
                for (Waiting closing(Guard(0)); IsWindow(box) && closing.Next(20);) {
                }
            }
        } while (wait.Next());
        fprintf(stderr, "a %s window is left (%s)\n", argv[4], wait.Why());
        return 1;
    }
    if (!strcmp(verb, "closed") && argc > 3) {
        Waiting wait((DWORD)Ms(argv[3]));
        do {
            if (!FindWindowA("#32770", cls))
                return 0;
        } while (wait.Next());
        fprintf(stderr, "the box \"%s\" is still there (%s)\n", cls, wait.Why());
        return 1;
    }
    if (!strcmp(verb, "button") && argc > 3)
        return ClickControl(cls, atoi(argv[3]));
    if (!strcmp(verb, "keys") && argc > 3) {
        HWND w = WaitForShown(cls);
        for (int i = 3; w && i < argc; i++)
            if (!KeyStroke(w, (WORD)atoi(argv[i])))
                return 1;
        return w ? 0 : 1;
    }
    if (!strcmp(verb, "drawn")) {
        // Painted: the window's update region emptied by its thread, which then took what came
        // after (so that paint is done, not only begun).
        HWND w = WaitForShown(cls);
        if (!w || !Taken(w))
            return 1;
        for (Waiting wait(Guard(0)); GetUpdateRect(w, NULL, FALSE);)
            if (!wait.Next(5)) {
                fprintf(stderr, "the %s window was not painted (%s)\n", cls, wait.Why());
                return 1;
            }
        return Taken(w) ? 0 : 1;
    }
    if ((!strcmp(verb, "command") || !strcmp(verb, "tell")) && argc > 3) {
        HWND w = WaitForShown(cls);
        if (!w)
            return 1;
        Settle(w, (int)Limit(10000));
        return PostMessageA(w, WM_COMMAND, (WPARAM)atoi(argv[3]), 0) ? 0 : 1;
    }
    return 2;
}

// Verbs separated by "--" run in turn in one process, until the first that fails (one start of
// the driver instead of one for each step).
int main(int argc, char **argv)
{
    for (int first = 1, step = 1, i = 1; i <= argc; i++) {
        if (i < argc && strcmp(argv[i], "--") != 0)
            continue;
        int rc = RunVerb(i - first + 1, argv + first - 1);
        fflush(stdout);
        if (rc != 0) {
            fprintf(stderr, "driver: step %d (%s) failed\n", step, first < argc ? argv[first] : "nothing");
            return rc;
        }
        first = i + 1;
        step++;
    }
    return 0;
}
