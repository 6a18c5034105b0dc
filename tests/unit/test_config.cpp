// The configuration file: keys without case, "~" paths, table lines, write-back and reading again.
#include "image/colors.h"
#include "base/app.h"
#include "base/settings.h"
#include "shell/configfile.h"
#include "shell/winproc.h"
#include "shell/startup.h"
#include "base/textutil.h"
#include "image/group.h"
#include "view/display.h"
#include "base/recent.h"
#include "testsupport.h"
#include <string.h>

// Fixture for the configuration tests; `dir` comes from HostTest, and every test reads and writes
// the file that cfg() names, so what ReadConfigFile and WriteConfigFile see is that file.
class ConfigTest : public HostTest {
protected:
    std::string cfg() { return dir.file("ovrin.cfg"); }
    // ReadConfigFile gives 1 when it read the file and 0 when the file is missing, as the next
    // test shows. DeriveSettings must follow it so that values computed from several keys, such as
    // closeMode or the old plug-in directories, match the new text. A failed ASSERT here leaves
    // only this helper, not the test.
    void Read(const std::string &text)
    {
        WriteFileText(cfg(), text);
        ASSERT_EQ(ReadConfigFile(), 1);
        DeriveSettings();
    }
    // Every line of the written file that begins with the key and a blank.
    std::vector<std::string> Written(const std::string &key)
    {
        std::vector<std::string> lines;
        std::string text = ReadFileText(cfg()), line;
        // `at` steps past each line and its '\n'. For "A 1\nB 2\n", the lines are "A 1" at 0 and
        // "B 2" at 4, and then `at` reaches 8, the size. A last line with no '\n' makes find give
        // npos, so substr takes the rest of the text and `at` passes the end.
        for (size_t at = 0; at < text.size(); at += line.size() + 1) {
            line = text.substr(at, text.find('\n', at) - at);
            std::string bare = line.substr(0, line.find('\r')); // the file is written in text mode
            // The key must be followed by a blank, and the case must match: "FrameX" matches
            // neither "FrameXY 1" nor "framex 1". So the expected keys are spelled the way the
            // writer spells them.
            if (bare.compare(0, key.size() + 1, key + " ") == 0)
                lines.push_back(bare);
        }
        return lines;
    }
};

TEST_F(ConfigTest, MissingFileKeepsDefaults)
{
    // With no file, the call returns 0 and every default stays.
    EXPECT_EQ(ReadConfigFile(), 0);
    EXPECT_EQ(g_cfg.FrameX, 33);
    EXPECT_EQ(g_cfg.LANG, -99);
    EXPECT_EQ(g_cfg.Effect_dir, dir.path() + "\\Effect");
}

TEST_F(ConfigTest, KeysMatchWithoutCaseAndHomePathsRoundTrip)
{
    // These lines mix key cases, a "~" path, a negative margin, a "2mb" size, an unknown key, an
    // empty line, a repeated LANG, a trailing word and a value that is not a number.
    Read("effect_dir \"~\\MyFx\"\nFRAMEX 40\nframey -20\nMaxUndoBuffer 2mb\nKeepFreeAreaRate 0\n"
         "Draw_dir \"D:\\elsewhere\"\nnonsense 12\n\nMainWinMenu \"My Menu.mnu\"\nLANG 1\nLANG 0\n"
         "DefaultSaveFormat BMP trailing\nNewImageX many\n");
    EXPECT_EQ(g_cfg.Effect_dir, dir.path() + "\\MyFx");
    // Frame margins are rounded down to a multiple of 16: 40 becomes 32, and so does the default
    // 33 once it is written and read again.
    EXPECT_EQ(g_cfg.FrameX, 32);
    EXPECT_EQ(g_cfg.FrameY, 33); // negative: the default stays
    // The "mb" suffix multiplies by 1048576: 2 × 1048576 = 2097152.
    EXPECT_EQ(g_cfg.MaxUndoBuffer, 2097152);
    // A rate of 0 is refused, so the default 10 remains.
    EXPECT_EQ(g_cfg.KeepFreeAreaRate, 10);
    EXPECT_STREQ(g_cfg.MainWinMenu, "My Menu.mnu");
    // When a key repeats, the later line wins.
    EXPECT_EQ(g_cfg.LANG, 0);
    // An unquoted value is only its first word; "trailing" is dropped.
    EXPECT_STREQ(g_cfg.DefaultSaveFormat, "BMP");
    // A value that is not a number leaves the default 768.
    EXPECT_EQ(g_cfg.NewImageX, 768);

    // The written file keeps the "~" form of a path under the home directory and keeps other paths
    // as they were read. It spells each key in its own case, writes values in plain form and drops
    // unknown keys.
    ASSERT_EQ(WriteConfigFile(), 1);
    EXPECT_EQ(Written("Effect_dir"), std::vector<std::string>{"Effect_dir \"~\\MyFx\""});
    EXPECT_EQ(Written("Draw_dir"), std::vector<std::string>{"Draw_dir \"D:\\elsewhere\""});
    EXPECT_EQ(Written("FrameX"), std::vector<std::string>{"FrameX 32"});
    EXPECT_EQ(Written("MaxUndoBuffer"), std::vector<std::string>{"MaxUndoBuffer 2097152"});
    EXPECT_EQ(Written("DefaultSaveFormat"), std::vector<std::string>{"DefaultSaveFormat BMP"});
    EXPECT_EQ(Written("nonsense").size(), 0u);
}

