/*
 * Shows small windows through the presenter and reads single pixels of their pictures to check
 * views, layers, shadows, text and disabled controls. The model's y axis points up while a
 * picture's rows count down, so a view at y with height h in a window of height H starts at row H
 * - y - h. Most tests build a view, put it in a window, show it and take a picture, and take
 * another after changing the model. Others count draws and paint events, or save pictures to files
 * and read them back.
 */
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPalette>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "Eventually.h"
#include "PaintCounter.h"
#include "PresenterTestSupport.h"
#include "appkit/Button.h"
#include "appkit/GradientLayer.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Layer.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/TextField.h"

namespace kit::qt::testing {
namespace {

// Fills its left half red and counts its layouts and drawings.
class HalfRedView : public View {
public:
    using View::View;
    // Counts the call and does nothing else, as the view has no subviews to place.
    void layout() override { ++layouts; }
    void drawRect(const Rect&) override {
        ++draws;
        auto context = GraphicsContext::current();
        context->setFillColor(Color::red());
        context->fillRect({0, 0, bounds().width() / 2, bounds().height()});
    }
    int layouts = 0;
    int draws = 0;
};

// An edge shade: a view backed by a gradient layer.
class GradientView : public View {
public:
    using View::View;
    // Asking the view for a layer then gives a gradient layer, which the test casts to set its
    // colours.
    Ref<Layer> makeBackingLayer() override { return make<GradientLayer>(); }
};

// The content view takes the frame's size but starts at the origin, so the view's coordinates do
// not depend on where the window stands on the screen.
Ref<Window> windowWith(const Ref<View>& view, Rect frame = {0, 0, 200, 100}) {
    auto window = make<Window>(frame);
    auto content = make<View>(Rect{{0, 0}, frame.size});
    content->addSubview(view);
    window->setContentView(content);
    return window;
}

using DrawingTest = PresenterTest;

TEST_F(DrawingTest, ViewDrawingIsPaintedWherePlaced) {
    auto view = make<HalfRedView>(Rect{0, 0, 200, 100});
    auto window = windowWith(view);
    show(window);
    QImage image = picture(window);
    // The red half covers columns 0 to 99, so column 50 lies in it and column 150 outside.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(150, 50), QColor(Qt::red));
}

TEST_F(DrawingTest, DisplayAndLayoutRunOncePerFrameWhenAsked) {
    auto view = make<HalfRedView>(Rect{0, 0, 200, 100});
    auto window = windowWith(view);
    show(window);
    // Showing the window has already drawn the view, so later draws are counted from this number.
    int draws = view->draws;
    presenter().flushFrame();
    EXPECT_EQ(view->draws, draws);
    view->setNeedsDisplay(true);
    // Marking the view twice before a frame must still give a single draw.
    view->setNeedsDisplay(true);
    view->setNeedsLayout(true);
    presenter().flushFrame();
    EXPECT_EQ(view->draws, draws + 1);
    // Compared with 1 and not with an earlier count, so showing the window must not have laid out
    // the view.
    EXPECT_EQ(view->layouts, 1);
}

TEST_F(DrawingTest, LayerBackgroundBorderAndOpacityArePainted) {
    auto view = make<View>(Rect{20, 20, 160, 60});
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(Color(0, 0, 1));
    view->layer()->setBorderWidth(4);
    view->layer()->setBorderColor(Color(0, 1, 0));
    auto window = windowWith(view);
    show(window);
    QImage image = picture(window);
    // The view's centre (y counted from the top of the widget) and its border.
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::blue));
    // The border takes up columns 20 to 23, inside the view's left edge.
    EXPECT_EQ(image.pixelColor(21, 50), QColor(Qt::green));
    // Opacity covers the layer's background too, so the blue must be gone from the next picture.
    view->layer()->setOpacity(0);
    EXPECT_NE(picture(window).pixelColor(100, 50), QColor(Qt::blue));
}

