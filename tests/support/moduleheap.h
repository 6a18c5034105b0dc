// What loaded modules hold of the heap, counted through their imports of the C library's malloc,
// calloc, realloc and free: the blocks they took while it counts and have not given back, and the
// most they held at once. Exact whatever the machine's speed, where a watch sampling the process's
// memory misses a short peak when it is not scheduled in time.
#pragma once
#include "ovrin.h"
#include <stddef.h>
#include <vector>

// One at a time; modules must be released before they are unloaded.
class ModuleHeap {
public:
    ModuleHeap();
    ~ModuleHeap();
    ModuleHeap(const ModuleHeap &) = delete;
    ModuleHeap &operator=(const ModuleHeap &) = delete;

    bool Count(HMODULE module); // false when the module does not take its heap from msvcrt.dll
    void Release();
    void Restart();      // from now on: nothing held, at most nothing
    size_t Held() const; // bytes in the blocks taken since the start and not given back
    size_t Most() const; // the most Held() was since the start

private:
    struct Taken {
        void **slot;
        void *was;
    };
    std::vector<Taken> taken_;
};
