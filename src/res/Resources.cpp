/*
 * Hands the program's resources to the dialog framework and draws the program icon.
 * RegisterResources reads the chosen language once and registers either the English templates or
 * copies with Japanese texts, then the parts common to both. The language therefore has to be set
 * before it runs; a later change reaches GetResourceString at once, but the templates only when
 * RegisterResources runs again.
 */
#include "res/Resources.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/CMenuTemplate.h"
#include "platform/ui/CursorResources.h"
#include "platform/ui/IconResources.h"
#include "res/CTextOverlay.h"
#include "res/IndicatorImages.h"
#include "res/JapaneseTexts.h"
#include "res/ResourceIds.h"
#include "res/ResourceLanguage.h"
#include "res/WaitCursors.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

// A const object at namespace scope is local to its file unless declared extern, so these
// declarations need the word, and they must stay outside the unnamed namespace.
extern const CDialogTemplate kDialog100;
extern const CDialogTemplate kDialog102;
extern const CDialogTemplate kDialog148;
extern const CDialogTemplate kDialog157;
extern const CDialogTemplate kDialog159;
extern const CDialogTemplate kDialog170;
extern const CDialogTemplate kDialog171;
extern const CMenuTemplate kMenu128;
extern const CAcceleratorTable kAccelerators128;

namespace {

// The templates that exist in both languages (the About box is English only).
const CDialogTemplate* const kTranslated[] = {&kDialog102, &kDialog148, &kDialog157,
                                              &kDialog159, &kDialog170, &kDialog171};

// The Japanese set: the English templates with the Japanese texts laid over
// them, made once.
struct JapaneseSet {
    // In the order of kTranslated.
    std::vector<const CDialogTemplate*> dialogs;
    const CMenuTemplate* pMenu = nullptr;
};

// Built on the first call, which only the Japanese branch of RegisterResources makes, so an
// English run never lays the texts over. Later calls return the same set and the same pointers.
const JapaneseSet& Japanese() {
    // Static so that it outlives this call, as the set keeps the pointers that Apply returned.
    // Declared before the set, it is also destroyed after it.
    static CTextOverlay overlay(JapaneseTexts());
    static const JapaneseSet set = [] {
        JapaneseSet made;
        for (const CDialogTemplate* pDialog : kTranslated) {
            made.dialogs.push_back(overlay.Apply(*pDialog));
        }
        made.pMenu = overlay.Apply(kMenu128);
        return made;
    }();
    return set;
}

} // namespace

void RegisterResources() {
    RegisterDialogTemplate(&kDialog100);
    if (GetResourceLanguage() == ResourceLanguage::Japanese) {
        for (const CDialogTemplate* pDialog : Japanese().dialogs) {
            RegisterDialogTemplate(pDialog);
        }
        RegisterMenuTemplate(Japanese().pMenu);
    } else {
        for (const CDialogTemplate* pDialog : kTranslated) {
            RegisterDialogTemplate(pDialog);
        }
        RegisterMenuTemplate(&kMenu128);
    }
    RegisterAcceleratorTable(&kAccelerators128);
    // Only the address of the loader is passed here and below; this function draws nothing itself.
    RegisterIconResource(IDR_MAINFRAME, &LoadProgramIcon);
    RegisterBitmapResource(IDB_BANNER, &LoadBannerBitmap);
    RegisterIconResource(IDI_STAR_YELLOW, &LoadYellowStarIcon);
    RegisterIconResource(IDI_STAR_RED, &LoadRedStarIcon);
    RegisterIconResource(IDI_ROCKET, &LoadRocketIcon);
    RegisterCursorResource(IDCUR_HOURGLASS_FULL, &LoadHourglassFullCursor);
    RegisterCursorResource(IDCUR_HOURGLASS_RUN, &LoadHourglassRunCursor);
}

QImage RenderProgramIcon(int nSize) {
    // A disk with a pie slice cut out: the program's own drawing.
    QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the area around the disk must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline stays inside the image at every size.
    const double dPen = nSize / 16.0;
    // Half the pen falls outside the rectangle. At 16 pixels the pen is 1 and the inset 1, at 64
    // they are 4 and 2.
    const double dInset = std::max(1.0, dPen / 2);
    const QRectF disk(dInset, dInset, nSize - 2 * dInset, nSize - 2 * dInset);
    painter.setPen(QPen(QColor(0, 0, 96), dPen));
    painter.setBrush(QColor(0, 160, 160));
    painter.drawEllipse(disk);
    painter.setBrush(QColor(255, 200, 0));
    // Qt counts sixteenths of a degree, anticlockwise from three o'clock: the slice starts at the
    // top and runs 100 degrees clockwise.
    painter.drawPie(disk, 90 * 16, -100 * 16);
    return image;
}

QIcon LoadProgramIcon() {
    // The two sizes the window uses.
    QIcon icon;
    for (int nSize : {16, 32}) {
        icon.addPixmap(QPixmap::fromImage(RenderProgramIcon(nSize)));
    }
    return icon;
}
