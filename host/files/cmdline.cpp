// File names on the command line: the text is cut at every blank, each piece naming files, with
// wildcards allowed.
#include "files/cmdline.h"
#include "files/openimage.h"
#include "base/settings.h"
#include <stdio.h>
#include <string.h>

// take(start, length) for each blank-separated piece of the text.
template <typename Take> static void ForEachPiece(const char *text, Take take)
{
    const char *p = text;
    while (*p) {
        while (*p == ' ')
            p++;
        const char *start = p;
        while (*p && *p != ' ')
            p++;
        if (p > start)
            take(start, (size_t)(p - start));
    }
}

static bool MatchesAFile(const char *piece)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(piece, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

int ExpandFirstMatch(const char *piece, char *out, int size)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(piece, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    // The system takes either separator: the folder ends at the last of them. A piece without one
    // names a file of the current folder.
    const char *cut = LastSeparator(piece, true);
    if (cut)
        snprintf(out, (size_t)size, "%.*s\\%s", (int)(cut - piece), piece, fd.cFileName);
    else
        snprintf(out, (size_t)size, "%s", fd.cFileName);
    return 1;
}

void OpenCommandLineFiles(const char *commandLine)
{
    if (!commandLine)
        return;
    ForEachPiece(commandLine, [](const char *start, size_t n) {
        if (n >= kPathBytes) {
            // No image could keep such a name: said, with the name cut to fit the message.
            std::string name(start, n);
            ShowOpenFailure(name.c_str());
            return;
        }
        char piece[kPathBytes], path[kPathBytes * 2];
        memcpy(piece, start, n);
        piece[n] = 0;
        if (ExpandFirstMatch(piece, path, sizeof path))
            OpenDroppedFile(path);
        else
            OpenDroppedFile(piece); // reported by the readers: nothing matched
    });
}

// The piece made absolute; false keeps it as typed.
static bool AbsoluteName(const char *piece, std::string *out)
{
    if (!MatchesAFile(piece))
        return false;
    char full[kPathBytes];
    char *name = NULL;
    DWORD n = GetFullPathNameA(piece, sizeof full, full, &name);
    if (n == 0 || n >= sizeof full)
        return false;
    *out = full;
    if (!strchr(full, ' '))
        return true;
    // The receiver cuts the text at blanks: a folder with blanks goes by its short name.
    if (!name || name == full)
        return false;
    std::string folder(full, (size_t)(name - full));
    char shortFolder[kPathBytes];
    n = GetShortPathNameA(folder.c_str(), shortFolder, sizeof shortFolder);
    if (n == 0 || n >= sizeof shortFolder)
        return false;
    *out = shortFolder;
    if (!out->empty() && out->back() != '\\')
        *out += '\\';
    *out += name;
    return out->find(' ') == std::string::npos;
}

std::string AbsoluteCommandLine(const char *commandLine)
{
    std::string text;
    ForEachPiece(commandLine, [&text](const char *start, size_t n) {
        std::string piece(start, n), absolute;
        if (!text.empty())
            text += ' ';
        text += n < kPathBytes && AbsoluteName(piece.c_str(), &absolute) ? absolute : piece;
    });
    return text;
}
