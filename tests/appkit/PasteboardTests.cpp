/*
 * Checks what a pasteboard stores, how it counts changes and how it trades contents with a
 * backend. Apart from the test of named boards, each test works on a uniquely named board, so
 * nothing carries over between them. Strings set on the board go to its first item, whereas
 * writing objects or URLs gives each its own item. The fake backend at the end records what the
 * board publishes and hands it foreign items, which the board takes up when it is next read.
 */
#include <gtest/gtest.h>

#include <utility>

#include "appkit/Pasteboard.h"

using namespace kit;

namespace {

TEST(PasteboardTest, StringsByTypeOnTheFirstItemWithChangeCounts) {
    auto board = Pasteboard::pasteboardWithUniqueName();
    // Clearing returns the new change count, the base for the comparison below: the two strings
    // set afterwards raise it by one each.
    long start = board->clearContents();
    EXPECT_TRUE(board->setString("https://example.com/x", kPasteboardTypeURL));
    EXPECT_TRUE(board->setString("text", kPasteboardTypeString));
    EXPECT_EQ(board->stringForType(kPasteboardTypeURL), "https://example.com/x");
    EXPECT_EQ(board->stringForType(kPasteboardTypeHTML), std::nullopt);
    EXPECT_EQ(board->types(), (std::vector<std::string>{kPasteboardTypeURL, kPasteboardTypeString}));
    EXPECT_EQ(board->changeCount(), start + 2);
    // The file URL type is asked for first but is not on the board, so the next type in the list
    // is returned.
    EXPECT_EQ(board->availableTypeFromArray({kPasteboardTypeFileURL, kPasteboardTypeString}), kPasteboardTypeString);
    board->clearContents();
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), std::nullopt);
}

TEST(PasteboardTest, DeclaredTypesRefuseOthersUntilCleared) {
    auto board = Pasteboard::pasteboardWithUniqueName();
    board->declareTypes({kPasteboardTypeURL, kPasteboardTypeString});
    EXPECT_TRUE(board->setString("u", kPasteboardTypeURL));
    // Refused because HTML was not among the declared types. Clearing drops the declaration along
    // with the contents, and the same call then succeeds.
    EXPECT_FALSE(board->setString("<b>", kPasteboardTypeHTML));
    board->clearContents();
    EXPECT_TRUE(board->setString("<b>", kPasteboardTypeHTML));
}

TEST(PasteboardTest, WritingObjectsAddsAnItemEach) {
    auto board = Pasteboard::pasteboardWithUniqueName();
    auto first = make<PasteboardItem>();
    first->setString("one", kPasteboardTypeString);
    auto second = make<PasteboardItem>();
    second->setString("two", kPasteboardTypeString);
    EXPECT_TRUE(board->writeObjects({first, second}));
    // A plain object has no pasteboard form, so the write fails and the two items already there
    // remain.
    EXPECT_FALSE(board->writeObjects({make<Object>()}));
    auto items = board->pasteboardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->stringForType(kPasteboardTypeString), "two");
    // Reading from the board itself looks at the first item; the second is reached only through
    // the list of items.
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "one");
}

TEST(PasteboardTest, URLsGoOnWithTheirTypesAndComeBack) {
    auto board = Pasteboard::pasteboardWithUniqueName();
    auto web = *URL::URLWithString("https://example.com/a?b=c");
    auto file = URL::fileURLWithPath("/tmp/a file.txt");
    board->writeURLs({web, file});
    auto items = board->pasteboardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->types(), (std::vector<std::string>{kPasteboardTypeURL, kPasteboardTypeString}));
    EXPECT_EQ(items[1]->stringForType(kPasteboardTypeFileURL), file.absoluteString());
    // The text form of a file URL is its plain path with the space kept, not the URL string that
    // is stored under the file URL type.
    EXPECT_EQ(items[1]->stringForType(kPasteboardTypeString), "/tmp/a file.txt");
    EXPECT_EQ(board->readURLs(), (std::vector<URL>{web, file}));
}

// Plays the system's clipboard: keeps what was published, hands in another program's items.
class FakeBackend : public PasteboardBackend {
public:
    // Each call replaces the earlier record, so it mirrors the latest state of the board. Items
    // without a string leave no entry.
    void publish(const std::vector<Ref<PasteboardItem>>& items) override {
        published.clear();
        for (const auto& item : items) {
            if (auto text = item->stringForType(kPasteboardTypeString)) {
                published.push_back(*text);
            }
        }
    }
    // The exchange empties the slot, so a foreign change is handed over once and later reads of
    // the board do not count it again.
    std::optional<std::vector<Ref<PasteboardItem>>> takeExternalChange() override {
        return std::exchange(external, std::nullopt);
    }
    std::vector<std::string> published;
    std::optional<std::vector<Ref<PasteboardItem>>> external;
};

TEST(PasteboardTest, ABackendMirrorsWritesAndBringsInOtherProgramsItems) {
    auto board = Pasteboard::pasteboardWithUniqueName();
    auto backend = std::make_shared<FakeBackend>();
    board->setBackend(backend);
    board->clearContents();
    board->setString("mine", kPasteboardTypeString);
    EXPECT_EQ(backend->published, std::vector<std::string>{"mine"});

    long before = board->changeCount();
    auto theirs = make<PasteboardItem>();
    theirs->setString("theirs", kPasteboardTypeString);
    backend->external = std::vector<Ref<PasteboardItem>>{theirs};
    // Reading is what makes the board ask its backend. The foreign item replaces "mine", and
    // taking it in counts as one change.
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "theirs");
    EXPECT_EQ(board->changeCount(), before + 1);

    // Once detached, the board goes on working by itself, and the record keeps its last entry.
    board->setBackend(nullptr);
    board->setString("alone", kPasteboardTypeString);
    EXPECT_EQ(backend->published, std::vector<std::string>{"mine"});
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "alone");
}

TEST(PasteboardTest, NamedPasteboardsAreShared) {
    EXPECT_EQ(Pasteboard::generalPasteboard(), Pasteboard::pasteboardWithName(kPasteboardNameGeneral));
    EXPECT_NE(Pasteboard::pasteboardWithUniqueName(), Pasteboard::pasteboardWithUniqueName());
}

}  // namespace