TEST_F(ConfigTest, WrittenFileReadsBackToTheSameSettings)
{
    // Each value set here differs from its default, so reading it back proves it came from the
    // file.
    g_cfg.StretchBltMode = 2;
    g_cfg.NewImageBackground = 1;
    g_cfg.FrameX = g_cfg.FrameY = 32; // the default 33 reads back as 32
    snprintf(g_cfg.UntitledFileHeader, sizeof g_cfg.UntitledFileHeader, "My Pic");
    snprintf(g_cfg.DrawMethod, sizeof g_cfg.DrawMethod, "Free hand");
    snprintf(g_cfg.ExtensionOfDictionary, sizeof g_cfg.ExtensionOfDictionary, "J P N");
    // A ColorValue line carries the index and then the record's first seven fields in order; the
    // eighth field and the trailing member are not written.
    g_colorTable[7] = ColorRecord{1, 2, 3, 4, 200, 2, 3, 0, {}};
    ASSERT_EQ(WriteConfigFile(), 1);
    std::string first = ReadFileText(cfg());
    // The expected line keeps the trailing blank that the writer puts after this value.
    EXPECT_EQ(Written("NewImageBackground"), std::vector<std::string>{"NewImageBackground 1 "});
    // The table columns are padded with blanks to fixed widths, and this line pins the exact
    // spacing.
    EXPECT_EQ(Written("ColorValue")[7], "ColorValue  7   1   2   3     4 200   2   3");
    // The whole size table is written even when untouched; entry 9 holds the default 1024 × 768.
    EXPECT_EQ(Written("NewImageSize")[9], "NewImageSize  9 1024  768");
    // Texts written without quotes are quoted when they hold blanks, so that they read back whole.
    EXPECT_EQ(Written("DrawMethod"), std::vector<std::string>{"DrawMethod \"Free hand\""});
    EXPECT_EQ(Written("ExtensionOfDictionary"), std::vector<std::string>{"ExtensionOfDictionary \"J P N\""});
    // DefaultSaveFormat was never set, so its default MRF is written.
    EXPECT_EQ(Written("DefaultSaveFormat"), std::vector<std::string>{"DefaultSaveFormat MRF"});
    // Position 0 means Susie_dir is the first key in the file.
    EXPECT_EQ(first.find("Susie_dir"), 0u);

    // The state is reset to defaults so that every value checked next can only have come from the
    // file.
    ResetProgramState(dir.path().c_str());
    ASSERT_EQ(ReadConfigFile(), 1);
    EXPECT_EQ(g_cfg.StretchBltMode, 2);
    EXPECT_STREQ(g_cfg.UntitledFileHeader, "My Pic");
    EXPECT_STREQ(g_cfg.DrawMethod, "Free hand");
    EXPECT_STREQ(g_cfg.ExtensionOfDictionary, "J P N");
    EXPECT_EQ(g_colorTable[7].opacity, 200);
    EXPECT_EQ(g_colorTable[7].regionMode, 3);
    ASSERT_EQ(WriteConfigFile(), 1);
    // A second write gives the same bytes, so reading and writing the file reaches a fixed point.
    EXPECT_EQ(ReadFileText(cfg()), first);
}

