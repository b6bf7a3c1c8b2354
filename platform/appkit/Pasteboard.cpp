/*
 * Holds the named pasteboards in one process-wide table and moves values between callers, their
 * items and an optional system backend. Reads and writes first pull in newer system contents, then
 * work on the items under the pasteboard's mutex; changes made here are pushed back out before the
 * mutex is released. The typed setters meet in write, which fills the first item, while writeURLs
 * goes through writeObjects, which appends items. Two locks are in play: the table's, for finding
 * a pasteboard, and each pasteboard's own, for its contents.
 */
#include "appkit/Pasteboard.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace kit {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Ref<Pasteboard>> boards;
};

Registry& registry() {
    static auto* r = new Registry();  // lives for the whole process
    return *r;
}

}  // namespace

Ref<Pasteboard> Pasteboard::generalPasteboard() { return pasteboardWithName(kPasteboardNameGeneral); }

Ref<Pasteboard> Pasteboard::pasteboardWithName(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The reference is into the map: a new name gets an empty entry here, which the next lines
    // fill while the table is still locked, so two threads asking for one name get the same
    // object.
    auto& board = r.boards[name];
    if (!board) {
        board = make<Pasteboard>(name);
    }
    return board;
}

Ref<Pasteboard> Pasteboard::pasteboardWithUniqueName() {
    static std::atomic<long> counter{0};
    // The count goes up before it is used, so the first name ends in 1, and the atomic keeps two
    // threads from drawing the same number.
    return pasteboardWithName("kit.pasteboard." + std::to_string(++counter));
}

void Pasteboard::setBackend(std::shared_ptr<PasteboardBackend> backend) {
    std::lock_guard lock(mutex_);
    backend_ = std::move(backend);
}

// Takes the whole set of outside items in place of the current ones. Declared types go too, since
// they announced contents that have just been replaced. The change count rises by one however many
// items came in, and stays as it is when the backend reports no change.
void Pasteboard::pullFromBackend() const {
    if (!backend_) {
        return;
    }
    if (auto items = backend_->takeExternalChange()) {
        items_ = std::move(*items);
        declared_.clear();
        ++changeCount_;
    }
}

void Pasteboard::pushToBackend() const {
    if (backend_) {
        backend_->publish(items_);
    }
}

long Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    return changeCount_;
}

// Does not pull first: whatever the system holds is about to be replaced by the empty list anyway.
long Pasteboard::clearContents() {
    std::lock_guard lock(mutex_);
    items_.clear();
    declared_.clear();
    pushToBackend();
    return ++changeCount_;
}

// The backend receives an empty list at this point; values follow with the later writes. An empty
// list of types declares nothing, so writes of every non-empty type are then accepted.
long Pasteboard::declareTypes(const std::vector<std::string>& types) {
    std::lock_guard lock(mutex_);
    items_.clear();
    declared_ = types;
    pushToBackend();
    return ++changeCount_;
}

// Call with the mutex held. An empty pasteboard gets its first item here, so a single-value write
// works without a clear or a declaration before it.
Ref<PasteboardItem> Pasteboard::firstItem() {
    if (items_.empty()) {
        items_.push_back(make<PasteboardItem>());
    }
    return items_.front();
}

bool Pasteboard::write(const PasteboardValue& value, const std::string& type) {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    // With only the string type declared, a write of the HTML type stops here and leaves items and
    // change count alone. The pull comes before this test because it can drop the declaration.
    if (!declared_.empty() && std::find(declared_.begin(), declared_.end(), type) == declared_.end()) {
        return false;
    }
    if (!firstItem()->setValue(value, type)) {
        return false;
    }
    ++changeCount_;
    pushToBackend();
    return true;
}

bool Pasteboard::setString(const std::string& text, const std::string& type) { return write(text, type); }

bool Pasteboard::setData(const std::vector<std::uint8_t>& data, const std::string& type) { return write(data, type); }

