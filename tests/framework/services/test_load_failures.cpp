/*
 * Checks how failed loads are reported: ReportLoadFailure writes a line to stderr the first time a
 * file is reported and stays silent on repeats. CountLoadFailures gives a mark, and
 * WithFileNamedSince adds to a message the line of the last file reported after that mark. The
 * record outlives each call and is shared by both tests, so each ends with ForgetLoadFailures to
 * leave nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/services/data_file_system.h"
#include "framework/services/load_failures.h"
#include "tests/framework/services/data_folder.h"

namespace services_test {
namespace {

TEST(LoadFailuresTest, EachFileIsNamedOnceUntilTheDataDirectoryCloses) {
    DataFolder folder;
    folder.PlaceProgram("Skorrel/Bin");
    std::unique_ptr<DataFileSystem> data(CreateDataFileSystem());
    ASSERT_TRUE(data->Open(true));
    testing::internal::CaptureStderr();
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged");
    // The new reason is dropped along with the repeat; the expected text below holds only the
    // first one.
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged again");
    ReportLoadFailure("scene file", "Menus/b_&.rws", "it is missing");
    // Closing forgets which files were named, so the same picture gets a second line from the next
    // report.
    data->Close();
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load the picture \"Menus/a.png\": it is damaged.\n"
              "Cannot load the scene file \"Menus/b_&.rws\": it is missing.\n"
              "Cannot load the picture \"Menus/a.png\": it is damaged.\n");
    ForgetLoadFailures();
}

// A load that fails says which file it could not read: the last reported
// since its mark, by the line that first named it, whether it was named
// before the mark or not; nothing of files reported only before it.
TEST(LoadFailuresTest, AFailedLoadNamesTheLastFileReportedSinceItsMark) {
    testing::internal::CaptureStderr();
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged");
    const int mark = CountLoadFailures();
    EXPECT_EQ(WithFileNamedSince("Cannot start.", mark), "Cannot start.");
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged again");
    EXPECT_EQ(WithFileNamedSince("Cannot start.", mark),
              "Cannot start. Cannot load the picture \"Menus/a.png\": it is damaged.");
    ReportLoadFailure("scene file", "Menus/b_&.rws", "it is missing");
    EXPECT_EQ(WithFileNamedSince("Cannot start.", mark),
              "Cannot start. Cannot load the scene file \"Menus/b_&.rws\": it is missing.");
    // The repeat after this mark prints nothing, yet it moves the last reported file from b_&.rws
    // back to a.png, and its line still comes from the first report.
    const int later = CountLoadFailures();
    ReportLoadFailure("picture", "Menus/a.png", "it is damaged");
    EXPECT_EQ(WithFileNamedSince("Cannot show the title.", later),
              "Cannot show the title. Cannot load the picture \"Menus/a.png\": it is damaged.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load the picture \"Menus/a.png\": it is damaged.\n"
              "Cannot load the scene file \"Menus/b_&.rws\": it is missing.\n");
    ForgetLoadFailures();
}

}  // namespace
}  // namespace services_test
