// Quoting and reading the tokens of macro lines.
#include "script/scripttext.h"
#include "base/textutil.h"
#include <limits.h>
#include <stdlib.h>
#include <string.h>

static bool NeedsQuotes(const char *text)
{
    // Empty text is quoted so that it still reads back as one token; bytes of 0x80 and above never
    // force quotes.
    if (!*text)
        return true;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        if (*p < 0x20 || *p == ' ' || *p == 0x7F)
            return true;
    return false;
}

void AppendMacroToken(std::string &line, const char *text, bool quote)
{
    if (!text)
        text = "";
    // Marked text takes precedence over the quote flag.
    if (TextNeedsMark(text)) {
        AppendMarkedText(line, text);
        return;
    }
    if (quote || NeedsQuotes(text))
        line.append(1, '"').append(text).append(1, '"');
    else
        line += text;
}

const char *ReadMacroToken(const char *pos, std::string &token, bool marked)
{
    token.clear();
    if (!pos)
        return NULL;
    while (*pos && IsBlank((unsigned char)*pos))
        pos++;
    if (!*pos)
        return NULL;
    if (marked && IsMarkedText(pos))
        return ReadMarkedText(pos, token);
    // A quoted token runs to the next quote or the string's end; for "a b" c, the token is a b and
    // the returned position is the blank before c.
    if (*pos == '"') {
        const char *end = strchr(pos + 1, '"');
        if (!end)
            end = pos + strlen(pos);
        token.assign(pos + 1, (size_t)(end - pos - 1));
        return *end ? end + 1 : end;
    }
    const char *start = pos;
    while (*pos && !IsBlank((unsigned char)*pos))
        pos++;
    token.assign(start, (size_t)(pos - start));
    return pos;
}

int ParseScriptNumber(const std::string &token)
{
    long long v = strtoll(token.c_str(), NULL, 10);
    // The value is clamped to int range; text without a leading number gives 0.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}
