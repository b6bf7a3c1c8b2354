/*
 * Checks how a name filter picks items out of a remote list and when it writes its pick onwards.
 * The filter reads an all-items stage and writes to a next stage, where the fixture puts a
 * recorder, so tests see both the items shown and the number of writes. New names go straight to
 * the all-items stage and reach the recorder only once the filter is given a changed text or a
 * setItems call. Matching depends on the current locale, which the fixture sets and puts back. The
 * last test joins the filter to a diff updater and a table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Locale.h"
#include "Framework/RemoteList/VNTRemoteListDiffUpdater.h"
#include "Framework/RemoteList/VNTRemoteListFilterByName.h"
#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageSwitch.h"
#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"
#include "RemoteListTestSupport.h"

using kit::Ref;
using vnt::testing::itemNames;
using vnt::testing::listItem;
using vnt::testing::listItems;
using vnt::testing::ListTableHost;
using Strings = std::vector<std::string>;

namespace {

// A stage that records every write it receives.
class WriteLog : public VNTRemoteListStorageImpl {
public:
    // Records a copy before the items are moved into the base class, so the log and the stored
    // items both hold the full value.
    void setItems(VNTRemoteListItems items) override {
        writes.push_back(items);
        VNTRemoteListStorageImpl::setItems(std::move(items));
    }
    std::vector<VNTRemoteListItems> writes;
};

// A name filter between a list's all-items stage and a stage that records what it writes.
class FilterTest : public ::testing::Test {
protected:
    // The current locale outlives a test, so it is saved here and restored in TearDown. Joining
    // the stages writes nothing: the first text a test sets is write number one.
    void SetUp() override {
        savedLocale = kit::Locale::currentLocaleIdentifier();
        kit::Locale::setCurrentLocale("en_US");
        filter->setAllItemsStorage(all);
        filter->setNext(written);
    }
    void TearDown() override { kit::Locale::setCurrentLocale(savedLocale); }
    // Fills the all-items stage without telling the filter, so the recorder keeps its old content
    // until the filter writes again. IDs come from the position (id0, id1 and so on), so a second
    // call reuses them for whatever names stand there.
    void setNames(const Strings& names) {
        VNTRemoteListItemArray items;
        for (std::size_t i = 0; i < names.size(); ++i) items.push_back(listItem("id" + std::to_string(i), names[i]));
        all->setItems(items);
    }

    std::string savedLocale;
    Ref<VNTRemoteListStorageImpl> all = kit::make<VNTRemoteListStorageImpl>();
    Ref<WriteLog> written = kit::make<WriteLog>();
    Ref<VNTRemoteListFilterByName> filter = kit::make<VNTRemoteListFilterByName>();
};

TEST_F(FilterTest, KeepsTheItemsWhoseNameContainsTheText) {
    // "é" written composed (U+00E9) and decomposed (e and U+0301).
    const std::string composed = "r\u00e9sum\u00e9";
    const std::string decomposed = "re\u0301sume\u0301";
    struct Case {
        const char* name;
        Strings names;
        // No text and an empty text are separate values here, though both keep all the items.
        std::optional<std::string> text;
        bool caseInsensitive;
        Strings kept;
    };
    const std::vector<Case> cases = {
        {"no text", {"a.pdf", "b.pdf"}, std::nullopt, true, {"a.pdf", "b.pdf"}},
        {"empty text", {"a.pdf", "b.pdf"}, "", false, {"a.pdf", "b.pdf"}},
        {"case ignored",
         {"report.pdf", "REPORT.PDF", "notes.txt", "Rep.doc"},
         "rep",
         true,
         {"report.pdf", "REPORT.PDF", "Rep.doc"}},
        {"case kept", {"report.pdf", "REPORT.PDF", "notes.txt", "Rep.doc"}, "rep", false, {"report.pdf"}},
        {"upper-case text", {"report.pdf", "REPORT.PDF", "Notes.txt"}, "PORT", true, {"report.pdf", "REPORT.PDF"}},
        {"accented letters change case too",
         {composed + ".doc", "R\u00c9SUM\u00c9.TXT", "resume.doc"},
         "R\u00c9SUM\u00c9",
         true,
         {composed + ".doc", "R\u00c9SUM\u00c9.TXT"}},
        {"accents still count",
         {composed + ".doc", "resume.doc", "Resume.txt"},
         "resume",
         true,
         {"resume.doc", "Resume.txt"}},
        {"composed and decomposed forms are the same letter",
         {composed + ".doc", decomposed + ".txt", "resume"},
         composed,
         true,
         {composed + ".doc", decomposed + ".txt"}},
        {"a letter is not found inside an accented one", {decomposed, "caf\u00e9"}, "me", true, {}},
        {"exact search compares the characters as they are",
         {composed + ".doc", decomposed + ".txt"},
         composed,
         false,
         {composed + ".doc"}},
        {"the text anywhere in the name",
         {"2024 annual report", "reports", "annual"},
         "report",
         true,
         {"2024 annual report", "reports"}},
        {"a text longer than the names", {"a", ""}, "abc", true, {}},
        {"case folding pairs \u00df with ss",
         {"stra\u00dfe 1", "STRASSE 2", "strase 3"},
         "STRASSE",
         true,
         {"stra\u00dfe 1", "STRASSE 2"}},
        {"dotless \u0131 is its own letter outside Turkish",
         {"DI\u015e", "d\u0131\u015f", "dis"},
         "\u0131",
         true,
         {"d\u0131\u015f"}},
    };
    // The cases share one filter, and setting the text it already has writes nothing. Two
    // neighbouring cases both search for "rep" and differ in the case flag; without the reset to
    // no text, the second would still show the three items of the first. The flag is set before
    // the text because changing it causes no write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNames(c.names);
        filter->setFilterString(std::nullopt);
        filter->setCaseInsensitive(c.caseInsensitive);
        filter->setFilterString(c.text);
        // Asks for the selection directly, then checks that the same one was written to the next
        // stage.
        EXPECT_EQ(itemNames(filter->filterAllItems()), c.kept);
        EXPECT_EQ(itemNames(written->items()), c.kept);
    }
}

// "Budget" contains no i, so the special Turkish pairing of that letter cannot change the result
// under tr_TR.
TEST_F(FilterTest, CaseIsIgnoredInEveryLocale) {
    setNames({"Budget.xlsx", "budget-2025.pdf", "BUDGET notes", "photo.jpg"});
    for (const char* locale : {"en_US_POSIX", "de_DE", "ja_JP", "tr_TR"}) {
        SCOPED_TRACE(locale);
        // The locale has to be in place before the text is set, because setting the text is what
        // runs the search. The reset in between makes "budget" count as a change again; otherwise
        // the recorder would still show the result from the previous locale.
        kit::Locale::setCurrentLocale(locale);
        filter->setFilterString(std::nullopt);
        filter->setFilterString("budget");
        EXPECT_EQ(itemNames(written->items()), (Strings{"Budget.xlsx", "budget-2025.pdf", "BUDGET notes"}));
    }
}

TEST_F(FilterTest, TurkishPairsIWithDotlessI) {
    kit::Locale::setCurrentLocale("tr_TR");
    setNames({"DI\u015e", "d\u0131\u015f", "dis", "\u0130stanbul"});
    filter->setFilterString("\u0131");
    EXPECT_EQ(itemNames(written->items()), (Strings{"DI\u015e", "d\u0131\u015f"}));
    filter->setFilterString("istanbul");
    EXPECT_EQ(itemNames(written->items()), Strings{"\u0130stanbul"});
}

TEST_F(FilterTest, SearchesTheNameOnly) {
    // The first item has the text in its ID but not in its name, the second has it in its name but
    // not in its ID, so a search that looked at IDs would keep the wrong one.
    all->setItems(VNTRemoteListItemArray{
        std::make_shared<vnt::testing::TestListItem>("report-1", "summary.pdf", 1024),
        std::make_shared<vnt::testing::TestListItem>("x", "Report.pdf", 0),
    });
    filter->setFilterString("report");
    EXPECT_EQ(itemNames(written->items()), Strings{"Report.pdf"});
}

TEST_F(FilterTest, EveryWriteShowsTheSelectionOfAllItemsInTheirOrder) {
    setNames({"c report", "a", "b report"});
    EXPECT_TRUE(filter->caseInsensitive());
    filter->setFilterString("REPORT");
    // Setting the text has already written once; clearing the log makes the counts below start
    // from zero.
    written->writes.clear();

    // The items passed in serve only as a signal to write: the filter selects from the all-items
    // stage instead. The result has "c report" before "b report", which is the list's order and
    // not an alphabetical one.
    filter->setItems(listItems({"ignored"}));
    ASSERT_EQ(written->writes.size(), 1u);
    EXPECT_EQ(itemNames(written->writes[0]), (Strings{"c report", "b report"}));

    // An item added to the list while the text is set shows only when it matches.
    setNames({"c report", "a", "b report", "new REPORT", "other"});
    // Even a write without items yields the full selection, since the argument is not what gets
    // filtered. This is the second write after the log was cleared.
    filter->setItems(std::nullopt);
    EXPECT_EQ(itemNames(written->items()), (Strings{"c report", "b report", "new REPORT"}));

    filter->setCaseInsensitive(false);
    EXPECT_EQ(written->writes.size(), 2u) << "the flag is taken by the next write";
    // With the flag now off, "REPORT" must match exactly, which leaves one of the three earlier
    // matches.
    filter->setItems(std::nullopt);
    EXPECT_EQ(itemNames(written->items()), Strings{"new REPORT"});
}

TEST_F(FilterTest, OnlyAChangedTextWritesTheSelectionAgain) {
    setNames({"report", "other"});
    struct Step {
        std::optional<std::string> text;
        // Total number of writes since the test began, not the number this step adds.
        std::size_t writes;
        Strings shown;
    };
    const std::vector<Step> steps = {
        {"rep", 1, {"report"}},
        {"rep", 1, {"report"}},        // the same text: no write
        {"", 2, {"report", "other"}},  // cleared: every item again at once
        {"", 2, {"report", "other"}},
        {std::nullopt, 3, {"report", "other"}},
        {std::nullopt, 4, {"report", "other"}},  // none always counts as a change
        {"oth", 5, {"other"}},
    };
    // The steps run on one filter and build on each other, so their order matters: a repeated
    // "rep" or empty text leaves the count alone, whereas a repeated missing text raises it from 3
    // to 4.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        filter->setFilterString(steps[i].text);
        EXPECT_EQ(written->writes.size(), steps[i].writes) << "step " << i;
        EXPECT_EQ(itemNames(written->items()), steps[i].shown) << "step " << i;
    }
}

TEST_F(FilterTest, WithoutAllItemsThereIsNothingToShow) {
    // The all-items stage was never given items. The filter still writes, but passes on "no items"
    // rather than an empty array, a difference the has_value check makes visible.
    filter->setFilterString("a");
    ASSERT_EQ(written->writes.size(), 1u);
    EXPECT_FALSE(written->writes[0].has_value());
    // The filter must also cope with having no all-items stage. Setting no text counts as a
    // change, so this runs a selection with nothing to read from.
    filter->setAllItemsStorage(nullptr);
    filter->setFilterString(std::nullopt);
    EXPECT_FALSE(written->items().has_value());
}

TEST(RemoteListFilterTest, TheBaseFilterPassesWritesOnUnchanged) {
    auto written = kit::make<VNTRemoteListStorageImpl>();
    auto filter = kit::make<VNTRemoteListFilter>();
    filter->setNext(written);
    // This stage holds no items, so the result "b", "a" can come only from the value passed to
    // setItems. The name filter would have ignored that value.
    filter->setAllItemsStorage(kit::make<VNTRemoteListStorageImpl>());
    filter->setItems(listItems({"b", "a"}));
    EXPECT_EQ(vnt::testing::itemIDs(written->items()), (Strings{"b", "a"}));
}

// A list's visible branch with a filter: the list writes all items and then the filter,
// which writes its selection through the diff updater into the table.
TEST(RemoteListFilterTest, AFilteredTableReloadsAndKeepsTheSelectedItem) {
    // The chain is built from its end: the updater passes items on to the visible storage, the
    // diff updater feeds the updater, and the filter feeds the diff updater.
    auto visible = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    auto updater = VNTRemoteListTableViewUpdater::newStorageWithNext(visible);
    auto host = kit::make<ListTableHost>(visible);
    auto table = host->makeTable(host);
    updater->setTableView(table);
    auto all = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    auto filter = kit::make<VNTRemoteListFilterByName>();
    filter->setAllItemsStorage(all);
    filter->setNext(VNTRemoteListDiffUpdater::newWithTableViewUpdater(updater));
    // The all-items stage must come before the filter. The filter reads that stage when it is
    // written to, so in the other order it would select from the previous load.
    auto list = VNTRemoteListStorageSwitch::newSwitch({all, filter});

    list->setItems(VNTRemoteListItemArray{listItem("1", "Budget.xlsx"), listItem("2", "photo.jpg"),
                                          listItem("3", "budget-2025.pdf")});
    EXPECT_EQ(ListTableHost::rowTexts(table), (Strings{"Budget.xlsx", "photo.jpg", "budget-2025.pdf"}));
    // Row 2 is the item with ID 3, which the checks below follow as its row number changes.
    table->selectRowIndexes(kit::IndexSet{2}, false);

    filter->setFilterString("budget");
    EXPECT_EQ(ListTableHost::rowTexts(table), (Strings{"Budget.xlsx", "budget-2025.pdf"}));
    // "photo.jpg" left the table, so the selected item moved from row 2 to row 1. A selection kept
    // by row number would now point past the last row.
    EXPECT_EQ(table->selectedRowIndexes(), kit::IndexSet{1});

    // A later load keeps the filter's selection.
    list->setItems(VNTRemoteListItemArray{listItem("4", "BUDGET notes"), listItem("1", "Budget.xlsx"),
                                          listItem("3", "budget-2025.pdf"), listItem("2", "photo.jpg")});
    EXPECT_EQ(ListTableHost::rowTexts(table), (Strings{"BUDGET notes", "Budget.xlsx", "budget-2025.pdf"}));
    // The new item "BUDGET notes" comes first and pushes the selected item from row 1 to row 2.
    EXPECT_EQ(table->selectedRowIndexes(), kit::IndexSet{2});

    filter->setFilterString("photo");
    EXPECT_EQ(ListTableHost::rowTexts(table), Strings{"photo.jpg"});
    // The selected item is not among the matches, so the selection is dropped instead of passing
    // to the row that took its place.
    EXPECT_TRUE(table->selectedRowIndexes().isEmpty());
}

}  // namespace
