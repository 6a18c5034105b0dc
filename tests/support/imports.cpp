/*
 * Finds the import address table slot that a loaded module uses for one named function of one
 * named DLL, and overwrites such a slot. The search walks the module's DOS and NT headers to the
 * import directory, then each DLL's descriptor, pairing its name lookup table entry by entry with
 * its address table. Callers keep the slot's old value from FindImportSlot and pass it back to
 * WriteImportSlot later to undo the change.
 */
#include "imports.h"
#include <string.h>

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
    // The descriptor list ends at an entry whose Name is zero; DLL names compare without regard to
    // case, function names exactly.
    for (const IMAGE_IMPORT_DESCRIPTOR *d = (const IMAGE_IMPORT_DESCRIPTOR *)(base + dir.VirtualAddress); d->Name;
         d++) {
        // The names are read from the lookup table: the address table holds addresses once loaded.
        if (lstrcmpiA((const char *)(base + d->Name), dll) != 0 || !d->OriginalFirstThunk)
            continue;
        const IMAGE_THUNK_DATA *names = (const IMAGE_THUNK_DATA *)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA *slots = (IMAGE_THUNK_DATA *)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            // An import by ordinal has no name to match, so it is skipped, but slots still moves
            // on in step with names.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME *byName = (const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData);
            if (strcmp((const char *)byName->Name, function) == 0)
                return (void **)&slots->u1.Function;
        }
    }
    return NULL;
}

// Written through a page made writable for the moment: the loader leaves the table read-only.
bool WriteImportSlot(void **slot, void *value)
{
    DWORD was;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was))
        return false;
    *slot = value;
    // The old protection is put back, and the result of that call is ignored because the value is
    // already written.
    VirtualProtect(slot, sizeof *slot, was, &was);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    return true;
}

