/*
 * Checks how a contact store turns vCards into recipients: groups with their members first, then
 * people merged by name. The store tests write a book to a temporary home, open it through the
 * kit's contact store and compare the resulting lists, completions and expansions with plain
 * values. Since a list once read is kept until the next load, the tests that change the book or
 * the access to it depend on when the first read happens. The recipient tests at the end need no
 * book and build recipients straight from contacts or addresses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Common/Utilities/Contacts/ContactStore/VNTContactStore.h"
#include "ScopedTemporaryHome.h"

namespace {

using Recipients = VNTContactRecipient::Recipients;

// An address book with two groups, a person on two cards, a person with three addresses, a
// card without a name, a card whose only address another card has, and a member without any
// address.
constexpr const char* kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nNICKNAME:Annie\r\n"
    "EMAIL;TYPE=work:ann@x.example\r\nEMAIL;TYPE=home:ann.home@x.example\r\nEMAIL:ann.old@x.example\r\n"
    "CATEGORIES:Team\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jones;Bob;;;\r\nEMAIL:bob@x.example\r\nCATEGORIES:Team,Friends\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nomail;Carl;;;\r\nCATEGORIES:Team\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:solo@x.example\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nEMAIL:ann.second@x.example\r\nEMAIL:ann@x.example\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Taken;Dora;;;\r\nEMAIL:bob@x.example\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n";

// A plain copy of a recipient, one level deep, so that expected lists can be written as literals,
// compared by value and printed on failure. Sub-recipients are reduced to their addresses; their
// names and own sub-recipients need checks of their own.
struct Shape {
    std::string name;
    std::string email;
    std::vector<std::string> subEmails;  // empty with `hasSubs` false: no sub-recipients at all
    bool hasSubs = false;

    friend bool operator==(const Shape&, const Shape&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shape& shape) {
        out << shape.name << " <" << shape.email << "> [";
        for (const auto& email : shape.subEmails) out << email << " ";
        return out << (shape.hasSubs ? "]" : "none]");
    }
};

Shape shapeOf(const kit::Ref<VNTContactRecipient>& recipient) {
    Shape shape{recipient->name(), recipient->email(), {}, recipient->subRecipients().has_value()};
    // value_or returns a list by value, which the loop keeps alive while it runs; a recipient
    // without sub-recipients gives no round.
    for (const auto& sub : recipient->subRecipients().value_or(Recipients{})) {
        shape.subEmails.push_back(sub->email());
    }
    return shape;
}

std::vector<std::string> namesOf(const Recipients& recipients) {
    std::vector<std::string> names;
    for (const auto& recipient : recipients) names.push_back(recipient->name());
    return names;
}

// The book file is written before either store is created. The kit's store stays at hand as book_,
// so that a test can change the access behind the back of store_.
class ContactStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / "book.vcf") << kBook;
        book_ = kit::make<kit::ContactStore>(folder().string());
        store_ = kit::make<VNTContactStore>(book_);
    }
    std::filesystem::path folder() const { return home_.root() / "contacts"; }

    ScopedTemporaryHome home_;
    kit::Ref<kit::ContactStore> book_;
    kit::Ref<VNTContactStore> store_;
};

TEST_F(ContactStoreTest, ListsGroupsWithTheirMembersThenPeopleMergedByName) {
    auto all = store_->allRecipients();
    ASSERT_EQ(all.size(), 5u);
    std::vector<Shape> shapes;
    for (const auto& recipient : all) shapes.push_back(shapeOf(recipient));
    EXPECT_EQ(shapes, (std::vector<Shape>{
                          // Groups in the order they first appear; members without an address are left out.
                          {"Team", "", {"ann@x.example", "bob@x.example"}, true},
                          {"Friends", "", {"bob@x.example", "bob@x.example"}, true},
                          // People: the two cards of Ann Smith are one, each address once; Dora's only
                          // address belongs to Bob, so she is gone.
                          {"Ann Smith",
                           "ann@x.example",
                           {"ann.home@x.example", "ann.old@x.example", "ann.second@x.example"},
                           true},
                          {"Bob Jones", "bob@x.example", {}, false},
                          {"solo@x.example", "solo@x.example", {}, false},
                      }));

    // A member is a full person: Ann in the group carries her further addresses, named as she is.
    const auto& ann = (*all[0]->subRecipients())[0];
    EXPECT_EQ(shapeOf(ann), (Shape{"Ann Smith", "ann@x.example", {"ann.home@x.example", "ann.old@x.example"}, true}));
    for (const auto& sub : *ann->subRecipients()) {
        EXPECT_EQ(sub->name(), "Ann Smith");
        EXPECT_EQ(sub->nameComponents(), (std::set<std::string>{"Ann", "Smith"}));
        // Further addresses carry no list of their own, so a person's expansion ends after one
        // level.
        EXPECT_FALSE(sub->subRecipients());
    }
    EXPECT_EQ(all[0]->nameComponents(), std::set<std::string>{"Team"});
    // A group has no address, which leaves the brackets empty.
    EXPECT_EQ(all[0]->description(), "Team <>");
}

// The expansion goes depth first and puts a recipient's own address before those of its
// sub-recipients: Ann's three addresses come before Bob's single one.
TEST_F(ContactStoreTest, GroupsExpandToEveryAddressBehindThem) {
    auto all = store_->allRecipients();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(VNTContactRecipient::arrayWithRecipientsEmailsRecursive({all[0]}),
              (std::vector<std::string>{"ann@x.example", "ann.home@x.example", "ann.old@x.example", "bob@x.example"}));
    // Duplicates stay, and typed text without an address adds nothing.
    auto typed = VNTContactRecipient::recipientWithName("not an address", "");
    EXPECT_EQ(VNTContactRecipient::arrayWithRecipientsEmailsRecursive({all[1], typed, all[4]}),
              (std::vector<std::string>{"bob@x.example", "bob@x.example", "solo@x.example"}));
}

// Each recipient is matched by the start of its name, a name part or its address, and appears once
// however many of them match. Groups are found by their own name alone: "ann" and "bob@" do not
// bring up Team, although it holds both people.
TEST_F(ContactStoreTest, CompletionMatchesNamesAddressesAndNamePartsIgnoringCase) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"SMI", {"Ann Smith"}},              // family name, other case
        {"annie", {}},                       // the nickname is not read for e-mail contacts
        {"ann", {"Ann Smith"}},              // given name, full name and address
        {"bob@", {"Bob Jones"}},             // address
        {"tea", {"Team"}},                   // group name
        {"j", {"Bob Jones"}},                // family name
        {"x.example", {}},                   // only prefixes match
        {"solo", {"solo@x.example"}},        // nameless card by its address
        {"", {}},                            // an empty text completes nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(store_->recipientsConformingString(c.text)), c.names) << c.text;
    }
}

// load() has finished when it returns, so the lists can be compared at once. The store under test
// is not the shared one, yet its load must reach that one as well.
TEST_F(ContactStoreTest, ALoadBecomesTheSharedStoresListToo) {
    store_->load();
    EXPECT_FALSE(store_->loading());
    EXPECT_EQ(namesOf(VNTContactStore::sharedStore()->allRecipients()), namesOf(store_->allRecipients()));
}

TEST_F(ContactStoreTest, AListIsReadOnceUntilTheNextLoad) {
    EXPECT_EQ(store_->allRecipients().size(), 5u);
    std::ofstream(folder() / "more.vcf") << "BEGIN:VCARD\r\nN:New;Nina;;;\r\nEMAIL:nina@x.example\r\nEND:VCARD\r\n";
    // The new card is already on disk, but the list read by the first call is still served.
    EXPECT_EQ(store_->allRecipients().size(), 5u);
    store_->load();
    EXPECT_EQ(store_->allRecipients().size(), 6u);
}

TEST_F(ContactStoreTest, WithoutAccessTheListIsEmptyAndTypedAddressesStillWork) {
    // Set after the store was created and before its first use here, so the store has to respect
    // the status as it stands then and not the one at its creation.
    book_->setAuthorizationStatus(kit::ContactAuthorizationStatus::Denied);
    EXPECT_TRUE(store_->allRecipients().empty());
    EXPECT_TRUE(store_->recipientsConformingString("a").empty());
    EXPECT_TRUE(store_->recipientsForGroup(kit::Group("category:Team", "Team")).empty());
}

TEST(ContactRecipientTest, APersonIsMadeFromAContactOrFromAPickedAddress) {
    kit::Contact contact;
    contact.setGivenName("Eve");
    contact.setFamilyName("Stone");
    contact.setEmailAddresses({{kit::kLabelWork, "eve@w.example"}, {kit::kLabelHome, "eve@h.example"}});

    auto first = VNTContactRecipient::recipientWithCNContact(contact);
    EXPECT_EQ(shapeOf(first), (Shape{"Eve Stone", "eve@w.example", {"eve@h.example"}, true}));
    auto picked = VNTContactRecipient::recipientWithCNContactProperty(contact, "eve@h.example");
    EXPECT_EQ(shapeOf(picked), (Shape{"Eve Stone", "eve@h.example", {"eve@w.example"}, true}));

    kit::Contact nameless;
    nameless.setEmailAddresses({{kit::kLabelOther, "who@x.example"}});
    auto unnamed = VNTContactRecipient::recipientWithCNContact(nameless);
    EXPECT_EQ(shapeOf(unnamed), (Shape{"who@x.example", "who@x.example", {}, false}));
    // The address stands in as the name but adds no name part, unlike for a recipient made from a
    // bare address.
    EXPECT_TRUE(unnamed->nameComponents().empty());
    // A contact with neither name nor address still gives a recipient, with both texts empty.
    EXPECT_EQ(shapeOf(VNTContactRecipient::recipientWithCNContact(kit::Contact())), (Shape{"", "", {}, false}));
}

// Here the whole address is also the single name part, so name, address and name part agree.
TEST(ContactRecipientTest, AddressesBecomeRecipientsNamedByTheirAddress) {
    auto recipients = VNTContactRecipient::contactRecipientsWithEmails({"a@x.example", "b@x.example"});
    ASSERT_EQ(recipients.size(), 2u);
    EXPECT_EQ(shapeOf(recipients[1]), (Shape{"b@x.example", "b@x.example", {}, false}));
    EXPECT_EQ(recipients[1]->nameComponents(), std::set<std::string>{"b@x.example"});
    EXPECT_EQ(recipients[1]->description(), "b@x.example <b@x.example>");
}

}  // namespace
