/*
 * Checks how vCard files in a folder become contacts and groups, and how the parser copes with the
 * format's odd corners. The store tests write small card files into a folder of their own, open a
 * ContactStore on it and compare contacts, groups and errors. The parser tests hand text straight
 * to VCardParser and look at the cards it returns, including very long input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/ContactFormatter.h"
#include "services/ContactStore.h"
#include "services/VCardParser.h"

using namespace kit;

namespace {

namespace fs = std::filesystem;

class ContactStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() / ("contacts-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // store reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
    // Collects through the callback and leaves its bool untouched. A failed fetch is recorded as a
    // test failure, but the contacts gathered so far are still returned.
    std::vector<Ref<Contact>> all(const Ref<ContactStore>& store, const std::vector<std::string>& keys) {
        std::vector<Ref<Contact>> contacts;
        Ref<Error> error;
        EXPECT_TRUE(store->enumerateContacts(keys, &error, [&](const Ref<Contact>& c, bool&) { contacts.push_back(c); }));
        return contacts;
    }
    fs::path folder_;
};

// A key left out of a fetch reads as empty, so a value checked after a fetch with this list has to
// have its key here.
const std::vector<std::string> kAllKeys = {kContactNamePrefixKey,   kContactGivenNameKey,  kContactMiddleNameKey,
                                           kContactFamilyNameKey,   kContactNameSuffixKey, kContactNicknameKey,
                                           kContactEmailAddressesKey, kContactOrganizationNameKey};

TEST_F(ContactStoreTest, CardsWithNamesAddressesAndGroupsFromCategories) {
    // b.vcf is written before a.vcf, so the order expected below comes from the file names and not
    // from the time of writing. Its first card has a UID, a grouped "item1." address and two
    // categories; its second has neither N nor UID, which brings the fallbacks into play.
    write("b.vcf",
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:smith-1\r\nN:Smith;John;Quincy;Dr.;Jr.\r\nFN:Dr. John Q. Smith Jr.\r\n"
          "EMAIL;TYPE=INTERNET,WORK:john@work.example\r\nitem1.EMAIL;TYPE=home:john@home.example\r\n"
          "CATEGORIES:Team,Friends\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Only Formatted\r\nEMAIL:anna@example.com\r\n"
          "CATEGORIES:Team\r\nEND:VCARD\r\n");
    // This file uses bare line feeds and version 4.0, where b.vcf uses CRLF and 3.0; both must be
    // read.
    write("a.vcf", "BEGIN:VCARD\nVERSION:4.0\nN:Zed;Zoe;;;\nEMAIL;TYPE=other:zoe@example.org\nEND:VCARD\n");
    // A card in a file without the .vcf ending must not be picked up, so the count below stays at
    // three.
    write("notes.txt", "BEGIN:VCARD\nN:Ignored;Card\nEND:VCARD\n");
    auto store = make<ContactStore>(folder_.string());

    auto contacts = all(store, kAllKeys);
    ASSERT_EQ(contacts.size(), 3u);  // a.vcf first, then the two cards of b.vcf
    EXPECT_EQ(contacts[0]->familyName(), "Zed");
    EXPECT_EQ(contacts[0]->emailAddresses(), (std::vector<LabeledValue>{{kLabelOther, "zoe@example.org"}}));
    EXPECT_EQ(contacts[1]->identifier(), "smith-1");
    // The name is put together from the parts of N and not taken from FN: the middle name is
    // "Quincy", where FN has "Q.".
    EXPECT_EQ(ContactFormatter::fullName(*contacts[1]), "Dr. John Quincy Smith Jr.");
    EXPECT_EQ(contacts[1]->emailAddresses(), (std::vector<LabeledValue>{{kLabelWork, "john@work.example"},
                                                                        {kLabelHome, "john@home.example"}}));
    EXPECT_EQ(ContactFormatter::fullName(*contacts[2]), "Anna Only Formatted");
    // Without a UID the identifier is the file name and the card's position counted from zero, so
    // the second card of b.vcf is "b.vcf#1".
    EXPECT_EQ(contacts[2]->identifier(), "b.vcf#1");

    Ref<Error> error;
    auto groups = store->groups(&error);
    // Two cards name Team, yet it makes one group. The groups stand in the order of their first
    // mention: Team, then Friends.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->name(), "Team");
    EXPECT_EQ(groups[1]->name(), "Friends");
    auto team = store->contactsInGroup(groups[0]->identifier(), kAllKeys, &error);
    ASSERT_EQ(team.size(), 2u);
    // With only FN to go by, the whole formatted name is held as the given name.
    EXPECT_EQ(team[1]->givenName(), "Anna Only Formatted");
    EXPECT_EQ(store->contactsInGroup(groups[1]->identifier(), kAllKeys).size(), 1u);
    EXPECT_EQ(error, nullptr);
}

TEST_F(ContactStoreTest, OnlyTheFetchedKeysCarryValues) {
    write("c.vcf", "BEGIN:VCARD\nN:Doe;Jane;;;\nNICKNAME:JD\nEMAIL:jane@example.com\nEND:VCARD\n");
    auto store = make<ContactStore>(folder_.string());
    auto contacts = all(store, {kContactEmailAddressesKey, kContactGivenNameKey});
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(contacts[0]->isKeyAvailable(kContactGivenNameKey));
    EXPECT_FALSE(contacts[0]->isKeyAvailable(kContactNicknameKey));
    // The file does have the nickname "JD". A key that was not fetched reads as empty, and
    // isKeyAvailable() is what tells this from a card without one.
    EXPECT_EQ(contacts[0]->nickname(), "");
    EXPECT_EQ(contacts[0]->givenName(), "Jane");
    auto copy = contacts[0]->mutableCopy();
    // Emptying the copy's addresses must leave the original with its one address. The copy also
    // keeps the record of which keys were fetched.
    copy->setEmailAddresses({});
    EXPECT_EQ(contacts[0]->emailAddresses().size(), 1u);
    EXPECT_FALSE(copy->isKeyAvailable(kContactNicknameKey));
}

TEST_F(ContactStoreTest, DeniedAccessFailsEveryFetch) {
    write("c.vcf", "BEGIN:VCARD\nN:Doe;Jane;;;\nEMAIL:jane@example.com\nCATEGORIES:G\nEND:VCARD\n");
    auto store = make<ContactStore>(folder_.string());
    store->setAuthorizationStatus(ContactAuthorizationStatus::Denied);
    Ref<Error> error;
    EXPECT_TRUE(store->groups(&error).empty());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), kContactErrorDomain);
    EXPECT_EQ(error->code(), kContactErrorCodeAuthorizationDenied);
    // Cleared so that the next check shows the enumeration setting an error itself, not the one
    // left by groups().
    error.reset();
    bool called = false;
    EXPECT_FALSE(store->enumerateContacts(kAllKeys, &error, [&](const Ref<Contact>&, bool&) { called = true; }));
    EXPECT_NE(error, nullptr);
    EXPECT_FALSE(called);
}

TEST_F(ContactStoreTest, MissingFolderIsAnEmptyAddressBook) {
    auto store = make<ContactStore>((folder_ / "nothing-here").string());
    Ref<Error> error;
    // Denied access gives an empty list too; the null error is what marks this as an empty book
    // and not a failure.
    EXPECT_TRUE(store->groups(&error).empty());
    EXPECT_EQ(error, nullptr);
}

TEST(VCardParserTest, FoldedEscapedAndQuotedPrintableValues) {
    // An escaped semicolon or comma belongs to the value and does not split it. The space that
    // starts a folded line is dropped, so "exa" and "mple.com" join without a gap. In the second
    // card the soft line break falls between the two bytes of one letter, C3 and BC, so the lines
    // have to be joined before the bytes are read as UTF-8.
    auto cards = VCardParser::parse(
        "BEGIN:VCARD\n"
        "N:O\\;Brien;Mary;;;\n"
        "EMAIL:mary@exa\n mple.com\n"
        "NOTE:ignored\n"
        "CATEGORIES:Work\\, Remote,Book Club\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:2.1\n"
        "N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCller;J=C3=\n"
        "=BCrgen;;;\n"
        "EMAIL;HOME;INTERNET:jm@example.de\n"
        "garbage line without colon\n"
        "END:VCARD\n"
        "BEGIN:VCARD\nN:Unfinished;Card\n",
        "x.vcf");
    // The third card has no END and is dropped, while the line without a colon costs the second
    // card nothing but that line.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].contact->familyName(), "O;Brien");
    EXPECT_EQ(cards[0].contact->emailAddresses()[0].value, "mary@example.com");
    EXPECT_EQ(cards[0].categories, (std::vector<std::string>{"Work, Remote", "Book Club"}));
    EXPECT_EQ(cards[1].contact->familyName(), "M\u00fcller");
    EXPECT_EQ(cards[1].contact->givenName(), "J\u00fcrgen");
    // Version 2.1 writes the type as a bare HOME, without TYPE=, and it must give the same label.
    EXPECT_EQ(cards[1].contact->emailAddresses()[0].label, kLabelHome);
}

TEST(VCardParserTest, LongRunsOfCategoriesAddressesAndContinuationsAreRead) {
    // Each of these runs once took time that grew with the square of its length.
    constexpr int kCount = 50000;
    std::string categories = "CATEGORIES:";
    std::string emails;
    std::string continued = "NOTE;ENCODING=QUOTED-PRINTABLE:a=\n";
    for (int i = 0; i < kCount; ++i) {
        // The remainder makes each name occur twice: 50000 entries give group0 to group24999, so
        // 25000 categories remain once repeats are merged. The comma after the last entry must not
        // add an empty one.
        categories += "group" + std::to_string(i % (kCount / 2)) + ",";
        emails += "EMAIL:person" + std::to_string(i) + "@example.com\n";
        // Each line ends in a soft break and so continues the note. The "c" added below has none
        // and ends it.
        continued += "b=\n";
    }
    auto cards = VCardParser::parse("BEGIN:VCARD\nN:Many;Lines\n" + categories + "\n" + emails + continued +
                                        "c\nEMAIL:last@example.com\nEND:VCARD\n",
                                    "many.vcf");
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(cards[0].categories.size(), std::size_t(kCount / 2));
    EXPECT_EQ(cards[0].categories.back(), "group" + std::to_string(kCount / 2 - 1));
    const auto& addresses = cards[0].contact->emailAddresses();
    // 50000 numbered addresses and the one that follows the note.
    ASSERT_EQ(addresses.size(), std::size_t(kCount + 1));
    EXPECT_EQ(addresses[1].value, "person1@example.com");
    // The continued note swallowed no line after its end.
    EXPECT_EQ(addresses.back().value, "last@example.com");
}

}  // namespace