TEST_F(DrawingTest, GradientLayersAndSublayersOfTheirOwnArePainted) {
    auto view = make<GradientView>(Rect{0, 0, 200, 100});
    view->setWantsLayer(true);
    auto gradient = std::dynamic_pointer_cast<GradientLayer>(view->layer());
    // Fails if the view was given a plain layer instead of the one from makeBackingLayer.
    ASSERT_TRUE(gradient);
    // Full red at the left edge, fading to clear at the right, as a left edge shade.
    gradient->setColors({Color(1, 0, 0), Color(1, 0, 0, 0)});
    // The points are fractions of the layer's size: from the middle of the left edge to the middle
    // of the right edge.
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    // A line along the bottom, as a separator's layer draws it.
    auto line = make<Layer>();
    // Two points high at the bottom of a view 100 high, which makes it rows 98 and 99 of the
    // picture.
    line->setFrame({0, 0, 200, 2});
    line->setBackgroundColor(Color(0, 0, 1));
    view->layer()->addSublayer(line);
    auto window = windowWith(view);
    window->setBackgroundColor(Color::white(1));
    show(window);
    QImage image = picture(window);
    // Red over the window's white: the green part grows from none at the left to all.
    for (auto [x, green] : {std::pair{1, 0}, std::pair{100, 128}, std::pair{199, 255}}) {
        // At column 100 the red is about half opaque, so the white lets through about 255 x 0.5 =
        // 128 of green. The tolerance of 4 allows for rounding and for sampling within a pixel.
        QColor shown = image.pixelColor(x, 50);
        EXPECT_EQ(shown.red(), 255) << x;
        EXPECT_NEAR(shown.green(), green, 4) << x;
        EXPECT_EQ(shown.green(), shown.blue()) << x;
    }
    EXPECT_EQ(image.pixelColor(100, 99), QColor(Qt::blue));
    // Row 97 is the first one above the line.
    EXPECT_NE(image.pixelColor(100, 97), QColor(Qt::blue));
    // A hidden sublayer is not painted.
    line->setHidden(true);
    EXPECT_NE(picture(window).pixelColor(100, 99), QColor(Qt::blue));
}

TEST_F(DrawingTest, ALayersShadowFallsUnderItAndSoftensWithItsRadius) {
    auto view = make<View>(Rect{20, 40, 160, 40});
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(Color(0, 0, 1));
    view->layer()->setShadowOpacity(1);
    // A negative y moves the shadow down, since the layer's y axis points up.
    view->layer()->setShadowOffset({0, -10});
    view->layer()->setShadowRadius(0);
    auto window = windowWith(view);
    window->setBackgroundColor(Color::white(1));
    show(window);
    // The view covers the widget's rows 20 to 59; its shadow falls ten rows lower.
    QImage image = picture(window);
    // The shadow covers rows 30 to 69. At row 40 the view hides it, at row 65 it shows alone in
    // full black, and row 75 is past its end.
    EXPECT_EQ(image.pixelColor(100, 40), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(100, 65), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 75), QColor(Qt::white));

    view->layer()->setShadowRadius(8);
    image = picture(window);
    // Over white, a lower red value means a darker shadow. Row 62 lies well inside the shadow and
    // row 69 on its lower edge, where the blur must leave a grey between black and white.
    QColor inside = image.pixelColor(100, 62);
    QColor edge = image.pixelColor(100, 69);
    EXPECT_LT(inside.red(), edge.red()) << "darker towards the view";
    EXPECT_GT(edge.red(), 0);
    EXPECT_LT(edge.red(), 255);

    // No opacity means no shadow, whatever the offset and radius still say.
    view->layer()->setShadowOpacity(0);
    EXPECT_EQ(picture(window).pixelColor(100, 65), QColor(Qt::white));
}

// Draws a red square with a hard shadow and an attributed text with a link.
class ShadowAndTextView : public View {
public:
    using View::View;
    void drawRect(const Rect&) override {
        auto context = GraphicsContext::current();
        // The saved state confines the shadow to the square; without the restore below, the text
        // would cast one too.
        context->saveGraphicsState();
        context->setShadow(Shadow{{6, -6}, 0, Color(0, 0, 0)});
        context->setFillColor(Color::red());
        context->fillRect({10, 10, 40, 40});
        context->restoreGraphicsState();
        AttributedString text("Open", {{kForegroundColorAttributeName, Color(0, 0.6, 0)},
                                       {kFontAttributeName, Font::boldSystemFontOfSize(24)}});
        // The link run sets no colour of its own, so the link colour has to come from the palette.
        text.append(AttributedString(" the link", {{kLinkAttributeName, URL::fileURLWithPath("/tmp/a")},
                                                   {kFontAttributeName, Font::systemFontOfSize(24)}}));
        context->drawAttributedString(text, {70, 10, 130, 80});
    }
};

