// What every one of the eleven neighbourhood and displacement effects shares: parameters of 0,
// below 0 and past any sensible size give a defined picture (unchanged where the effect has
// nothing to do), a cancel from the progress callback stops after the row and leaves the source
// alone, and each applies through the real effect dialog, listed in the shipped effect tree.
#include "effect_fixture.h"
#include "moduleheap.h"
#include "image/group.h"
#include "image/imagelist.h"
#include "plugins/effecttree.h"
#include "shell/winproc.h"
#include "view/groupview.h"
#include "view/display.h"
#include "view/undo_apply.h"
#include "view/winlist.h"
#include <commctrl.h>
#include <psapi.h>
#include <algorithm>

namespace {

using namespace ref;

class EffectGuardTest : public EffectModuleTest {};

enum Expect {
    kUnchanged, // every pixel of the rectangle written as it was
    kComplete,  // result 1; every pixel written (wave: as its formula says), the same on a second run
    kBlack,     // red, green and blue 0, alpha kept
    kRefused,   // refused (no working memory, or values past their range): result 0, nothing written
};

// Unusual parameters: every pixel inside the rectangle written and none outside, alpha kept, the
// same picture from a second run; wave's pixels where its formula puts
// them; texture through a surface no ray crosses unless it is flat there. A radius whose weights
// or domes pass the int range, or whose weights' sum passes 64 bits, is refused.
TEST_F(EffectGuardTest, ZeroNegativeAndHugeParametersGiveADefinedPicture)
{
    const char *big = "2147483647", *low = "-2147483648", *vast = "100000000";
    struct Case {
        const char *name;
        std::vector<const char *> params;
        Expect expect;
    } cases[] = {
        {"Fxhaze Operater R", {big}, kComplete},
        {"Fxalbaration", {"0", "0"}, kComplete},
        {"Fxalbaration", {low, "-7"}, kComplete},
        {"Fxalbaration", {big, big}, kComplete},
        {"Wide Operater", {"0"}, kBlack},
        {"Wide Operater", {"-3"}, kBlack},
        {"Wide Operater", {big}, kComplete},
        {"Relief", {low}, kComplete},
        {"Round Soften", {"0"}, kUnchanged},
        {"Round Soften", {"-3"}, kUnchanged},
        {"Round Soften", {big}, kRefused},
        {"Round Soften", {vast}, kRefused},
        {"SkinColor", {"0", "0"}, kComplete},
        {"SkinColor", {low, low}, kComplete},
        {"SkinColor", {big, big}, kComplete},
        {"SkinColor", {"40", vast}, kComplete},
        {"Wave", {"1", "0", "5", "0"}, kUnchanged},
        {"Wave", {"0", "-5", low, low}, kComplete},
        {"Wave", {"1", big, big, big}, kComplete},
        {"Wave", {"1", "7", big, "3"}, kComplete},
        {"WaterWave", {"150", "0", "120"}, kUnchanged},
        {"WaterWave", {"0", "0", "0"}, kUnchanged},
        {"WaterWave", {"-500", "-3", "-200"}, kComplete},
        {"WaterWave", {big, "1", big}, kComplete},
        {"WaterWave", {big, big, big}, kComplete},
        {"Corrugated Sheet", {"150", "0", "0", "120"}, kUnchanged},
        {"Corrugated Sheet", {low, "-2", low, low}, kComplete},
        {"Corrugated Sheet", {big, "1", big, big}, kComplete},
        {"Ripple", {"150", "0", "120"}, kUnchanged},
        {"Ripple", {"-300", "-4", "-90"}, kComplete},
        {"Ripple", {big, "1", big}, kComplete},
        {"Texture", {"0", "100", "2", "120"}, kUnchanged},
        {"Texture", {"3", "100", "0", "120"}, kUnchanged},
        {"Texture", {"-4", "-4", "-4", "-4"}, kUnchanged},
        {"Texture", {big, big, big, big}, kRefused},
        {"Texture", {vast, "100", "2", "120"}, kComplete}, // no bump drawn: a flat surface
        {"Texture", {"2", big, "1", low}, kComplete},
    };
    MakeMixedPicture();
    Rect rect{1, 1, 14, 10};
    for (const Case &c : cases) {
        Params(c.params);
        std::string what = std::string(c.name);
        for (const char *p : c.params)
            what += std::string(" ") + p;
        std::vector<uint32_t> dest;
        if (c.expect == kRefused) {
            EXPECT_EQ(Run(c.name, rect, &dest), 0) << what;
            EXPECT_EQ(dest, std::vector<uint32_t>(pic.px.size(), kUnwritten)) << what;
            EXPECT_EQ(memcmp(image.pixels, pic.px.data(), pic.px.size() * 4), 0) << what;
            continue;
        }
        ASSERT_EQ(Run(c.name, rect, &dest), 1) << what;
        if (c.expect != kComplete) {
            ExpectPixels(what.c_str(), rect, dest, [&](const Picture &p, const Rect &, int x, int y) {
                uint32_t c0 = p.At(x, y);
                return Out{true, c.expect == kBlack ? c0 & 0xFF000000u : c0};
            });
            continue;
        }
        bool wave = strcmp(c.name, "Wave") == 0, texture = strcmp(c.name, "Texture") == 0;
        if (wave) {
            ExpectPixels(what.c_str(), rect, dest,
                         ref::Wave(atoi(c.params[0]), atoi(c.params[1]), atoi(c.params[2]), atoi(c.params[3])));
        } else {
            // Written inside, with the source's alpha (these effects change red, green and blue).
            ExpectPixels(what.c_str(), rect, dest, [&](const Picture &p, const Rect &, int x, int y) {
                uint32_t got = dest[(size_t)y * pic.w + x];
                bool written = got != kUnwritten && A(got) == A(p.At(x, y));
                return Out{true, written ? got : ~got};
            });
        }
        if (texture) {
            // A refractive ratio of -21474836.48 lets no ray through a sloped surface, so a pixel
            // shows its source as it was, or where the surface is flat the source shaded with the
            // normal (0, 0, 16).
            ExpectPixels(what.c_str(), rect, dest, [&](const Picture &p, const Rect &, int x, int y) {
                uint32_t got = dest[(size_t)y * pic.w + x], c0 = p.At(x, y);
                uint32_t flat = Argb(A(c0), Shade(R(c0), 0, 0, 16), Shade(G(c0), 0, 0, 16), Shade(B(c0), 0, 0, 16));
                return Out{true, got == flat ? flat : c0};
            });
            continue; // the texture goes on with the generator: a second run differs
        }
        std::vector<uint32_t> again;
        ASSERT_EQ(Run(c.name, rect, &again), 1) << what;
        EXPECT_EQ(again, dest) << what << ": a second run gives another picture";
    }
    // A radius past the kernel is its widest one.
    std::vector<uint32_t> widest, past;
    Params({"5"});
    ASSERT_EQ(Run("Wide Operater", rect, &widest), 1);
    Params({"12"});
    ASSERT_EQ(Run("Wide Operater", rect, &past), 1);
    EXPECT_EQ(widest, past);
}

// Cancels at the first report that follows the rectangle's first row (reports before it come
// while an effect prepares), the destination's row watched from g_watch.
std::vector<int> g_calls;
const uint32_t *g_watch = nullptr;
int g_watchCount = 0;
int QZCAPI CancelAtFirstRow(int done, int total, int)
{
    g_calls.push_back(done);
    for (int i = 0; g_watch && i < g_watchCount; i++)
        if (g_watch[i] != 0x5A5A5A5Au) // kUnwritten
            return 1;
    return 0;
}
// The destination made ready for Run with its rectangle's first row watched.
void WatchFirstRow(std::vector<uint32_t> *dest, size_t size, int w, const ref::Rect &rect)
{
    dest->assign(size, 0);
    g_watch = dest->data() + (size_t)(rect.top < 0 ? 0 : rect.top) * w + (rect.left < 0 ? 0 : rect.left);
    g_watchCount = rect.right - rect.left + 1 < w ? rect.right - rect.left + 1 : w;
    g_calls.clear();
}
// Only reports of no row done came before the cancel: the first row's was the last.
void ExpectCancelledAtFirstRow(const char *name)
{
    EXPECT_GE(g_calls.size(), 2u) << name;
    for (int done : g_calls)
        EXPECT_EQ(done, 0) << name;
}

TEST_F(EffectGuardTest, CancelStopsAfterTheRowAndLeavesTheSource)
{
    struct Case {
        const char *name;
        std::vector<const char *> params;
    } cases[] = {
        {"Fxhaze Operater R", {}}, {"Fxalbaration", {"30", "150"}}, {"Wide Operater", {"2"}}, {"Relief", {}},
        {"Round Soften", {"2"}}, {"SkinColor", {"40", "1"}}, {"Wave", {"1", "20", "5", "0"}},
        {"WaterWave", {"150", "8", "130"}}, {"Corrugated Sheet", {"300", "11", "0", "70"}},
        {"Ripple", {"200", "8", "120"}}, {"Texture", {"3", "200", "2", "140"}},
    };
    MakeMixedPicture();
    Rect rect{0, 2, 15, 9};
    for (const Case &c : cases) {
        Params(c.params);
        std::vector<uint32_t> dest;
        WatchFirstRow(&dest, pic.px.size(), pic.w, rect);
        EXPECT_EQ(Run(c.name, rect, &dest, CancelAtFirstRow), 0) << c.name;
        ExpectCancelledAtFirstRow(c.name);
        EXPECT_EQ(memcmp(image.pixels, pic.px.data(), pic.px.size() * 4), 0) << c.name;
        int firstRow = 0;
        for (int y = 0; y < pic.h; y++)
            for (int x = 0; x < pic.w; x++) {
                uint32_t got = dest[(size_t)y * pic.w + x];
                if (y != rect.top)
                    ASSERT_EQ(got, kUnwritten) << c.name << " " << x << "," << y;
                else
                    firstRow += got != kUnwritten;
            }
        EXPECT_GT(firstRow, 8) << c.name;
    }
    // A height map for a rectangle of 2^31 - 1 pixels a side is not to be had: nothing is
    // reported and nothing written. Round soften needs no memory by the rectangle: it stops at
    // the first row, having written that row's pixels of the picture.
    Params({"2", "200", "2", "140"});
    for (const char *name : {"Round Soften", "Texture"}) {
        bool texture = strcmp(name, "Texture") == 0;
        std::vector<uint32_t> dest;
        WatchFirstRow(&dest, pic.px.size(), pic.w, Rect{0, 0, pic.w - 1, 0});
        dest.assign(pic.px.size(), kUnwritten);
        EXPECT_EQ(Effect(name)(&image, dest.data(), 0, 0, INT32_MAX - 1, INT32_MAX - 1, 0, CancelAtFirstRow), 0) << name;
        if (texture)
            EXPECT_TRUE(g_calls.empty()) << name;
        else
            ExpectCancelledAtFirstRow(name);
        for (int y = 0; y < pic.h; y++)
            for (int x = 0; x < pic.w; x++)
                ASSERT_EQ(dest[(size_t)y * pic.w + x] != kUnwritten, !texture && y == 0) << name << " " << x << "," << y;
    }
}

// The process's memory counters now (all 0 when they cannot be read).
PROCESS_MEMORY_COUNTERS MemoryCounters()
{
    using Query = BOOL(WINAPI *)(HANDLE, PROCESS_MEMORY_COUNTERS *, DWORD);
    static Query query = (Query)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo");
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (!query || !query(GetCurrentProcess(), &c, sizeof c))
        c = PROCESS_MEMORY_COUNTERS{};
    return c;
}
size_t HeldMemory() { return MemoryCounters().WorkingSetSize; }

size_t g_heldAtStart = 0;
int QZCAPI MeasureThenCancelAtFirstRow(int done, int total, int reserved)
{
    if (g_calls.empty())
        g_heldAtStart = HeldMemory();
    return CancelAtFirstRow(done, total, reserved);
}

// A radius of 10000 on a small picture: the window reaches far past the picture, yet the memory
// held while the rows are worked is the picture's (a window's tables of (2 r + 1)^2 entries would
// take gigabytes), the progress comes after each row and a cancel there stops the effect.
TEST_F(EffectGuardTest, WideRadiiTakeThePicturesMemoryAndCancelAfterARow)
{
    ASSERT_NE(HeldMemory(), 0u);
    struct Case {
        const char *name;
        std::vector<const char *> params;
    } cases[] = {{"Round Soften", {"10000"}}, {"SkinColor", {"40", "10000"}}, {"Texture", {"10000", "0", "2", "140"}}};
    MakeMixedPicture();
    Rect rect{6, 4, 7, 5};
    for (const Case &c : cases) {
        Params(c.params);
        std::vector<uint32_t> dest;
        WatchFirstRow(&dest, pic.px.size(), pic.w, rect);
        size_t before = HeldMemory();
        EXPECT_EQ(Run(c.name, rect, &dest, MeasureThenCancelAtFirstRow), 0) << c.name;
        EXPECT_LT(g_heldAtStart > before ? g_heldAtStart - before : 0, (size_t)64 << 20) << c.name;
        ExpectCancelledAtFirstRow(c.name);
        for (int y = 0; y < pic.h; y++)
            for (int x = 0; x < pic.w; x++)
                ASSERT_EQ(dest[(size_t)y * pic.w + x] != kUnwritten, y == rect.top && x >= rect.left && x <= rect.right)
                    << c.name << " " << x << "," << y;
    }
}

// Effects whose tables take long to make before their first row (the round soften's cone sums at
// its widest radius, the texture's height map of dense bumps) report their progress while they
// make them, so that the host can show its window and take a cancel. Their clock moves
// 100 ms at each read, so that each tick of the preparation reports: reports of no row come before
// the one that starts the rows, and a cancel at the first report ends the effect with nothing
// written.
int QZCAPI CancelAtOnce(int done, int, int)
{
    g_calls.push_back(done);
    return 1;
}

TEST_F(EffectGuardTest, LongPreparationsReportAndCancel)
{
    struct Case {
        const char *name;
        std::vector<const char *> params;
    } cases[] = {{"Round Soften", {"14000"}}, {"Texture", {"300", "60100", "3", "130"}}};
    MakeMixedPicture(200, 150);
    Rect rect{0, 0, 199, 149};
    for (const Case &c : cases) {
        ASSERT_TRUE(clock.Drive(ModuleOf(c.name))) << c.name;
        clock.StepEachRead(100);
        Params(c.params);
        std::vector<uint32_t> dest;
        WatchFirstRow(&dest, pic.px.size(), pic.w, rect);
        EXPECT_EQ(Run(c.name, rect, &dest, CancelAtFirstRow), 0) << c.name;
        ExpectCancelledAtFirstRow(c.name);
        // the preparation's, the start's and the first row's
        EXPECT_GE(g_calls.size(), 3u) << c.name;
        g_calls.clear();
        EXPECT_EQ(Run(c.name, rect, &dest, CancelAtOnce), 0) << c.name;
        EXPECT_EQ(g_calls, std::vector<int>{0}) << c.name;
        EXPECT_TRUE(std::all_of(dest.begin(), dest.end(), [](uint32_t p) { return p == kUnwritten; })) << c.name;
    }
}

// The texture makes its height map before its first row, so what it holds at that row says nothing
// of what the map took: the most it holds at once over the whole call, counted through its heap,
// stays the picture's too, at radii whose table of (2 r + 1)^2 dome heights would take hundreds of
// megabytes or gigabytes, with bumps and without.
TEST_F(EffectGuardTest, TexturesOfWideRadiiTakeThePicturesMemory)
{
    ModuleHeap heap;
    ASSERT_TRUE(heap.Count(ModuleOf("Texture")));
    MakeMixedPicture(60, 40);
    Rect rect{0, 0, 59, 39};
    struct Case {
        const char *radius, *density;
    } cases[] = {{"10000", "0"}, {"10000", "30"}, {"3000", "30"}, {"2100", "300"}};
    for (const Case &c : cases) {
        Params({c.radius, c.density, "2", "140"});
        std::vector<uint32_t> dest;
        heap.Restart();
        int result = Run("Texture", rect, &dest);
        EXPECT_TRUE(result == 0 || result == 1) << c.radius; // refused when the heights pass the int range
        EXPECT_GT(heap.Most(), 0u) << c.radius << " " << c.density;
        EXPECT_LT(heap.Most(), (size_t)64 << 20) << c.radius << " " << c.density;
    }
}

// On a photo-sized picture the texture holds its height map (an int a pixel) and at most about as
// much again while it works, with every cell a bump and with few.
TEST_F(EffectGuardTest, TheTextureHoldsItsMapAndAtMostAsMuchAgain)
{
    ModuleHeap heap;
    ASSERT_TRUE(heap.Count(ModuleOf("Texture")));
    const int w = 1024, h = 768;
    const size_t map = (size_t)w * h * sizeof(int);
    MakeMixedPicture(w, h);
    Rect rect{0, 0, w - 1, h - 1};
    for (const char *density : {"20100", "300"}) {
        Params({"100", density, "3", "130"});
        std::vector<uint32_t> dest;
        heap.Restart();
        EXPECT_EQ(Run("Texture", rect, &dest), 1) << density;
        EXPECT_GE(heap.Most(), map) << density;
        EXPECT_LT(heap.Most(), 2 * map + ((size_t)6 << 20)) << density; // a small dome table besides
    }
}

// All fifteen effects loaded with the tree file the program ships, each of the eleven applied from
// the dialog with values from its panel, as a user does.
class EffectDialogAllTest : public EffectModuleTest {
protected:
    ImageGroup *group = nullptr;
    CDIB *base = nullptr;
    ImageWindow *w = nullptr;
    static const int kW = 40, kH = 30;

