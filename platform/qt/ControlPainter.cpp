/*
 * Paints a model view by finding its kind, filling the matching Qt style option from the model's
 * state, and letting the widget's style draw it. paint() tries one kind after another; the branch
 * that matches draws and answers true, and a view that fits none gets false. The helpers above it
 * turn a control's state into style flags and choose its text colour, so that enabled, selected
 * and link text look alike across the kinds. What the style has no element for, such as tokens,
 * the spinner and the date's text, is drawn directly with the painter.
 */
#include "qt/ControlPainter.h"

#include <QDateTime>
#include <QFontInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <chrono>

#include "appkit/Box.h"
#include "appkit/Button.h"
#include "appkit/DatePicker.h"
#include "appkit/ImageView.h"
#include "appkit/Menu.h"
#include "appkit/MenuItem.h"
#include "appkit/PopUpButton.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/SecureTextField.h"
#include "appkit/TableRowView.h"
#include "appkit/TextView.h"
#include "appkit/TokenField.h"
#include "appkit/Window.h"
#include "qt/ImageCache.h"
#include "qt/QtDatePickerEditor.h"
#include "qt/TextPainter.h"
#include "qt/ViewPainter.h"

namespace kit::qt {
namespace {

// Builds the flags from the model, not from the widget: active follows the control's own window
// being key, and focus its being that window's first responder. A control without a window gets
// neither.
QStyle::State controlState(const Control& control) {
    QStyle::State state = QStyle::State_None;
    if (control.isEnabled()) {
        state |= QStyle::State_Enabled;
    }
    auto window = control.window();
    if (window && window->isKeyWindow()) {
        state |= QStyle::State_Active;
    }
    if (control.cell()->isHighlighted()) {
        state |= QStyle::State_Sunken;
    } else {
        state |= QStyle::State_Raised;
    }
    if (window && window->firstResponder().get() == static_cast<const Responder*>(&control)) {
        state |= QStyle::State_HasFocus;
    }
    return state;
}

// The first rule that applies wins: disabled, then an emphasized cell, then an emphasized row,
// then the cell's own colour, then the theme's. So a red label turns to the highlighted text
// colour on a selected row, where red might not be readable.
QColor textColor(const Control& control, const QPalette& palette) {
    if (!control.isEnabled()) {
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    }
    // On a selected row of a key table the text contrasts with the selection.
    if (control.cell()->backgroundStyle() == BackgroundStyle::Emphasized) {
        return palette.color(QPalette::HighlightedText);
    }
    for (auto view = control.superview(); view; view = view->superview()) {
        if (auto row = std::dynamic_pointer_cast<TableRowView>(view)) {
            if (row->interiorBackgroundStyle() == BackgroundStyle::Emphasized) {
                return palette.color(QPalette::HighlightedText);
            }
            // The nearest row decides, even when it is not emphasized; a table nested in a
            // selected row of another keeps its own look.
            break;
        }
    }
    if (auto cell = std::dynamic_pointer_cast<TextFieldCell>(control.cell())) {
        if (auto color = cell->textColor()) {
            return ViewPainter::color(*color, palette);
        }
    }
    return palette.color(QPalette::WindowText);
}

// Only the attributes of the first character count. The empty test comes first because there is no
// index 0 to ask about in an empty text.
bool isLinkText(const AttributedString& text) {
    return !text.empty() && text.attributeAtIndex(kLinkAttributeName, 0).has_value();
}

// A steady clock, so that a change of the system time does not make the spinner jump.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The first cast that succeeds decides, so a class has to be tested before any base class that is
// tested too. Token and secure fields are instead told apart inside the text field branch, as they
// share its frame.
bool ControlPainter::paint(const Ref<View>& view, const QRectF& rect, bool& animating) {
    QStyle* style = widget_.style();
    const QPalette& palette = widget_.palette();

    if (auto popUp = std::dynamic_pointer_cast<PopUpButton>(view)) {
        QStyleOptionComboBox option;
        option.initFrom(&widget_);
        // Style options take whole pixels, so the rectangle grows to the pixels it touches: one
        // from 10.4 to 30.4 becomes 10 to 31.
        option.rect = rect.toAlignedRect();
        // initFrom() took the state of the widget that is painted on, so it is replaced with that
        // of this control.
        option.state = controlState(*popUp);
        option.editable = false;
        option.frame = true;
        long selected = popUp->popUpCell()->indexOfSelectedItem();
        // A pull-down shows its own title whatever was picked last, and so does a pop-up with
        // nothing selected. Otherwise the selected item's title is shown.
        if (popUp->pullsDown() || selected < 0) {
            option.currentText = QString::fromStdString(popUp->title());
        } else if (auto item = popUp->itemAtIndex(selected)) {
            option.currentText = QString::fromStdString(item->title());
        }
        // A title longer than the field ends in an ellipsis instead of being cut mid-word.
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &widget_);
        // Measured against the edit field, which leaves out the arrow, less 2 pixels. The width is
        // kept from going below zero in a very narrow control.
        option.currentText = painter_.fontMetrics().elidedText(option.currentText, Qt::ElideRight,
                                                               std::max(field.width() - 2, 0));
        // The complex control is the frame and the arrow only; the text is a separate element and
        // goes on top.
        style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter_, &widget_);
        style->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter_, &widget_);
        return true;
    }

    if (auto button = std::dynamic_pointer_cast<Button>(view)) {
        auto cell = std::dynamic_pointer_cast<ButtonCell>(button->cell());
        // Without a button cell there is no type to choose a look by, so the caller is told that
        // nothing was drawn.
        if (!cell) {
            return false;
        }
        QStyleOptionButton option;
        option.initFrom(&widget_);
        option.rect = rect.toAlignedRect();
        option.state = controlState(*button);
        if (!button->isEnabled()) {
            // The style draws the title in the palette's current group.
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        option.text = QString::fromStdString(button->title());
        if (button->state() == kControlStateValueOn) {
            option.state |= QStyle::State_On;
        } else if (button->state() == kControlStateValueMixed) {
            option.state |= QStyle::State_NoChange;
        } else {
            option.state |= QStyle::State_Off;
        }
        // Check boxes and radio buttons leave here, before the image, the default mark and the
        // shortening of the title, which concern only the other buttons.
        if (cell->buttonType() == kButtonTypeSwitch) {
            style->drawControl(QStyle::CE_CheckBox, &option, &painter_, &widget_);
            return true;
        }
        if (cell->buttonType() == kButtonTypeRadio) {
            style->drawControl(QStyle::CE_RadioButton, &option, &painter_, &widget_);
            return true;
        }
        // The alternate image shows only while the button is on; a button without one keeps its
        // plain image in both states.
        auto image = button->state() == kControlStateValueOn && button->alternateImage() ? button->alternateImage()
                                                                                         : button->image();
        if (image) {
            // A bordered button leaves room around its icon: at 100 by 30 the icon is 18 pixels
            // square. Without a border it takes the full shorter side, 30.
            int side = int(std::min(rect.width(), rect.height()) * (button->isBordered() ? 0.6 : 1.0));
            option.icon = QIcon(ImageCache::pixmap(image, QSize(side, side), palette, painter_.device()->devicePixelRatioF()));
            option.iconSize = QSize(side, side);
            // The title is dropped only when there is an image to show in its place, so a button
            // whose image is missing still shows its text.
            if (cell->imagePosition() == CellImagePosition::ImageOnly) {
                option.text.clear();
            }
        }
        // The window names its default button by cell, so the cells are compared and not the
        // views.
        if (auto window = button->window(); window && window->defaultButtonCell() == cell) {
            option.features |= QStyleOptionButton::DefaultButton;
        }
        // A borderless button is drawn in one of three ways: an image alone fills the rectangle, a
        // title alone is drawn as text, and the two together go on to the style as a flat push
        // button.
        if (!button->isBordered()) {
            option.features |= QStyleOptionButton::Flat;
            if (option.text.isEmpty() && image) {
                ImageCache::draw(painter_, image, rect, palette);
                return true;
            }
            if (!image) {
                // Link text takes the theme's link colour without asking textColor(), so its
                // disabled and selected colours do not apply here.
                TextPainter::draw(painter_, button->attributedTitle(), rect, button->font(), button->alignment(),
                                  isLinkText(button->attributedTitle()) ? palette.color(QPalette::Link)
                                                                        : textColor(*button, palette),
                                  palette, false);
                return true;
            }
        }
        // A title longer than the button (a link's address) ends in an ellipsis instead of
        // running past both edges.
        // Half a margin on each side: a short title in a narrow button ("Menu") stays whole.
        const int room = option.rect.width() - style->pixelMetric(QStyle::PM_ButtonMargin, &option, &widget_) -
                         (option.icon.isNull() ? 0 : option.iconSize.width());
        // In a button 80 pixels wide, with a style margin of 6 and an icon of 16, the title gets
        // 58. The bound at zero covers a button narrower than its icon.
        option.text = painter_.fontMetrics().elidedText(option.text, Qt::ElideRight, std::max(room, 0));
        style->drawControl(QStyle::CE_PushButton, &option, &painter_, &widget_);
        return true;
    }

    if (auto picker = std::dynamic_pointer_cast<DatePicker>(view)) {
        QStyleOptionSpinBox option;
        option.initFrom(&widget_);
        option.rect = rect.toAlignedRect();
        option.state = controlState(*picker);
        option.frame = true;
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                             QStyle::SC_SpinBoxDown;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        // The style draws the frame and the arrows of a spin box but no text, which in Qt belongs
        // to a line edit inside it. The date is therefore written into the edit field's rectangle
        // afterwards.
        style->drawComplexControl(QStyle::CC_SpinBox, &option, &painter_, &widget_);
        QRect field = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &widget_);
        // The model holds an instant; Qt turns it into a day in the local time zone, so the same
        // value can show different days in different zones.
        auto date = QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       picker->dateValue().time_since_epoch())
                                                       .count());
        painter_.setPen(textColor(*picker, palette));
        // Uses the editor's own date format, so the text keeps its form when the editor opens over
        // it.
        painter_.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QLocale().toString(date.date(), QtDatePickerEditor::dateFormat()));
        return true;
    }

    if (auto field = std::dynamic_pointer_cast<TextField>(view)) {
        auto cell = field->textFieldCell();
        QRectF textRect = rect;
        bool framed = cell->isBezeled() || cell->isBordered();
        // A plain label skips this block: it gets no panel and its text keeps the full rectangle,
        // with no inset of 4 pixels.
        if (framed || cell->drawsBackground()) {
            QStyleOptionFrame option;
            option.initFrom(&widget_);
            option.rect = rect.toAlignedRect();
            option.state = controlState(*field) | QStyle::State_Sunken;
            // A disabled field is filled as Qt fills a disabled line edit, not as one to type in.
            if (!field->isEnabled()) {
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            }
            // With a width of 0 the panel fills the background but draws no frame around it.
            option.lineWidth = framed ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &widget_) : 0;
            // The cell's own background colour is used only without a frame; a framed field gets
            // the style's panel, so that its border and corners match the theme.
            if (cell->backgroundColor() && !framed) {
                painter_.fillRect(rect, ViewPainter::color(*cell->backgroundColor(), palette));
            } else {
                style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter_, &widget_);
            }
            textRect = rect.adjusted(4, 0, -4, 0);
        }
        if (auto tokens = std::dynamic_pointer_cast<TokenField>(view)) {
            // Each token a rounded tag with its display string.
            QFont font = TextPainter::font(field->font());
            painter_.setFont(font);
            double x = textRect.left();
            for (const auto& token : tokens->objectValue()) {
                QString label = QString::fromStdString(tokens->displayStringForToken(token));
                // The 12 extra pixels leave 6 on each side of the label, and a radius of half the
                // height of 18 makes the ends round. A label 40 wide gives a tag of 52, and the
                // next one starts 56 further on.
                double width = painter_.fontMetrics().horizontalAdvance(label) + 12;
                QRectF tag(x, textRect.center().y() - 9, width, 18);
                QColor fill = palette.color(QPalette::Highlight);
                fill.setAlphaF(0.25f);
                painter_.setPen(Qt::NoPen);
                painter_.setBrush(fill);
                painter_.drawRoundedRect(tag, 9, 9);
                painter_.setPen(textColor(*field, palette));
                painter_.drawText(tag, Qt::AlignCenter, label);
                x += width + 4;
            }
            return true;
        }
        AttributedString text = field->attributedStringValue();
        QColor color = textColor(*field, palette);
        if (std::dynamic_pointer_cast<SecureTextField>(view)) {
            // The text is replaced by as many bullets as its length before anything is drawn. An
            // empty field gives no bullets and so still shows its placeholder below.
            std::u16string dots(field->attributedStringValue().length(), u'\u2022');
            text = AttributedString(QString::fromStdU16String(dots).toStdString());
        }
        if (text.empty() && !cell->placeholderString().empty()) {
            text = AttributedString(cell->placeholderString());
            color = palette.color(QPalette::PlaceholderText);
        }
        // A field that is edited shows its field editor over it, which draws the text.
        if (!field->currentEditor()) {
            // The last argument is true only for an unframed field with room for about two lines:
            // with a font of 13 pixels, one higher than 2 * 13 + 6 = 32.
            TextPainter::draw(painter_, text, textRect, field->font(), field->alignment(), color, palette,
                              !framed && rect.height() > 2 * QFontInfo(TextPainter::font(field->font())).pixelSize() + 6);
        }
        return true;
    }

    if (auto indicator = std::dynamic_pointer_cast<ProgressIndicator>(view)) {
        // Drawing nothing is the right picture here, so the answer is still true: the view was a
        // standard control and has been dealt with.
        if (!indicator->isAnimating() && !indicator->isDisplayedWhenStopped()) {
            return true;
        }
        if (indicator->style() == ProgressIndicatorStyle::Spinning) {
            // A ring of twelve fading spokes, turning while the indicator animates.
            QPointF centre = rect.center();
            double radius = std::min(rect.width(), rect.height()) / 2;
            // Twelve steps a second, so one turn takes a second. A stopped spinner rests at step
            // 0.
            int phase = indicator->isAnimating() ? int(seconds() * 12) % 12 : 0;
            painter_.save();
            QColor base = palette.color(QPalette::WindowText);
            for (int i = 0; i < 12; ++i) {
                QColor spoke = base;
                // The spoke just behind the phase is opaque and those behind it fade. At phase 3,
                // spoke 2 has 0.15 + 0.85 = 1, spoke 1 about 0.92 and spoke 3 only 0.15. Adding 12
                // keeps the remainder from being negative.
                spoke.setAlphaF(float(0.15 + 0.85 * ((i - phase + 12) % 12) / 11.0));
                painter_.setPen(QPen(spoke, std::max(1.5, radius / 6), Qt::SolidLine, Qt::RoundCap));
                // Spokes are 30 degrees apart, from the top and clockwise, since y grows
                // downwards: spoke 0 points up and spoke 3 to the right.
                double angle = i * 3.14159265358979 / 6;
                QPointF direction(std::sin(angle), -std::cos(angle));
                painter_.drawLine(centre + direction * radius * 0.45, centre + direction * radius * 0.9);
            }
            painter_.restore();
            // Only ever turned on, so a still indicator does not undo what a moving one painted
            // earlier has set.
            animating = animating || indicator->isAnimating();
            return true;
        }
        QStyleOptionProgressBar option;
        option.initFrom(&widget_);
        option.rect = rect.toAlignedRect();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        if (indicator->isIndeterminate()) {
            // An empty range is how Qt asks for a busy bar, one that shows activity and no amount.
            option.minimum = option.maximum = 0;
            animating = animating || indicator->isAnimating();
        } else {
            option.minimum = 0;
            option.maximum = 1000;
            double span = indicator->maxValue() - indicator->minValue();
            // The range is mapped to 1000 whole steps, as the option takes integers: 1 in a range
            // of 0 to 4 gives 250. An empty or reversed range gives 0 and avoids a division by
            // zero.
            option.progress = span > 0 ? int(1000 * (indicator->doubleValue() - indicator->minValue()) / span) : 0;
        }
        style->drawControl(QStyle::CE_ProgressBar, &option, &painter_, &widget_);
        return true;
    }

    if (auto imageView = std::dynamic_pointer_cast<ImageView>(view)) {
        ImageCache::draw(painter_, imageView->image(), rect, palette);
        return true;
    }

    if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
        // A page to write on: the theme's text background in a sunken frame, the text
        // wrapped from the top-left corner.
        QStyleOptionFrame option;
        option.initFrom(&widget_);
        option.rect = rect.toAlignedRect();
        option.lineWidth = 1;
        // Added to the state that initFrom() took from the widget, unlike the other branches,
        // which set it from the control.
        option.state |= QStyle::State_Sunken;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter_, &widget_);
        painter_.setFont(TextPainter::font(textView->font()));
        // Falls back to the palette's Text role, which goes with the background of the panel just
        // drawn, where a label would use WindowText.
        painter_.setPen(textView->textColor() ? ViewPainter::color(*textView->textColor(), palette)
                                              : palette.color(QPalette::Text));
        painter_.drawText(rect.adjusted(5, 4, -5, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          QString::fromStdString(textView->string()));
        return true;
    }

    if (auto box = std::dynamic_pointer_cast<Box>(view)) {
        // A transparent box counts as drawn, whatever its type, fill or border.
        if (box->isTransparent()) {
            return true;
        }
        if (box->boxType() == BoxType::Separator) {
            QStyleOption option;
            option.initFrom(&widget_);
            option.rect = rect.toAlignedRect();
            option.state |= rect.width() >= rect.height() ? QStyle::State_None : QStyle::State_Horizontal;
            painter_.setPen(palette.color(QPalette::Mid));
            // The longer side gives the line its direction, and a square box gets a horizontal
            // one. The line runs through the middle, however thick the box is.
            if (rect.width() >= rect.height()) {
                painter_.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            } else {
                painter_.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            }
            return true;
        }
        if (box->boxType() == BoxType::Custom) {
            // Fill and border are independent, and a box with neither draws nothing. The fill
            // comes first so that it does not cover the border.
            if (box->fillColor()) {
                painter_.fillRect(rect, ViewPainter::color(*box->fillColor(), palette));
            }
            if (box->borderColor()) {
                painter_.setPen(ViewPainter::color(*box->borderColor(), palette));
                // A line is centred on its path, so half a pixel inwards keeps a line one pixel
                // wide inside the box: for 0 to 10 the path runs from 0.5 to 9.5.
                painter_.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
            }
            return true;
        }
        // Box types other than separator and custom get the style's group frame; no title is drawn
        // here.
        QStyleOptionFrame option;
        option.initFrom(&widget_);
        option.rect = rect.toAlignedRect();
        option.frameShape = QFrame::StyledPanel;
        style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter_, &widget_);
        return true;
    }
    // No kind matched and nothing was painted, so the drawing is left to the caller.
    return false;
}

}  // namespace kit::qt
