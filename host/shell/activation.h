// Activations the system gives out on its own when the active window goes away.
#pragma once
#include "ovrin.h"

// Posted to the main window with the window the system activated (wParam).
enum { kHandActivationHome = WM_APP + 2 };

// True when the activation of 'to', taken from 'from', is the system's own pick after 'from' was
// hidden or destroyed, and goes to a window the keys do not belong to.
bool IsStrayActivation(HWND to, HWND from, bool byMouse);
// The picked window, while it still has the activation, gives it to the current image window (or
// the main window): at once, or once the system's activation is done (posted).
void HandActivationHome(HWND picked);
void PostActivationHome(HWND picked);
// While the message loop runs, every stray activation is handed home.
void WatchStrayActivations(bool on);