    std::vector<const char *> Modules() const override
    {
        std::vector<const char *> m = EffectModuleTest::Modules();
        for (const char *tone : {"gamma", "fxbrio", "fxcora", "accent"})
            m.push_back(tone);
        return m;
    }
    void BeforeLoading() override
    {
        std::string tree = std::string(OVRIN_APP_DIR) + "/Stat/effect.tvf.JPN";
        std::string from = "Z:" + tree;
        for (char &c : from)
            if (c == '/')
                c = '\\';
        ASSERT_TRUE(CopyFileA(from.c_str(), Stat("effect.tvf.JPN").c_str(), FALSE)) << from;
        Put(g_cfg.Parameter_dir, "p_num");
        LoadParameterPlugins();
    }
    void SetUp() override
    {
        EffectModuleTest::SetUp();
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        ASSERT_EQ(RegisterStatusWindowClass(), 1);
        g_statusWindowsOn = 0;
        QzsCreateNewImage(&base, kW, kH, 32);
        ASSERT_NE(base, nullptr);
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                ((uint32_t *)base->pixels)[y * kW + x] =
                    Argb(255, (x * 6 + y * 3) & 255, x < 20 ? 60 : 200, (int)((x * 7919u ^ y * 104729u) & 255));
        ASSERT_EQ(AddImageGroup(base), 1);
        group = g_lastGroup;
        w = CreateImageWindow(0, 0, 200, 150);
        ASSERT_NE(w, nullptr);
        ShowGroupInWindow(w, group, 1, 0);
        if (!w->drawBuffer) {
            w->group = group;
            ASSERT_EQ(BuildWindowDisplay(w, group, false), 1);
        }
        MakeWindowCurrent(w);
        ASSERT_NE(w->drawBuffer, nullptr);
    }
    void TearDown() override
    {
        if (HWND d = GetEffectDialog())
            DestroyWindow(d);
        EffectModuleTest::TearDown();
    }

