// Undo records: making them within the memory rules, pushing them on a chain, freeing them.
#include "image/undo.h"
#include "base/notify.h"
#include "image/undo_chain.h"
#include "image/cdib.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "image/dirtyrect.h"
#include "base/settings.h"
#include "base/sysinfo.h"
#include <stdlib.h>
#include <string.h>

// The stores of the last pixel record freed, kept for the next one: a fresh block of an image's
// size costs more in first-touch page faults than the copies into it. At most one pair is kept,
// and only large stores; a new store takes one at least its size and at most twice it.
namespace {
enum { kSpareStores = 2 };
const int64_t kSpareMinimum = (int64_t)1 << 20;
struct SpareStore {
    void *block;
    int64_t size;
} s_spares[kSpareStores];

int64_t s_storeLimit; // tests: stores above it cannot be had

void *NewStore(int64_t size)
{
    return s_storeLimit > 0 && size > s_storeLimit ? NULL : malloc((size_t)size);
}

void *TakeStore(int64_t size)
{
    if (s_storeLimit > 0 && size > s_storeLimit)
        return NULL;
    if (size >= kSpareMinimum)
        for (SpareStore &s : s_spares)
            if (s.block && s.size >= size && s.size / 2 <= size) {
                void *block = s.block;
                s = SpareStore{};
                return block;
            }
    return NewStore(size);
}

void GiveStore(void *block, int64_t size)
{
    if (!block)
        return;
    if (size >= kSpareMinimum)
        for (SpareStore &s : s_spares)
            if (!s.block) {
                s = SpareStore{block, size};
                return;
            }
    free(block);
}
} // namespace

void SetUndoStoreLimit(int64_t bytes)
{
    s_storeLimit = bytes > 0 ? bytes : 0;
}

void ReleaseSpareUndoStores()
{
    for (SpareStore &s : s_spares) {
        free(s.block);
        s = SpareStore{};
    }
}

UndoChain ImageChain(CDIB *image)
{
    return {&image->undoFirst, &image->undoLast, &image->undoCurrent, &image->undoBytes};
}

UndoChain RegionChain(ImageGroup *group)
{
    return {&group->regionUndoFirst, &group->regionUndoLast, &group->regionUndoCurrent, &group->regionUndoBytes};
}

UndoRecord *FindPreviousRecord(const UndoChain &chain, const UndoRecord *record)
{
    for (UndoRecord *r = *chain.first; r; r = r->next)
        if (r->next == record)
            return r;
    return NULL;
}

int64_t CountedUndoBytes(int width, int height, int bytesPerPixel)
{
    if (g_cfg.MaxUndoBuffer < 1 || width <= 0 || height <= 0)
        return 0;
    // Every record holds two copies: the rectangle before and after, or the replaced image and a
    // copy of its successor.
    return 2 * (int64_t)width * height * bytesPerPixel;
}

// The page file must keep (total / 300) free after dividing by KeepFreeAreaRate; freed is what the
// program would give back first.
static bool PageFileAllowsUndo(int64_t freed = 0)
{
    MEMORYSTATUS status;
    QueryMemoryStatus(&status);
    uint64_t rate = g_cfg.KeepFreeAreaRate > 0 ? (uint64_t)g_cfg.KeepFreeAreaRate : 1;
    uint64_t available = (uint64_t)status.dwAvailPageFile + (uint64_t)(freed > 0 ? freed : 0);
    return available / rate >= (uint64_t)status.dwTotalPageFile / 300;
}

static bool CeilingAllows(INT_PTR held)
{
    return g_cfg.MaxUndoBuffer < 1 || (int64_t)held <= g_cfg.MaxUndoBuffer;
}

static char *CopyLabel(const char *label)
{
    size_t n = strlen(label ? label : "") + 1;
    char *copy = (char *)malloc(n);
    if (copy)
        memcpy(copy, label ? label : "", n);
    return copy;
}

