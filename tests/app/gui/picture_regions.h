#pragma once
// Where the operator points at a code of the reading shown in the picture.
#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

#include "view/image_view_service.h"

namespace vt::test {

// A point of the picture control over result region `region`; (-1, -1) when none is.
inline QPoint OverResultRegion(ImageView& view, int region) {
    const QRect area = view.PictureArea();
    const QRect source = view.SourceRect();
    for (int y = source.top(); y < source.bottom(); y += 4)
        for (int x = source.left(); x < source.right(); x += 4)
            if (view.ResultRegionAt(QPoint(x, y)) == region)
                return {area.left() + (x - source.left()) * area.width() / source.width() + 1,
                        area.top() + (y - source.top()) * area.height() / source.height() + 1};
    return {-1, -1};
}

// A right click at `at` of the picture, through its window as the platform
// delivers it.
inline void RightClickPicture(ImageView& view, QPoint at) {
    QWidget* picture = view.widget();
    QWidget* top = picture->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, picture->mapTo(top, at));
}

}  // namespace vt::test
