/*
 * Checks the upload limit and the server address display at two levels: the formatter and the
 * transformer alone, then the Network pane in a real window. Text in the speed field passes two
 * checks, a loose one at each edit that looks at the form, and a strict one on leaving the field
 * that looks at the range. A text that fails the first does not appear in the field; one that
 * fails the second brings an alert and the stored value back. The pane tests depend on the fixture
 * to answer and record that alert.
 */
#include <cstdint>
#include <limits>
#include <string>

#include "Desktop/Preferences/VNTPreferencesNetworkViewController.h"
#include "Desktop/Preferences/VNTServerPathValueTransformer.h"
#include "Desktop/Preferences/VNTUploadSpeedValueFormatter.h"
#include "PreferencesTestSupport.h"

namespace {

using vnt::testing::PreferencesWindowTest;
// The formatter's upper bound is whatever fits in 64 unsigned bits, 18446744073709551615.
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
const std::string kBelowMinimum = "Minimum upload speed must be 32 KB/s or greater";

// While typing, only the form counts: an optional sign followed by digits, or nothing at all.
// Values out of range such as 7, -5 or a 23-digit number must pass here, because 7 may be the
// start of 75 and the range is judged when the text is finished. A sign with no digit after it is
// refused.
TEST(UploadSpeedValueFormatter, TextsThatMayStandWhileTyping) {
    VNTUploadSpeedValueFormatter formatter;
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"", true}, Case{"7", true}, Case{"0032", true}, Case{"-5", true}, Case{"+40", true},
                          Case{"99999999999999999999999", true}, Case{"12a", false}, Case{"a", false},
                          Case{"-", false}, Case{"+", false}, Case{"1 2", false}, Case{" 12", false},
                          Case{"12.5", false}, Case{"--1", false}, Case{"1-", false}}) {
        EXPECT_EQ(formatter.isPartialStringValid(c.text, nullptr, nullptr), c.valid) << '"' << c.text << '"';
    }
}

TEST(UploadSpeedValueFormatter, FinishedTextsAreBoundedByTheMinimumAndWhatFits) {
    VNTUploadSpeedValueFormatter formatter;
    const std::string tooLarge = "Maximum upload speed is 18446744073709551615 KB/s";
    struct Case {
        const char* text;
        std::uint64_t value;  // when accepted
        std::string refusal;  // empty when accepted
    };
    // The bounds are tested on both sides: 31 is refused and 32 taken, the largest 64-bit value is
    // taken and one more is refused. A negative number too long for 64 bits counts as too small,
    // not too large. Empty text and text that is no number get the minimum message as well.
    const Case cases[] = {
        {"32", 32, ""},
        {"33", 33, ""},
        {"+100", 100, ""},
        {"18446744073709551615", kLargest, ""},
        {"31", 0, kBelowMinimum},
        {"0", 0, kBelowMinimum},
        {"-5", 0, kBelowMinimum},
        {"-0", 0, kBelowMinimum},
        {"-99999999999999999999999", 0, kBelowMinimum},
        {"", 0, kBelowMinimum},
        {"12a", 0, kBelowMinimum},
        {"18446744073709551616", 0, tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so a value left from an accepted text cannot hide one that a
        // refusal should not have set.
        kit::Formatter::Value value;
        std::string reason;
        const bool accepted = formatter.getObjectValue(&value, c.text, &reason);
        EXPECT_EQ(accepted, c.refusal.empty());
        if (accepted) {
            // The pointer form of any_cast gives null on a wrong type, so a mismatch fails the
            // test here instead of throwing on the next line.
            ASSERT_TRUE(std::any_cast<std::uint64_t>(&value));
            EXPECT_EQ(std::any_cast<std::uint64_t>(value), c.value);
        } else {
            EXPECT_EQ(reason, c.refusal);
            // A refusal must leave the output empty, so that a caller cannot take up a half-read
            // value.
            EXPECT_FALSE(value.has_value());
        }
    }
    EXPECT_EQ(formatter.stringForObjectValue(std::uint64_t{250}), "250");
    // A value of another type gives empty text, even when it is a string of digits.
    EXPECT_EQ(formatter.stringForObjectValue(std::string("250")), "");
}

TEST(ServerPathValueTransformer, ShowsOnlyTheHost) {
    VNTServerPathValueTransformer transformer;
    struct Case {
        kit::ValueTransformer::Value value;
        const char* host;  // none when the answer is empty
    };
    const Case cases[] = {
        {std::string("https://files.example.com/vantora/"), "files.example.com"},
        {std::string("http://10.0.0.7:8080"), "10.0.0.7"},
        {std::string("https://user@files.example.com:8443/a?b#c"), "files.example.com"},
        {std::string("files.example.com"), nullptr},
        {std::string("not a url"), nullptr},
        {std::string(""), nullptr},
        {kit::ValueTransformer::Value(), nullptr},
        {42, nullptr},
    };
    for (const Case& c : cases) {
        auto shown = transformer.transformedValue(c.value);
        const auto* host = std::any_cast<std::string>(&shown);
        // An expected null means that the result must hold nothing at all, which is different from
        // holding an empty string.
        if (c.host) {
            ASSERT_TRUE(host) << c.host;
            EXPECT_EQ(*host, c.host);
        } else {
            EXPECT_FALSE(shown.has_value());
        }
    }
    // The host alone cannot give back the scheme, port or path, so the way back is closed and
    // answers nothing.
    EXPECT_FALSE(transformer.allowsReverseTransformation());
    EXPECT_FALSE(transformer.reverseTransformedValue(std::string("files.example.com")).has_value());
}

class NetworkPaneTest : public PreferencesWindowTest {
protected:
    // As window_ is replaced on each call, a test that opens several panes closes the previous
    // window first.
    kit::Ref<VNTPreferencesNetworkViewController> openNetwork() {
        window_ = openWindow();
        return showPane<VNTPreferencesNetworkViewController>(window_, "Network");
    }
    // The user types the text into the field and leaves it.
    static void enter(const kit::Ref<kit::TextField>& field, const std::string& text) {
        // ASSERT needs a function returning void, and on failure it leaves this helper only; the
        // test itself goes on.
        ASSERT_TRUE(field->window()->makeFirstResponder(field));
        field->userSetText(text);
        // Giving up the first responder ends the editing. That is when the text is checked against
        // the bounds and stored or refused.
        field->window()->makeFirstResponder(nullptr);
    }
    kit::Ref<VNTPreferencesWindowController> window_;
};

TEST_F(NetworkPaneTest, FormatterGetsItsBoundsFromTheInterfaceFile) {
    auto network = openNetwork();
    ASSERT_TRUE(network);
    auto formatter = network->uploadSpeedNumberFormatter();
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->minimum(), 32u);
    EXPECT_EQ(formatter->maximum(), kLargest);
    // The field must hold the very formatter that the pane exposes, or the bounds checked above
    // would say nothing about typing.
    EXPECT_EQ(network->uploadSpeedField()->formatter(), formatter);
    EXPECT_EQ(network->preferences(), VNTPreferences::shared());
}