// A byte 0x1A is an ordinary byte of a value: the lines after it are read, and the file the
// program writes back is the one it read.
TEST_F(ConfigTest, AByte0x1AInATextKeepsEveryLaterLine)
{
    snprintf(g_cfg.UntitledFileHeader, sizeof g_cfg.UntitledFileHeader, "Ctrl\x1AZ");
    snprintf(g_cfg.PenParameter, sizeof g_cfg.PenParameter, "\x1A");
    g_cfg.MainWindowSizeY = 77;
    g_cfg.FrameX = g_cfg.FrameY = 32; // the default 33 reads back as 32
    g_colorTable[15] = ColorRecord{9, 8, 7, 0, 100, 0, 0, 0, {}};
    AddRecentFile("C:\\late\x1A.bmp", 1);
    AddRecentFile("C:\\later.bmp", 1);
    ASSERT_EQ(WriteConfigFile(), 1);
    const std::string first = ReadFileText(cfg());
    // The byte is written raw inside the quotes.
    ASSERT_NE(first.find("UntitledFileHeader \"Ctrl\x1AZ\""), std::string::npos);

    ResetProgramState(dir.path().c_str());
    ASSERT_EQ(ReadConfigFile(), 1);
    EXPECT_STREQ(g_cfg.UntitledFileHeader, "Ctrl\x1AZ");
    EXPECT_EQ(g_cfg.MainWindowSizeY, 77);
    EXPECT_EQ(g_colorTable[15].red, 9);
    // AddRecentFile puts the newest entry at 0, so the name holding 0x1A, added first, must still
    // be at 1 after the read.
    ASSERT_TRUE(RecentFileAt(1));
    EXPECT_STREQ(RecentFileAt(1)->path, "C:\\late\x1A.bmp");
    ASSERT_EQ(WriteConfigFile(), 1);
    EXPECT_EQ(ReadFileText(cfg()), first);
}

