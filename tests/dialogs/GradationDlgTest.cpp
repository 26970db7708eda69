// The Title Bar Gradation dialog on Qt's offscreen platform: its controls
// from template 157, the record shown in them, the live preview in its own
// title bar, the colour dialog, and what OK and Cancel give back.

#include "dialogs/CGradationDlg.h"
#include "platform/ui/CGroupBox.h"
#include "platform/ui/CRadioButton.h"
#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/SystemMetrics.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/ImageDiff.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// SetUp gives this colour to the active and inactive title bar, and ShowsGradient paints its
// reference with it, so the two places must stay in step.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Handling one event can post another, for instance a repaint after a resize, so the queue is run
// several times before a test looks at the window.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

class GradationDlgTest : public ::testing::Test {
protected:
    // Active and inactive captions get the same colours, so the pixel comparisons do not depend on
    // whether the offscreen platform activates the window.
    void SetUp() override {
        RegisterResources();
        for (int nIndex : {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION}) {
            OverrideSysColor(nIndex, kNavy);
        }
        for (int nIndex : {COLOR_CAPTIONTEXT, COLOR_INACTIVECAPTIONTEXT}) {
            OverrideSysColor(nIndex, kWhite);
        }
    }

    void TearDown() override {
        // The overrides are not tied to the fixture object. Passing -1 for the same four indices
        // set in SetUp keeps the test colours from carrying over into later tests.
        for (int nIndex : {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_CAPTIONTEXT,
                           COLOR_INACTIVECAPTIONTEXT}) {
            OverrideSysColor(nIndex, -1);
        }
    }

    // Gives null both for a missing control and for one of another class. The template test relies
    // on that to check the control's type; the other tests use the result directly.
    static CTrackBarCtrl* TrackBar(const CGradationDlg& dlg, int nId) {
        return dynamic_cast<CTrackBarCtrl*>(dlg.GetDlgItem(nId));
    }

    // Clicks 4 pixels from the left edge at half height, where a radio button or check box has its
    // mark, rather than in the centre, which may lie beyond a short label. The control must exist.
    static void Click(const CGradationDlg& dlg, int nId) {
        QWidget* pWidget = dlg.GetDlgItem(nId);
        QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, pWidget->height() / 2));
    }

    // The title bar's columns between the end of the title and the caption
    // buttons: the gradient shows there unhidden.
    static QRect FreeCaptionPart(const CGradationDlg& dlg) {
        const RECT q = dlg.GetCaptionRect();
        const int h = q.bottom - q.top;
        // The third argument is a width, so the left edge of 200 is taken off again. With a right
        // edge of 404 and 18 rows, three square buttons take 54 pixels and 404 - 54 - 200 = 150
        // columns remain.
        return QRect(200, q.top, q.right - 3 * h - 200, h);
    }

    // Whether the grabbed window shows the gradient of gradation there.
    static bool ShowsGradient(CGradationDlg& dlg, const CGradation& gradation) {
        const QImage window = dlg.grab().toImage();
        QImage reference(window.size(), QImage::Format_RGB32);
        // Magenta is in none of the gradients compared here, so a column that FillGradient left
        // unpainted would show up as a difference.
        reference.fill(Qt::magenta);
        {
            // The inner block ends the painter before the reference image is read.
            QPainter painter(&reference);
            CGradientCaptionDlg::FillGradient(painter, dlg.GetCaptionRect(), kNavy, gradation);
        }
        const QRect rc = FreeCaptionPart(dlg);
        // Both copies use window coordinates, because GetCaptionRect places the bar inside the
        // grabbed window. An empty difference rectangle means that the pixels agree.
        return DifferingPixels(window.copy(rc), reference.copy(rc)).isEmpty();
    }
};

