/*
 * Checks how the image registry picks a reader or writer by extension and which file names it
 * tries along the search path. No real image is decoded: recordingReader notes the names it
 * receives and succeeds only for those in gReadable, so the order of attempts can be compared
 * exactly. The recorded names and the write count are globals, which the fixture resets before
 * each test.
 */
#include "engine/core/image/image_registry.h"

#include "tests/engine/core/image/image_test.h"

namespace test {
namespace {

// A reader that records every name it is handed and succeeds for the names
// the test lists.
std::vector<std::string> gTried;
std::vector<std::string> gReadable;

// Compares the whole name, folder included, so gReadable must spell names the way the registry
// joins them, such as "b\x.bmp". On success the caller owns a new 1 x 1 bitmap.
RwBitmap* recordingReader(const char* name) {
    gTried.push_back(name);
    for (const std::string& readable : gReadable)
        if (readable == name) return RwBitmap_Create(1, 1, 32);
    return nullptr;
}

int gWrites = 0;
// The comma operator counts the call first and then returns 1 for success.
int firstWriter(RwBitmap*, const char*) { return ++gWrites, 1; }

class ImageRegistryTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Globals outlive a test, so names left by an earlier one would break the exact
        // comparisons of gTried.
        gTried.clear();
        gReadable.clear();
        gWrites = 0;
        ASSERT_EQ(RwBitmap_RegisterFormat("bmp", recordingReader, nullptr), 1);
    }
    // Only the existence of the file matters, since recordingReader never opens it.
    void Touch(const std::string& relative) { tree.write(relative, "x"); }
};

TEST_F(ImageRegistryTest, ExtensionsMatchInLowerOrUpperCaseOnly) {
    Touch("pic.png");
    Touch("pic.PNG");
    Touch("pic.Png");
    RwBitmap_RegisterFormat("png", recordingReader, nullptr);
    // All three names would be readable, so the failure for "pic.Png" can only come from matching
    // its extension.
    gReadable = {"pic.png", "pic.PNG", "pic.Png"};
    for (const char* name : {"pic.png", "pic.PNG"}) {
        RwBitmap* bitmap = RwBitmap_Read(name);
        EXPECT_TRUE(bitmap) << name;
        if (bitmap) RwBitmap_Destroy(bitmap);
    }
    EXPECT_FALSE(RwBitmap_Read("pic.Png"));
    EXPECT_FALSE(RwBitmap_Read("pic"));
    // The mixed-case name and the one without an extension never reached the reader, and neither
    // left a fault.
    EXPECT_EQ(gTried, (std::vector<std::string>{"pic.png", "pic.PNG"}));
    EXPECT_EQ(TakeFault(), RW_FAULT_EMPTY);
}

TEST_F(ImageRegistryTest, FoldersAreTriedInOrderAndAFailingReadFallsThrough) {
    Touch("a/x.bmp");
    Touch("b/x.bmp");
    // Folders are separated by semicolons and bring their own trailing backslash, because the name
    // is appended directly: "a\" and "x.bmp" give "a\x.bmp".
    ASSERT_TRUE(RwBitmap_SetSearchPath("a\\;b\\"));
    EXPECT_STREQ(RwBitmap_GetSearchPath(), "a\\;b\\");
    gReadable = {"b\\x.bmp"};
    RwBitmap* bitmap = RwBitmap_Read("x.bmp");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(gTried, (std::vector<std::string>{"a\\x.bmp", "b\\x.bmp"}));
    RwBitmap_Destroy(bitmap);
}

TEST_F(ImageRegistryTest, OnlyExistingCandidatesReachTheReader) {
    Touch("b/x.bmp");
    RwBitmap_SetSearchPath("a\\;b\\");
    EXPECT_FALSE(RwBitmap_Read("x.bmp"));
    // Folder a has no such file and is skipped. The file in b is offered, but gReadable is empty,
    // so the read as a whole fails.
    EXPECT_EQ(gTried, (std::vector<std::string>{"b\\x.bmp"}));
}

