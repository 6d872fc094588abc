// Buttons, link, illumination picture, tab controls and the shared dialog
// handlers: the table of what each must do.
#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "controls/button_draw.h"
#include "controls/dialog_key_filter.h"
#include "controls/hyperlink.h"
#include "controls/illum_widget.h"
#include "controls/image_quality_tabctrl.h"
#include "controls/process_interface_tab_ctrl.h"
#include "controls/transparent_button.h"
#include "gui_test_env.h"
#include "services/recording_prompt.h"
#include "window/colours.h"

namespace {

// The top-left edge pixel: light when raised, dark when sunken.
bool looksSunken(QWidget& button) {
    const QImage image = button.grab().toImage();
    // Compares the top-left pixel with the bottom-right one; a raised bevel is lighter at the
    // top-left, so a darker top-left means sunken.
    return QColor(image.pixel(0, 0)).lightness() <
           QColor(image.pixel(button.width() - 1, button.height() - 1)).lightness();
}

TEST(ButtonDraw, ToggleFlipsOncePerPressAndNormalIsSunkenOnlyWhileHeld) {
    struct Case {
        bool toggle;
        int presses;
        bool checked;
    };
    // A toggle button flips its checked state on each press, so odd counts end checked; a normal
    // button is never left checked.
    for (const Case& c : {Case{true, 1, true}, Case{true, 2, false}, Case{true, 3, true},
                          Case{false, 1, false}, Case{false, 2, false}}) {
        CButtonDraw button(QStringLiteral("Results"));
        button.setToggleMode(c.toggle);
        button.resize(80, 24);
        button.show();
        for (int i = 0; i < c.presses; ++i) {
            QTest::mousePress(&button, Qt::LeftButton);
            // Repaints while held must not flip the state again.
            button.repaint();
            button.repaint();
            // Checked after the repaints and before release, so a held normal button must look
            // sunken too.
            EXPECT_TRUE(looksSunken(button)) << "held";
            QTest::mouseRelease(&button, Qt::LeftButton);
        }
        EXPECT_EQ(button.isChecked(), c.checked) << c.toggle << " x" << c.presses;
        // After release the look must match the state: sunken exactly when checked.
        EXPECT_EQ(looksSunken(button), c.checked) << c.toggle << " x" << c.presses;
    }
}

TEST(ButtonDraw, DisabledTextIsGrey) {
    CButtonDraw button(QStringLiteral("Reset"));
    button.resize(80, 24);
    QImage image = button.grab().toImage();
    // The 3-pixel inset skips the bevel border, so only the caption can supply black; once
    // disabled, none of it may be black.
    EXPECT_TRUE(hasColour(image, button.rect().adjusted(3, 3, -3, -3), Qt::black));
    button.setEnabled(false);
    image = button.grab().toImage();
    EXPECT_FALSE(hasColour(image, button.rect().adjusted(3, 3, -3, -3), Qt::black));
}

// 20x20 picture: green (the transparent colour) with a blue middle.
QPixmap greenFramedPicture() {
    // RGB32 has no alpha channel, so the green is an ordinary colour until the button treats it as
    // transparent.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    painter.fillRect(5, 5, 10, 10, QColor(0, 0, 255));
    painter.end();
    return QPixmap::fromImage(image);
}

struct RedParent : QWidget {
    RedParent() {
        resize(60, 60);
        // autoFillBackground makes the parent paint its red Window colour, which transparent
        // pixels must then show.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(200, 0, 0));
        setPalette(colours);
    }
};

// A button at (10,10) 30x30 on the red parent; its picture at (15,15).
struct ButtonOnRed {
    RedParent parent;
    CTransparentButton button;
    ButtonOnRed() {
        // As a child the button is included in parent.grab(), so at() reads composed pixels in
        // parent coordinates.
        button.setParent(&parent);
        button.setGeometry(10, 10, 30, 30);
    }
    QColor at(int x, int y) { return QColor(parent.grab().toImage().pixel(x, y)); }
};

TEST(TransparentButton, TransparentPixelsShowTheParent) {
    ButtonOnRed b;
    // 0x00FF00 names the picture's green as the transparent colour; 0 means success.
    ASSERT_EQ(b.button.SetBitmaps(greenFramedPicture(), 0x00FF00), 0);
    // The green frame of the picture is (15..19).
    EXPECT_EQ(b.at(17, 17), QColor(200, 0, 0));
    // The blue square covers picture pixels 5..14, which are parent pixels 20..29, so 25,25 is
    // blue.
    EXPECT_EQ(b.at(25, 25), QColor(0, 0, 255));
    // No green pixel may remain anywhere in the parent.
    EXPECT_FALSE(hasColour(b.parent.grab().toImage(), b.parent.rect(), QColor(0, 255, 0)));
}

TEST(TransparentButton, PictureWithoutTheColourIsOpaque) {
    ButtonOnRed b;
    // With white as the transparent colour, which the picture lacks, the green frame stays visible
    // at 17,17.
    ASSERT_EQ(b.button.SetBitmaps(greenFramedPicture(), 0xFFFFFF), 0);
    EXPECT_EQ(b.at(17, 17), QColor(0, 255, 0));
}

TEST(TransparentButton, LoadsResourceBitmapsAndReportsMissingOnes) {
    CTransparentButton button;
    // LoadBitmaps returns 0 when every given resource id loads and 1 when any is missing, whether
    // the first or the second.
    EXPECT_EQ(button.LoadBitmaps(219, 0x00FF00, 217, 0x00FF00), 0);
    EXPECT_FALSE(button.sizeHint().isEmpty());
    EXPECT_EQ(button.LoadBitmaps(9999, 0x00FF00), 1);
    EXPECT_EQ(button.LoadBitmaps(219, 0x00FF00, 9998, 0x00FF00), 1);
}

TEST(TransparentButton, SecondPictureShowsUnlessHeldOrHovered) {
    ButtonOnRed b;
    CTransparentButton& button = b.button;
    QPixmap blue(20, 20);
    blue.fill(Qt::blue);
    QPixmap yellow(20, 20);
    yellow.fill(Qt::yellow);
    ASSERT_EQ(button.SetBitmaps(blue, 0x00FF00, yellow, 0x00FF00), 0);
    b.parent.show();
    // Released and not hovered, the button shows its second picture (yellow); while pressed it
    // shows the first (blue).
    EXPECT_EQ(QColor(button.grab().toImage().pixel(15, 15)), QColor(Qt::yellow));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(QColor(button.grab().toImage().pixel(15, 15)), QColor(Qt::blue));
    QTest::mouseRelease(&button, Qt::LeftButton);
}

TEST(TransparentButton, CheckBoxModeFlipsOnClick) {
    CTransparentButton button;
    // In check-box mode each click flips the checked state.
    button.setCheckBoxMode(true);
    button.resize(30, 30);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isChecked());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isChecked());
}