bool Pasteboard::setPropertyList(const std::vector<std::string>& list, const std::string& type) {
    return write(list, type);
}

// Works in two stages. The items are built first without the mutex, since the writers are handed
// this pasteboard and may call it, which would deadlock on a held mutex. Only when every object
// proved to be a writer are the items added, so one unsuitable or null object means that none is
// added. Existing items stay in front, and the declared types are not consulted.
bool Pasteboard::writeObjects(const std::vector<Ref<Object>>& objects) {
    auto self = std::static_pointer_cast<Pasteboard>(shared_from_this());
    std::vector<Ref<PasteboardItem>> made;
    for (const auto& object : objects) {
        auto* writer = dynamic_cast<PasteboardWriting*>(object.get());
        if (!writer) {
            return false;
        }
        auto item = make<PasteboardItem>();
        for (const auto& type : writer->writableTypesForPasteboard(self)) {
            // A type for which the writer has no value is left out of the item; the others are
            // still written.
            if (auto value = writer->pasteboardPropertyListForType(type)) {
                item->setValue(*value, type);
            }
        }
        made.push_back(item);
    }
    std::lock_guard lock(mutex_);
    pullFromBackend();
    items_.insert(items_.end(), made.begin(), made.end());
    ++changeCount_;
    pushToBackend();
    return true;
}

// For a file URL the plain text is its path, so pasting into a text field gives a path and not a
// URL; other URLs give their full text. The order of the calls is the order in which the item
// lists its types, the more specific file type first.
bool Pasteboard::writeURLs(const std::vector<URL>& urls) {
    std::vector<Ref<Object>> items;
    for (const auto& url : urls) {
        auto item = make<PasteboardItem>();
        if (url.isFileURL()) {
            item->setString(url.absoluteString(), kPasteboardTypeFileURL);
        }
        item->setString(url.absoluteString(), kPasteboardTypeURL);
        item->setString(url.isFileURL() ? url.path() : url.absoluteString(), kPasteboardTypeString);
        items.push_back(item);
    }
    return writeObjects(items);
}

std::optional<std::string> Pasteboard::stringForType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    return items_.empty() ? std::nullopt : items_.front()->stringForType(type);
}

std::optional<std::vector<std::uint8_t>> Pasteboard::dataForType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    return items_.empty() ? std::nullopt : items_.front()->dataForType(type);
}

std::optional<std::vector<std::string>> Pasteboard::propertyListForType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    return items_.empty() ? std::nullopt : items_.front()->propertyListForType(type);
}

std::vector<std::string> Pasteboard::types() const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    // Declared types are answered before any value is written for them, so a type listed here can
    // still have no value to read.
    if (!declared_.empty()) {
        return declared_;
    }
    return items_.empty() ? std::vector<std::string>{} : items_.front()->types();
}

// The caller's order decides, not the pasteboard's: when HTML and string are wanted in that order
// and both are held, HTML is the answer. types takes the mutex itself, so it must not be held
// here.
std::optional<std::string> Pasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const {
    auto held = types();
    for (const auto& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end()) {
            return type;
        }
    }
    return std::nullopt;
}

std::vector<Ref<PasteboardItem>> Pasteboard::pasteboardItems() const {
    std::lock_guard lock(mutex_);
    pullFromBackend();
    return items_;
}

std::vector<URL> Pasteboard::readURLs() const {
    std::vector<URL> urls;
    for (const auto& item : pasteboardItems()) {
        // The file type is tried first and the general URL type only if it is absent, so an item
        // carrying both gives one URL. Items with neither type, or whose text does not parse as a
        // URL, are skipped, and the result can be shorter than the item list.
        auto text = item->stringForType(kPasteboardTypeFileURL);
        if (!text) {
            text = item->stringForType(kPasteboardTypeURL);
        }
        if (text) {
            if (auto url = URL::URLWithString(*text)) {
                urls.push_back(*url);
            }
        }
    }
    return urls;
}

}  // namespace kit
