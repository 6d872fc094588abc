// The main window on screens of several sizes: its fixed layout where it
// fits, and where it does not, a window inside the screen whose every
// control can still be reached and clicked.
#include "tests/config/editor_window_fixture.h"

#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include "real_click.h"

#undef slots

namespace vt::test {
namespace {

// The screens of screens.json (side by side): a large one, a 1280 x 720
// laptop (too low for the window), a 960 x 1200 one (too narrow) and a
// 1600 x 1000 one; at QT_SCALE_FACTOR=2 all but the first are too small both
// ways. In this order the window goes from a screen too low to one too narrow.
constexpr const char* kScreens[] = {"desk", "laptop", "portrait", "hidpi"};

struct WindowScreenTest : EditorWindowTest {
    void SetUp() override {
        EditorWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MoveTo(Screen("desk")));
        fullContent = Content()->size();
    }
    static QScreen* Screen(const char* name) {
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QLatin1String(name)) return s;
        ADD_FAILURE() << "no screen " << name;
        return QGuiApplication::primaryScreen();
    }
    // The screens the full window fits on, or those it does not fit on.
    static QList<QScreen*> Screens(bool fitting) {
        QList<QScreen*> out;
        for (const char* name : kScreens)
            if (Fits(Screen(name)) == fitting) out << Screen(name);
        return out;
    }
    // The room of the screen's free area for the window: does it take the
    // window's full width, its full height?
    static std::pair<bool, bool> Room(QScreen* s) {
        const QSize room = s->availableGeometry().size();
        return {room.width() >= kFull.width() + 2 * kFrame, room.height() >= kFull.height() + 2 * kFrame};
    }
    static bool Fits(QScreen* s) { return Room(s) == std::pair{true, true}; }
    // The window put on `screen`, as the operator drags it there, and what
    // follows done: the window inside the screen's free area.
    void MoveTo(QScreen* screen) {
        window->move(screen->availableGeometry().topLeft() + QPoint(40, 30));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->screen() == screen &&
                       screen->availableGeometry().contains(window->frameGeometry());
            },
            5000))
            << Name(screen);
        QApplication::processEvents();
    }
    static std::string Name(QScreen* s) { return s->name().toStdString(); }
    QScrollArea* Scroll() const { return window->findChild<QScrollArea*>(QStringLiteral("screenScroll")); }
    // The parent of the window's controls, at its size in the full layout
    // wherever it is.
    QWidget* Content() const { return window->modeStatic(1005)->parentWidget(); }
    QToolBar* Toolbar() const { return window->findChild<QToolBar*>(QStringLiteral("id5000bar")); }

    // The full layout: its size, no scroll area, the controls where they were.
    void ExpectFullLayout() {
        EXPECT_EQ(window->size(), kFull);
        EXPECT_EQ(Scroll(), nullptr);
        ASSERT_NE(window->centralWidget(), nullptr);
        EXPECT_EQ(window->centralWidget()->objectName(), QStringLiteral("centralWidget"));
        EXPECT_EQ(window->wizardButton(1028)->mapTo(window.get(), QPoint(0, 0)),
                  window->centralWidget()->mapTo(window.get(), QPoint(908, 575)));
    }

    // Reachable: scrolled into view where it scrolls, then wholly inside the
    // window's visible part, and a click at its centre reaches it.
    void ExpectReachable(QWidget* w, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        QScrollArea* scroll = Scroll();
        if (scroll && scroll->widget()->isAncestorOf(w)) {
            scroll->ensureWidgetVisible(w, 0, 0);
            const QRect shown = scroll->viewport()->rect();
            EXPECT_TRUE(shown.contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size())))
                << "outside the scrolled view";
        }
        const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "outside the window";
        EXPECT_EQ(WidgetAtCentreOf(*w), w);
    }

    static constexpr QSize kFull{1024, 738};
    static constexpr int kFrame = 2;  // the offscreen platform's frame on each side
    QSize fullContent;
};

// Where the window fits it keeps its fixed layout, also after a stay on a
// screen where it did not: the same size and the same pixels.
TEST_F(WindowScreenTest, TheFullLayoutWhereTheWindowFits) {
    QScreen* desk = Screen("desk");
    ASSERT_TRUE(Fits(desk));
    ASSERT_FALSE(Screens(false).isEmpty());
    ExpectFullLayout();
    const QImage before = window->grab().toImage();
    SaveScreenshot(*window, "window_screen_full");
    for (const char* name : kScreens) {
        SCOPED_TRACE(name);
        QScreen* s = Screen(name);
        ASSERT_NO_FATAL_FAILURE(MoveTo(s));
        if (Fits(s)) {
            ExpectFullLayout();
            EXPECT_EQ(window->grab().toImage(), before);
        } else {
            EXPECT_NE(Scroll(), nullptr);
            EXPECT_EQ(Content()->size(), fullContent);
        }
    }
    ASSERT_NO_FATAL_FAILURE(MoveTo(desk));
    ExpectFullLayout();
    EXPECT_EQ(window->grab().toImage(), before);
}

