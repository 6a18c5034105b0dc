// Undo and redo: pixel-rectangle and whole-image records in an image's chain, region records in a
// group's chain.
#pragma once
#include "ovrin.h"

enum { kUndoRegionRect = 99, kUndoPixelRect = 100, kUndoWholeImage = 101 };

// Records run from first (oldest) to last through next. Those from first to current are done,
// those after current are undone and can be redone.
struct UndoRecord {
    int32_t kind;
    // Inclusive rectangle: kind 100 in the edited image's coordinates, kind 99 in group
    // coordinates, all -1 for kind 101.
    int32_t x0, y0, x1, y1;
    char *label;
    // The rectangle before and after the change, row by row, (x1 - x0 + 1) values a row:
    // uint32_t pixels for kind 100, mask bytes for kind 99.
    void *before, *after;
    // Copies of the layer records a merge took out of the group; the record owns the copies, the
    // group never holds them (undo links fresh copies in).
    LayerRecord *savedLayers;
    CDIB *oldImage; // kind 101: the image that was replaced, owned by the record
    CDIB *newCopy;  // kind 101: a copy of the replacing image, owned by the record
    UndoRecord *next;
    int64_t bytes; // what the record added to its chain's count
};

inline int UndoRecordWidth(const UndoRecord *r) { return r->x1 - r->x0 + 1; }
inline int UndoRecordHeight(const UndoRecord *r) { return r->y1 - r->y0 + 1; }

// New records; NULL when a memory rule refuses or memory runs out.
UndoRecord *CreateUndoRect(ImageGroup *group, CDIB *image, int x0, int y0, int x1, int y1, const char *label,
                           int kind);
UndoRecord *CreateUndoWhole(CDIB *image, CDIB *replaced, const char *label);

// Makes the record of the DirtyRectangle for a step without appending it: kind 100 for the image's
// chain (rectangle minus the group's current-layer origin), kind 99 for the group's chain. The
// rectangle is clipped to the recorded image, so callers index the stores by the record's own
// rectangle, not by the DirtyRectangle. The chain's redo records, which the step drops anyway, go
// first when they hold as much as the record needs; when it cannot be had as things are, the rest
// of them and then the oldest records are dropped, but only when what they hold could make room
// for it (the MaxUndoBuffer ceiling always gives way). Result 1 made (*record set), 0 nothing to
// record (the rectangle misses the image), -1 no record can be had.
int PrepareUndo(ImageGroup *group, CDIB *image, int kind, UndoRecord **record);
// Appends a prepared record as the newest, after dropping the chain's redo records.
void AppendUndo(ImageGroup *group, CDIB *image, int kind, UndoRecord *record);
void DiscardUndo(UndoRecord *record); // a prepared record that was not appended
// Prepares and appends in one: the result is the record, whose before and after stores the caller
// fills; NULL when none was made. A change made without a record empties the chain, whose records
// would no longer lead back to what is shown.
UndoRecord *PushUndo(ImageGroup *group, CDIB *image, int kind);
// The record of the replacement of oldImage by newImage (holding a copy of newImage), made within
// the memory rules on oldImage's chain as PrepareUndo makes its records; NULL when it cannot be had.
UndoRecord *PrepareWholeImageUndo(CDIB *oldImage, CDIB *newImage);
// Appends that record to newImage's chain, which newImage has taken over from oldImage; the record
// owns oldImage from then on.
void PushWholeImageUndo(CDIB *newImage, CDIB *oldImage, UndoRecord *record);
// Appends a copy of the layer record (its next cleared) to the record's saved layers.
bool AddSavedLayer(UndoRecord *record, const LayerRecord *layer);
// Closes the image of a layer that was merged away, unless a group or the deleted-image queue holds
// it again or it has left the image list (then whoever took it out has freed it).
void ReleaseMergedImage(CDIB *image);

// Frees the stores kept from freed records for new ones (done by itself when memory runs short).
void ReleaseSpareUndoStores();
// Tests: undo stores of more than bytes cannot be had (0 lifts the limit).
void SetUndoStoreLimit(int64_t bytes);
// Frees a chain from the record on (the whole chain from its first record).
void FreeUndoRecords(CDIB *image, UndoRecord *from);
void FreeRegionUndoRecords(ImageGroup *group, UndoRecord *from);

// The bytes a record of that size holds, both its copies, counted against MaxUndoBuffer (0 when
// no ceiling is set).
int64_t CountedUndoBytes(int width, int height, int bytesPerPixel);
