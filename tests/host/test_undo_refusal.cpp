// Steps whose undo record cannot be had: a canvas resize by a script line and an effect are
// refused with the memory message, and the picture, its earlier steps and their redo stay as they
// were for the Undo and Redo that follow.
#include "loader_fixture.h"
#include "image/cdib.h"
#include "image/group.h"
#include "image/undo.h"
#include "plugins/effectdlg.h"
#include "plugins/params.h"
#include "script/script.h"
#include "shell/winproc.h"
#include "view/display.h"
#include "view/groupview.h"
#include "view/winlist.h"
#include <string>
#include <vector>

namespace {

const int kW = 37, kH = 23;
const int kUndo = 32034, kRedo = 32035;

uint32_t Pattern(int x, int y) { return 0xFF000000u | (uint32_t)(x * 6) << 16 | (uint32_t)(y * 11) << 8 | 0x20u; }

class UndoRefusalTest : public LoaderTest {
protected:
    ImageWindow *w = nullptr;
    int row = -1;

    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_EQ(RegisterImageWindowClass(), 1);
        ASSERT_EQ(RegisterStatusWindowClass(), 1);
        g_statusWindowsOn = 0;
        Put(g_cfg.Effect_dir, "e_param");
        EnsureEffectsLoaded();
        row = FindEffectByName("Test Params");
        ASSERT_GE(row, 0);
        w = CreateImageWindow(0, 0, 200, 150);
        ASSERT_NE(w, nullptr);
        MakeWindowCurrent(w);
    }
    void TearDown() override
    {
        SetUndoStoreLimit(0);
        FreeGlobalParameters();
        LoaderTest::TearDown();
    }
    // A new picture of the pattern in the window.
    void Open()
    {
        CDIB *image = nullptr;
        QzsCreateNewImage(&image, kW, kH, 32);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                ((uint32_t *)image->pixels)[y * kW + x] = Pattern(x, y);
        ASSERT_EQ(AddImageGroup(image), 1);
        ShowGroupInWindow(w, g_lastGroup, 1, 0);
        ASSERT_EQ(w->layerImage, image);
        ASSERT_NE(w->drawBuffer, nullptr);
    }
    // The test effect over a small rectangle, as the Effect dialog applies it to a region.
    void SmallStep(const char *value, int l, int t)
    {
        SetGlobalParameter(0, value);
        ASSERT_EQ(ApplyEffect(w, row, l, t, l + 3, t + 3, 0, 0, 0), 1);
    }
    // What the window edits: its size and pixels.
    std::vector<uint32_t> Shown()
    {
        int width, height, depth;
        if (!GetImageSize(w->layerImage, &width, &height, &depth) || depth != 32)
            return {};
        std::vector<uint32_t> p((const uint32_t *)w->layerImage->pixels,
                                (const uint32_t *)w->layerImage->pixels + (size_t)width * height);
        p.push_back((uint32_t)width << 16 | (uint32_t)height);
        return p;
    }
    // Pixels of the shown picture that differ from an earlier view of it; -1 for another size.
    int Differing(const std::vector<uint32_t> &earlier)
    {
        std::vector<uint32_t> now = Shown();
        if (now.empty() || now.size() != earlier.size() || now.back() != earlier.back())
            return -1;
        int n = 0;
        for (size_t i = 0; i < now.size(); i++)
            n += now[i] != earlier[i];
        return n;
    }
    void Command(int id) { SendMessageA(w->window, WM_COMMAND, id, 0); }
    bool WorkBuffersEmpty()
    {
        for (int i = 0; i < w->contentWidth * w->contentHeight; i++)
            if (w->drawBuffer[i] || w->coverage[i])
                return false;
        return true;
    }
};

} // namespace

TEST_F(UndoRefusalTest, AStepWithoutItsRecordIsRefusedAndTheHistoryStays)
{
    // Each refused step needs a store of at least a whole 37 x 23 picture; the earlier steps hold
    // less than that, so no drop of theirs could make room.
    for (const char *line : {"command resizeimage fix 200 150 0 0", "effect \"Test Params\" c"}) {
        SCOPED_TRACE(line);
        boxes.boxes.clear();
        Open();
        const std::vector<uint32_t> original = Shown();
        SmallStep("a", 1, 2);
        const std::vector<uint32_t> first = Shown();
        SmallStep("b", 20, 10);
        const std::vector<uint32_t> second = Shown();
        ASSERT_GT(Differing(original), 0);
        ASSERT_NE(Differing(first), 0);
        Command(kUndo);
        ASSERT_EQ(Differing(first), 0);
        CDIB *edited = w->layerImage;

        SetUndoStoreLimit(kW * kH * 4 - 1);
        ExecuteScriptLine(w, line);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Not Enough Memory"});
        EXPECT_EQ(w->layerImage, edited);
        EXPECT_EQ(Differing(first), 0);
        EXPECT_EQ(w->contentWidth * 1000 + w->contentHeight, kW * 1000 + kH);
        EXPECT_TRUE(WorkBuffersEmpty());

        // Memory back: the step undone before is redone, and both earlier steps are undone.
        SetUndoStoreLimit(0);
        Command(kRedo);
        EXPECT_EQ(Differing(second), 0);
        Command(kUndo);
        EXPECT_EQ(Differing(first), 0);
        Command(kUndo);
        EXPECT_EQ(Differing(original), 0);
        EXPECT_EQ(Texts().size(), 1u);

        // And the same step, with its record, goes in and comes back out.
        ExecuteScriptLine(w, line);
        EXPECT_NE(Differing(original), 0);
        Command(kUndo);
        EXPECT_EQ(Differing(original), 0);
        EXPECT_EQ(Texts().size(), 1u);
    }
}
