#include "dialogs/CFolderFileDlg.h"
#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The picker starts from the drives the drive scan finds (not only "/"),
// and shows hidden folders, whose space counts like any other.
TEST(FolderFileDlg, StartsFromTheDrivesAndShowsHiddenFolders) {
    CFolderFileDlg dlg(nullptr);
    QList<QUrl> expected;
    for (const CMountTable::CEntry& drive : SelectDrives(CMountTable::Read())) {
        expected << QUrl::fromLocalFile(QString::fromStdString(drive.strMountPoint));
    }
    ASSERT_FALSE(expected.isEmpty());
    expected << QUrl::fromLocalFile(QDir::homePath());
    EXPECT_EQ(dlg.sidebarUrls(), expected);
    EXPECT_TRUE(dlg.filter() & QDir::Hidden);
    EXPECT_TRUE(dlg.filter() & QDir::Dirs);
}

} // namespace
