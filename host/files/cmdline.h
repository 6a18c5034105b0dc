// File names on the command line: opening them, and the names a second start hands over.
#pragma once
#include "ovrin.h"
#include <string>

// Opens each blank-separated name, the first match of each (wildcards allowed).
void OpenCommandLineFiles(const char *commandLine);
// The path of the first directory entry that matches the piece, 1 found.
int ExpandFirstMatch(const char *piece, char *out, int size);
// The command line with each name that matches a file made absolute against the current folder,
// for an instance running in another folder; a name that matches nothing stays as typed.
std::string AbsoluteCommandLine(const char *commandLine);
