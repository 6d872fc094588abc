#include "x11_shm_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

xcb_connection_t* qtConnection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    return shm && shm->present ? c : nullptr;
}

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == id) return visual.data;
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, int depth) {
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == depth) return format.data->bits_per_pixel;
    return 0;
}

// A window whose pixels are QImage::Format_RGB32's: 32 bits, blue in the
// low byte, least significant byte first. Its depth, or 0 for any other.
int rgb32Depth(xcb_connection_t* c, xcb_window_t window) {
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    int depth = 0;
    if (attributes && geometry) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_visualtype_t* visual = findVisual(setup, attributes->visual);
        const bool rgb = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                         visual->red_mask == 0xFF0000u && visual->green_mask == 0xFF00u &&
                         visual->blue_mask == 0xFFu;
        if (rgb && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
            bitsPerPixel(setup, geometry->depth) == 32)
            depth = geometry->depth;
    }
    std::free(attributes);
    std::free(geometry);
    return depth;
}

// A child that is a widget. Asked for each child of each ancestor on every
// frame, among them the window's many actions: a flag, not qobject_cast's
// walk of each one's class chain.
const QWidget* widgetOf(const QObject* child) {
    return child->isWidgetType() ? static_cast<const QWidget*>(child) : nullptr;
}

// What of the widget no other widget of its window lies over (later
// siblings of it and of each ancestor, and its own children), whether they
// paint all of their pixels or not, within its ancestors' bounds: those
// pixels are Qt's to paint.
QRegion uncovered(const QWidget& widget) {
    QRegion left(widget.rect());
    for (const QObject* child : widget.children())
        if (const QWidget* w = widgetOf(child); w && !w->isWindow() && !w->isHidden()) left -= w->geometry();
    QPoint offset;  // of `at` in the widget's coordinates
    for (const QWidget* at = &widget; at && !at->isWindow(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent) break;
        offset -= at->pos();
        left &= parent->rect().translated(offset);
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(at)) + 1; i < siblings.size(); ++i)
            if (const QWidget* w = widgetOf(siblings[i]); w && !w->isWindow() && !w->isHidden())
                left -= w->geometry().translated(offset);
    }
    return left;
}

}  // namespace

// One shared-memory image the server reads from.
struct ShmBuffer {
    xcb_connection_t* c = nullptr;
    uchar* pixels = nullptr;
    xcb_shm_seg_t segment = 0;
    QSize size;
    QImage image;               // over `pixels`
    std::uint64_t lastPut = 0;  // the count of puts after its last one

    // False when the memory cannot be had or the server refuses it.
    bool make(xcb_connection_t* connection, QSize wanted) {
        release();
        c = connection;
        const int id =
            shmget(IPC_PRIVATE, std::size_t(wanted.width()) * wanted.height() * 4, IPC_CREAT | 0600);
        if (id < 0) return false;
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        segment = xcb_generate_id(c);
        xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 0));
        // Gone once both sides let go of it, whatever happens to this process.
        shmctl(id, IPC_RMID, nullptr);
        pixels = static_cast<uchar*>(address);
        if (error) {
            std::free(error);
            segment = 0;
            release();
            return false;
        }
        size = wanted;
        // Kept: its painter's engine is made once, not for every frame.
        image = QImage(pixels, wanted.width(), wanted.height(), wanted.width() * 4, QImage::Format_RGB32);
        return true;
    }
    // The server is done with it (Fences::waitUntilRead) before this.
    void release() {
        image = QImage();
        if (c && !xcb_connection_has_error(c) && segment) xcb_shm_detach(c, segment);
        if (pixels) shmdt(pixels);
        pixels = nullptr;
        segment = 0;
        size = QSize();
    }
};

// Requests whose answers tell how many puts the server has done: it works
// through its requests in order, so an answer covers every put before the
// request. One such request every few puts (as many as there are
// buffers) is enough for a buffer to be free again when its turn comes,
// and wakes Qt's reading thread that much less often.
class Fences {
public:
    explicit Fences(xcb_connection_t* c) : c_(c) {}