// Texts with double quotes, backslashes, line breaks and 0x1A, through the start's reading and the
// quit's writing: each reads back whole, and a second rewrite writes the first one's bytes again.
TEST_F(ConfigTest, TextsWithQuotesReadBackWholeThroughEveryRewrite)
{
    const std::string home = dir.path();
    // Typed by hand without quotes, as a user writes such a value.
    WriteFileText(cfg(), "UntitledFileHeader draft\"v2\"\n");
    // InitApplicationSettings reads the file the way start-up does. A hand-typed value without
    // quotes keeps its inner double quotes.
    InitApplicationSettings(home.c_str());
    EXPECT_STREQ(g_cfg.UntitledFileHeader, "draft\"v2\"");
    // Each field is filled through CopyText, which is bounded by the size stored beside the field,
    // and later compared with the same value.
    struct Text {
        char *field;
        size_t size;
        std::string value;
    } texts[] = {
        {g_cfg.PenParameter, sizeof g_cfg.PenParameter, "\\\"a\\\\b\"\\"},
        {g_cfg.MainWinMenu, sizeof g_cfg.MainWinMenu, "My \"Menu\".mnu"},
        {g_cfg.EditWinMenu, sizeof g_cfg.EditWinMenu, "C:\\menus\\"},
        {g_cfg.KeyMap, sizeof g_cfg.KeyMap, "\""},
        {g_cfg.Effect_dir, sizeof g_cfg.Effect_dir, home + "\\Fx \"new\"\\"},
        {g_cfg.OpenFile_dir, sizeof g_cfg.OpenFile_dir, "D:\\a\"b\\\x1A"},
        {g_cfg.DrawMethod, sizeof g_cfg.DrawMethod, "Free \"hand\""},
        {g_cfg.ExtensionOfDictionary, sizeof g_cfg.ExtensionOfDictionary, "J\"P"},
        {g_cfg.DefaultSaveFormat, sizeof g_cfg.DefaultSaveFormat, "\x1A\""},
        // A line break would end the line: what follows it must not become a setting of its own.
        {g_cfg.UntitledFileHeader, sizeof g_cfg.UntitledFileHeader, "draft\"v2\"\r\nLANG 7\n"},
    };
    for (const Text &t : texts)
        CopyText(t.field, t.size, t.value.c_str());
    AddRecentFile("C:\\late\x1A\"q\".bmp", 0);
    // LANG is set to 0 so that a "LANG 7" leaking out of the header text would show up as a
    // changed LANG.
    g_cfg.LANG = 0;
    g_cfg.FrameX = g_cfg.FrameY = 32; // the default 33 reads back as 32
    std::string first;
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        // Quitting writes the configuration, and the next InitApplicationSettings reads it back.
        // The second pass must write exactly the bytes of the first.
        ASSERT_EQ(QuitApplication(), 1);
        std::string written = ReadFileText(cfg());
        if (run == 0)
            first = written;
        EXPECT_EQ(written, first);
        InitApplicationSettings(home.c_str());
        for (const Text &t : texts)
            EXPECT_EQ(std::string(t.field), t.value);
        EXPECT_EQ(g_cfg.LANG, 0);
        ASSERT_TRUE(RecentFileAt(0));
        EXPECT_STREQ(RecentFileAt(0)->path, "C:\\late\x1A\"q\".bmp");
        // The list held only this entry, and the rewrites must not duplicate it.
        EXPECT_EQ(RecentFileAt(1), nullptr);
    }
    // Paths keep their "~" and texts without quotes their form of earlier builds.
    EXPECT_EQ(Written("Effect_dir"), std::vector<std::string>{"Effect_dir \\\"~\\\\Fx \\\"new\\\"\\\\\""});
    // A text with no double quote keeps the plain quoted form, with its trailing backslash raw.
    EXPECT_EQ(Written("EditWinMenu"), std::vector<std::string>{"EditWinMenu \"C:\\menus\\\""});
    // A text holding a quote or a line break is written in the marked form. That form has a
    // backslash before the opening quote and escapes its quotes, backslashes, "\r" and "\n", so
    // "LANG 7" stays inside the value.
    EXPECT_EQ(Written("UntitledFileHeader"),
              std::vector<std::string>{"UntitledFileHeader \\\"draft\\\"v2\\\"\\r\\nLANG 7\\n\""});
}

// Files of earlier builds: texts in double quotes end at the next quote and keep every backslash,
// words run to the next blank.
TEST_F(ConfigTest, FilesOfEarlierBuildsReadAsBefore)
{
    Read("UntitledFileHeader \"draft\"v2\"\"\nKeyMap \"C:\\keys\\\"\nMainWinMenu \"\\\\server\\m.mnu\"\n"
         "EditWinMenu \"open\nDrawMethod a\"b\nDefaultSaveFormat \\x\nRecentlyUsedFile \"C:\\a\\\"\n");
    // "draft"v2"" ends at its second quote and reads as "draft".
    EXPECT_STREQ(g_cfg.UntitledFileHeader, "draft");
    // A backslash before the quote is no escape here: the text ends at that quote, and the
    // backslash is kept.
    EXPECT_STREQ(g_cfg.KeyMap, "C:\\keys\\");
    EXPECT_STREQ(g_cfg.MainWinMenu, "\\\\server\\m.mnu");
    // A quote that is never closed runs to the end of the line.
    EXPECT_STREQ(g_cfg.EditWinMenu, "open");
    // An unquoted word keeps its double quote.
    EXPECT_STREQ(g_cfg.DrawMethod, "a\"b");
    EXPECT_STREQ(g_cfg.DefaultSaveFormat, "\\x");
    ASSERT_TRUE(RecentFileAt(0));
    // The same quoting rules apply to recent-file lines.
    EXPECT_STREQ(RecentFileAt(0)->path, "C:\\a\\");
}