TEST_F(GradationDlgTest, ControlsStandAtTheirTemplateRectangles) {
    // The extra parentheses are needed: without them the line would declare a function called dlg
    // instead of creating a dialog.
    CGradationDlg dlg((CGradation()));
    dlg.Create();
    // Arial 8: base units 6 and 12.
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 402, 207}));
    EXPECT_EQ(dlg.GetWindowText(), "Title Bar Gradation");
    EXPECT_TRUE(dlg.IsGradientOn());
    EXPECT_TRUE(dlg.HasOwnFrame());
    EXPECT_TRUE(dlg.GetFrame().IsFixed());
    EXPECT_EQ(dlg.GetCaptionFonts(), "Arial\tArial");
    struct Case {
        int nId;
        QRect rc;
        std::string strText;
    };
    // Pixel rectangles. With these base units a horizontal dialog unit is 6/4 pixels and a
    // vertical one 12/8, so 94 units give x = 141 and 10 units a height of 15. Fractions are
    // dropped: a width of 49 units is 73.5, hence 73.
    const Case cases[] = {
        {IDC_GRAD_NUM, QRect(141, 18, 195, 24), ""},
        {IDC_VALID_NUM, QRect(141, 48, 195, 24), ""},
        {IDC_GRAD_AREA, QRect(141, 78, 195, 24), ""},
        {IDC_USE_PALETTE, QRect(30, 129, 81, 15), "Use Palette"},
        {IDC_AUTO_COLOR, QRect(165, 129, 48, 15), "Auto"},
        {IDC_SPECIFIC_COLOR, QRect(231, 129, 63, 15), "Specific"},
        {IDC_COLOR_SETTING, QRect(303, 126, 73, 21), "Setting..."},
        {IDC_BASE_LEFT, QRect(27, 174, 66, 15), "Left"},
        {IDC_BASE_RIGHT, QRect(105, 174, 66, 15), "Right"},
        {IDOK, QRect(207, 171, 75, 21), "OK"},
        {IDCANCEL, QRect(306, 171, 75, 21), "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        QWidget* pWidget = dlg.GetDlgItem(c.nId);
        // ASSERT rather than EXPECT, since the next line dereferences the pointer.
        ASSERT_NE(pWidget, nullptr);
        EXPECT_EQ(pWidget->geometry(), c.rc);
        EXPECT_EQ(dlg.GetDlgItemText(c.nId), c.strText);
    }
    EXPECT_NE(TrackBar(dlg, IDC_GRAD_NUM), nullptr);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_USE_PALETTE)->isEnabled());
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());
    // The two radio groups.
    EXPECT_EQ(dynamic_cast<CRadioButton*>(dlg.GetDlgItem(IDC_AUTO_COLOR))->GetGroup().size(), 2u);
    // Asking the right button for the first member of its group and getting the left one shows
    // that both are in one group and in which order.
    EXPECT_EQ(dynamic_cast<CRadioButton*>(dlg.GetDlgItem(IDC_BASE_RIGHT))->GetGroup().front(),
              dlg.GetDlgItem(IDC_BASE_LEFT));
    // The group boxes by their texts.
    std::vector<std::string> groups;
    // The group boxes are found by type rather than by identifier. The child list keeps creation
    // order, so the expected texts must be in that order too.
    for (const QObject* pChild : dlg.GetClientWidget()->children()) {
        if (const auto* pBox = dynamic_cast<const CGroupBox*>(pChild)) {
            groups.push_back(pBox->GetText().toStdString());
        }
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"Gradation", "Palette", "Color Of The Base Side",
                                                "Base Side"}));
}

TEST_F(GradationDlgTest, ControlsShowTheRecord) {
    struct Case {
        CGradation gradation;
        int nChecked[3]; // base side, palette (0: none), colour choice
        bool bSetting;
    };
    // Each value differs from its default except CapOtherSide, and the numbers reach both ends of
    // the trackbar range, 0 and 100.
    CGradation other;
    other.CapGradNum = 7;
    other.CapValidNum = 0;
    other.CapGradArea = 100;
    other.CapBaseSide = 1;
    other.CapUsePal = 1;
    other.CapAutoColor = 0;
    const Case cases[] = {
        {CGradation(), {IDC_BASE_LEFT, 0, IDC_AUTO_COLOR}, false},
        {other, {IDC_BASE_RIGHT, IDC_USE_PALETTE, IDC_SPECIFIC_COLOR}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradation.CapGradNum);
        CGradationDlg dlg(c.gradation);
        dlg.Create();
        EXPECT_EQ(dlg.GetGradation(), c.gradation);
        const int values[] = {c.gradation.CapGradNum, c.gradation.CapValidNum,
                              c.gradation.CapGradArea};
        const int ids[] = {IDC_GRAD_NUM, IDC_VALID_NUM, IDC_GRAD_AREA};
        for (int i = 0; i < 3; ++i) {
            const CTrackBarCtrl* pTrackBar = TrackBar(dlg, ids[i]);
            EXPECT_EQ(pTrackBar->GetRangeMin(), 0);
            EXPECT_EQ(pTrackBar->GetRangeMax(), 100);
            EXPECT_EQ(pTrackBar->GetPos(), values[i]);
            EXPECT_EQ(pTrackBar->GetSelStart(), 0);
            // The selection runs from 0 to the thumb, so its end has to equal the position just
            // checked.
            EXPECT_EQ(pTrackBar->GetSelEnd(), values[i]);
        }
        std::vector<int> checked;
        // This list and nChecked must keep the same order, base side, palette, colour choice,
        // because the two vectors are compared element by element.
        for (int nId :
             {IDC_BASE_LEFT, IDC_BASE_RIGHT, IDC_USE_PALETTE, IDC_AUTO_COLOR, IDC_SPECIFIC_COLOR}) {
            if (dlg.IsDlgButtonChecked(nId) == BST_CHECKED) {
                checked.push_back(nId);
            }
        }
        std::vector<int> expected;
        for (int nId : c.nChecked) {
            // A 0 stands for the unchecked palette box and adds nothing to the expected list.
            if (nId != 0) {
                expected.push_back(nId);
            }
        }
        EXPECT_EQ(checked, expected);
        EXPECT_EQ(dlg.GetDlgItem(IDC_COLOR_SETTING)->isEnabled(), c.bSetting);
    }
}

