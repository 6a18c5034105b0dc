/*
 * Replaces a module's GetTickCount import and the progress window's clock with one shared counter
 * that starts at 1000 ms. Each read adds the step set by StepEachRead and is counted, and Advance
 * moves the time by hand. Release undoes the import changes.
 */
#include "testclock.h"
#include "imports.h"
#include "base/progress.h"
#include <gtest/gtest.h>

namespace {

TestClock *s_clock;   // the one in use
DWORD s_now, s_step;  // milliseconds
long s_reads;

DWORD WINAPI ReadTestClock()
{
    s_reads++;
    s_now += s_step;
    return s_now;
}

ProgressTime ReadTestClockForProgress()
{
    // A read through the progress clock also advances the counter and counts as a read.
    return ProgressTime{(int64_t)ReadTestClock(), 1000};
}

ProgressTime StandingStill()
{
    return ProgressTime{1000, 1000};
}

} // namespace

void HoldProgressClock()
{
    // The progress clock then returns one fixed time, so no time passes for the progress window.
    SetProgressClock(StandingStill);
}

TestClock::TestClock()
{
    if (s_clock)
        ADD_FAILURE() << "a second test clock while one is in use";
    s_clock = this;
    s_now = 1000, s_step = 0, s_reads = 0;
}

TestClock::~TestClock()
{
    Release();
    if (s_clock == this)
        s_clock = nullptr;
}

bool TestClock::Drive(HMODULE module)
{
    void **slot = FindImportSlot(module, "kernel32.dll", "GetTickCount");
    if (!slot)
        return false;
    // A module driven again returns true without recording the test clock as the slot's old value.
    for (const Taken &t : taken_)
        if (t.slot == slot)
            return true;
    void *was = *slot;
    if (!WriteImportSlot(slot, (void *)ReadTestClock))
        return false;
    taken_.push_back({slot, was});
    return true;
}

void TestClock::DriveProgressWindow()
{
    SetProgressClock(ReadTestClockForProgress);
    progress_ = true;
}

void TestClock::Release()
{
    for (const Taken &t : taken_)
        WriteImportSlot(t.slot, t.was);
    taken_.clear();
    // The progress window is left on the standing clock rather than the clock it had before
    // DriveProgressWindow.
    if (progress_)
        HoldProgressClock();
    progress_ = false;
}

void TestClock::Advance(DWORD ms)
{
    s_now += ms;
}

void TestClock::StepEachRead(DWORD ms)
{
    s_step = ms;
}

long TestClock::Reads() const
{
    return s_reads;
}

void TestClock::ResetReads()
{
    s_reads = 0;
}