    std::uint64_t puts() const { return puts_; }
    // After each put.
    void put(std::uint64_t every) {
        if (++puts_ % every == 0) sent_.push_back({xcb_get_input_focus(c_), puts_});
    }
    // Returns once the server has done the first `count` puts.
    void waitUntilRead(std::uint64_t count) {
        while (read_ < count) {
            if (sent_.empty()) sent_.push_back({xcb_get_input_focus(c_), puts_});
            std::free(xcb_get_input_focus_reply(c_, sent_.front().cookie, nullptr));
            read_ = sent_.front().covers;
            sent_.pop_front();
        }
    }

private:
    struct Sent {
        xcb_get_input_focus_cookie_t cookie;
        std::uint64_t covers;
    };
    xcb_connection_t* c_;
    std::uint64_t puts_ = 0;
    std::uint64_t read_ = 0;
    std::deque<Sent> sent_;
};

// Exposes of one window, seen before Qt flushes its pixels for them.
class ExposeWatch : public QAbstractNativeEventFilter {
public:
    xcb_window_t window = 0;
    std::function<void()> handler;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!window || !handler || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) == XCB_EXPOSE &&
            reinterpret_cast<const xcb_expose_event_t*>(event)->window == window)
            handler();
        return false;
    }
};

struct X11ShmPresenter::State {
    xcb_connection_t* c = qtConnection();
    bool refused = false;  // the server would not take our memory: it never will
    std::array<ShmBuffer, 3> buffers;
    std::size_t next = 0;
    Fences fences{c};
    xcb_window_t window = 0;
    int depth = 0;  // of `window`; 0 when its pixels are not RGB32's
    xcb_gcontext_t gc = 0;
    std::unique_ptr<ExposeWatch> exposes;

    // Still talking to the server Qt talks to.
    bool alive() const { return c && qGuiApp && !xcb_connection_has_error(c); }

    bool useWindow(xcb_window_t w) {
        if (w == window) return depth != 0;
        if (gc) xcb_free_gc(c, gc);
        gc = 0;
        window = w;
        if (exposes) exposes->window = w;
        depth = rgb32Depth(c, w);
        if (!depth) return false;
        gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, gc, w, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        return true;
    }

    ~State() {
        if (exposes && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(exposes.get());
        if (!alive()) return;
        fences.waitUntilRead(fences.puts());
        for (ShmBuffer& buffer : buffers) buffer.release();
        if (gc) xcb_free_gc(c, gc);
        xcb_flush(c);
    }
};

X11ShmPresenter::X11ShmPresenter() : d_(std::make_unique<State>()) {}
X11ShmPresenter::~X11ShmPresenter() = default;

void X11ShmPresenter::setExposeHandler(std::function<void()> handler) {
    if (!d_->c || !QCoreApplication::instance()) return;
    if (!d_->exposes) {
        d_->exposes = std::make_unique<ExposeWatch>();
        d_->exposes->window = d_->window;
        QCoreApplication::instance()->installNativeEventFilter(d_->exposes.get());
    }
    d_->exposes->handler = std::move(handler);
}

bool X11ShmPresenter::present(QWidget& widget, const QRect& area, const Paint& paint) {
    if (!d_->alive() || d_->refused || area.isEmpty() || !widget.isVisible()) return false;
    QWidget* native = widget.nativeParentWidget();
    QWindow* handle = native ? native->windowHandle() : nullptr;
    if (!handle || !handle->isExposed() || widget.devicePixelRatioF() != 1.0) return false;
    if (!d_->useWindow(xcb_window_t(native->winId()))) return false;
    // Other windows over it are the server's to clip.
    const QRegion shown = uncovered(widget) & area;
    if (shown.isEmpty()) return true;

    ShmBuffer& buffer = d_->buffers[d_->next];
    d_->next = (d_->next + 1) % d_->buffers.size();
    d_->fences.waitUntilRead(buffer.lastPut);
    if (buffer.size != area.size() && !buffer.make(d_->c, area.size())) {
        d_->refused = true;
        return false;
    }
    {
        QPainter painter(&buffer.image);
        painter.translate(-area.topLeft());
        paint(painter, shown);
    }
    const QPoint inWindow = widget.mapTo(native, QPoint(0, 0));
    for (const QRect& part : shown) {
        const QRect from = part.translated(-area.topLeft());
        const QPoint to = part.topLeft() + inWindow;
        xcb_shm_put_image(d_->c, d_->window, d_->gc, uint16_t(area.width()), uint16_t(area.height()),
                          uint16_t(from.x()), uint16_t(from.y()), uint16_t(from.width()),
                          uint16_t(from.height()), int16_t(to.x()), int16_t(to.y()), uint8_t(d_->depth),
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, buffer.segment, 0);
    }
    d_->fences.put(d_->buffers.size());
    buffer.lastPut = d_->fences.puts();
    xcb_flush(d_->c);
    return true;
}
