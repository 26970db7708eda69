// The animated wait cursor: its frame sequence by ticks, the nesting of
// Begin and End, and the cursor it shows (the application's override
// cursor) on Qt's offscreen platform.

#include "dialogs/CAnimatedCursor.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

const uint32_t kTwoFrames[] = {IDCUR_HOURGLASS_FULL, IDCUR_HOURGLASS_RUN};
// The same two frames and the first once more: three frames.
const uint32_t kThreeFrames[] = {IDCUR_HOURGLASS_FULL, IDCUR_HOURGLASS_RUN,
                                 0x00010000U | IDCUR_HOURGLASS_FULL};

QImage ImageOf(const QCursor& cursor) {
    return cursor.pixmap().toImage();
}

// The override cursor's picture, or a null image when there is none.
QImage Shown() {
    const QCursor* pCursor = QApplication::overrideCursor();
    return pCursor != nullptr ? ImageOf(*pCursor) : QImage();
}

class AnimatedCursorTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterResources(); }
    void TearDown() override {
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
    }
};

TEST_F(AnimatedCursorTest, FramesAreTheCursorResourcesAndDiffer) {
    CAnimatedCursor cursor(5, 2, kTwoFrames);
    const QImage full = ImageOf(cursor.GetFrameCursor(0));
    const QImage run = ImageOf(cursor.GetFrameCursor(1));
    EXPECT_EQ(full.size(), QSize(32, 32));
    EXPECT_EQ(run.size(), QSize(32, 32));
    EXPECT_NE(full, run);
    EXPECT_EQ(cursor.GetFrameCursor(0).hotSpot(), QPoint(16, 16));
}

struct FrameSequence {
    const char* pszName;
    int nTicksPerFrame;
    int nFrames;
    const uint32_t* pnIDs;
    // The frame after each tick, from the first.
    std::vector<int> frames;
};

void PrintTo(const FrameSequence& sequence, std::ostream* pOut) {
    *pOut << sequence.pszName;
}

class AnimatedCursorSequence : public AnimatedCursorTest,
                               public ::testing::WithParamInterface<FrameSequence> {};

// While busy, every tick's frame is the one shown; the index wraps before
// it reaches the number of frames.
TEST_P(AnimatedCursorSequence, TicksStepThroughTheFramesAndWrap) {
    const FrameSequence& sequence = GetParam();
    CAnimatedCursor cursor(sequence.nTicksPerFrame, sequence.nFrames, sequence.pnIDs);
    cursor.Begin();
    EXPECT_EQ(cursor.GetFrame(), 0);
    EXPECT_EQ(Shown(), ImageOf(cursor.GetFrameCursor(0)));
    for (size_t i = 0; i < sequence.frames.size(); ++i) {
        cursor.Tick();
        ASSERT_EQ(cursor.GetFrame(), sequence.frames[i]) << "after tick " << i + 1;
        ASSERT_EQ(Shown(), ImageOf(cursor.GetFrameCursor(sequence.frames[i])))
            << "after tick " << i + 1;
    }
    cursor.End();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnimatedCursorSequence,
    ::testing::Values(FrameSequence{"TwoFramesEveryFiveTicks",
                                    5,
                                    2,
                                    kTwoFrames,
                                    {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
                      FrameSequence{
                          "ThreeFramesEveryTwoTicks", 2, 3, kThreeFrames, {0, 1, 1, 2, 2, 0, 0, 1}},
                      FrameSequence{"OneFrameEveryTick", 1, 1, kTwoFrames, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<FrameSequence>& info) {
        return std::string(info.param.pszName);
    });

TEST_F(AnimatedCursorTest, NestedBeginsRestoreThePreviousCursorOnlyAtTheOutermostEnd) {
    QApplication::setOverrideCursor(Qt::IBeamCursor);
    {
        CAnimatedCursor cursor(5, 2, kTwoFrames);
        const QImage frame0 = ImageOf(cursor.GetFrameCursor(0));
        cursor.Begin();
        cursor.Begin();
        EXPECT_EQ(Shown(), frame0);
        cursor.End();
        EXPECT_TRUE(cursor.IsBusy());
        EXPECT_EQ(Shown(), frame0);
        cursor.End();
        EXPECT_FALSE(cursor.IsBusy());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        // An End too many leaves the cursor that was there before alone.
        cursor.End();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        // So does a Begin that is still open when the cursor goes.
        cursor.Begin();
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AnimatedCursorTest, IdleTicksCountButShowNothing) {
    CAnimatedCursor cursor(5, 2, kTwoFrames);
    EXPECT_FALSE(cursor.Apply());
    for (int i = 0; i < 5; ++i) {
        cursor.Tick();
    }
    EXPECT_EQ(cursor.GetFrame(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The next Begin shows the frame reached meanwhile, and Apply keeps it.
    cursor.Begin();
    EXPECT_EQ(Shown(), ImageOf(cursor.GetFrameCursor(1)));
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
    EXPECT_TRUE(cursor.Apply());
    EXPECT_EQ(Shown(), ImageOf(cursor.GetFrameCursor(1)));
    cursor.End();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
