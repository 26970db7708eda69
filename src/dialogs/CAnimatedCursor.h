#pragma once

#include <QCursor>
#include <cstdint>
#include <vector>

// A cursor that cycles through a few frames while a long operation runs on
// the user-interface thread, and puts the previous cursor back when the
// operation ends.
//
// Use: make one with the ticks per frame and the frames' cursor resource
// ids; call Begin and End around the operation (they nest), Tick from a
// timer, and Apply where the window would set its cursor again (a mouse
// move or enter over it): Apply returns true when it has set the frame,
// false when the cursor is left to the window. The frame is shown as the
// application's override cursor, so it stands over every window of the
// program. User-interface thread only.
class CAnimatedCursor {
public:
    // The low word of each of the nFrames entries of pnCursorIDs is a
    // cursor resource id.
    CAnimatedCursor(int nTicksPerFrame, int nFrames, const uint32_t* pnCursorIDs);
    CAnimatedCursor(const CAnimatedCursor&) = delete;
    CAnimatedCursor& operator=(const CAnimatedCursor&) = delete;
    // Puts the previous cursor back if the operation is still running.
    ~CAnimatedCursor();

    void Begin();
    void End();
    void Tick();
    bool Apply();

    bool IsBusy() const { return m_nBusy > 0; }
    int GetFrame() const { return m_nFrame; }
    const QCursor& GetFrameCursor(int nFrame) const;

private:
    int m_nFrames;
    int m_nTicksPerFrame;
    std::vector<QCursor> m_phCursors;
    // The previous cursor is kept by the application's override stack:
    // Begin pushes the frame onto it and the outermost End pops it.
    int m_nBusy = 0;
    int m_nTick = 0;
    int m_nFrame = 0;
};