// On a screen smaller than the window: the window inside the screen's free
// area, its central area scrolling, and every control reachable; a real click
// on "Next >" and "< Back" walks the editor's pages.
TEST_F(WindowScreenTest, OnASmallerScreenEveryControlCanBeReached) {
    ASSERT_NO_FATAL_FAILURE(Seed({}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(EditExisting());
    ASSERT_EQ(state().m_nWizardStep, 7);
    const QList<QScreen*> small = Screens(false);
    ASSERT_FALSE(small.isEmpty());
    for (QScreen* s : small) {
        SCOPED_TRACE(Name(s));
        ASSERT_NO_FATAL_FAILURE(MoveTo(s));
        EXPECT_TRUE(s->availableGeometry().contains(window->frameGeometry()))
            << "window " << window->frameGeometry().width() << " x " << window->frameGeometry().height();
        QScrollArea* scroll = Scroll();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(window->centralWidget(), scroll);
        EXPECT_TRUE(scroll->widget()->isAncestorOf(window->wizardButton(1028)));
        // A scroll bar for each way the window is smaller, none for the other.
        const auto [wideEnough, highEnough] = Room(s);
        EXPECT_NE(scroll->horizontalScrollBar()->isVisible(), wideEnough);
        EXPECT_NE(scroll->verticalScrollBar()->isVisible(), highEnough);
        // The content keeps the size it has in the full layout.
        EXPECT_EQ(Content()->size(), fullContent);
        SaveScreenshot(*window, ("window_screen_" + Name(s)).c_str());

        for (int id : {1026, 1027, 1028})
            ExpectReachable(window->wizardButton(id), QStringLiteral("id%1").arg(id).toLatin1());
        for (QAction* a : Toolbar()->actions())
            if (!a->isSeparator()) ExpectReachable(Toolbar()->widgetForAction(a), a->objectName().toLatin1());
        ExpectReachable(window->menuBar(), "menu bar");
        for (QAction* menu : window->menuBar()->actions()) {
            SCOPED_TRACE(menu->text().toStdString());
            EXPECT_TRUE(window->menuBar()->rect().contains(window->menuBar()->actionGeometry(menu)));
        }
        // The status bar as wide as its parts need, none of them cut off at
        // its edge, and each part with a text reachable.
        auto* bar = qobject_cast<QStatusBar*>(window->statusPane(0)->parentWidget());
        ASSERT_NE(bar, nullptr);
        EXPECT_GE(bar->width(), bar->minimumSizeHint().width());
        for (int part = 0; part < 8; ++part) {
            SCOPED_TRACE(part);
            QLabel* pane = window->statusPane(part);
            EXPECT_TRUE(pane->isVisible());
            EXPECT_LE(pane->geometry().right(), bar->rect().right());
            if (!pane->text().isEmpty()) ExpectReachable(pane, "status part");
        }

        // A click between the controls leaves the focus where it is; Tab
        // brings the control it reaches into view.
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
        window->wizardButton(1027)->setFocus();
        QWidget* content = Content();
        const QPoint between(2, 100);  // left of the header
        ASSERT_EQ(window->childAt(content->mapTo(window.get(), between)), content);
        ClickAt(*content, between);
        EXPECT_TRUE(window->wizardButton(1027)->hasFocus());
        PressKey(Qt::Key_Tab);
        QPushButton* next = window->wizardButton(1028);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_TRUE(scroll->viewport()->rect().contains(
            QRect(next->mapTo(scroll->viewport(), QPoint(0, 0)), next->size())));

        // Next >, then < Back, clicked where the operator sees them.
        ExpectReachable(window->wizardButton(1028), "Next >");
        SaveScreenshot(*window, ("window_screen_" + Name(s) + "_next").c_str());
        ClickAt(*window->wizardButton(1028));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(state().m_nWizardStep, 11);
        EXPECT_TRUE(PageWidget(kCodeDefinition)->isVisible());
        ExpectReachable(window->wizardButton(1026), "< Back");
        ClickAt(*window->wizardButton(1026));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(state().m_nWizardStep, 7);
        EXPECT_TRUE(PageWidget(kImageQuality)->isVisible());
    }
}

}  // namespace
}  // namespace vt::test
