/*
 * Writes vCard files into a folder below a temporary home and checks what the contact helpers read
 * back: merging by name, dropping cards without an address, group members and name parts. A test
 * composes cards with card(), saves them with write() and opens a store on the folder; entries()
 * then reduces the contacts to pairs of name and addresses that can be compared. The last two
 * tests need no store and check the key list and a contact built in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "Utilities/CNContact+VantoraUtils.h"
#include "Utilities/CNContactStore+VantoraUtils.h"
#include "services/ContactFormatter.h"

using kit::Ref;

namespace {

// Builds one vCard. The name must be a given and a family name with a space between them, and an
// empty name leaves out the N line. The text in more goes in unchanged before END, so each of its
// lines has to bring its own "\r\n".
std::string card(const std::string& name, const std::vector<std::string>& emails, const std::string& more = "") {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    if (!name.empty()) {
        auto space = name.find(' ');
        // The family name comes first in a vCard: "Anna Berg" gives "N:Berg;Anna;;;".
        text += "N:" + name.substr(space + 1) + ";" + name.substr(0, space) + ";;;\r\n";
    }
    for (const auto& email : emails) {
        text += "EMAIL;TYPE=work:" + email + "\r\n";
    }
    return text + more + "END:VCARD\r\n";
}

class ContactsTest : public ::testing::Test {
protected:
    // write() does not create the folder, and an ofstream that cannot open its file would drop the
    // text silently.
    void SetUp() override { std::filesystem::create_directories(folder()); }
    std::filesystem::path folder() const { return home.root() / "contacts"; }
    void write(const std::string& file, const std::string& text) { std::ofstream(folder() / file) << text; }
    // Each call opens a new store on the same folder, so a status set on one store object is not
    // carried into the next call.
    kit::ContactStore store() const { return kit::ContactStore(folder().string()); }

    static std::vector<std::pair<std::string, std::vector<std::string>>> entries(
        const std::vector<Ref<kit::Contact>>& contacts) {
        std::vector<std::pair<std::string, std::vector<std::string>>> result;
        for (const auto& contact : contacts) {
            // The "?" stands in for a contact with neither name nor address, so that it still
            // shows up in a comparison.
            result.emplace_back(VantoraUtils::fullNameOrEmail(*contact).value_or("?"),
                                VantoraUtils::emailAddressesStrings(*contact));
        }
        return result;
    }

    ScopedTemporaryHome home;
};

TEST_F(ContactsTest, MergedContactsJoinEqualNamesAndGiveEachAddressToItsFirstCard) {
    write("book.vcf", card("Zoe Zed", {"zoe@a.example", "zoe.work@a.example"}) +
                          card("Anna Berg", {"anna@x.example"}) +
                          card("Zoe Zed", {"zoe2@a.example", "zoe@a.example"}) +
                          card("Bob Other", {"anna@x.example", "bob@x.example"}) +
                          card("Carl Gone", {"anna@x.example"}) + card("", {"nobody@x.example"}) +
                          card("Dup Self", {"dup@x.example", "dup@x.example"}) + card("No Mail", {}));
    Ref<kit::Error> error;
    auto merged = VantoraUtils::allEmailMergedContacts(store(), &error);
    EXPECT_EQ(error, nullptr);
    using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // The merged list is ordered by name and not by card: Zoe Zed is first in the file but follows
    // Dup Self here.
    EXPECT_EQ(entries(merged),
              (Entries{
                  {"Anna Berg", {"anna@x.example"}},
                  {"Bob Other", {"bob@x.example"}},
                  {"Dup Self", {"dup@x.example"}},
                  {"Zoe Zed", {"zoe@a.example", "zoe.work@a.example", "zoe2@a.example"}},
                  {"nobody@x.example", {"nobody@x.example"}},
              }));
    // The labels travel with the addresses.
    EXPECT_EQ(merged[3]->emailAddresses()[2], (kit::LabeledValue{kit::kLabelWork, "zoe2@a.example"}));
}

TEST_F(ContactsTest, EmailContactsKeepTheStoreOrderAndDropCardsWithoutAddress) {
    write("b.vcf", card("Zed Last", {"z@x.example"}) + card("No Mail", {}));
    // Written second but expected first: the store's order follows the file names, not the order
    // of writing.
    write("a.vcf", card("Amy First", {"a@x.example"}));
    auto contacts = VantoraUtils::allEmailContacts(store(), nullptr);
    using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(entries(contacts), (Entries{{"Amy First", {"a@x.example"}}, {"Zed Last", {"z@x.example"}}}));
    // The same store yields three contacts here, so it is allEmailContacts that leaves out No
    // Mail.
    EXPECT_EQ(VantoraUtils::allContactsWithKeys(store(), VantoraUtils::emailContactKeys(), nullptr).size(), 3u);
}

TEST_F(ContactsTest, DeniedAccessReportsTheStoreErrorAndMergesNothing) {
    write("book.vcf", card("Anna Berg", {"anna@x.example"}));
    auto denied = store();
    denied.setAuthorizationStatus(kit::ContactAuthorizationStatus::Denied);
    Ref<kit::Error> error;
    // Denied access also gives an empty list, so only the error tells it apart from an address
    // book without entries.
    EXPECT_TRUE(VantoraUtils::allEmailMergedContacts(denied, &error).empty());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), kit::kContactErrorDomain);
    EXPECT_EQ(error->code(), kit::kContactErrorCodeAuthorizationDenied);

    Ref<kit::Error> groupsError;
    EXPECT_TRUE(VantoraUtils::allGroups(denied, &groupsError).empty());
    EXPECT_NE(groupsError, nullptr);
}

TEST_F(ContactsTest, GroupMembersComeWithTheirAddressesEvenWithoutOne) {
    write("book.vcf", card("Anna Berg", {"anna@x.example"}, "CATEGORIES:Team\r\n") +
                          card("No Mail", {}, "CATEGORIES:Team,Friends\r\n") + card("Out Side", {"o@x.example"}));
    auto groups = VantoraUtils::allGroups(store(), nullptr);
    ASSERT_EQ(groups.size(), 2u);
    // The groups come from the CATEGORIES lines in order of first appearance; sorted by name,
    // Friends would be first.
    EXPECT_EQ(groups[0]->name(), "Team");
    auto members = VantoraUtils::emailContactsForGroup(store(), *groups[0], nullptr);
    using Entries = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // Unlike allEmailContacts, the group query keeps a member without an address.
    EXPECT_EQ(entries(members), (Entries{{"Anna Berg", {"anna@x.example"}}, {"No Mail", {}}}));
}

TEST_F(ContactsTest, NamePartsAreTakenOnlyWhenTheirKeyWasFetched) {
    // The N line holds family, given, middle, prefix and suffix in that order, whereas the full
    // name below starts with the prefix.
    write("book.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;Q;Dr.;Jr.\r\nNICKNAME:Jack\r\n"
                      "EMAIL:john@x.example\r\nEND:VCARD\r\n");
    auto withEmailKeys = VantoraUtils::allEmailContacts(store(), nullptr);
    ASSERT_EQ(withEmailKeys.size(), 1u);
    // "Jack" is absent although the card has it, because the email keys do not ask for the
    // nickname.
    EXPECT_EQ(VantoraUtils::nameComponents2(*withEmailKeys[0]),
              (std::set<std::string>{"Dr.", "John", "Q", "Smith", "Jr."}));
    EXPECT_EQ(VantoraUtils::fullName(*withEmailKeys[0]), "Dr. John Q Smith Jr.");

    // This is a copy, so adding a key does not change the list that emailContactKeys() shares with
    // its other callers.
    auto keys = VantoraUtils::emailContactKeys();
    keys.push_back(kit::kContactNicknameKey);
    auto withNickname = VantoraUtils::allContactsWithKeys(store(), keys, nullptr);
    EXPECT_TRUE(VantoraUtils::nameComponents2(*withNickname[0]).contains("Jack"));
}

TEST(ContactKeys, EmailKeysHoldTheAddressesAndTheFullNameKeys) {
    const auto& keys = VantoraUtils::emailContactKeys();
    // Equal addresses show that one list is kept and returned by reference, not built anew for
    // each call.
    EXPECT_EQ(&keys, &VantoraUtils::emailContactKeys());
    EXPECT_EQ(keys.front(), kit::kContactEmailAddressesKey);
    for (const auto& key : kit::ContactFormatter::requiredKeysForFullName()) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
}

TEST(ContactNames, NamelessContactFallsBackToItsFirstAddress) {
    kit::Contact contact;
    EXPECT_EQ(VantoraUtils::fullNameOrEmail(contact), std::nullopt);
    contact.setEmailAddresses({{kit::kLabelHome, "first@x.example"}, {kit::kLabelWork, "second@x.example"}});
    EXPECT_EQ(VantoraUtils::fullName(contact), std::nullopt);
    EXPECT_EQ(VantoraUtils::fullNameOrEmail(contact), "first@x.example");
    // A given name alone is enough for a full name and takes precedence over the address.
    contact.setGivenName("Ann");
    EXPECT_EQ(VantoraUtils::fullNameOrEmail(contact), "Ann");
}

}  // namespace
