/*
 * Helpers for byte text in which a byte from 0x81 to 0x9F or 0xE0 to 0xFC, followed by another
 * byte, makes one two-byte character. Most functions that write into a sized buffer end it with a
 * NUL when the size is above zero, and cut before any character that would not fit whole. Codes
 * holds text as one number per character, with a two-byte character packed as lead << 8 | trail;
 * the last-separator and path functions search and slice that array, then turn it back into bytes.
 */
#include "base/textutil.h"
#include "ovrin.h"
#include <string.h>
#include <vector>

int IsBlank(int byte)
{
    return byte == ' ' || byte == '\n' || byte == '\t';
}

int IsLeadByte(int byte)
{
    // Masking first lets a negative char value test as its unsigned byte.
    byte &= 0xFF;
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Example: 'a', 0x82, 0xA0 gives codes {0x61, 0x82A0, 0}. At most count - 1 codes are written, so
// the 0 always fits. A lead byte that ends the text is stored alone.
void ConvertTextToCodes(const char *text, uint32_t *codes, size_t count)
{
    if (count == 0)
        return;
    const unsigned char *p = (const unsigned char *)text;
    size_t n = 0;
    while (*p && n + 1 < count) {
        if (IsLeadByte(*p) && p[1]) {
            codes[n++] = (uint32_t)p[0] << 8 | p[1];
            p += 2;
        } else
            codes[n++] = *p++;
    }
    codes[n] = 0;
}

// A code above 255 needs two bytes plus room for the NUL. With size 3 and codes {0x82A0, 0x61},
// the two bytes fit but 'a' does not, so the output is two bytes and a NUL.
void ConvertCodesToText(const uint32_t *codes, char *text, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    for (; *codes; codes++) {
        if (*codes > 255) {
            if (n + 2 >= size)
                break;
            text[n++] = (char)(*codes >> 8);
            text[n++] = (char)(*codes & 0xFF);
        } else {
            if (n + 1 >= size)
                break;
            text[n++] = (char)*codes;
        }
    }
    text[n] = 0;
}

// The scan moves by whole characters until the next one would leave no room for the NUL. memmove
// lets out overlap text.
void CopyText(char *out, size_t size, const char *text)
{
    if (size == 0)
        return;
    size_t n = 0;
    const unsigned char *p = (const unsigned char *)text;
    while (p[n]) {
        size_t step = IsLeadByte(p[n]) && p[n + 1] ? 2 : 1;
        if (n + step >= size)
            break;
        n += step;
    }
    memmove(out, text, n);
    out[n] = 0;
}

// Example: size 20, length 30 gives room 16. The head keeps up to 8 bytes, and the tail starts at
// 30 - (16 - 8) = 22, moved forward to a character boundary. The result is head, "...", tail and
// NUL within 20 bytes.
void CopyTextForDisplay(char *out, size_t size, const char *text)
{
    size_t length = strlen(text);
    if (length < size || size < 8) {
        CopyText(out, size, text);
        return;
    }
    // The end of a path names the file: the start and the end keep half the room each.
    size_t room = size - 4, head = 0;
    CopyText(out, room / 2 + 1, text);
    head = strlen(out);
    size_t from = length - (room - head), at = 0;
    const unsigned char *p = (const unsigned char *)text;
    while (at < from)
        at += IsLeadByte(p[at]) && p[at + 1] ? 2 : 1;
    memcpy(out + head, "...", 3);
    memcpy(out + head + 3, text + at, length - at + 1);
}

// Returns 0 only when the stream is already at its end. A longer line is read up to its newline
// but kept to size - 1 bytes, and a CR is dropped only when it is the last byte kept.
int ReadTextLine(FILE *stream, char *line, size_t size)
{
    int c = fgetc(stream);
    if (c == EOF) {
        if (size)
            line[0] = 0;
        return 0;
    }
    size_t n = 0;
    for (; c != EOF && c != '\n'; c = fgetc(stream))
        if (n + 1 < size)
            line[n++] = (char)c;
    if (n > 0 && line[n - 1] == '\r')
        n--;
    if (size)
        line[n] = 0;
    return 1;
}

// Returns the index just past the token, past the closing quote if there is one. A quoted token
// keeps its blanks, and an unclosed quote runs to the end of the line.
int GetNextToken(const char *line, int start, char *token, size_t size)
{
    size_t n = 0;
    int i = start < 0 ? 0 : start;
    // A start past the text's end finds nothing.
    if ((size_t)i > strlen(line))
        i = (int)strlen(line);
    while (line[i] && IsBlank((unsigned char)line[i]))
        i++;
    if (line[i] == '"') {
        i++;
        for (; line[i] && line[i] != '"'; i++)
            if (n + 1 < size)
                token[n++] = line[i];
        if (line[i] == '"')
            i++;
    } else {
        for (; line[i] && !IsBlank((unsigned char)line[i]); i++)
            if (n + 1 < size)
                token[n++] = line[i];
    }
    if (size)
        token[n] = 0;
    return i;
}

// Returns NULL with an empty token when only blanks remain.
const char *NextTextToken(const char *pos, char *token, size_t size)
{
    if (size)
        token[0] = 0;
    if (!pos)
        return NULL;
    while (*pos && IsBlank((unsigned char)*pos))
        pos++;
    if (!*pos)
        return NULL;
    return pos + GetNextToken(pos, 0, token, size);
}

bool TextNeedsMark(const char *text)
{
    return strpbrk(text, "\"\r\n") != NULL;
}

// A leading backslash-quote marks the text. Inner quotes are escaped, so the first bare quote
// closes it: a"b is written as \"a\"b".
void AppendMarkedText(std::string &out, const char *text)
{
    // Byte by byte on both sides: a Shift-JIS trail byte 0x5C is escaped and comes back as it was.
    out += "\\\"";
    for (const char *p = text; *p; p++) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += *p;
        }
    }
    out += '"';
}