// The pixels of the image within the rectangle that have the colour.
int countOf(const QImage& image, QRect area, QColor colour) {
    // QRect's bottom and right are the last row and column inside it, so both loops include them.
    // The area has to lie within the image.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST_F(DrawingTest, DrawnShapesCastTheirShadowsAndAttributedTextsKeepTheirColoursFontsAndLinks) {
    auto view = make<ShadowAndTextView>(Rect{0, 0, 200, 100});
    auto window = windowWith(view);
    window->setBackgroundColor(Color::white(1));
    show(window);
    QImage image = picture(window);
    // The square covers the widget's columns 10 to 49 and rows 50 to 89; its shadow lies
    // six to the right and six down, the text's after the restore casts none.
    EXPECT_EQ(image.pixelColor(30, 70), QColor(Qt::red));
    // The shadow covers columns 16 to 55 and rows 56 to 95. Column 53 is in it, while columns 58
    // and 13 lie to its right and left.
    EXPECT_EQ(image.pixelColor(53, 93), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(58, 93), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(13, 93), QColor(Qt::white));
    // A green of 0.6 is 0.6 x 255 = 153.
    QColor green(0, 153, 0);
    QColor link = QApplication::palette().color(QPalette::Link);
    // Smoothed edges mix with the white and do not match exactly, so the count covers fully
    // coloured pixels and asks for more than 20 of them.
    EXPECT_GT(countOf(image, QRect(70, 10, 130, 40), green), 20) << "the coloured run";
    EXPECT_GT(countOf(image, QRect(70, 10, 130, 80), link), 20) << "the link in the link colour";
    EXPECT_EQ(countOf(image, QRect(70, 10, 130, 80), QColor(Qt::black)), 0) << "no shadow under the text";
    saveScreenshot(window, "shadow-and-attributed-text");
}