    struct EffectCase {
        const char *name, *file, *panel;
    };
    // Each effect chosen in the tree and applied with its panel's values: it changes the picture,
    // the dialog stays for the next one, and one undo step, the only one, takes it back.
    void ApplyEachThenUndo(HWND dialog, const std::vector<EffectCase> &cases)
    {
        HWND tree = GetDlgItem(dialog, 3006);
        auto pixels = [&] { return std::vector<uint32_t>((uint32_t *)base->pixels, (uint32_t *)base->pixels + kW * kH); };
        const std::vector<uint32_t> original = pixels();
        for (const EffectCase &c : cases) {
            WriteFileText(std::string(g_cfg.Effect_dir) + "\\" + c.file + ".ppd", std::string("150 100\n") + c.panel);
            int row = FindEffectByName(c.name);
            ASSERT_GE(row, 0) << c.name;
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)g_effectPlugins[row].treeItem);
            ASSERT_EQ(GetSelectedEffect(dialog), row);
            SendMessageA(dialog, WM_COMMAND, kApplyButton, 0);
            ASSERT_EQ(GetEffectDialog(), dialog) << c.name << ": the dialog stays for the next one";
            EXPECT_NE(pixels(), original) << c.name << " changed nothing";
            EXPECT_EQ(base->modified, 1) << c.name;
            EXPECT_EQ(UndoImage(w), 0) << c.name;
            EXPECT_EQ(pixels(), original) << c.name;
            EXPECT_NE(UndoImage(w), 0) << c.name;
        }
    }
};