TEST_F(GradationDlgTest, MovingATrackBarPreviewsInTheOwnTitleBar) {
    CGradationDlg dlg((CGradation()));
    dlg.Create();
    dlg.show();
    Settle();
    // The starting picture has to be right first; otherwise the later comparison with it would
    // prove nothing.
    ASSERT_TRUE(ShowsGradient(dlg, CGradation()));
    const QImage before = dlg.grab().toImage();

    CTrackBarCtrl* pArea = TrackBar(dlg, IDC_GRAD_AREA);
    // End moves the thumb from the default 60 to the maximum of 100, so the gradient should then
    // cover the whole bar.
    QTest::keyClick(pArea, Qt::Key_End);
    Settle();
    CGradation expected;
    expected.CapGradArea = 100;
    EXPECT_EQ(dlg.GetGradation(), expected);
    EXPECT_EQ(pArea->GetSelEnd(), 100);
    EXPECT_TRUE(ShowsGradient(dlg, expected));
    const QImage after = dlg.grab().toImage();
    const QRect rcCaption = FreeCaptionPart(dlg);
    EXPECT_FALSE(DifferingPixels(before.copy(rcCaption), after.copy(rcCaption)).isEmpty());
    // In the client area only the trackbar changed.
    const QRect rcClient = dlg.GetClientWidget()->geometry();
    // Cutting both images at the client widget's rectangle makes the difference relative to that
    // widget, the same coordinates as the trackbar's geometry.
    const QRect rcChanged = DifferingPixels(before.copy(rcClient), after.copy(rcClient));
    EXPECT_TRUE(pArea->geometry().contains(rcChanged)) << rcChanged.x() << "," << rcChanged.y();

    // Dragging the resolution's thumb to 0 stores 1: one colour, a plain bar.
    CTrackBarCtrl* pColors = TrackBar(dlg, IDC_GRAD_NUM);
    const QRect rcThumb = pColors->GetThumbRect();
    QTest::mousePress(pColors, Qt::LeftButton, Qt::NoModifier, rcThumb.center());
    // The release repeats the position of the move. At x = 0 the mouse is at the control's left
    // edge, so the thumb ends at the range minimum.
    QTest::mouseMove(pColors, QPoint(0, rcThumb.center().y()));
    QTest::mouseRelease(pColors, Qt::LeftButton, Qt::NoModifier, QPoint(0, rcThumb.center().y()));
    Settle();
    EXPECT_EQ(pColors->GetPos(), 0);
    EXPECT_EQ(pColors->GetSelEnd(), 0);
    // The control and the record part here: the thumb and the selection stay at 0 while the record
    // holds 1.
    expected.CapGradNum = 1;
    EXPECT_EQ(dlg.GetGradation(), expected);
    EXPECT_TRUE(ShowsGradient(dlg, expected));
    const QImage plain = dlg.grab().toImage();
    const QRect rc = FreeCaptionPart(dlg);
    for (int x = rc.left(); x <= rc.right(); ++x) {
        // rgb() carries an alpha of 255, as does a pixel of the opaque window image, so the values
        // can be compared whole.
        ASSERT_EQ(plain.pixel(x, rc.top() + 1), QColor(0, 0, 128).rgb()) << x;
    }

    // A valid colour range of 0 paints one band of the caption colour too.
    QTest::keyClick(pColors, Qt::Key_End);
    QTest::keyClick(TrackBar(dlg, IDC_VALID_NUM), Qt::Key_Home);
    Settle();
    expected.CapGradNum = 100;
    expected.CapValidNum = 0;
    EXPECT_EQ(dlg.GetGradation(), expected);
    EXPECT_TRUE(ShowsGradient(dlg, expected));
}

