#include "Framework/RemoteList/VNTRemoteListFilterByName.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <functional>
#include <memory>

namespace {

using NameTest = std::function<bool(const std::string& name)>;

// Case folding as the locale does it: Turkish and Azerbaijani pair I with dotless ı.
icu::UnicodeString folded(const std::string& text, const icu::Locale& locale) {
    const std::string language = locale.getLanguage();
    const bool turkic = language == "tr" || language == "az";
    return icu::UnicodeString::fromUTF8(text).foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
}

// Containment that ignores case the way the current locale compares text: both texts case
// folded (so ß and SS are alike), then a collation search of the locale at secondary
// strength, so accents still count and canonically equivalent forms match. A match never
// splits a letter from its accents.
NameTest caseInsensitiveContainment(const std::string& text) {
    // The search refers to the collator: it is declared after it, so it goes first.
    struct CollationSearch {
        icu::Locale locale;
        std::unique_ptr<icu::RuleBasedCollator> collator;
        std::unique_ptr<icu::StringSearch> search;
    };
    auto state = std::make_shared<CollationSearch>();
    state->locale = icu::Locale::getDefault();
    // The POSIX locale (LANG=C) orders by code point, where case is a primary difference;
    // its text compares as the root locale's.
    if (std::string(state->locale.getVariant()) == "POSIX") {
        state->locale = icu::Locale::getRoot();
    }
    UErrorCode status = U_ZERO_ERROR;
    state->collator.reset(dynamic_cast<icu::RuleBasedCollator*>(icu::Collator::createInstance(state->locale, status)));
    if (U_SUCCESS(status) && state->collator) {
        state->collator->setStrength(icu::Collator::SECONDARY);
        state->collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        state->search = std::make_unique<icu::StringSearch>(folded(text, state->locale), icu::UnicodeString(u" "),
                                                            state->collator.get(), nullptr, status);
    }
    if (U_FAILURE(status) || !state->search) {
        // Without the locale's collation, case folding alone still ignores case.
        auto pattern = folded(text, state->locale);
        return [pattern, locale = state->locale](const std::string& name) {
            return folded(name, locale).indexOf(pattern) >= 0;
        };
    }
    return [state](const std::string& name) {
        if (name.empty()) {
            return false;
        }
        UErrorCode status = U_ZERO_ERROR;
        state->search->setText(folded(name, state->locale), status);
        return U_SUCCESS(status) && state->search->first(status) != USEARCH_DONE && U_SUCCESS(status);
    };
}

}  // namespace

std::optional<std::string> VNTRemoteListFilterByName::filterString() const {
    std::lock_guard lock(mutex_);
    return filterString_;
}

void VNTRemoteListFilterByName::setFilterString(std::optional<std::string> filterString) {
    {
        std::lock_guard lock(mutex_);
        if (filterString && filterString_ == filterString) {
            return;
        }
        filterString_ = std::move(filterString);
    }
    VNTRemoteListStorageChain::setItems(filterAllItems());
}

bool VNTRemoteListFilterByName::caseInsensitive() const {
    std::lock_guard lock(mutex_);
    return caseInsensitive_;
}

void VNTRemoteListFilterByName::setCaseInsensitive(bool caseInsensitive) {
    std::lock_guard lock(mutex_);
    caseInsensitive_ = caseInsensitive;
}

void VNTRemoteListFilterByName::setItems(VNTRemoteListItems) { VNTRemoteListStorageChain::setItems(filterAllItems()); }

VNTRemoteListItems VNTRemoteListFilterByName::filterAllItems() const {
    const auto all = allItemsStorage();
    auto items = all ? all->items() : std::nullopt;
    const auto text = filterString();
    if (!items || !text || text->empty()) {
        return items;
    }
    const NameTest contains =
        caseInsensitive() ? caseInsensitiveContainment(*text)
                          : NameTest([&](const std::string& name) { return name.find(*text) != std::string::npos; });
    VNTRemoteListItemArray selection;
    for (const auto& item : *items) {
        if (item && contains(item->remoteItemName())) {
            selection.push_back(item);
        }
    }
    return selection;
}