TEST(Hyperlink, FailedOpenShowsTheMessageAndSuccessMarksVisited) {
    // RecordingPrompt collects messages instead of showing them, so the warning can be checked.
    RecordingPrompt prompt;
    CHyperlink link;
    link.setPrompt(&prompt, QStringLiteral("Varnis Tarvel"));
    link.setTexts(installedTable("VarnisLang09"));
    std::vector<QUrl> opened;
    bool succeed = false;
    // The opener records each URL and returns succeed, which is read at every click.
    link.setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return succeed;
    });
    link.SetURL(QStringLiteral("https://example.invalid/help"));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link.font().underline());
    // An unvisited link uses 0xEE0000; a successful open changes it to 0x8B1A55.
    EXPECT_EQ(link.textColour(), 0xEE0000u);
    link.show();

    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.invalid/help")));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("Varnis Tarvel"));
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("The link could not be opened.\nCheck that a web "
                                                        "browser is installed and set as the default for "
                                                        "web links."));
    // A failed open shows one warning with the given caption and the table's text, and does not
    // count as a visit.
    EXPECT_EQ(link.visited(), 0);

    succeed = true;
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    // Success adds no message, marks the link visited and repaints it in the visited colour.
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(link.visited(), 1);
    EXPECT_EQ(link.textColour(), 0x8B1A55u);
    EXPECT_TRUE(hasColour(link.grab().toImage(), link.rect(), FromColorRef(0x8B1A55)));
}

TEST(IllumWidget, ReloadsTheRingOnlyWhenAPictureIsHeldAndKeepsTheClick) {
    CIllumWidget picture;
    // Without a picture, ReloadBitmap leaves hasBitmap false.
    picture.ReloadBitmap();
    EXPECT_FALSE(picture.hasBitmap());
    QPixmap segments(10, 10);
    segments.fill(Qt::yellow);
    picture.setBitmap(segments);
    picture.ReloadBitmap();
    // Once a picture is held, reloading gives a 161 by 161 ring whatever the size of the picture
    // given.
    EXPECT_EQ(picture.pixmap().size(), QSize(161, 161));
    picture.resize(161, 161);
    QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(40, 70));
    // The click position is kept in widget coordinates.
    EXPECT_EQ(picture.clickX(), 40);
    EXPECT_EQ(picture.clickY(), 70);
}

struct Pages {
    // The third tab has no page, which the tests below use to check the fallback to the previous
    // tab.
    QWidget* pages[3] = {new QWidget, new QWidget, nullptr};
    template <typename Tabs>
    void fill(Tabs& tabs) {
        tabs.resize(300, 200);
        tabs.AddPage(pages[0], QStringLiteral("Output"));
        tabs.AddPage(pages[1], QStringLiteral("Test"));
        tabs.AddPage(pages[2], QStringLiteral("Spare"));
        tabs.show();
    }
};

void clickTab(CPagedTabCtrl& tabs, int index) {
    // Clicks the centre of the tab's rectangle so the tab bar handles it as a user click.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
}