TEST_F(ConfigTest, ValuesThatWouldBreakLaterKeepTheDefault)
{
    // A rate from 100 on refuses every image (the free page file would have to exceed the total).
    Read("KeepFreeAreaRate -3\nKeepFreeAreaRate 2147483647\nKeepFreeAreaRate 100\n"
         "RegAnimationVelocity 0\nOpenPreviewSizeX 4\nOpenPreviewSizeY 5\nAdjMaxSizeX 0\n"
         "NewImageY -1\nFrameX -16\nFrameX 15\nMainWindowSizeY 0\nInitZoom -2\n");
    // -3, the largest int and 100 are all refused, so 10 stays.
    EXPECT_EQ(g_cfg.KeepFreeAreaRate, 10);
    EXPECT_EQ(g_cfg.RegAnimationVelocity, 5);
    // 4 is refused for the preview width and keeps 80, while 5 is accepted for the height.
    EXPECT_EQ(g_cfg.OpenPreviewSizeX, 80);
    EXPECT_EQ(g_cfg.OpenPreviewSizeY, 5);
    // The refused 0 leaves the default, which is the screen width less 10.
    EXPECT_EQ(g_cfg.AdjMaxSizeX, g_screenWidth - 10);
    EXPECT_EQ(g_cfg.NewImageY, 512);
    // -16 is refused, but 15 is accepted and rounds down to 0.
    EXPECT_EQ(g_cfg.FrameX, 0);
    EXPECT_EQ(g_cfg.MainWindowSizeY, 53);
    // A negative zoom is accepted as it stands.
    EXPECT_EQ(g_cfg.InitZoom, -2);
    Read("KeepFreeAreaRate 99\n");
    // 99 is accepted, being just below the refused 100.
    EXPECT_EQ(g_cfg.KeepFreeAreaRate, 99);
}

// A frame margin past 1024 would make even a small picture's display too large to build (or its
// size overflow): such values keep the margin there was, and the picture is shown within it.
TEST_F(ConfigTest, FrameMarginsPastTheirRangeKeepTheDefault)
{
    // Each of these lines is out of range, and the last one exceeds the int range.
    Read("FrameX 2147483647\nFrameY 10000\nFrameX 1040\nFrameY 99999999999\n");
    EXPECT_EQ(g_cfg.FrameX, 33);
    EXPECT_EQ(g_cfg.FrameY, 33);
    CDIB *image = nullptr;
    QzsCreateNewImage(&image, 37, 23, 32);
    ASSERT_NE(image, nullptr);
    AddImageGroup(image);
    ASSERT_EQ(RegisterImageWindowClass(), 1);
    ASSERT_EQ(RegisterStatusWindowClass(), 1);
    g_statusWindowsOn = 0;
    ImageWindow *w = CreateImageWindow(0, 0, 200, 150);
    ASSERT_NE(w, nullptr);
    w->group = g_lastGroup;
    // The display is built with the default margin: 37 + 2 × 33 = 103 wide and 23 + 2 × 33 = 89
    // high, with the picture starting 33 in.
    ASSERT_EQ(BuildWindowDisplay(w, g_lastGroup, false), 1);
    EXPECT_EQ(w->displayWidth, 37 + 2 * 33);
    EXPECT_EQ(w->displayHeight, 23 + 2 * 33);
    EXPECT_EQ(w->contentLeft, 33);

    // 1024 is accepted; 1039 rounds down to the same 1024.
    Read("FrameX 1024\nFrameY 1039\n");
    EXPECT_EQ(g_cfg.FrameX, 1024);
    EXPECT_EQ(g_cfg.FrameY, 1024);
}

