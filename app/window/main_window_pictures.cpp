/*
 * Turns the main window's picture requests into resource ids and loads each through
 * ResourceLibraries. A lookup that yields no id or no path gives a null pixmap or an empty icon,
 * not an error.
 */
#include "window/main_window_pictures.h"

#include "resources/resource_libraries.h"

namespace MainWindowPictures {

// Only icons 1 to 4 have pictures: icon 3 gives 1004 and icon 4 gives 1005. Anything else gives 0,
// and statusIcon then loads nothing.
int statusIconId(int icon) {
    switch (icon) {
        case 1:
            return 1001;
        case 2:
            return 1002;
        case 3:
            return 1004;
        case 4:
            return 1005;
        default:
            return 0;
    }
}

namespace {
// An empty path gives a null pixmap without touching the file system.
QPixmap Load(const ResourceLibraries& resources, int id) {
    const QString path = resources.picturePath(id);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}
}  // namespace

// Toolbar image 2 is loaded as id 13702.
QIcon toolbarIcon(const ResourceLibraries& resources, int image) {
    const QPixmap p = Load(resources, kToolbarBase + image);
    return p.isNull() ? QIcon() : QIcon(p);
}

QPixmap modeStatic(const ResourceLibraries& resources, int control, int look) {
    return Load(resources, modeStaticId(control, look));
}

QPixmap statusIcon(const ResourceLibraries& resources, int icon) {
    const int id = statusIconId(icon);
    return id ? Load(resources, id) : QPixmap();
}

QPixmap header(const ResourceLibraries& resources) {
    return Load(resources, kHeader);
}

}  // namespace MainWindowPictures
