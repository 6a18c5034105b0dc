// A clock the test moves, read instead of the machine's by loaded modules (their import of
// kernel32's GetTickCount, taken over in the module's import address table: the module stays as it
// ships) and by the host's progress window. It stands still unless the test advances it or gives it
// a step to advance by at each read; the reads are counted, so a test can tell from them how much
// work came between two events, whatever the machine's speed.
#pragma once
#include "ovrin.h"
#include <vector>

// The host's progress window on a clock standing still, as every test starts: it paints its bar
// only when full and never looks at the queue, however long the work takes, unless a test drives
// its clock.
void HoldProgressClock();

// One at a time. The modules it drives go back to the machine's clock, the progress window to one
// standing still, when it is released or destroyed; modules must be released before they are
// unloaded.
class TestClock {
public:
    TestClock();
    ~TestClock();
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

    bool Drive(HMODULE module); // false when the module imports no GetTickCount
    void DriveProgressWindow();
    void Release();

    void Advance(DWORD ms);     // from now on, reads give this much later
    void StepEachRead(DWORD ms); // each read first advances the clock by ms (0: standing still)
    long Reads() const; // reads by whatever it drives, since it was made or ResetReads
    void ResetReads();

private:
    struct Taken {
        void **slot;
        void *was;
    };
    std::vector<Taken> taken_;
    bool progress_ = false;
};