TEST_F(EffectDialogAllTest, EveryEffectSitsInTheShippedTreeAndAppliesFromTheDialog)
{
    // Every one of the fifteen is placed in a folder by the shipped file.
    for (int row = 0; row < 15; row++)
        ASSERT_NE(g_effectPlugins[row].module, nullptr) << row;
    g_cfg.EffectAutoPreview = 1;
    g_cfg.EffectPreviewMode = 1;
    CreateEffectDialog(nullptr);
    HWND dialog = GetEffectDialog();
    ASSERT_NE(dialog, nullptr);
    HWND tree = GetDlgItem(dialog, 3006);
    HTREEITEM root = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int row = 0; row < 15; row++) {
        HTREEITEM item = (HTREEITEM)g_effectPlugins[row].treeItem;
        ASSERT_NE(item, nullptr) << g_effectPlugins[row].name;
        HTREEITEM parent = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item);
        EXPECT_NE(parent, root) << g_effectPlugins[row].name << " is not in a folder";
    }
    CheckDlgButton(dialog, kContinueBox, BST_CHECKED);

    const std::vector<EffectCase> cases = {
        {"Fxhaze Operater R", "fxhaze", ""},
        {"Fxalbaration", "fxalba", "TestNumber 10 10 t 20\nTestNumber 10 30 e 150\n"},
        {"Wide Operater", "edge", "TestNumber 10 10 r 2\n"},
        {"Relief", "relief", ""},
        {"Round Soften", "fxgale", "TestNumber 10 10 r 3\n"},
        {"SkinColor", "fxfern", "TestNumber 10 10 g 80\nTestNumber 10 30 r 1\n"},
        {"Wave", "wave", "TestNumber 10 10 d 1\nTestNumber 10 30 l 12\nTestNumber 10 50 a 3\nTestNumber 10 70 p 0\n"},
        {"WaterWave", "water", "TestNumber 10 10 a 150\nTestNumber 10 30 l 9\nTestNumber 10 50 n 130\n"},
        {"Corrugated Sheet", "fxdune", "TestNumber 10 10 a 300\nTestNumber 10 30 l 11\nTestNumber 10 50 d 0\n"
                                       "TestNumber 10 70 n 70\n"},
        {"Ripple", "ripple", "TestNumber 10 10 a 200\nTestNumber 10 30 l 8\nTestNumber 10 50 n 120\n"},
        {"Texture", "fxelma", "TestNumber 10 10 r 3\nTestNumber 10 30 d 200\nTestNumber 10 50 e 2\n"
                              "TestNumber 10 70 n 140\n"},
    };
    ApplyEachThenUndo(dialog, cases);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The same Apply with a radius of 10000, the window far wider than the 40 x 30 picture: each of
// the three applies at once, as one undo step.
TEST_F(EffectDialogAllTest, WideRadiiApplyFromTheDialog)
{
    g_cfg.EffectAutoPreview = 1;
    g_cfg.EffectPreviewMode = 1;
    CreateEffectDialog(nullptr);
    HWND dialog = GetEffectDialog();
    ASSERT_NE(dialog, nullptr);
    CheckDlgButton(dialog, kContinueBox, BST_CHECKED);
    const std::vector<EffectCase> cases = {
        {"Round Soften", "fxgale", "TestNumber 10 10 r 10000\n"},
        {"SkinColor", "fxfern", "TestNumber 10 10 g 80\nTestNumber 10 30 r 10000\n"},
        {"Texture", "fxelma", "TestNumber 10 10 r 10000\nTestNumber 10 30 d 0\nTestNumber 10 50 e 2\n"
                              "TestNumber 10 70 n 140\n"},
    };
    ApplyEachThenUndo(dialog, cases);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
