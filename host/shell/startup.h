// The program entry: start-up in its fixed order, the hand-off to a running instance, the title
// window, the message loop and the quit sequence.
#pragma once
#include "ovrin.h"

int OvrinMain(HINSTANCE instance, char *commandLine, int show);
int StripCommandLineQuotes(char *text);
// The command line, the hand-off and then the settings of the application directory given: false
// when a running instance took the command line (or was found with nothing to hand over) and this
// start ends.
bool StartAsOnlyInstance(char *commandLine, const char *appDir);
bool HandCommandLineTo(HWND running, const char *commandLine); // true when the window took the text
char *TakeHandedOverCommandLine(const COPYDATASTRUCT *data); // a copy in our own memory, or NULL
// The answer of a program window to a second start's WM_COPYDATA: 1 when the text was taken (the
// command 32690 opens it), 0 when not, also once the quit has begun; to the question whether the
// quit is under way (data of the Quit command's kind), 1 while it is.
LRESULT AnswerHandOver(const COPYDATASTRUCT *data);
int RunMessageLoop();

void CreateTitleWindow();
void ShowStartupStatus(const char *text);
void CloseTitleWindow();

int QuitApplication();      // 1 when the quit went ahead, 0 when a close was refused
bool QuitHasBegun();        // from the start of the quit until it is refused, or for good
void ForgetQuit();          // a new program state: no quit begun
int CloseAllImageGroups();  // 1 when every group closed
void DumpLayerRedBytes(ImageWindow *window, const char *path);