TEST_F(ImageRegistryTest, AbsoluteNamesAreUsedAsGivenWhileSlashNamesTakeEachFolder) {
    Touch("x.bmp");
    Touch("a/x.bmp");
    RwBitmap_SetSearchPath("a\\;b\\");
    EXPECT_FALSE(RwBitmap_Read("C:x.bmp"));
    EXPECT_FALSE(RwBitmap_Read("\\x.bmp"));
    EXPECT_FALSE(RwBitmap_Read("/x.bmp"));
    // A drive or a leading backslash makes a name absolute. A leading slash does not, so "/x.bmp"
    // is joined to folder a as "a\/x.bmp"; folder b holds no such file and adds no attempt.
    EXPECT_EQ(gTried, (std::vector<std::string>{"C:x.bmp", "\\x.bmp", "a\\/x.bmp"}));
}

TEST_F(ImageRegistryTest, FindExtensionProbesEachFolderWithEachFormat) {
    Touch("b/brick.PNG");
    Touch("b/tile.bmp");
    RwBitmap_RegisterFormat("png", recordingReader, nullptr);
    RwBitmap_SetSearchPath("a\\;b\\");
    // The file layer matches names in any case, so the lower-case form, tried
    // first, already names brick.PNG.
    EXPECT_STREQ(RwBitmap_FindExtension("brick"), ".png");
    EXPECT_STREQ(RwBitmap_FindExtension("tile"), ".bmp");
    EXPECT_EQ(RwBitmap_FindExtension("stone"), nullptr);
}

TEST_F(ImageRegistryTest, LongExtensionsAreCutAndReRegistrationKeepsMissingCallbacks) {
    ASSERT_EQ(RwBitmap_RegisterFormat("tga", nullptr, firstWriter), 1);
    // Registers the same extension again in capitals, this time with a reader only. The write
    // below still reaches firstWriter, so a null callback leaves the earlier one in place.
    ASSERT_EQ(RwBitmap_RegisterFormat("TGA", recordingReader, nullptr), 1);
    RwBitmap* bitmap = RwBitmap_Create(1, 1, 32);
    EXPECT_EQ(RwBitmap_Write(bitmap, "shot.TGA"), 1);
    EXPECT_EQ(RwBitmap_Write(bitmap, "shot.bmp"), 0);  // no writer
    EXPECT_EQ(gWrites, 1);

    ASSERT_EQ(RwBitmap_RegisterFormat("abcdefghijklmnopqrstuvwxyz", recordingReader, nullptr), 1);
    // Eighteen letters are kept behind the dot, a to r. The newest format stands at the head of
    // the list, which is why formats points to it.
    EXPECT_STREQ(RwBitmap_Module()->formats->lower, ".abcdefghijklmnopqr");
    EXPECT_STREQ(RwBitmap_Module()->formats->upper, ".ABCDEFGHIJKLMNOPQR");
    RwBitmap_Destroy(bitmap);
}

TEST_F(ImageRegistryTest, MaskedReadWithAMissingMaskLeavesNothingBehind) {
    Touch("wall.bmp");
    gReadable = {"wall.bmp"};
    // The image itself can be read and only the mask is missing, so the bitmap already made must
    // be released.
    const int32_t before = LiveBitmaps();
    EXPECT_FALSE(RwBitmap_ReadMasked("wall.bmp", "wallmask.bmp"));
    EXPECT_EQ(LiveBitmaps(), before);

    RwBitmap* plain = RwBitmap_ReadMasked("wall.bmp", "");
    EXPECT_TRUE(plain);
    RwBitmap_Destroy(plain);
}

TEST_F(ImageRegistryTest, LongSearchPathsAndNamesGrowTheirBuffers) {
    std::string path;
    // Ten entries of 6 characters and fifty of 7 make 410, and the last folder brings the path to
    // 415. The only folder with the file comes last, so a path cut short would miss it.
    for (int i = 0; i < 60; ++i) path += "dir" + std::to_string(i) + "\\;";
    path += "real\\";
    ASSERT_GT(path.size(), 256u);
    ASSERT_TRUE(RwBitmap_SetSearchPath(path.c_str()));
    Touch("real/x.bmp");
    gReadable = {"real\\x.bmp"};
    RwBitmap* bitmap = RwBitmap_Read("x.bmp");
    EXPECT_TRUE(bitmap);
    if (bitmap) RwBitmap_Destroy(bitmap);

    const std::string longName = std::string(400, 'n') + ".bmp";
    EXPECT_FALSE(RwBitmap_Read(longName.c_str()));
    EXPECT_EQ(RwBitmap_FindExtension(longName.c_str()), nullptr);
}

}  // namespace
}  // namespace test