UndoRecord *CreateUndoRect(ImageGroup *group, CDIB *image, int x0, int y0, int x1, int y1, const char *label, int kind)
{
    if (!PageFileAllowsUndo())
        return NULL;
    INT_PTR held = kind == kUndoRegionRect ? (group ? group->regionUndoBytes : 0) : (image ? image->undoBytes : 0);
    if (!CeilingAllows(held))
        return NULL;
    int64_t w = llabs((int64_t)x1 - x0) + 1, h = llabs((int64_t)y1 - y0) + 1;
    int depth = kind == kUndoRegionRect ? 8 : 32;
    if (w > INT32_MAX || h > INT32_MAX)
        return NULL;
    int64_t size = GetPixelBufferSize((int)w, (int)h, depth);
    if (size < 0)
        return NULL;
    UndoRecord *r = (UndoRecord *)calloc(1, sizeof(UndoRecord));
    if (!r)
        return NULL;
    r->before = TakeStore(size);
    r->after = TakeStore(size);
    if (!r->before || !r->after) { // what is kept aside may be what is missing
        free(r->before);
        free(r->after);
        ReleaseSpareUndoStores();
        r->before = NewStore(size);
        r->after = NewStore(size);
    }
    r->label = CopyLabel(label);
    if (!r->before || !r->after || !r->label) {
        free(r->before);
        free(r->after);
        free(r->label);
        free(r);
        return NULL;
    }
    int dx = 0, dy = 0;
    if (kind != kUndoRegionRect && group) {
        dx = group->layerX;
        dy = group->layerY;
    }
    r->kind = kind;
    r->x0 = (x0 < x1 ? x0 : x1) - dx;
    r->y0 = (y0 < y1 ? y0 : y1) - dy;
    r->x1 = r->x0 + (int)w - 1;
    r->y1 = r->y0 + (int)h - 1;
    r->bytes = CountedUndoBytes((int)w, (int)h, depth / 8);
    return r;
}

// A copy of an image with its own store: identity, pixels and region-slot bounds. It never takes
// the live image's mask or border points, so freeing it cannot touch them. Made quietly: a copy
// that cannot be had is the undo code's to handle, not a failure to show.
static CDIB *CopyImageForUndo(const CDIB *image)
{
    int w, h, d;
    if (!GetImageSize(image, &w, &h, &d) || !image->pixels)
        return NULL;
    int64_t size = GetPixelBufferSize(w, h, d);
    if (size < 0)
        return NULL;
    CDIB *copy = (CDIB *)calloc(1, sizeof(CDIB));
    BITMAPINFO *header = (BITMAPINFO *)calloc(1, QZ_HEADER_BLOCK_SIZE);
    void *pixels = header ? NewStore(size) : NULL;
    if (header && !pixels) { // what is kept aside may be what is missing
        ReleaseSpareUndoStores();
        pixels = NewStore(size);
    }
    if (!copy || !pixels || InitImageRecord(w, h, d, copy, 0, 0) != 0) {
        free(copy);
        free(header);
        free(pixels);
        return NULL;
    }
    SetColorTable332(header); // as every store the program makes, under the image's own header
    memcpy(header, image->header, ImageHeaderBytes(image));
    memcpy(pixels, image->pixels, (size_t)size);
    copy->header = header;
    copy->pixels = pixels;
    copy->editDepth = 32;
    CopyImageIdentity(copy, image);
    return copy;
}

void CopyImageIdentity(CDIB *to, const CDIB *from)
{
    memcpy(to->name, from->name, sizeof to->name);
    memcpy(to->path, from->path, sizeof to->path);
    memcpy(to->format, from->format, sizeof to->format);
    memcpy(to->background, from->background, sizeof to->background);
    to->untitledNumber = from->untitledNumber;
    to->zoom = from->zoom;
    to->viewX = from->viewX;
    to->viewY = from->viewY;
    for (int i = 0; i < 3; i++) {
        to->slots[i].state = from->slots[i].state;
        to->slots[i].left = from->slots[i].left;
        to->slots[i].top = from->slots[i].top;
        to->slots[i].right = from->slots[i].right;
        to->slots[i].bottom = from->slots[i].bottom;
    }
}