TEST(TabControls, ADisabledTabKeepsThePreviousPage) {
    CProcessInterfaceTabCtrl tabs;
    Pages p;
    p.fill(tabs);
    tabs.EnableTab(1, false);
    QSignalSpy changes(tabs.tabBar(), &QTabBar::currentChanged);
    clickTab(tabs, 1);
    // A disabled tab ignores the click: current tab, bar index and visible page all stay on tab 0.
    EXPECT_EQ(tabs.currentTab(), 0);
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 0);
    EXPECT_TRUE(p.pages[0]->isVisible());
    EXPECT_FALSE(p.pages[1]->isVisible());
    // Enabling it again lets the same click switch pages.
    tabs.EnableTab(1, true);
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 1);
    EXPECT_FALSE(p.pages[0]->isVisible());
    EXPECT_TRUE(p.pages[1]->isVisible());
}

TEST(TabControls, SelectPageTable) {
    CImageQualityTabctrl tabs;
    Pages p;
    p.fill(tabs);
    tabs.EnableTab(1, false);
    tabs.EnableTab(7, false);  // outside the tabs: nothing
    struct Case {
        int index;
        int result;
        int currentAfter;
    };
    for (const Case& c :
         {Case{0, 1, 0}, Case{-1, 0, 0}, Case{3, 0, 0}, Case{1, 0, 0}, Case{2, 1, 2}, Case{0, 1, 0}}) {
        EXPECT_EQ(tabs.SelectPage(c.index), c.result) << c.index;
        EXPECT_EQ(tabs.currentTab(), c.currentAfter) << c.index;
        EXPECT_EQ(tabs.tabBar()->currentIndex(), c.currentAfter) << c.index;
    }
    EXPECT_TRUE(p.pages[0]->isVisible());
    // GetPage is 1 only for the current tab and 0 for other tabs and for indices out of range.
    EXPECT_EQ(tabs.GetPage(0), 1);
    EXPECT_EQ(tabs.GetPage(1), 0);
    EXPECT_EQ(tabs.GetPage(-1), 0);
    EXPECT_EQ(tabs.GetPage(3), 0);
}

TEST(TabControls, ImageQualityTabsFollowTheHooks) {
    CImageQualityTabctrl tabs;
    Pages p;
    p.fill(tabs);
    bool busy = true;
    bool keepTrigger = false;
    std::vector<int> selected;
    int focused = 0;
    // The hooks are a busy check, a notice of each selection attempt, a check on keeping the
    // current tab, and a callback counted in focused.
    tabs.setHooks({[&] { return busy; }, [&](int tab, bool) { selected.push_back(tab); },
                   [&](int) { return keepTrigger; }, [&] { ++focused; }});
    // While busy the click changes nothing and the second hook hears nothing of it.
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 0) << "no change while busy";
    EXPECT_TRUE(selected.empty());

    busy = false;
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 1);
    // The fourth hook runs once after the switch to tab 1.
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(p.pages[1]->isVisible());

    keepTrigger = true;
    // With the third hook returning true, the click on tab 0 is reported but the bar and page stay
    // on tab 1.
    clickTab(tabs, 0);
    EXPECT_EQ(tabs.currentTab(), 1) << "the trigger tab stays";
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 1);
    EXPECT_TRUE(p.pages[1]->isVisible());

    keepTrigger = false;
    clickTab(tabs, 2);  // no page: back to the tab before
    EXPECT_EQ(tabs.currentTab(), 1);
    EXPECT_EQ(tabs.tabBar()->currentIndex(), 1);
    // Every click made while not busy reaches the second hook, including the ones refused
    // afterwards.
    EXPECT_EQ(selected, (std::vector<int>{1, 0, 2}));
}

TEST(TabControls, ProcessInterfaceChecksTheFirstTabBeforeTheSecond) {
    CProcessInterfaceTabCtrl tabs;
    Pages p;
    p.fill(tabs);
    bool stringsGood = false;
    // The first-tab check guards leaving tab 0: while it returns false the click on tab 1 is
    // refused.
    tabs.setFirstTabCheck([&] { return stringsGood; });
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 0);
    EXPECT_TRUE(p.pages[0]->isVisible());
    stringsGood = true;
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 1);
}

TEST(SharedDialogHandlers, EnterEscapeAndSpaceNeitherCloseNorPress) {
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* button = new QPushButton(QStringLiteral("Apply"), &dialog);
    button->setDefault(true);
    // The later button is created after install, yet its Enter and Space must be blocked too.
    DialogKeyFilter::install(&dialog);
    auto* later = new QPushButton(QStringLiteral("Later"), &dialog);  // added after the filter
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy laterPressed(later, &QPushButton::clicked);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();

    // Each key goes to both buttons, the edit and the dialog itself; none may close the dialog,
    // emit finished or click a button, including the default button on Enter.
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button),
                            static_cast<QWidget*>(later), static_cast<QWidget*>(&dialog)}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
            QTest::keyClick(target, key);
        }
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(laterPressed.count(), 0);
    // Ordinary typing still reaches the edit, so the filter does not swallow every key.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

}  // namespace
