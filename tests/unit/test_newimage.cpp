// The new-image dialog driven as a user would: messages posted to the running modal dialog.
#include "image/imagelist.h"
#include "base/app.h"
#include "base/settings.h"
#include "shell/newimage.h"
#include "testsupport.h"
#include <functional>
#include <string>
#include <vector>

namespace {
// Drives the modal new-image dialog through messages and checks the image it returns and the
// recent-size list it keeps in g_cfg. Each run hands a driver to DriveNextDialog and then opens
// the dialog with RunNewImageDialog. The driver gets the open dialog's window, reads and sets its
// controls, and ends it with OK, a double click or Cancel. ListedSizes opens the dialog once more
// only to read the list, so it shows what the run before it saved.
CDIB *RunWith(std::function<void(HWND)> drive)
{
    DriveNextDialog(std::move(drive));
    return RunNewImageDialog(NULL);
}

// The recent sizes as the dialog lists them when it opens next.
std::vector<std::string> ListedSizes()
{
    std::vector<std::string> lines;
    RunWith([&](HWND dialog) {
        LRESULT count = SendDlgItemMessageA(dialog, kNewSizeList, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; i++) {
            char line[64] = "";
            // A line at least as long as the 64-byte buffer is not fetched and is pushed empty, so
            // LB_GETTEXT never writes past the buffer.
            if (SendDlgItemMessageA(dialog, kNewSizeList, LB_GETTEXTLEN, i, 0) < (LRESULT)sizeof line)
                SendDlgItemMessageA(dialog, kNewSizeList, LB_GETTEXT, i, (LPARAM)line);
            lines.push_back(line);
        }
        // Cancel ends the modal loop so RunWith returns, making no image.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    return lines;
}

// Reads the first pixel as one 32-bit value, as in the 32-bit images these tests create:
// 0xFFFFFFFF is white and 0xFF000000 black, both with alpha 255.
uint32_t FirstPixel(CDIB *image)
{
    return *(uint32_t *)image->pixels;
}

class NewImageTest : public HostTest {};
} // namespace

TEST_F(NewImageTest, DoubleClickOnARecentSizeCreatesItAtOnce)
{
    std::string listed;
    CDIB *image = RunWith([&](HWND dialog) {
        char line[32];
        SendDlgItemMessageA(dialog, kNewSizeList, LB_GETTEXT, 2, (LPARAM)line);
        listed = line;
        EXPECT_EQ(GetDlgItemInt(dialog, kNewWidthEdit, NULL, TRUE), 768u);
        EXPECT_TRUE(IsDlgButtonChecked(dialog, kNewBackColor));
        // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand before the double
        // click confirms that selection.
        SendDlgItemMessageA(dialog, kNewSizeList, LB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewSizeList, LBN_SELCHANGE), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewSizeList, LBN_DBLCLK), 0);
    });
    // Each number is padded to four characters, so 640 shows as " 640".
    EXPECT_EQ(listed, " 640x 400");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->header->bmiHeader.biWidth, 640);
    EXPECT_EQ(image->header->bmiHeader.biHeight, 400);
    EXPECT_EQ(image->modified, 0);
    EXPECT_EQ(std::string(image->name).rfind("[[Untitled]]:", 0), 0u);
    EXPECT_EQ(FirstPixel(image), 0xFFFFFFFFu); // background colour record 1 is white, alpha 255
    // A size already listed keeps the order.
    EXPECT_EQ(g_cfg.NewImageSize[0][0], 256);
    EXPECT_EQ(g_cfg.NewImageSize[2][0], 640);
}

TEST_F(NewImageTest, ANewSizeGoesFirstAndPushesTheTenthOut)
{
    // Marks the tenth entry so the test can see it pushed out.
    g_cfg.NewImageSize[9][0] = 99;
    CDIB *image = RunWith([](HWND dialog) {
        SetDlgItemTextA(dialog, kNewWidthEdit, "300");
        SetDlgItemTextA(dialog, kNewHeightEdit, "200");
        CheckRadioButton(dialog, kNewBackColor, kNewBlack, kNewBlack);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewOk, BN_CLICKED), 0);
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(FirstPixel(image), 0xFF000000u);
    EXPECT_EQ(g_cfg.NewImageBackground, 2);
    EXPECT_EQ(g_cfg.NewImageX, 300);
    std::vector<std::string> listed = ListedSizes();
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0], " 300x 200");
    EXPECT_EQ(listed[1], " 256x 256");
    EXPECT_EQ(listed[9], "1024x 768"); // the old ninth moved up; 99 dropped
}

TEST_F(NewImageTest, CancelMakesNothingAndBadSizesAreRefusedAndNotRemembered)
{
    EXPECT_EQ(RunWith([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }), nullptr);
    EXPECT_EQ(g_firstImage, nullptr);
    struct {
        const char *width, *height;
    } bad[] = {{"0", "100"}, {"-5", "100"}, {"abc", "10"}, {"100000", "100000"}, {"768300", "512200"}};
    const std::vector<std::string> defaults = {" 256x 256", " 512x 512", " 640x 400", " 768x 512", "1024x 768",
                                               "1024x 768", "1024x 768", "1024x 768", "1024x 768", "1024x 768"};
    EXPECT_EQ(ListedSizes(), defaults);
    for (auto &b : bad) {
        // Cleared per case so each case's box is checked on its own.
        boxes.boxes.clear();
        CDIB *image = RunWith([&](HWND dialog) {
            SetDlgItemTextA(dialog, kNewWidthEdit, b.width);
            SetDlgItemTextA(dialog, kNewHeightEdit, b.height);
            // BN_CLICKED is 0, so this wParam equals MAKEWPARAM(kNewOk, BN_CLICKED).
            SendMessageA(dialog, WM_COMMAND, kNewOk, 0);
        });
        EXPECT_EQ(image, nullptr) << b.width;
        EXPECT_EQ(g_firstImage, nullptr);
        EXPECT_FALSE(boxes.boxes.empty()) << b.width;
        // A size that made no picture is not offered again.
        EXPECT_EQ(ListedSizes(), defaults) << b.width;
    }
}