static int64_t WholeImageBytes(const CDIB *image)
{
    int w, h, d;
    GetImageSize(image, &w, &h, &d);
    return CountedUndoBytes(w, h, d / 8 > 0 ? d / 8 : 1);
}

UndoRecord *CreateUndoWhole(CDIB *image, CDIB *replaced, const char *label)
{
    if (!PageFileAllowsUndo() || !CeilingAllows(replaced ? replaced->undoBytes : 0))
        return NULL;
    UndoRecord *r = (UndoRecord *)calloc(1, sizeof(UndoRecord));
    if (!r)
        return NULL;
    r->newCopy = CopyImageForUndo(image);
    r->label = CopyLabel(label);
    if (!r->newCopy || !r->label) {
        if (r->newCopy) {
            FreeImageStore(r->newCopy);
            free(r->newCopy);
        }
        free(r->label);
        free(r);
        return NULL;
    }
    r->kind = kUndoWholeImage;
    r->x0 = r->y0 = r->x1 = r->y1 = -1;
    r->bytes = WholeImageBytes(image);
    return r;
}

bool AddSavedLayer(UndoRecord *record, const LayerRecord *layer)
{
    if (!record || !layer)
        return false;
    LayerRecord *copy = (LayerRecord *)malloc(sizeof(LayerRecord));
    if (!copy)
        return false;
    *copy = *layer;
    copy->next = NULL;
    LayerRecord **tail = &record->savedLayers;
    while (*tail)
        tail = &(*tail)->next;
    *tail = copy;
    return true;
}

void ReleaseMergedImage(CDIB *image)
{
    if (image && IsImageListed(image) && !FindGroupOfImage(image) && !IsImageQueued(image)) {
        UnlinkImage(image);
        FreeImageData(image);
        free(image);
        NotifyImageListChanged();
    }
}

// A merged layer's image lives on only in its undo record and stays in the image list; it is closed
// with the record.
static void ReleaseSavedLayers(LayerRecord *layer)
{
    while (layer) {
        LayerRecord *next = layer->next;
        ReleaseMergedImage(layer->image);
        free(layer);
        layer = next;
    }
}

// Images held by a whole-image record own their header, pixels and border points, never a mask:
// the live mask went on to the replacing image.
static void ReleaseHeldImage(CDIB *image)
{
    if (!image)
        return;
    image->mask = NULL;
    FreeImageStore(image);
    FreeUndoRecords(image, image->undoFirst);
    free(image);
}

void FreeUndoRecord(UndoRecord *r)
{
    if (!r)
        return;
    if (r->kind == kUndoPixelRect && r->before) {
        int64_t size = GetPixelBufferSize(UndoRecordWidth(r), UndoRecordHeight(r), 32);
        GiveStore(r->before, size);
        GiveStore(r->after, size);
    } else {
        free(r->before);
        free(r->after);
    }
    free(r->label);
    LayerRecord *saved = r->savedLayers;
    r->savedLayers = NULL;
    ReleaseSavedLayers(saved);
    ReleaseHeldImage(r->oldImage);
    ReleaseHeldImage(r->newCopy);
    free(r);
}

void FreeChainFrom(const UndoChain &chain, UndoRecord *from)
{
    if (!from)
        return;
    UndoRecord *previous = FindPreviousRecord(chain, from);
    if (!previous && *chain.first != from)
        return; // not in this chain
    bool currentFreed = false;
    for (UndoRecord *r = from; r; r = r->next)
        if (r == *chain.current)
            currentFreed = true;
    if (previous)
        previous->next = NULL;
    else
        *chain.first = NULL;
    *chain.last = previous;
    if (currentFreed)
        *chain.current = previous;
    UndoRecord *r = from;
    while (r) {
        UndoRecord *next = r->next;
        *chain.bytes -= (INT_PTR)r->bytes;
        FreeUndoRecord(r);
        r = next;
    }
    if (!*chain.first)
        *chain.bytes = 0;
}