TEST_F(DrawingTest, OnlyWindowsThatNeedItAreRepaintedAndAMovingPointerRepaintsNoOtherWindow) {
    auto underPointer = make<HalfRedView>(Rect{0, 0, 200, 100});
    auto elsewhere = make<HalfRedView>(Rect{0, 0, 200, 100});
    auto pointed = windowWith(underPointer, {100, 100, 200, 100});
    auto other = windowWith(elsewhere, {400, 100, 200, 100});
    auto* otherWidget = show(other);
    auto* pointedWidget = show(pointed);
    // Lets the paints caused by showing the windows finish, so that none of them reaches the
    // counters made below.
    pump(100);
    presenter().flushFrame();
    pump(100);
    PaintCounter pointedPaints(pointedWidget);
    PaintCounter otherPaints(otherWidget);
    const int otherDraws = elsewhere->draws;

    // Thirty moves, from column 10 to 184, all within the pointed window.
    for (int x = 10; x < 190; x += 6) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 50), pointedWidget->mapToGlobal(QPointF(x, 50)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pointedWidget, &move);
        pump(5);
    }
    pump(50);
    EXPECT_EQ(otherPaints.paints, 0);
    // The draw count is checked as well as the paints, since a view could be drawn again without
    // its widget being painted.
    EXPECT_EQ(elsewhere->draws, otherDraws);

    // A view the model marks repaints its own window, and only that one.
    pointedPaints.paints = 0;
    elsewhere->setNeedsDisplay(true);
    // Runs the event loop until the paint arrives, as marking a view does not paint it at once.
    EXPECT_TRUE(eventually([&] { pump(5); return otherPaints.paints > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(elsewhere->draws, otherDraws + 1);
    EXPECT_EQ(pointedPaints.paints, 0);
}

TEST_F(DrawingTest, RightToLeftTextIsAlignedRightUnlessTheViewSaysOtherwise) {
    // Four Hebrew letters, which read from right to left.
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
    AttributedString styled(hebrew);
    styled.addAttribute(kUnderlineStyleAttributeName, 1.0, Range{0, 2});  // drawn as a document
    const struct {
        const char* name;
        AttributedString text;
        TextAlignment alignment;
        bool right;
    } cases[] = {
        {"plain Hebrew", AttributedString(hebrew), TextAlignment::Natural, true},
        {"styled Hebrew", styled, TextAlignment::Natural, true},
        {"Hebrew aligned left", AttributedString(hebrew), TextAlignment::Left, false},
        {"English", AttributedString("Inbox"), TextAlignment::Natural, false},
    };
    for (const auto& c : cases) {
        auto label = TextField::labelWithString("");
        label->setAttributedStringValue(c.text);
        label->setAlignment(c.alignment);
        label->setFrame({0, 0, 300, 30});
        auto window = windowWith(label, {0, 0, 300, 30});
        show(window);
        // Gives the first and last columns that have ink; a negative first column means that
        // nothing was drawn.
        auto [first, last] = inkColumns(picture(window), QRect(0, 0, 300, 30));
        ASSERT_GE(first, 0) << c.name;
        // The window is 300 wide and the texts are short, so ink starting past the middle means
        // aligned right.
        EXPECT_EQ(first > 150, c.right) << c.name << " drawn from " << first << " to " << last;
        // Each case has its own window, which leaves the screen before the next is shown.
        window->orderOut();
    }
}

// Draws its text as a view of its own does: replayed by the presenter.
class DrawnTextView : public View {
public:
    // The flag picks which of the two text calls of the graphics context is recorded.
    DrawnTextView(Rect frame, AttributedString text, bool attributed)
        : View(frame), text_(std::move(text)), attributed_(attributed) {}
    void drawRect(const Rect&) override {
        auto context = GraphicsContext::current();
        if (attributed_) {
            context->drawAttributedString(text_, bounds());
        } else {
            // Passes on the bare string, so the attributes do not take part here.
            context->drawText(text_.string(), bounds());
        }
    }

private:
    AttributedString text_;
    bool attributed_;
};

// Covers both text calls in both directions, since the text's own direction has to decide the side
// in each of them.
TEST_F(DrawingTest, ReplayedRightToLeftTextStartsOnTheRight) {
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd";
    const struct {
        const char* name;
        std::string text;
        bool attributed;
        bool right;
    } cases[] = {
        {"plain Hebrew", hebrew, false, true},
        {"attributed Hebrew", hebrew, true, true},
        {"plain English", "Inbox", false, false},
        {"attributed English", "Inbox", true, false},
    };
    for (const auto& c : cases) {
        auto view = make<DrawnTextView>(Rect{0, 0, 300, 30}, AttributedString(c.text), c.attributed);
        auto window = windowWith(view, {0, 0, 300, 30});
        show(window);
        auto [first, last] = inkColumns(picture(window), QRect(0, 0, 300, 30));
        ASSERT_GE(first, 0) << c.name;
        EXPECT_EQ(first > 150, c.right) << c.name << " drawn from " << first << " to " << last;
        window->orderOut();
    }
}

// A window that shows the enabled control 16 pixels from its top and the disabled one, made
// the same way, 56 pixels from its top, both 160 by 24.
template <class MakeControl>
Ref<Window> enabledAboveDisabled(MakeControl makeControl) {
    // In a content view 100 high, y = 60 with a height of 24 gives rows 16 to 39, and y = 20 gives
    // rows 56 to 79.
    auto content = make<View>(Rect{0, 0, 200, 100});
    auto enabled = makeControl();
    enabled->setFrame({20, 60, 160, 24});
    // A second call makes a separate control, so being disabled is the one difference besides the
    // position.
    auto disabled = makeControl();
    disabled->setFrame({20, 20, 160, 24});
    disabled->setEnabled(false);
    content->addSubview(enabled);
    content->addSubview(disabled);
    auto window = make<Window>(Rect{0, 0, 200, 100});
    window->setContentView(content);
    return window;
}

TEST_F(DrawingTest, ADisabledFieldIsFilledAsQtFillsADisabledLineEditNotAsOneToTypeIn) {
    auto window = enabledAboveDisabled([] { return make<TextField>(Rect{0, 0, 160, 24}); });
    show(window);
    const QImage shown = picture(window);
    // The fields' centres, y counted from the top of the widget.
    const QPoint inside(100, 28);
    // The disabled field starts at row 56, so its centre is row 56 + 12 = 68.
    const QPoint insideDisabled(100, 68);
    // Compared with the palette in use and not with a fixed colour, so the test holds under any
    // theme.
    EXPECT_EQ(shown.pixelColor(insideDisabled), QApplication::palette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_NE(shown.pixelColor(insideDisabled), shown.pixelColor(inside)) << "the disabled field looks typeable";
}

TEST_F(DrawingTest, ADisabledCheckBoxDrawsItsTitleInTheDisabledTextColour) {
    auto window = enabledAboveDisabled([] { return Button::checkboxWithTitle("Expires after", nullptr, ""); });
    show(window);
    const QImage shown = picture(window);
    // The darkest ink of each title, rows counted from the top of the widget.
    const auto darkest = [&](int top) {
        // Starts at the lightest value, so a title that was not drawn leaves the background's
        // lightness.
        int lightness = 255;
        for (int y = top; y < top + 24; ++y) {
            // Starts at column 60 to keep the check box, at the control's left end, out of the
            // measure.
            for (int x = 60; x < 180; ++x) {
                lightness = std::min(lightness, shown.pixelColor(x, y).lightness());
            }
        }
        return lightness;
    };
    const int enabledInk = darkest(16);
    const int disabledInk = darkest(56);
    // Lightness runs from 0 to 255; a gap of more than 40 is asked for, so that a slight
    // difference in smoothing does not pass as a disabled look.
    EXPECT_GT(disabledInk, enabledInk + 40) << "the disabled title is drawn as dark as an enabled one";
}

// The windows of a small scene, saved as pictures into VNT_SCREENSHOT_DIR (or the test's
// temporary folder) in the light and a dark palette.
TEST_F(DrawingTest, ScreenshotsInLightAndDarkPalettes) {
    auto content = make<View>(Rect{0, 0, 420, 220});
    auto label = TextField::labelWithString("Files you share appear here.");
    label->setFrame({20, 170, 380, 24});
    auto field = make<TextField>(Rect{20, 130, 260, 24});
    field->setStringValue("report.pdf");
    auto check = Button::checkboxWithTitle("Notify me when downloaded", nullptr, "");
    check->setFrame({20, 95, 300, 24});
    check->setState(kControlStateValueOn);
    auto progress = make<ProgressIndicator>();
    progress->setFrame({20, 65, 260, 16});
    // A determinate bar shows a fixed amount, so it looks the same in each run.
    progress->setIndeterminate(false);
    progress->setDoubleValue(40);
    auto cancel = Button::buttonWithTitle("Cancel", nullptr, "");
    cancel->setFrame({200, 15, 100, 32});
    auto send = Button::buttonWithTitle("Send", nullptr, "");
    send->setFrame({310, 15, 100, 32});
    for (const Ref<View>& v : std::vector<Ref<View>>{label, field, check, progress, cancel, send}) {
        content->addSubview(v);
    }
    auto window = make<Window>(Rect{0, 0, 420, 220});
    window->setContentView(content);
    window->setTitle("New Message");
    // Makes "Send" the default button, so the picture shows it beside the ordinary "Cancel".
    window->setDefaultButtonCell(std::dynamic_pointer_cast<ButtonCell>(send->cell()));
    auto* widget = show(window);

    const char* configured = std::getenv("VNT_SCREENSHOT_DIR");
    // TempDir() ends in a separator, so the folder's name is simply appended.
    std::string folder = configured ? configured : ::testing::TempDir() + "qt-screenshots";
    // The palette belongs to the whole application, so the one in use is kept and set again at the
    // end.
    QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    for (const auto& [name, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        QApplication::setPalette(palette);
        // Lets the widgets handle the palette change before the picture is taken.
        pump(0);
        std::string path = folder + "/compose-" + name + ".png";
        ASSERT_TRUE(presenter().grabWindow(window, path)) << path;
        // Read back from the disk, so the checks cover the written file and not an image in
        // memory.
        QImage saved(QString::fromStdString(path));
        EXPECT_EQ(saved.size(), QSize(420, 220) * widget->devicePixelRatioF());  // the screen's pixels
        // The window's background follows the palette.
        EXPECT_EQ(saved.pixelColor(5, 5), palette.color(QPalette::Window)) << name;
    }
    QApplication::setPalette(light);
}

TEST_F(DrawingTest, APictureReplacesALinkPlantedAtItsPathInsteadOfWritingThroughIt) {
    // The process number keeps test runs at the same time out of each other's folder. Whatever an
    // earlier run left under the same name is removed first, as creating a link fails when its
    // path exists.
    const std::filesystem::path folder = ::testing::TempDir() + "qt-planted-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto victim = folder / "victim.txt";
    std::ofstream(victim) << "the user's own file";
    const auto picture = folder / "window.png";
    // The link stands at the very path the picture will be saved to, so opening that path for
    // writing would overwrite victim.txt.
    std::filesystem::create_symlink(victim, picture);

    auto window = windowWith(make<HalfRedView>(Rect{0, 0, 200, 100}), Rect{0, 0, 200, 100});
    show(window);
    ASSERT_TRUE(presenter().grabWindow(window, picture.string()));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
    // The path must now hold a file of its own; the unchanged text above would also be seen if
    // nothing had been written.
    EXPECT_FALSE(std::filesystem::is_symlink(picture));
    // The picture has the screen's pixels, so a window of 200 by 100 gives 400 by 200 at a scale
    // of 2.
    EXPECT_EQ(QImage(QString::fromStdString(picture.string())).size(),
              QSize(200, 100) * qGuiApp->devicePixelRatio());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kit::qt::testing