TEST_F(ConfigTest, TableLinesAreBoundedByTheirTables)
{
    // Indices 16 and -1 fall outside the 16-entry colour table and are ignored. "NewImageSize 10"
    // falls outside its 10 entries. The short ColorValue 2 line is still read.
    Read("ColorValue 16 1 1 1 0 9 0 0\nColorValue 15 10 20 30 0 511 9 7\nColorValue -1 1 1 1 0 0 0 0\n"
         "ColorValue 2 999 -5 7\nNewImageSize 10 1 1\nNewImageSize 3 800 600\n");
    EXPECT_EQ(g_colorTable[15].red, 10);
    EXPECT_EQ(g_colorTable[15].opacity, 255); // one byte of 511
    EXPECT_EQ(g_colorTable[15].regionBits, 1);
    EXPECT_EQ(g_colorTable[15].regionMode, 0);
    // Colour values are clamped: 999 becomes 255 and -5 becomes 0.
    EXPECT_EQ(g_colorTable[2].red, 255);
    EXPECT_EQ(g_colorTable[2].green, 0);
    EXPECT_EQ(g_cfg.NewImageSize[3][0], 800);
    // Index 9 keeps its default because the line for index 10 was ignored.
    EXPECT_EQ(g_cfg.NewImageSize[9][0], 1024);
}

TEST_F(ConfigTest, RecentFilesKeepTheirOrderAndTenAreWritten)
{
    std::string text;
    for (const char *p : {"A", "B", "B", "C"})
        text += std::string("RecentlyUsedFile \"C:\\") + p + ".bmp\"\n";
    // A, B, B, C reads as B, A, C: the repeated name comes first, and the others keep file order.
    Read(text);
    ASSERT_TRUE(RecentFileAt(2));
    EXPECT_STREQ(RecentFileAt(0)->path, "C:\\B.bmp");
    EXPECT_STREQ(RecentFileAt(1)->path, "C:\\A.bmp");
    EXPECT_STREQ(RecentFileAt(2)->path, "C:\\C.bmp");
    EXPECT_EQ(RecentFileAt(3), nullptr);
    for (int i = 0; i < 12; i++)
        AddRecentFile(("C:\\n" + std::to_string(i)).c_str(), 1);
    // Adding a name already in the list moves it to the front instead of adding a second entry.
    AddRecentFile("C:\\n3", 1);
    ASSERT_EQ(WriteConfigFile(), 1);
    auto lines = Written("RecentlyUsedFile");
    // Fifteen names are known, but only ten lines are written, newest first.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "RecentlyUsedFile \"C:\\n3\"");
    EXPECT_EQ(lines[1], "RecentlyUsedFile \"C:\\n11\"");
}

TEST_F(ConfigTest, OverlongLinesAndTokensAreCut)
{
    // The 2000-byte text is cut, yet the InitZoom line after it is still read. The 900-character
    // "~" path would grow past kPathBytes once expanded.
    Read("UntitledFileHeader \"" + std::string(2000, 'z') + "\"\nInitZoom 4\nStat_dir \"~" + std::string(900, 's') +
         "\"\n");
    EXPECT_EQ(strlen(g_cfg.UntitledFileHeader), sizeof g_cfg.UntitledFileHeader - 1); // cut to its field
    EXPECT_EQ(g_cfg.InitZoom, 4);
    EXPECT_LT(strlen(g_cfg.Stat_dir), (size_t)kPathBytes);
}

TEST_F(ConfigTest, AFailedWriteKeepsTheOldFile)
{
    WriteFileText(cfg(), "InitZoom 2\n");
    // The writer builds the file under the ".new" name first; a directory in that place makes the
    // write fail.
    CreateDirectoryA((cfg() + ".new").c_str(), NULL); // the temporary file cannot be made
    EXPECT_EQ(WriteConfigFile(), 0);
    EXPECT_EQ(ReadFileText(cfg()), "InitZoom 2\n");
    // The directory is removed again so that later writes can succeed.
    RemoveDirectoryA((cfg() + ".new").c_str());
}

TEST_F(ConfigTest, DerivedCloseModesAndOldPlugDirectories)
{
    Read("BindImageToOneWindow 0\nCloseImageWithWindow 2\nCloseButtonAsCloseImage 1\nOldPlug_dir \"~\\Old\"\n");
    // With no binding, closeMode follows CloseImageWithWindow.
    EXPECT_EQ(g_cfg.closeMode, 2);
    EXPECT_EQ(g_cfg.closeButtonMode, 1);
    // The "~" in OldPlug_dir is expanded, and the layer kind takes its own subdirectory.
    EXPECT_EQ(g_oldPlugDir[kOldLayer], dir.path() + "\\Old\\Layer");
    // Binding the image to one window forces closeMode to 1 and closeButtonMode to 0, whatever the
    // earlier read left.
    Read("BindImageToOneWindow 1\n");
    EXPECT_EQ(g_cfg.closeMode, 1);
    EXPECT_EQ(g_cfg.closeButtonMode, 0);
}

