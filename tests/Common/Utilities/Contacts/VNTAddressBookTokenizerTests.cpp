/*
 * Drives the address book tokenizer the way a user would: through a token field that has it as its
 * delegate, backed by a contact store reading a vCard file from a temporary home. Typing,
 * completing, pasting and removing go in at the field, and the results are read back as token
 * names, as addresses or as rows of a token's menu. The tokenizer remembers the offered
 * completions, the maximum and the menu choices between calls, so the order of steps within a test
 * matters. The last test calls the helpers directly on recipients built by hand, without a field
 * or an address book.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Utilities/Contacts/TokenField/VNTAddressBookTokenizer.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/Menu.h"
#include "appkit/Pasteboard.h"
#include "appkit/TextField.h"
#include "appkit/TokenField.h"

namespace {

using Recipients = VNTContactRecipient::Recipients;

// John Smith has three addresses; the group Team holds Carol and Bob.
constexpr const char* kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nEMAIL:john@x.example\r\nEMAIL:jsmith@home.example\r\n"
    "EMAIL:j@old.example\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Carol;;;\r\nEMAIL:carol@x.example\r\nCATEGORIES:Team\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Miller;Bob;;;\r\nEMAIL:bob@x.example\r\nCATEGORIES:Team\r\nEND:VCARD\r\n";

// Wires up field, tokenizer and store for each test. The book is written before the store is
// created on its folder, and the tokenizer becomes the field's delegate last, so the field's first
// question already finds contacts. Members are destroyed in reverse order, so the field and the
// tokenizer go before the temporary home.
class AddressBookTokenizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home_.root() / "contacts");
        std::ofstream(home_.root() / "contacts" / "book.vcf") << kBook;
        tokenizer_->setContactStore(
            kit::make<VNTContactStore>(kit::make<kit::ContactStore>((home_.root() / "contacts").string())));
        field_->setDelegate(tokenizer_);
    }
    void TearDown() override { kit::Application::setShared(nullptr); }

    // Asks the field for the display string of each token, so this checks what the user sees and
    // not just the recipient's own name.
    std::vector<std::string> tokenNames() const {
        std::vector<std::string> names;
        for (const auto& token : field_->objectValue()) names.push_back(field_->displayStringForToken(token));
        return names;
    }
    Recipients tokens() const {
        Recipients recipients;
        for (const auto& token : field_->objectValue()) {
            // The cast gives null for a token that is no recipient; a null entry keeps its place,
            // so indexes match those of the field.
            recipients.push_back(std::dynamic_pointer_cast<VNTContactRecipient>(token));
        }
        return recipients;
    }
    // Expands groups and further addresses in full and ignores the choices made in menus;
    // selectedEmailsForRecipients is the call that respects them.
    std::vector<std::string> recipientsEmails() const {
        return VNTContactRecipient::arrayWithRecipientsEmailsRecursive(tokens());
    }
    void paste(const std::string& text) {
        // A pasteboard with a unique name keeps the test away from the user's clipboard and from
        // other tests.
        auto pasteboard = kit::Pasteboard::pasteboardWithUniqueName();
        pasteboard->setString(text, kit::kPasteboardTypeString);
        field_->userPaste(pasteboard);
    }
    // Completes the typed text and picks the completion at the index, as the user would.
    void complete(const std::string& typed, std::size_t index = 0) {
        auto completions = field_->userRequestCompletions(typed);
        ASSERT_LT(index, completions.texts.size()) << typed;
        field_->userTypeToken(completions.texts[index]);
    }
    kit::Ref<kit::Menu> menuOfToken(long index) { return field_->menuForTokenAtIndex(index); }

    ScopedTemporaryHome home_;
    kit::Ref<VNTAddressBookTokenizer> tokenizer_ = kit::make<VNTAddressBookTokenizer>();
    kit::Ref<kit::TokenField> field_ = kit::make<kit::TokenField>();
};

TEST_F(AddressBookTokenizerTest, CompletionsBeginWithTheTypedTextAndPreselectTheFirst) {
    struct Case {
        std::string typed;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"jo", {"John Smith — john@x.example"}},             // full name
        {"JO", {"John Smith — john@x.example"}},             // letter case ignored
        {"smi", {"smi (John Smith — john@x.example)"}},      // family name: the typed text leads
        {"john@", {"john@ (John Smith — john@x.example)"}},  // address
        {"tea", {"Team"}},                                   // a group has no address
        // In the store's order, each text by how the recipient was found.
        {"b", {"Bob Miller — bob@x.example", "b (Carol Baker — carol@x.example)"}},
        {"jsmith", {}},  // further addresses are not completed on their own
        {"zz", {}},
    };
    for (const auto& c : cases) {
        auto completions = field_->userRequestCompletions(c.typed);
        EXPECT_EQ(completions.texts, c.texts) << c.typed;
        // With nothing to offer the index is -1, not 0, which would point past the end of an empty
        // list.
        EXPECT_EQ(completions.selectedIndex, c.texts.empty() ? -1 : 0) << c.typed;
        // The tokenizer keeps as many completions as it offered; a picked text is looked up among
        // them.
        EXPECT_EQ(tokenizer_->completions().size(), c.texts.size()) << c.typed;
    }
}

TEST_F(AddressBookTokenizerTest, APickedCompletionBecomesItsRecipientAndIsNotOfferedAgain) {
    complete("smi");
    ASSERT_EQ(tokens().size(), 1u);
    EXPECT_EQ(tokenNames(), std::vector<std::string>{"John Smith"});
    EXPECT_EQ(tokens()[0]->email(), "john@x.example");
    // Adding tokens forgets the completions offered.
    EXPECT_TRUE(tokenizer_->completions().empty());

    // John is already in the field, so his name completes to nothing. After "ba" has picked Carol
    // by her family name, "b", which matched two people before, is left with Bob alone.
    EXPECT_TRUE(field_->userRequestCompletions("jo").texts.empty());
    complete("ba");
    EXPECT_EQ(tokenNames(), (std::vector<std::string>{"John Smith", "Carol Baker"}));
    EXPECT_EQ(field_->userRequestCompletions("b").texts, std::vector<std::string>{"Bob Miller — bob@x.example"});
}

TEST_F(AddressBookTokenizerTest, WithoutAddressBookOnlyTypedAddressesWork) {
    // Takes away the store that SetUp installed; typed addresses do not depend on it.
    tokenizer_->setContactStore(nullptr);
    EXPECT_TRUE(field_->userRequestCompletions("jo").texts.empty());
    field_->userTypeToken("jo@x.example");
    EXPECT_EQ(recipientsEmails(), std::vector<std::string>{"jo@x.example"});
}

// The typed text goes in without a completion being asked for, so the address check alone decides.
// An accepted address serves as both the name and the address of its recipient, with its letter
// case kept.
TEST_F(AddressBookTokenizerTest, TypedTextBecomesATokenOnlyWhenItIsAnAddress) {
    struct Case {
        std::string typed;
        std::string email;  // empty: no token
    };
    const std::vector<Case> cases = {
        {"ann@example.com", "ann@example.com"},
        {"  ann@example.com \n", "ann@example.com"},  // trimmed first
        {"ANN@EXAMPLE.COM", "ANN@EXAMPLE.COM"},
        {"first.last+tag@sub.example.org", "first.last+tag@sub.example.org"},
        {"ann@[192.168.0.1]", "ann@[192.168.0.1]"},
        {"not an address", ""},
        {"ann@", ""},
        {"ann@example", ""},  // no dot in the domain
        {"ann example@x.example", ""},
        {"@x.example", ""},
        {"Carol Baker", ""},  // a name typed out in full is no address
    };
    for (const auto& c : cases) {
        // The field lives through the whole loop; without this the previous case's token would be
        // counted too.
        field_->setObjectValue({});
        field_->userTypeToken(c.typed);
        if (c.email.empty()) {
            EXPECT_TRUE(field_->objectValue().empty()) << c.typed;
        } else {
            ASSERT_EQ(tokens().size(), 1u) << c.typed;
            EXPECT_EQ(tokens()[0]->email(), c.email) << c.typed;
            EXPECT_EQ(tokens()[0]->name(), c.email) << c.typed;
        }
    }
}

// Guards the reuse of the recipient being edited: it may be reused for the same text after
// trimming, but not merely because the new text is a prefix of the old one.
TEST_F(AddressBookTokenizerTest, TheSameTextGivesTheSameRecipientButAShorterTextIsAnotherAddress) {
    auto first = tokenizer_->tokenFieldRepresentedObjectForEditingString(field_, "ann@x.example.org");
    // Two references are compared, so this asks for the very same object and not for one with an
    // equal address.
    EXPECT_EQ(tokenizer_->tokenFieldRepresentedObjectForEditingString(field_, " ann@x.example.org "), first);

    // "ann@x.example" begins "ann@x.example.org", yet it is an address of its own.
    field_->userTypeToken("ann@x.example");
    EXPECT_EQ(recipientsEmails(), std::vector<std::string>{"ann@x.example"});
    // The shorter text must also have replaced the object that the tokenizer holds as being
    // edited.
    EXPECT_NE(tokenizer_->currentlyEditingObject(), first);
}

TEST_F(AddressBookTokenizerTest, PastedListsBecomeTokensOfTheirAddresses) {
    // Commas, line feeds and CRLF all separate. The pieces are four addresses, an empty one, a
    // blank one and "not an address"; the last three vanish without a token and without stopping
    // the rest.
    paste("a@x.example, b@x.example\nc@x.example,, ,not an address\r\nd@x.example");
    EXPECT_EQ(tokenNames(), (std::vector<std::string>{"a@x.example", "b@x.example", "c@x.example", "d@x.example"}));
    EXPECT_EQ(field_->stringValue(), "a@x.example, b@x.example, c@x.example, d@x.example");

    // Pasting adds at the end; the completion of a contact comes with it.
    complete("tea");
    paste("e@x.example");
    // Six tokens give seven addresses: four pasted first, two from Team, then the last one pasted.
    EXPECT_EQ(recipientsEmails(), (std::vector<std::string>{"a@x.example", "b@x.example", "c@x.example", "d@x.example",
                                                            "carol@x.example", "bob@x.example", "e@x.example"}));
}

// Three tokens stand for six addresses: two members of Team, three addresses of John and the typed
// one. They come out in token order, and a person's main address precedes the further ones.
TEST_F(AddressBookTokenizerTest, TheRecipientsListExpandsGroupsAndFurtherAddresses) {
    complete("tea");
    complete("jo");
    field_->userTypeToken("ann@x.example");
    EXPECT_EQ(tokenNames(), (std::vector<std::string>{"Team", "John Smith", "ann@x.example"}));
    EXPECT_EQ(recipientsEmails(), (std::vector<std::string>{"carol@x.example", "bob@x.example", "john@x.example",
                                                            "jsmith@home.example", "j@old.example", "ann@x.example"}));
}

TEST_F(AddressBookTokenizerTest, DuplicatesOfATypedAddressAreOneRecipientAndStayInTheList) {
    paste("a@x.example, a@x.example");
    ASSERT_EQ(tokens().size(), 2u);
    // Both tokens share one object, so code that finds a token by its object cannot tell the two
    // apart.
    EXPECT_EQ(tokens()[0], tokens()[1]);
    EXPECT_EQ(recipientsEmails(), (std::vector<std::string>{"a@x.example", "a@x.example"}));

    // With a limit the field never holds more than it, even when one object stands twice.
    field_->setObjectValue({});
    tokenizer_->setMaxTokenNumber(2);
    paste("b@x.example, b@x.example, c@x.example");
    EXPECT_EQ(tokenNames(), (std::vector<std::string>{"b@x.example", "b@x.example"}));
}

// A maximum of 0 means no limit, as the third case shows. Otherwise earlier tokens have precedence
// and the pasted ones fill what is left: with a maximum of 2 and one token held, only the first of
// three pasted addresses gets in.
TEST_F(AddressBookTokenizerTest, TheFieldKeepsWithinTheMaximumNumberOfTokens) {
    struct Case {
        std::uint64_t maximum;
        std::vector<std::string> before;  // set in code
        std::string pasted;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {1, {"a@x.example"}, "b@x.example", {"a@x.example"}},
        {1, {}, "a@x.example, b@x.example, c@x.example", {"a@x.example"}},
        {0, {}, "a@x.example, b@x.example, c@x.example", {"a@x.example", "b@x.example", "c@x.example"}},
        {2, {"a@x.example"}, "b@x.example, c@x.example, d@x.example", {"a@x.example", "b@x.example"}},
        {3, {}, "a@x.example, no address, b@x.example", {"a@x.example", "b@x.example"}},
        // More tokens than allowed, set in code: the next change cuts them to the maximum.
        {2, {"a@x.example", "b@x.example", "c@x.example"}, "d@x.example", {"a@x.example", "b@x.example"}},
    };
    for (const auto& c : cases) {
        // Field and tokenizer are shared by the cases, so both the limit and the tokens are set
        // anew each time.
        tokenizer_->setMaxTokenNumber(c.maximum);
        field_->setObjectValue({});
        std::vector<kit::Ref<kit::Object>> before;
        // The address doubles as the name, which lets tokenNames() be compared with plain
        // addresses.
        for (const auto& email : c.before) before.push_back(VNTContactRecipient::recipientWithName(email, email));
        field_->setObjectValue(before);
        paste(c.pasted);
        EXPECT_EQ(tokenNames(), c.after) << c.maximum << " " << c.pasted;
    }
}

// Asks the delegate directly, since the field's content alone would not show what the tokenizer
// answered. With a maximum of 1, one held token leaves no room and two are already one too many;
// in unsigned arithmetic 1 - 2 would wrap to a huge number of free places.
TEST_F(AddressBookTokenizerTest, AFieldAtOrOverTheMaximumIsOfferedNoNewToken) {
    tokenizer_->setMaxTokenNumber(1);
    auto a = VNTContactRecipient::recipientWithName("a@x.example", "a@x.example");
    auto b = VNTContactRecipient::recipientWithName("b@x.example", "b@x.example");
    auto c = VNTContactRecipient::recipientWithName("c@x.example", "c@x.example");
    for (const auto& held : std::vector<std::vector<kit::Ref<kit::Object>>>{{a}, {a, b}}) {
        field_->setObjectValue(held);
        auto added = tokenizer_->tokenFieldShouldAddObjects(field_, {c}, long(held.size()));
        // The answer has to be present and empty: a list of nothing to add, not a missing answer.
        ASSERT_TRUE(added);
        EXPECT_TRUE(added->empty()) << held.size();
    }
}

// Removing the last of four tokens still leaves three, one over the maximum of 2, so the cut must
// also run on removal. It takes from the end and keeps a and b.
TEST_F(AddressBookTokenizerTest, RemovingATokenCutsAnOverfullFieldToTheMaximum) {
    std::vector<kit::Ref<kit::Object>> four;
    for (const auto* email : {"a@x.example", "b@x.example", "c@x.example", "d@x.example"}) {
        four.push_back(VNTContactRecipient::recipientWithName(email, email));
    }
    field_->setObjectValue(four);
    tokenizer_->setMaxTokenNumber(2);
    field_->userRemoveTokenAtIndex(3);
    EXPECT_EQ(tokenNames(), (std::vector<std::string>{"a@x.example", "b@x.example"}));
}

// The menu's rows: the titles of its check boxes with their state, between the header, the
// bars and the "Done" item.
struct Row {
    std::string title;
    bool on;
    // Lets whole vectors of rows be compared, title and state together.
    friend bool operator==(const Row&, const Row&) = default;
    // GoogleTest prints a row through this when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        return out << row.title << (row.on ? " [x]" : " [ ]");
    }
};

// Finds the first button directly inside the item's view. A missing item, an item without a view
// and a view without a button all give null, so callers that click must pick an item known to have
// one.
kit::Ref<kit::Button> buttonOf(const kit::Ref<kit::MenuItem>& item) {
    auto view = item ? item->view() : nullptr;
    if (!view) return nullptr;
    for (const auto& subview : view->subviews()) {
        if (auto button = std::dynamic_pointer_cast<kit::Button>(subview)) return button;
    }
    return nullptr;
}

std::vector<Row> rowsOf(const kit::Ref<kit::Menu>& menu) {
    std::vector<Row> rows;
    // Two items at each end are left out. In a menu of six, the rows are 2 and 3: 0 is the header,
    // 1 and 4 are bars and 5 is "Done". The upper bound matters because "Done" has a button too
    // and would otherwise pass for a row.
    for (long i = 2; i < menu->numberOfItems() - 2; ++i) {
        auto checkbox = buttonOf(menu->itemAtIndex(i));
        if (checkbox) rows.push_back({checkbox->title(), checkbox->state() == kit::kControlStateValueOn});
    }
    return rows;
}

TEST_F(AddressBookTokenizerTest, AGroupsMenuListsEveryMemberSwitchedOn) {
    complete("tea");
    auto menu = menuOfToken(0);
    ASSERT_TRUE(menu);
    // Four fixed items and one for each of the two members.
    ASSERT_EQ(menu->numberOfItems(), 6);
    auto header = std::dynamic_pointer_cast<kit::TextField>(menu->itemAtIndex(0)->view());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->stringValue(), "Recipients");
    EXPECT_EQ(header->textColor(), kit::Color::named("secondaryLabelColor"));
    EXPECT_EQ(menu->itemAtIndex(1)->view()->frame().height(), 5);
    // Members have different names, so each title carries the name behind the address. Compare a
    // person's own menu, where the addresses stand alone.
    EXPECT_EQ(rowsOf(menu),
              (std::vector<Row>{{"carol@x.example (Carol Baker)", true}, {"bob@x.example (Bob Miller)", true}}));
    EXPECT_EQ(menu->itemAtIndex(5)->title(), "Done");
    // Starts after the header; the bars, the rows and "Done" must all keep within the same limits
    // of width.
    for (long i = 1; i < menu->numberOfItems(); ++i) {
        auto width = menu->itemAtIndex(i)->view()->frame().width();
        EXPECT_GE(width, 200);
        EXPECT_LE(width, 600);
    }
}

TEST_F(AddressBookTokenizerTest, APersonsMenuListsTheAddressesAloneWithTheFirstSwitchedOn) {
    complete("jo");
    auto menu = menuOfToken(0);
    ASSERT_TRUE(menu);
    // The three rows belong to one person, so repeating the name would tell nothing. Only the main
    // address is on by default, unlike in a group, where each member is.
    EXPECT_EQ(rowsOf(menu), (std::vector<Row>{{"john@x.example", true},
                                              {"jsmith@home.example", false},
                                              {"j@old.example", false}}));
}

TEST_F(AddressBookTokenizerTest, ChoicesInATokenMenuShowAgainInItsNextMenu) {
    complete("jo");
    auto menu = menuOfToken(0);
    // Rows begin at item 2, so 2 is the first address and 4 the third.
    buttonOf(menu->itemAtIndex(2))->performClick(nullptr);  // john@ off
    buttonOf(menu->itemAtIndex(4))->performClick(nullptr);  // j@old on
    EXPECT_EQ(tokenizer_->explicitlySelectedItems().size(), 1u);
    EXPECT_EQ(tokenizer_->explicitlyUnselectedItems().size(), 1u);

    EXPECT_EQ(rowsOf(menuOfToken(0)), (std::vector<Row>{{"john@x.example", false},
                                                        {"jsmith@home.example", false},
                                                        {"j@old.example", true}}));
    // The default {john} without john and with j@old added leaves one address.
    EXPECT_EQ(tokenizer_->selectedEmailsForRecipients(tokens()), std::vector<std::string>{"j@old.example"});
    // Switching back on takes the address out of the unchecked ones.
    buttonOf(menuOfToken(0)->itemAtIndex(2))->performClick(nullptr);
    EXPECT_TRUE(tokenizer_->explicitlyUnselectedItems().empty());
    EXPECT_EQ(rowsOf(menuOfToken(0))[0], (Row{"john@x.example", true}));
    EXPECT_EQ(tokenizer_->selectedEmailsForRecipients(tokens()),
              (std::vector<std::string>{"john@x.example", "j@old.example"}));
}

// Six addresses stand behind these three tokens, but four are selected, because John's two further
// addresses are off until chosen.
TEST_F(AddressBookTokenizerTest, TheSelectedAddressesFollowTheTokensAndTheirMenus) {
    complete("tea");
    complete("jo");
    field_->userTypeToken("ann@x.example");
    // By default a group's members and a person's first address.
    EXPECT_EQ(tokenizer_->selectedEmailsForRecipients(tokens()),
              (std::vector<std::string>{"carol@x.example", "bob@x.example", "john@x.example", "ann@x.example"}));
    auto menu = menuOfToken(0);
    // Item 3 is the second row. Switching Bob off in the group's menu leaves the other tokens'
    // addresses as they were.
    buttonOf(menu->itemAtIndex(3))->performClick(nullptr);  // Bob off
    EXPECT_EQ(tokenizer_->selectedEmailsForRecipients(tokens()),
              (std::vector<std::string>{"carol@x.example", "john@x.example", "ann@x.example"}));
}

TEST_F(AddressBookTokenizerTest, DoneClosesTheOpenMenu) {
    complete("tea");
    // "Done" can be reached in two ways, by the button inside its view and by the menu item's own
    // action, and each must close the menu.
    for (bool byButton : {true, false}) {
        auto menu = menuOfToken(0);
        menu->popUpMenuPositioningItem(nullptr, {}, field_);
        // The call returns with the menu still open. Checking that first gives the later check for
        // a closed menu its meaning.
        ASSERT_TRUE(menu->isTracking());
        auto done = menu->itemAtIndex(menu->numberOfItems() - 1);
        if (byButton) {
            buttonOf(done)->performClick(nullptr);
        } else {
            menu->performActionForItemAtIndex(menu->numberOfItems() - 1);
        }
        EXPECT_FALSE(menu->isTracking()) << byButton;
        EXPECT_FALSE(kit::Menu::trackingMenu());
    }
}

TEST(AddressBookTokenizerHelpersTest, MenuRowsAndSelectionsOfNestedRecipients) {
    // Ann has a main address and a further one as her sub-recipient; the group holds her and
    // someone without an address or sub-recipients.
    auto member = VNTContactRecipient::recipientWithName(
        "Ann", "ann@x.example", {"Ann"}, Recipients{VNTContactRecipient::recipientWithName("Ann", "ann2@x.example")});
    auto bare = VNTContactRecipient::recipientWithName("Nobody", "");
    auto group = VNTContactRecipient::recipientWithName("G", "", {"G"}, Recipients{member, bare});

    auto all = VNTAddressBookTokenizer::recipientAllRecipients(group);
    // The group is flattened depth first: Ann, then her second address. The group itself and the
    // member without an address give no row.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], member);
    EXPECT_EQ(all[1]->email(), "ann2@x.example");
    EXPECT_TRUE(VNTAddressBookTokenizer::recipientsNamesAreIdentical(all));
    // An empty list counts as having identical names.
    EXPECT_TRUE(VNTAddressBookTokenizer::recipientsNamesAreIdentical({}));
    EXPECT_FALSE(VNTAddressBookTokenizer::recipientsNamesAreIdentical({member, bare}));

    auto tokenizer = kit::make<VNTAddressBookTokenizer>();
    EXPECT_EQ(tokenizer->selectedRecipientsForRecipient(group), VNTAddressBookTokenizer::RecipientSet{member});

    // Only recipients with an address or sub-recipients make tokens.
    auto empty = VNTContactRecipient::recipientWithName("E", "", {"E"}, Recipients{});
    auto valid = VNTAddressBookTokenizer::validRecipientsFromRecipients({bare, group, empty, member});
    EXPECT_EQ(valid, (std::vector<kit::Ref<kit::Object>>{group, member}));
}

}  // namespace
