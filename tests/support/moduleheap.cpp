/*
 * Counts a module's heap use by pointing its msvcrt.dll malloc, calloc, realloc and free imports
 * at wrappers that call the library's own functions and keep a map of live blocks. All state is
 * file-wide and guarded by one critical section, so only one ModuleHeap is expected at a time.
 * Count patches the slots and records their old values, Release writes those back, Restart empties
 * the map and zeroes the totals, and Held and Most read them.
 */
#include "moduleheap.h"
#include "imports.h"
#include <gtest/gtest.h>
#include <unordered_map>

namespace {

ModuleHeap *s_heap; // the one in use
// The library's own functions, as the modules' tables held them (the one msvcrt.dll of the process).
void *(__cdecl *s_malloc)(size_t);
void *(__cdecl *s_calloc)(size_t, size_t);
void *(__cdecl *s_realloc)(void *, size_t);
void(__cdecl *s_free)(void *);
std::unordered_map<void *, size_t> *s_blocks; // taken while counting, by address
size_t s_held, s_most;
CRITICAL_SECTION s_lock;

// A null result is a failed allocation and counts nothing; for example, taking 100 then 50 bytes
// and freeing the 100 leaves Held at 50 and Most at 150.
void Took(void *p, size_t size)
{
    if (!p)
        return;
    (*s_blocks)[p] = size;
    s_held += size;
    if (s_held > s_most)
        s_most = s_held;
}

void Gave(void *p)
{
    auto it = s_blocks->find(p);
    if (it == s_blocks->end()) // taken before the count began
        return;
    s_held -= it->second;
    s_blocks->erase(it);
}

void *__cdecl CountedMalloc(size_t size)
{
    EnterCriticalSection(&s_lock);
    void *p = s_malloc(size);
    Took(p, size);
    LeaveCriticalSection(&s_lock);
    return p;
}

void *__cdecl CountedCalloc(size_t count, size_t size)
{
    EnterCriticalSection(&s_lock);
    void *p = s_calloc(count, size);
    Took(p, count * size);
    LeaveCriticalSection(&s_lock);
    return p;
}

void *__cdecl CountedRealloc(void *block, size_t size)
{
    EnterCriticalSection(&s_lock);
    void *p = s_realloc(block, size);
    // When realloc fails with a nonzero size, the old block is still held, so the count is left as
    // it was.
    if (p || size == 0) { // the old block is gone
        if (block)
            Gave(block);
        Took(p, size);
    }
    LeaveCriticalSection(&s_lock);
    return p;
}

void __cdecl CountedFree(void *block)
{
    EnterCriticalSection(&s_lock);
    if (block)
        Gave(block);
    s_free(block);
    LeaveCriticalSection(&s_lock);
}

} // namespace

ModuleHeap::ModuleHeap()
{
    if (s_heap)
        ADD_FAILURE() << "a second heap count while one is in use";
    s_heap = this;
    // The lock and the map are made once per process and kept, so later heaps reuse them.
    static bool started;
    if (!started)
        InitializeCriticalSection(&s_lock), started = true;
    if (!s_blocks)
        s_blocks = new std::unordered_map<void *, size_t>;
    Restart();
}

ModuleHeap::~ModuleHeap()
{
    Release();
    if (s_heap == this)
        s_heap = nullptr;
}

bool ModuleHeap::Count(HMODULE module)
{
    struct Function {
        const char *name;
        void **original;
        void *counted;
    } functions[] = {{"malloc", (void **)&s_malloc, (void *)CountedMalloc},
                     {"calloc", (void **)&s_calloc, (void *)CountedCalloc},
                     {"realloc", (void **)&s_realloc, (void *)CountedRealloc},
                     {"free", (void **)&s_free, (void *)CountedFree}};
    void **slots[4];
    // Every slot is looked up before any is written, so a module without malloc or free is refused
    // untouched.
    for (int i = 0; i < 4; i++) {
        slots[i] = FindImportSlot(module, "msvcrt.dll", functions[i].name);
        if (!slots[i] && i != 1 && i != 2) // a module may do without calloc and realloc
            return false;
    }
    for (int i = 0; i < 4; i++) {
        // A slot already holding the wrapper is skipped, so counting one module twice never
        // records the wrapper as an old value.
        if (!slots[i] || *slots[i] == functions[i].counted)
            continue;
        // The first original pointer seen is used for every module, which relies on all of them
        // importing the same msvcrt.dll.
        if (!*functions[i].original)
            *functions[i].original = *slots[i];
        void *was = *slots[i];
        if (!WriteImportSlot(slots[i], functions[i].counted))
            return false;
        taken_.push_back({slots[i], was});
    }
    return true;
}

void ModuleHeap::Release()
{
    // Slots patched before Count returned false are in taken_ too, so they are restored here as
    // well.
    for (const Taken &t : taken_)
        WriteImportSlot(t.slot, t.was);
    taken_.clear();
}

void ModuleHeap::Restart()
{
    EnterCriticalSection(&s_lock);
    s_blocks->clear();
    s_held = s_most = 0;
    LeaveCriticalSection(&s_lock);
}

size_t ModuleHeap::Held() const
{
    return s_held;
}

size_t ModuleHeap::Most() const
{
    return s_most;
}