TEST_F(ConfigTest, AppDirectoriesByKind)
{
    char out[kPathBytes] = "untouched";
    // Kinds outside 100..111 return 0 and leave the buffer as it was.
    EXPECT_EQ(QzsGetAppDirectory(99, out), 0);
    EXPECT_EQ(QzsGetAppDirectory(112, out), 0);
    EXPECT_STREQ(out, "untouched");
    struct {
        int kind;
        const char *leaf;
    } cases[] = {{101, "SavePlug"}, {102, "Draw"},  {103, "Fcolor"}, {104, "Pen"},    {105, "Effect"}, {106, "Subwin"},
                 {107, "Trans"},    {108, "Macro"}, {109, "Stat"},   {110, "ExtCmd"}, {111, "Layer"}};
    for (auto &c : cases) {
        ASSERT_EQ(QzsGetAppDirectory(c.kind, out), 1);
        EXPECT_EQ(out, dir.path() + "\\" + c.leaf) << c.kind;
    }
    ASSERT_EQ(QzsGetAppDirectory(100, out), 1);
    EXPECT_STREQ(out, "???");
}

TEST_F(ConfigTest, FontFileHoldsTheSixtyBytesOfTheFont)
{
    // font.dat lives in Stat_dir, which must exist before the font can be written there.
    CreateDirectoryA(g_cfg.Stat_dir, NULL);
    std::string path = std::string(g_cfg.Stat_dir) + "\\font.dat";
    ReadFontFile(); // missing: zeroed
    EXPECT_EQ(g_paramFont.lfHeight, 0);
    EXPECT_EQ(g_fontChooser.lpLogFont, &g_paramFont);
    EXPECT_EQ(g_fontChooser.Flags, (DWORD)(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS));

    g_paramFont.lfHeight = -13;
    g_paramFont.lfWeight = 700;
    g_paramFont.lfItalic = 1;
    g_paramFont.lfPitchAndFamily = 0x22;
    snprintf(g_paramFont.lfFaceName, LF_FACESIZE, "Tahoma");
    WriteFontFile();
    std::string bytes = ReadFileText(path);
    // 60 bytes is the size of a LOGFONTA: five 4-byte fields, eight single bytes and a 32-byte
    // face name. So offset 16 holds lfWeight, 20 holds lfItalic, 27 holds lfPitchAndFamily and 28
    // starts the name.
    ASSERT_EQ(bytes.size(), 60u);
    // -13 in little-endian two's complement is F3 FF FF FF, and 700 is 0x2BC, giving BC 02 00 00.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xF3\xFF\xFF\xFF", 4));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\xBC\x02\0\0", 4));
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[27], 0x22);
    EXPECT_EQ(bytes.substr(28, 7), std::string("Tahoma\0", 7));

    // The font is cleared first, so the values checked next can only come from the file.
    memset(&g_paramFont, 0, sizeof g_paramFont);
    ReadFontFile();
    EXPECT_EQ(g_paramFont.lfHeight, -13);
    EXPECT_EQ(g_paramFont.lfWeight, 700);
    EXPECT_STREQ(g_paramFont.lfFaceName, "Tahoma");

    // A face name without its terminator is cut; a short file leaves the font zeroed.
    WriteFileText(path, std::string(60, 'F'));
    ReadFontFile();
    // Sixty 'F's leave the 32-byte name with no terminator, and it reads as 31 characters.
    EXPECT_EQ(strlen(g_paramFont.lfFaceName), 31u);
    WriteFileText(path, "short");
    ReadFontFile();
    EXPECT_EQ(g_paramFont.lfHeight, 0);
}
