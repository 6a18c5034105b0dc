#include "testclock.h"
#include "base/progress.h"
#include <gtest/gtest.h>
#include <string.h>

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
    return ProgressTime{(int64_t)ReadTestClock(), 1000};
}

// Writes the slot through a page made writable for the moment: the loader leaves the table read-only.
bool WriteSlot(void **slot, void *value)
{
    DWORD was;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was))
        return false;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, was, &was);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    return true;
}

} // namespace

void **FindImportSlot(HMODULE module, const char *dll, const char *function)
{
    BYTE *base = (BYTE *)module;
    if (!base)
        return NULL;
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)base;
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return NULL;
    const IMAGE_NT_HEADERS *nt = (const IMAGE_NT_HEADERS *)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return NULL;
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress || !dir.Size)
        return NULL;
    for (const IMAGE_IMPORT_DESCRIPTOR *d = (const IMAGE_IMPORT_DESCRIPTOR *)(base + dir.VirtualAddress); d->Name;
         d++) {
        // The names are read from the lookup table: the address table holds addresses once loaded.
        if (lstrcmpiA((const char *)(base + d->Name), dll) != 0 || !d->OriginalFirstThunk)
            continue;
        const IMAGE_THUNK_DATA *names = (const IMAGE_THUNK_DATA *)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA *slots = (IMAGE_THUNK_DATA *)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME *byName = (const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData);
            if (strcmp((const char *)byName->Name, function) == 0)
                return (void **)&slots->u1.Function;
        }
    }
    return NULL;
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
    for (const Taken &t : taken_)
        if (t.slot == slot)
            return true;
    void *was = *slot;
    if (!WriteSlot(slot, (void *)ReadTestClock))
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
        WriteSlot(t.slot, t.was);
    taken_.clear();
    if (progress_)
        SetProgressClock(NULL);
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

DWORD TestClock::Now() const
{
    return s_now;
}

long TestClock::Reads() const
{
    return s_reads;
}

void TestClock::ResetReads()
{
    s_reads = 0;
}