void DropRedo(const UndoChain &chain)
{
    if (*chain.current)
        FreeChainFrom(chain, (*chain.current)->next);
    else
        FreeChainFrom(chain, *chain.first);
}

void DropOldest(const UndoChain &chain)
{
    UndoRecord *oldest = *chain.first;
    if (!oldest)
        return;
    *chain.first = oldest->next;
    if (*chain.last == oldest)
        *chain.last = NULL;
    if (*chain.current == oldest)
        *chain.current = oldest->next;
    *chain.bytes -= (INT_PTR)oldest->bytes;
    if (!*chain.first)
        *chain.bytes = 0;
    FreeUndoRecord(oldest);
}

void AppendRecord(const UndoChain &chain, UndoRecord *r)
{
    r->next = NULL;
    if (*chain.last)
        (*chain.last)->next = r;
    else
        *chain.first = r;
    *chain.last = r;
    *chain.current = r;
    *chain.bytes += (INT_PTR)r->bytes;
    NotifyMemoryChanged();
}

static int64_t StoreBytes(const CDIB *image)
{
    int w, h, d;
    if (!image || !image->pixels || !GetImageSize(image, &w, &h, &d))
        return 0;
    int64_t size = GetPixelBufferSize(w, h, d);
    return size > 0 ? size : 0;
}

// The memory a record really holds, whether MaxUndoBuffer counts it or not.
static int64_t RecordMemory(const UndoRecord *r)
{
    if (r->kind == kUndoWholeImage)
        return StoreBytes(r->oldImage) + StoreBytes(r->newCopy);
    int64_t size = GetPixelBufferSize(UndoRecordWidth(r), UndoRecordHeight(r), r->kind == kUndoRegionRect ? 8 : 32);
    return size > 0 ? 2 * size : 0;
}

// Whether dropping records of the chain could let a record be made whose largest block is block
// bytes: the ceiling gives way to any drop, the page file and the heap only to what the records
// hold. Records that could not make room are kept: a step refused for want of memory then leaves
// the chain as it was.
static bool DroppingCanMakeRoom(const UndoChain &chain, int64_t block)
{
    if (!*chain.first)
        return false;
    if (!CeilingAllows(*chain.bytes))
        return true;
    int64_t held = 0;
    for (const UndoRecord *r = *chain.first; r; r = r->next)
        held += RecordMemory(r);
    if (!PageFileAllowsUndo())
        return PageFileAllowsUndo(held);
    return held >= block;
}

static UndoRecord *FirstRedo(const UndoChain &chain)
{
    return *chain.current ? (*chain.current)->next : *chain.first;
}

// A record made by make, within the memory rules. The redo records, which the step drops anyway,
// go first when what they hold could serve the record (their stores are kept for it); when it
// still cannot be had, the rest of them and then the oldest records go while that could make room.
template <class Make> static UndoRecord *MakeWithinRules(const UndoChain &chain, int64_t block, Make make)
{
    int64_t redo = 0;
    for (const UndoRecord *r = FirstRedo(chain); r; r = r->next)
        redo += RecordMemory(r);
    if (redo > 0 && redo >= block)
        DropRedo(chain);
    UndoRecord *record = make();
    if (record || !DroppingCanMakeRoom(chain, block))
        return record;
    while (!record && *chain.first) {
        if (FirstRedo(chain))
            DropRedo(chain);
        else
            DropOldest(chain);
        record = make();
    }
    return record;
}

