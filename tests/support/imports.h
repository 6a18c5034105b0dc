// A loaded module's imports, read and replaced through its import address table: the tests give
// a module their own clock or heap this way, and the module stays as it ships.
#pragma once
#include "ovrin.h"

// The import address table entry of module for function of dll (by name), or NULL when the module
// does not import it so.
void **FindImportSlot(HMODULE module, const char *dll, const char *function);
// Puts value into the slot; false when its page cannot be written.
bool WriteImportSlot(void **slot, void *value);