bool IsMarkedText(const char *pos)
{
    return pos && pos[0] == '\\' && pos[1] == '"';
}

// pos must start with the mark, because its two bytes are skipped unchecked. An unknown escape
// keeps both bytes. Returns the byte past the closing quote, or the NUL if there is none.
const char *ReadMarkedText(const char *pos, std::string &text)
{
    text.clear();
    const char *p = pos + 2;
    for (; *p && *p != '"'; p++) {
        if (*p != '\\' || !p[1]) {
            text += *p;
            continue;
        }
        switch (p[1]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'r': text += '\r'; break;
        case 'n': text += '\n'; break;
        default: text += '\\'; text += p[1]; break;
        }
        p++;
    }
    return *p == '"' ? p + 1 : p;
}

QZS_DECL(int) QzsGetToken(const char *line, int start, char *token)
{
    // A null line or token returns start and leaves token as it was. token must hold kTokenBytes.
    if (!line || !token)
        return start;
    return GetNextToken(line, start, token, kTokenBytes);
}

// Only ASCII letters fold. The signed result sorts bytes of 0x80 and above below ASCII.
static int FoldByte(char c)
{
    if (c >= 'A' && c <= 'Z')
        c = (char)(c - 'A' + 'a');
    return (signed char)c;
}

// An empty string sorts after any other, and of two strings where one begins the other, the longer
// sorts first: "ab" against "a" gives -1.
int CompareTextNoCase(const char *a, const char *b)
{
    if (!*a)
        return *b ? 1 : 0;
    if (!*b)
        return -1;
    for (; *a && *b; a++, b++) {
        int x = FoldByte(*a), y = FoldByte(*b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (*a)
        return -1;
    if (*b)
        return 1;
    return 0;
}

int CompareTextNoCaseN(const char *a, const char *b, int n)
{
    if (n < 1 || !*a || !*b) {
        if (*a == *b)
            return 0;
        return *a ? -1 : 1;
    }
    // Stops at the first NUL in either string or after n bytes.
    for (int i = 0; i < n && a[i] && b[i]; i++) {
        int x = FoldByte(a[i]), y = FoldByte(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

namespace {
// Each Codes converts into kCodeCount slots, and len counts the codes before the 0.
struct Codes {
    std::vector<uint32_t> v;
    size_t len = 0;
    explicit Codes(const char *text) : v(kCodeCount)
    {
        ConvertTextToCodes(text, v.data(), v.size());
        while (v[len])
            len++;
    }
    // Position of the last code equal to ch, or -1.
    long Last(int ch) const
    {
        // Only the low byte of ch is compared, so a two-byte code, always above 255, never
        // matches.
        for (size_t i = len; i-- > 0;)
            if (v[i] == (uint32_t)(ch & 0xFF))
                return (long)i;
        return -1;
    }
    void Write(size_t from, size_t to, char *out, size_t size) const
    {
        std::vector<uint32_t> part(v.begin() + from, v.begin() + to);
        part.push_back(0);
        ConvertCodesToText(part.data(), out, size);
    }
};
} // namespace

void GetTextBeforeLast(const char *text, char *out, size_t size, int ch)
{
    Codes c(text);
    long at = c.Last(ch);
    // A separator at position 0, or none at all, gives empty text. "a.b.c" with '.' gives "a.b".
    c.Write(0, at > 0 ? (size_t)at : 0, out, size);
}

void GetTextBeforeLastOrAll(const char *text, char *out, size_t size, int ch)
{
    Codes c(text);
    long at = c.Last(ch);
    c.Write(0, at < 0 ? c.len : (size_t)at, out, size);
}

void GetTextAfterLast(const char *text, char *out, size_t size, int ch)
{
    Codes c(text);
    long at = c.Last(ch);
    // With no separator the range runs from len to len, so the result is empty.
    c.Write(at < 0 ? c.len : (size_t)at + 1, c.len, out, size);
}

// "C:\d\f.txt" gives "C:\d", "f" and "txt". With no backslash, dir is empty and the whole path is
// the file name. file allows two bytes per code.
void SplitPath(const char *path, char *dir, size_t dirSize, char *name, size_t nameSize, char *ext, size_t extSize)
{
    Codes c(path);
    long at = c.Last('\\');
    c.Write(0, at > 0 ? (size_t)at : 0, dir, dirSize);
    std::vector<char> file(kCodeCount * 2);
    c.Write(at < 0 ? 0 : (size_t)at + 1, c.len, file.data(), file.size());
    GetTextBeforeLastOrAll(file.data(), name, nameSize, '.');
    GetTextAfterLast(file.data(), ext, extSize, '.');
}

// Only an exact "kb" or "mb", in any case, right after the digits shifts the value. Any other
// trailing text leaves it as is: "3KB" gives 3072. Both the digits and the shift stop at
// INT64_MAX.
int64_t ParseSizeText(const char *text)
{
    int64_t value = 0;
    const char *p = text;
    // Digits past what 63 bits hold leave the value at its largest.
    for (; *p >= '0' && *p <= '9'; p++)
        value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (*p - '0');
    int shift = 0;
    if (CompareTextNoCase(p, "kb") == 0)
        shift = 10;
    else if (CompareTextNoCase(p, "mb") == 0)
        shift = 20;
    if (shift && value > (INT64_MAX >> shift))
        return INT64_MAX;
    return value << shift;
}

// A character that is not a hex digit adds a 0 digit, so "1g" gives 16, and the value wraps modulo
// 2^32.
uint32_t ParseHexText(const char *text)
{
    uint32_t value = 0;
    for (const char *p = text; *p; p++) {
        int d = 0;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        value = value * 16 + (uint32_t)d;
    }
    return value;
}

int32_t *SwapInts(int32_t *a, int32_t *b)
{
    int32_t t = *a;
    *a = *b;
    *b = t;
    return a;
}

void ResolveEscapes(const char *text, char *out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        unsigned char c = *p++;
        // A two-byte character is copied whole, so a trail byte 0x5C is not read as an escape.
        if (IsLeadByte(c) && *p) {
            if (n + 2 >= size)
                break;
            out[n++] = (char)c;
            out[n++] = (char)*p++;
            continue;
        }
        if (c == '\\') {
            if (!*p)
                break; // nothing follows: the backslash is dropped, the NUL kept
            c = *p++;
            // Any other escaped byte stands for itself, so a doubled backslash gives one
            // backslash.
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        if (n + 1 >= size)
            break;
        out[n++] = (char)c;
    }
    out[n] = 0;
}

void FormatZeroPadded(char *out, size_t size, uint32_t value, int digits)
{
    if (size == 0)
        return;
    if (digits < 1) {
        out[0] = 0;
        return;
    }
    // The lowest digits are kept, written right to left: 12345 with 3 digits gives "345", and a
    // small size cuts the count to size - 1.
    size_t n = (size_t)digits < size ? (size_t)digits : size - 1;
    for (size_t i = n; i-- > 0;) {
        out[i] = (char)('0' + value % 10);
        value /= 10;
    }
    out[n] = 0;
}