int PrepareUndo(ImageGroup *group, CDIB *image, int kind, UndoRecord **out)
{
    *out = NULL;
    RECT dirty;
    if (!GetDirtyRect(&dirty))
        return 0;
    if (kind == kUndoRegionRect) {
        if (!group)
            return 0;
    } else if (!image) {
        return 0;
    }
    // The rectangle must lie in the image it records: clip it there first.
    int w, h, d;
    CDIB *target = kind == kUndoRegionRect ? group->base : image;
    if (!GetImageSize(target, &w, &h, &d))
        return 0;
    int dx = kind == kUndoRegionRect || !group ? 0 : group->layerX;
    int dy = kind == kUndoRegionRect || !group ? 0 : group->layerY;
    int64_t l = dirty.left, t = dirty.top, r = dirty.right, b = dirty.bottom;
    l = l - dx < 0 ? dx : l;
    t = t - dy < 0 ? dy : t;
    r = r - dx > w - 1 ? (int64_t)w - 1 + dx : r;
    b = b - dy > h - 1 ? (int64_t)h - 1 + dy : b;
    if (l > r || t > b)
        return 0;

    UndoChain chain = kind == kUndoRegionRect ? RegionChain(group) : ImageChain(image);
    int64_t block = GetPixelBufferSize((int)(r - l + 1), (int)(b - t + 1), kind == kUndoRegionRect ? 8 : 32);
    *out = MakeWithinRules(chain, block, [&] {
        return CreateUndoRect(group, image, (int)l, (int)t, (int)r, (int)b, "aaa", kind);
    });
    return *out ? 1 : -1;
}

void AppendUndo(ImageGroup *group, CDIB *image, int kind, UndoRecord *record)
{
    if (!record)
        return;
    UndoChain chain = kind == kUndoRegionRect ? RegionChain(group) : ImageChain(image);
    DropRedo(chain);
    AppendRecord(chain, record);
}

void DiscardUndo(UndoRecord *record)
{
    FreeUndoRecord(record);
}

UndoRecord *PushUndo(ImageGroup *group, CDIB *image, int kind)
{
    UndoRecord *record;
    int made = PrepareUndo(group, image, kind, &record);
    if (made < 0) {
        // The change goes in without a record: the records before it no longer lead back to
        // what is shown.
        UndoChain chain = kind == kUndoRegionRect ? RegionChain(group) : ImageChain(image);
        FreeChainFrom(chain, *chain.first);
        *chain.last = *chain.current = NULL;
        *chain.bytes = 0;
    }
    if (made <= 0)
        return NULL;
    AppendUndo(group, image, kind, record);
    return record;
}

// The chain as handed over may lack its last record and byte count: both follow from the records.
static void RepairChain(const UndoChain &chain)
{
    UndoRecord *last = NULL;
    INT_PTR bytes = 0;
    for (UndoRecord *r = *chain.first; r; r = r->next) {
        last = r;
        bytes += (INT_PTR)r->bytes;
    }
    *chain.last = last;
    *chain.bytes = bytes;
}

UndoRecord *PrepareWholeImageUndo(CDIB *oldImage, CDIB *newImage)
{
    // Without a store of its own the new image has nothing to copy: no drop would help.
    if (!oldImage || !newImage || oldImage == newImage || StoreBytes(newImage) == 0)
        return NULL;
    UndoChain chain = ImageChain(oldImage);
    return MakeWithinRules(chain, StoreBytes(newImage),
                           [&] { return CreateUndoWhole(newImage, oldImage, "REP"); });
}

void PushWholeImageUndo(CDIB *newImage, CDIB *oldImage, UndoRecord *record)
{
    if (!newImage || !oldImage || newImage == oldImage || !record)
        return;
    // The live mask went to the new image; a mask of its own the old one no longer needs.
    if (oldImage->mask != newImage->mask)
        free(oldImage->mask);
    oldImage->mask = NULL;
    UndoChain chain = ImageChain(newImage);
    RepairChain(chain);
    DropRedo(chain);
    record->oldImage = oldImage;
    AppendRecord(chain, record);
}

void FreeUndoRecords(CDIB *image, UndoRecord *from)
{
    if (image)
        FreeChainFrom(ImageChain(image), from);
}

void FreeRegionUndoRecords(ImageGroup *group, UndoRecord *from)
{
    if (group)
        FreeChainFrom(RegionChain(group), from);
}
