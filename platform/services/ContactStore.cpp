/*
 * Answers contact and group queries by reading a folder of vCard files afresh each time. Every
 * query goes through read, which checks the access status and fills a Book that lives only for
 * that call; the query then picks from it and hands out copies cut to the wanted keys. The mutex
 * guards the status alone, so it is not held while files are read or callbacks run.
 */
#include "services/ContactStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/VCardParser.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// Files larger than this are not address books.
constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;

// The prefix is part of the identifier: contactsInGroup finds the category Work by
// "category:Work", not by "Work".
std::string groupIdentifier(const std::string& name) { return "category:" + name; }

}  // namespace

struct ContactStore::Book {
    std::vector<VCardParser::Card> cards;
    std::vector<std::string> groupNames;
};

std::string ContactStore::defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (data && *data) {
        return std::string(data) + "/contacts";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/contacts";
}

ContactAuthorizationStatus ContactStore::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void ContactStore::setAuthorizationStatus(ContactAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

bool ContactStore::read(Book& book, Ref<Error>* error) const {
    if (authorizationStatus() != ContactAuthorizationStatus::Authorized) {
        if (error) {
            *error = Error::make(kContactErrorDomain, kContactErrorCodeAuthorizationDenied,
                                 {{kLocalizedDescriptionKey, std::string("Access to the contacts was denied.")}});
        }
        return false;
    }
    std::error_code code;
    std::vector<fs::path> files;
    // A folder that can't be opened sets the code and ends the loop at once, so read goes on with
    // no files and still succeeds. An error midway keeps the files found so far.
    for (fs::directory_iterator it(folder_, code), end; !code && it != end; it.increment(code)) {
        std::string extension = it->path().extension().string();
        // Lower-casing lets names ending in .VCF or .Vcf count too. The lambda takes an unsigned
        // char because tolower is undefined for negative values.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::error_code sizeCode;
        // When the size can't be read, file_size answers the largest uintmax_t, which fails the
        // comparison, so that file is skipped. A file of exactly 16777216 bytes is still read.
        if (extension == ".vcf" && it->is_regular_file(sizeCode) && fs::file_size(it->path(), sizeCode) <= kMaxFileSize) {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no set order; sorting keeps contacts and groups in the same order
    // from one read to the next.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        for (auto& card : VCardParser::parse(content.str(), file.filename().string())) {
            for (const auto& category : card.categories) {
                // Searching the list keeps the order of first appearance: cards with Work, Family
                // and then Friends, Work give Work, Family, Friends.
                if (std::find(book.groupNames.begin(), book.groupNames.end(), category) == book.groupNames.end()) {
                    book.groupNames.push_back(category);
                }
            }
            // The move comes last because the loop above still needs the card's categories.
            book.cards.push_back(std::move(card));
        }
    }
    return true;
}

std::vector<Ref<Group>> ContactStore::groups(Ref<Error>* error) const {
    Book book;
    std::vector<Ref<Group>> result;
    // A failure and an empty address book both give an empty list; only the error tells them
    // apart.
    if (!read(book, error)) {
        return result;
    }
    for (const auto& name : book.groupNames) {
        result.push_back(make<Group>(groupIdentifier(name), name));
    }
    return result;
}

bool ContactStore::enumerateContacts(const std::vector<std::string>& keys, Ref<Error>* error,
                                     const std::function<void(const Ref<Contact>&, bool&)>& f) const {
    Book book;
    if (!read(book, error)) {
        return false;
    }
    bool stop = false;
    for (const auto& card : book.cards) {
        f(card.contact->copyWithKeys(keys), stop);
        // Checked after the call, so the contact at which the callback stops has already been
        // delivered. Stopping early still counts as success.
        if (stop) {
            break;
        }
    }
    return true;
}

std::vector<Ref<Contact>> ContactStore::contactsInGroup(const std::string& identifier,
                                                        const std::vector<std::string>& keys,
                                                        Ref<Error>* error) const {
    Book book;
    std::vector<Ref<Contact>> result;
    if (!read(book, error)) {
        return result;
    }
    for (const auto& card : book.cards) {
        // An identifier no card matches gives an empty list without an error.
        bool member = std::any_of(card.categories.begin(), card.categories.end(),
                                  [&](const std::string& name) { return groupIdentifier(name) == identifier; });
        if (member) {
            result.push_back(card.contact->copyWithKeys(keys));
        }
    }
    return result;
}

}  // namespace kit
