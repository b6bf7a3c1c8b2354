/*
 * Checks that the general pasteboard and Qt's clipboard carry each other's contents while the
 * presenter runs, and stay apart once it is stopped. Each test writes on one side and reads the
 * other: text, HTML and URLs going out, text and files coming in, and a copy from a worker thread
 * that arrives while the main thread pumps events. The clipboard is shared by the whole process,
 * so a test begins by writing or clearing what it will read.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <thread>

#include "PresenterTestSupport.h"
#include "Eventually.h"
#include "appkit/Pasteboard.h"

namespace kit::qt::testing {
namespace {

// The presenter puts the clipboard behind the general pasteboard when it starts.
class ClipboardTest : public PresenterTest {
protected:
    Ref<Pasteboard> board = Pasteboard::generalPasteboard();
    QClipboard* clipboard = QGuiApplication::clipboard();
};

TEST_F(ClipboardTest, WhatTheProgramCopiesIsOnTheSystemClipboard) {
    board->declareTypes({kPasteboardTypeURL, kPasteboardTypeString, kPasteboardTypeHTML});
    board->setString("https://files.example.com/l/abc", kPasteboardTypeURL);
    board->setString("the link", kPasteboardTypeString);
    board->setString("<a href=\"https://files.example.com/l/abc\">the link</a>", kPasteboardTypeHTML);
    // No events are pumped after the last setString, so a copy made on the main thread must
    // already be on the clipboard here.
    const QMimeData* mime = clipboard->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), "the link");
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl("https://files.example.com/l/abc")});
    EXPECT_TRUE(mime->html().contains("href"));
}

TEST_F(ClipboardTest, WhatAnotherProgramCopiesComesBackOnTheNextRead) {
    board->clearContents();
    board->setString("ours", kPasteboardTypeString);
    long before = board->changeCount();

    // Setting Qt's clipboard directly stands for a copy by another program. Nothing is pumped
    // before the read, so the new text must be in the pasteboard by the time stringForType
    // returns.
    clipboard->setText("theirs");
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "theirs");
    EXPECT_GT(board->changeCount(), before);
    // Reading again takes nothing new in.
    long after = board->changeCount();
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "theirs");
    EXPECT_EQ(board->changeCount(), after);
}

TEST_F(ClipboardTest, CopiedFilesArriveAsFileURLsAndPaths) {
    auto* mime = new QMimeData();
    mime->setUrls({QUrl::fromLocalFile("/tmp/report one.pdf"), QUrl("https://example.com/page")});
    // The clipboard takes ownership of mime, so the test must not delete it.
    clipboard->setMimeData(mime);
    EXPECT_EQ(board->readURLs(),
              (std::vector<URL>{URL::fileURLWithPath("/tmp/report one.pdf"), *URL::URLWithString("https://example.com/page")}));
    // Two URLs went in, but only the file URL has a local path, so the list has one entry, with
    // its space unescaped.
    EXPECT_EQ(board->propertyListForType(kFilenamesPboardType), std::vector<std::string>{"/tmp/report one.pdf"});
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "/tmp/report one.pdf");

    // And back out: the program's file URLs are the clipboard's URLs.
    board->clearContents();
    board->writeURLs({URL::fileURLWithPath("/tmp/a.txt")});
    EXPECT_EQ(clipboard->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")});
}

TEST_F(ClipboardTest, ACopyMadeOnAnotherThreadKeepsTheProgramsOwnTypes) {
    const std::string ownType = "com.vantora.test.file-link";
    std::thread worker([&] {
        board->declareTypes({ownType, kPasteboardTypeString});
        board->setString("{\"id\":7}", ownType);
        board->setString("the link", kPasteboardTypeString);
    });
    worker.join();
    // The main thread puts the copy on the clipboard; the pasteboard keeps what the program
    // wrote rather than taking back the clipboard's narrower copy of it.
    EXPECT_TRUE(eventually([&] { pump(5); return clipboard->text() == "the link"; }, std::chrono::seconds(10)));
    EXPECT_EQ(board->stringForType(ownType), "{\"id\":7}");
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "the link");
}

TEST_F(ClipboardTest, WithoutThePresenterThePasteboardKeepsItsOwnItems) {
    QtPresenter::stop();
    // The two sides get different texts, so a leak in either direction would show.
    clipboard->setText("system");
    board->clearContents();
    board->setString("model", kPasteboardTypeString);
    EXPECT_EQ(board->stringForType(kPasteboardTypeString), "model");
    EXPECT_EQ(clipboard->text(), "system");
    // Leaves the presenter running, as it was when the test began.
    startPresenter();
}

}  // namespace
}  // namespace kit::qt::testing
