// The About box on Qt's offscreen platform: its controls from template 100,
// the memory figures of this machine and of given meminfo files, and the
// resource fields this platform cannot fill.

#include "dialogs/CAboutDlg.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/CTempTree.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Creates the About dialog without running it and reads its controls back through their ids or as
// child labels. The resources are registered before each test, since the dialog's template, texts
// and icon come from them. Memory figures are checked twice: against the live /proc/meminfo, using
// the two parsing helpers, and against small files whose path is passed to the dialog's
// constructor.
class AboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterResources(); }

    // The kilobytes of a "Name: N kB" line of /proc/meminfo.
    static uint64_t MemInfoKilobytes(const std::string& strName) {
        std::ifstream file("/proc/meminfo");
        std::string strLine;
        while (std::getline(file, strLine)) {
            // The colon makes the whole name match, not just the beginning of a longer one.
            if (strLine.rfind(strName + ":", 0) == 0) {
                // stoull skips the blanks before the number and stops at " kB".
                return std::stoull(strLine.substr(strName.size() + 1));
            }
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and 0 returned.
        ADD_FAILURE() << strName << " not in /proc/meminfo";
        return 0;
    }

    // The number of a field's text "12,345 KB"; checks the format.
    static uint64_t KilobytesOf(const CAboutDlg& dlg, int nId) {
        const QString strText = QString::fromStdString(dlg.GetDlgItemText(nId));
        // Groups of three after one to three leading digits, and no leading zero, so "0 KB" would
        // not pass here.
        static const QRegularExpression format("^[1-9][0-9]{0,2}(,[0-9]{3})* KB$");
        EXPECT_TRUE(format.match(strText).hasMatch()) << strText.toStdString();
        // "12,345 KB" is cut at the blank to "12,345" and becomes 12345.
        return strText.section(' ', 0, 0).remove(',').toULongLong();
    }
};

TEST_F(AboutDlgTest, ControlsStandAtTheirTemplateRectangles) {
    CAboutDlg dlg;
    dlg.Create();
    EXPECT_EQ(dlg.GetWindowText(), "About Tormaven");
    // An upper limit equal to the current size means the dialog cannot be enlarged.
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
    // Arial 9 resolves to Liberation Sans: base units 7 and 14.
    EXPECT_EQ(dlg.DialogUnitsToPixelsX(4), 7);
    EXPECT_EQ(dlg.DialogUnitsToPixelsY(8), 14);
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 383, 208}));
    EXPECT_EQ(dlg.GetDlgItem(IDC_TOTAL_PHYS)->geometry(), QRect(222, 94, 91, 14));
    EXPECT_EQ(dlg.GetDlgItem(IDC_USER_RESOURCES)->geometry(), QRect(222, 147, 91, 14));
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->geometry(), QRect(141, 175, 98, 21));
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());

    // The statics by their texts: the version centred, the labels as
    // written, the program's icon at (11, 13).
    std::map<std::string, const QLabel*> labels;
    const QLabel* pIcon = nullptr;
    for (const QObject* pChild : dlg.GetClientWidget()->children()) {
        if (const auto* pLabel = qobject_cast<const QLabel*>(pChild)) {
            // A label with a picture is the icon; the others are filed by text, so labels with
            // equal texts share one entry.
            if (!pLabel->pixmap().isNull()) {
                pIcon = pLabel;
            } else {
                labels[pLabel->text().toStdString()] = pLabel;
            }
        }
    }
    // Must stop the test on failure, because operator[] below would insert a null pointer for a
    // missing text.
    ASSERT_TRUE(labels.count("Tormaven Version 2.11"));
    EXPECT_EQ(labels["Tormaven Version 2.11"]->geometry(), QRect(68, 15, 280, 14));
    EXPECT_EQ(labels["Tormaven Version 2.11"]->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    for (const char* pszLabel : {"Total Physical Memory:", "Available Pysical Memory:",
                                 "Free GDI Resources:", "Free USER Resources:"}) {
        EXPECT_TRUE(labels.count(pszLabel)) << pszLabel;
    }
    ASSERT_NE(pIcon, nullptr);
    // Dialog units become pixels with the fraction dropped: 11 * 7 / 4 = 19.25 gives 19, and 13 *
    // 14 / 8 = 22.75 gives 22. The size is in pixels already.
    EXPECT_EQ(pIcon->geometry(), QRect(19, 22, 32, 32));
    // Compared as images, which tests the pixels.
    EXPECT_EQ(pIcon->pixmap().toImage(), LoadProgramIcon().pixmap(QSize(32, 32)).toImage());
}

TEST_F(AboutDlgTest, ShowsThisMachinesMemoryAndNoResourceFigures) {
    CAboutDlg dlg;
    dlg.Create();
    // The total can be compared exactly, since it does not move like the available figure.
    EXPECT_EQ(KilobytesOf(dlg, IDC_TOTAL_PHYS), MemInfoKilobytes("MemTotal"));
    // Available memory moves while the tests run: within a tenth of the total.
    const uint64_t nAvail = KilobytesOf(dlg, IDC_AVAIL_PHYS);
    const uint64_t nExpected = MemInfoKilobytes("MemAvailable");
    const uint64_t nMargin = MemInfoKilobytes("MemTotal") / 10;
    EXPECT_LE(nAvail, nExpected + nMargin);
    // The margin is added on either side instead of subtracted, because the unsigned difference
    // could wrap below zero.
    EXPECT_GE(nAvail + nMargin, nExpected);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_GDI_RESOURCES), "?? %");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_USER_RESOURCES), "?? %");
}

TEST_F(AboutDlgTest, MemoryIsShownInGroupedKilobytes) {
    struct Case {
        const char* pszMemInfo;
        const char* pszTotal;
        const char* pszAvail;
    };
    // The second case has no MemAvailable line, so MemFree supplies the figure; its total is 2^32,
    // one more than 32 bits hold. The third shows that an available figure of 0 is displayed as
    // such.
    const Case cases[] = {
        {"MemTotal: 16384 kB\nMemAvailable: 640 kB\n", "16,384 KB", "640 KB"},
        {"MemTotal: 4294967296 kB\nMemFree: 1 kB\n", "4,294,967,296 KB", "1 KB"},
        {"MemTotal: 25165824 kB\nMemAvailable: 0 kB\n", "25,165,824 KB", "0 KB"},
    };
    CTempTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTotal);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the dialog reads it; opening it again empties the previous case's file.
        std::ofstream(tree.Sub("meminfo")) << c.pszMemInfo;
        CAboutDlg dlg(nullptr, tree.Sub("meminfo"));
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(IDC_TOTAL_PHYS), c.pszTotal);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AVAIL_PHYS), c.pszAvail);
    }
}

} // namespace