TEST_F(GradationDlgTest, RadioButtonsAndTheColourSettingFollowTheRecord) {
    CGradationDlg dlg((CGradation()));
    dlg.Create();
    dlg.show();
    Settle();
    Click(dlg, IDC_BASE_RIGHT);
    Settle();
    EXPECT_EQ(dlg.GetGradation().CapBaseSide, 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_BASE_LEFT), BST_UNCHECKED);
    EXPECT_TRUE(ShowsGradient(dlg, dlg.GetGradation()));

    EXPECT_FALSE(dlg.GetDlgItem(IDC_COLOR_SETTING)->isEnabled());
    Click(dlg, IDC_SPECIFIC_COLOR);
    EXPECT_EQ(dlg.GetGradation().CapAutoColor, 0);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_COLOR_SETTING)->isEnabled());

    // The colour dialog starts from the current colour; its choice is
    // previewed, a cancel changes nothing.
    auto runColorDialog = [&dlg](const std::function<void(QColorDialog*)>& act) {
        // Stays an invalid colour if the dialog never appears, which then fails the caller's
        // comparison with black or red.
        QColor initial;
        // The timer is started before the click because the click does not return until the modal
        // colour dialog closes; the callback runs in that dialog's event loop. That also keeps the
        // captured references valid while it runs.
        QTimer::singleShot(0, &dlg, [&] {
            // A failed ASSERT leaves this callback alone, not the whole test, but it prevents the
            // null pointer below from being used.
            ASSERT_TRUE(WaitUntil(
                [] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); }));
            auto* pColorDlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            initial = pColorDlg->currentColor();
            act(pColorDlg);
        });
        QTest::mouseClick(dlg.GetDlgItem(IDC_COLOR_SETTING), Qt::LeftButton);
        return initial;
    };
    // Black is expected first because CapOtherSide defaults to 0. The second run must start from
    // red, the colour accepted here.
    EXPECT_EQ(runColorDialog([](QColorDialog* p) {
                  p->setCurrentColor(Qt::red);
                  p->accept();
              }),
              QColor(Qt::black));
    Settle();
    EXPECT_EQ(dlg.GetGradation().CapOtherSide, static_cast<int32_t>(kRed));
    EXPECT_TRUE(ShowsGradient(dlg, dlg.GetGradation()));
    EXPECT_EQ(runColorDialog([](QColorDialog* p) {
                  p->setCurrentColor(Qt::green);
                  p->reject();
              }),
              QColor(Qt::red));
    // Green was set in the dialog before it was rejected, so red here shows that the record
    // changes on acceptance and not while a colour is being picked.
    EXPECT_EQ(dlg.GetGradation().CapOtherSide, static_cast<int32_t>(kRed));

    // The colour survives switching to Auto and back.
    Click(dlg, IDC_AUTO_COLOR);
    EXPECT_EQ(dlg.GetGradation().CapAutoColor, 1);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_COLOR_SETTING)->isEnabled());
    Click(dlg, IDC_SPECIFIC_COLOR);
    EXPECT_EQ(dlg.GetGradation().CapOtherSide, static_cast<int32_t>(kRed));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_COLOR_SETTING)->isEnabled());
}

TEST_F(GradationDlgTest, OkGivesTheEditedRecordAndCancelLeavesTheCallersOne) {
    CGradation original;
    // The palette flag starts at 1 so that a click wrongly taken by the disabled box would clear
    // it and make the final comparison fail.
    original.CapUsePal = 1;
    original.CapValidNum = 40;
    for (bool bOk : {true, false}) {
        SCOPED_TRACE(bOk);
        const CGradation record = original;
        CGradationDlg dlg(record);
        // DoModal blocks, so the input is queued beforehand and runs in the dialog's own event
        // loop. The last click ends that loop.
        QTimer::singleShot(0, &dlg, [&] {
            QTest::keyClick(TrackBar(dlg, IDC_GRAD_AREA), Qt::Key_PageDown);
            QTest::keyClick(TrackBar(dlg, IDC_VALID_NUM), Qt::Key_Left);
            Click(dlg, IDC_BASE_RIGHT);
            // The disabled box takes no click.
            Click(dlg, IDC_USE_PALETTE);
            QTest::mouseClick(dlg.GetDlgItem(bOk ? IDOK : IDCANCEL), Qt::LeftButton);
        });
        const int nResult = dlg.DoModal();
        // Edits stay in the dialog's own record; a caller fetches them with GetGradation after
        // IDOK.
        EXPECT_EQ(record, original);
        if (bOk) {
            EXPECT_EQ(nResult, IDOK);
            CGradation expected = original;
            // Page Down raises the area by 20 from the default 60, and the Left key lowers the
            // valid range by 1 from 40.
            expected.CapGradArea = 80;
            expected.CapValidNum = 39;
            expected.CapBaseSide = 1;
            EXPECT_EQ(dlg.GetGradation(), expected);
        } else {
            EXPECT_EQ(nResult, IDCANCEL);
        }
    }
}

} // namespace