TEST_F(NetworkPaneTest, ControlsShowAndChangeTheStoredLimit) {
    // Set before the window opens, so the field has to pick up 250 by itself. The limit is still
    // off, which is why the number is shown but cannot be edited.
    VNTPreferences::shared()->setRequestedUploadSpeed(250);
    auto network = openNetwork();
    ASSERT_TRUE(network);
    auto box = network->limitUploadSpeedButton();
    auto field = network->uploadSpeedField();
    EXPECT_EQ(box->state(), kit::kControlStateValueOff);
    EXPECT_EQ(field->stringValue(), "250");
    EXPECT_FALSE(field->isEnabled());

    box->performClick(nullptr);
    EXPECT_TRUE(VNTPreferences::shared()->limitUploadSpeed());
    EXPECT_TRUE(field->isEnabled());

    enter(field, "512");
    EXPECT_EQ(VNTPreferences::shared()->requestedUploadSpeed(), 512u);
    EXPECT_EQ(field->stringValue(), "512");
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(preferencesFileExists());  // saved when the window closes

    // Closing is what writes the file. The values are then read by a new preferences object, so
    // they must have come from disk.
    window_->window()->performClose();
    auto saved = savedPreferences();
    EXPECT_TRUE(saved->limitUploadSpeed());
    EXPECT_EQ(saved->requestedUploadSpeed(), 512u);
}

TEST_F(NetworkPaneTest, ACharacterThatIsNoPartOfAnIntegerCannotBeTyped) {
    auto network = openNetwork();
    ASSERT_TRUE(network);
    // The field can be edited only while the limit is on, so the box is ticked first.
    network->limitUploadSpeedButton()->performClick(nullptr);
    auto field = network->uploadSpeedField();
    ASSERT_TRUE(field->window()->makeFirstResponder(field));
    field->userSetText("12");
    // The whole edit is refused, and the field keeps the last good text, 12. Typing can then
    // continue from there to 123.
    field->userSetText("12a");
    EXPECT_EQ(field->stringValue(), "12");
    field->userSetText("123");
    EXPECT_EQ(field->stringValue(), "123");
}

TEST_F(NetworkPaneTest, LeavingTheFieldBelowTheMinimumIsRefused) {
    struct Case {
        const char* text;
        std::uint64_t stored;
        bool refused;
    };
    // From a stored 100, leaving the field with 31 or -5 keeps 100 and brings one alert, while 32
    // is just large enough and replaces it.
    for (const Case& c : {Case{"31", 100, true}, Case{"-5", 100, true}, Case{"32", 32, false}}) {
        SCOPED_TRACE(c.text);
        VNTPreferences::shared()->setRequestedUploadSpeed(100);
        VNTPreferences::shared()->setLimitUploadSpeed(true);
        // Messages collect for the whole test, so without this the second case would see the first
        // one's alert too.
        alerts.clear();
        auto network = openNetwork();
        ASSERT_TRUE(network);
        enter(network->uploadSpeedField(), c.text);
        EXPECT_EQ(VNTPreferences::shared()->requestedUploadSpeed(), c.stored);
        // After a refusal the field must show 100 again and not the refused text; the fixture
        // answers the alert with its first button.
        EXPECT_EQ(network->uploadSpeedField()->stringValue(), std::to_string(c.stored));
        if (c.refused) {
            EXPECT_EQ(alerts, std::vector<std::string>{kBelowMinimum});
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        window_->close();
    }
}

}  // namespace
