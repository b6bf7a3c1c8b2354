/*
 * Drives a recipient field from typed text to the addresses that mail goes to. Completions are
 * remembered by their text, so that the chosen text can be turned back into its recipient; tokens
 * are then filtered and limited before the field takes them. The token menu lists the addresses
 * behind a token, and its check boxes record choices in two sets. These sets hold recipient
 * objects, not addresses, so a choice does not carry over to new objects made by a later load.
 * selectedEmailsForRecipients combines the sets with the default selection.
 */
#include "Common/Utilities/Contacts/TokenField/VNTAddressBookTokenizer.h"

#include <algorithm>

#include <fmt/format.h>

#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"
#include "Utilities/ui/NSTextField+VantoraUtils.h"
#include "Utilities/ui/VNTButton.h"
#include "Utilities/ui/VNTFillView.h"
#include "appkit/Menu.h"
#include "appkit/MenuItem.h"
#include "appkit/TokenField.h"
#include "appkit/UTF16.h"

namespace {

// These strings link the menu's controls to the handlers registered in the constructor; a control
// must be given exactly the name under which its handler is registered.
constexpr const char* kToggleAction = "toggleRecipientEmail:";
constexpr const char* kCloseViewAction = "closeMenuViewAction:";
constexpr const char* kCloseItemAction = "closeMenuItemAction:";

// Layout of the token menu, in points.
constexpr double kMenuMinWidth = 200;
constexpr double kMenuMaxWidth = 600;
constexpr double kBarHeight = 5;
constexpr double kRowHeight = 24;
constexpr double kRowMargin = 10;
constexpr double kCheckboxWidth = 20;
// The views draw no text, so a row's width is estimated from its text at the average width
// of a character of the menu's font.
constexpr double kAverageCharacterWidth = 7;

// A title of 30 plain letters gives 2 * 10 + 20 + 7 * 30 = 250 points. The caller keeps the result
// between the minimum and maximum menu width, so 20 letters (180) become 200 and 90 letters (670)
// become 600.
double estimatedCheckboxRowWidth(const std::string& title) {
    return 2 * kRowMargin + kCheckboxWidth + kAverageCharacterWidth * double(kit::UTF16::fromUTF8(title).size());
}

kit::Color controlColor() { return kit::Color::named("controlColor").value_or(kit::Color::white(1)); }

kit::Ref<VNTFillView> filledView(double width, double height) {
    auto view = kit::make<VNTFillView>(kit::Rect(0, 0, width, height));
    view->setFillColor(controlColor());
    return view;
}

kit::Ref<kit::MenuItem> itemWithView(const kit::Ref<kit::View>& view) {
    auto item = kit::make<kit::MenuItem>();
    item->setView(view);
    return item;
}

// Gives null for a null object and for one of another type, so callers test the result instead of
// the type.
kit::Ref<VNTContactRecipient> recipientOf(const kit::Ref<kit::Object>& object) {
    return std::dynamic_pointer_cast<VNTContactRecipient>(object);
}

}  // namespace

VNTAddressBookTokenizer::VNTAddressBookTokenizer() {
    // The handlers hold a bare this, as shared_from_this does not work inside a constructor. The
    // menu code does call it later, so a tokenizer must be owned by a kit::Ref before it is asked
    // for a menu.
    registerAction(kToggleAction, [this](const kit::Ref<kit::Object>& sender) { toggleRecipientEmail(sender); });
    registerAction(kCloseViewAction, [this](const kit::Ref<kit::Object>& sender) { closeMenuViewAction(sender); });
    registerAction(kCloseItemAction, [this](const kit::Ref<kit::Object>& sender) { closeMenuItemAction(sender); });
}

// Completion

std::optional<std::vector<std::string>> VNTAddressBookTokenizer::tokenFieldCompletionsForSubstring(
    const kit::Ref<kit::TokenField>& field, const std::string& substring, long tokenIndex, long& selectedIndex) {
    // Compares names rather than objects, so a person already in the field is recognised even if a
    // reload has since made a new object for them. It also hides other recipients of the same
    // name.
    std::set<std::string> namesInUse;
    if (field) {
        for (const auto& token : field->objectValue()) {
            if (auto recipient = recipientOf(token)) {
                namesInUse.insert(recipient->name());
            }
        }
    }

    std::vector<std::string> texts;
    std::map<std::string, Recipient> completions;
    for (const auto& candidate : recipientsConformingString(substring)) {
        if (namesInUse.count(candidate->name())) {
            continue;
        }
        // Typing "ann" offers "Ann Lee — address", while typing "lee" matches only a name part and
        // offers "lee (Ann Lee — address)". Without an address, as for a group, the dash and the
        // address are left out.
        const bool byName = VantoraUtils::hasPrefix(candidate->name(), substring, true);
        const bool hasEmail = !candidate->email().empty();
        std::string text;
        if (byName) {
            text = hasEmail ? fmt::format("{} — {}", candidate->name(), candidate->email()) : candidate->name();
        } else {
            // The typed text leads, so that every completion begins with what was typed.
            text = hasEmail ? fmt::format("{} ({} — {})", substring, candidate->name(), candidate->email())
                            : fmt::format("{} ({})", substring, candidate->name());
        }
        texts.push_back(text);
        // The key must be exactly the text offered, since the field hands back only a string. If
        // two candidates produce the same text, the later one takes the entry.
        completions[text] = candidate;
    }
    if (!texts.empty()) {
        selectedIndex = 0;
    }
    // Replaced even when nothing matched, so a text offered for earlier typing no longer resolves
    // to its recipient.
    completions_ = std::move(completions);
    return texts;
}

kit::Ref<kit::Object> VNTAddressBookTokenizer::tokenFieldRepresentedObjectForEditingString(
    const kit::Ref<kit::TokenField>& field, const std::string& editingString) {
    // Looked up before trimming, because the completions are stored under their untrimmed text.
    if (auto it = completions_.find(editingString); it != completions_.end()) {
        return it->second;
    }
    const auto text = VantoraUtils::stringByTrimmingWhitespaces(editingString);
    // The field asks again for a text it asked about before; it gets the same object. Only
    // the very text counts: a text that merely begins another recipient's text is another
    // address.
    if (currentlyEditingObject_ && currentlyEditingObject_->name() == text) {
        return currentlyEditingObject_;
    }
    // Text that is no valid address still becomes a recipient, with an empty address. It is
    // refused later, when validRecipientsFromRecipients finds neither an address nor
    // sub-recipients.
    currentlyEditingObject_ =
        VNTContactRecipient::recipientWithName(text, VantoraUtils::isValidEmail(text) ? text : std::string());
    return currentlyEditingObject_;
}

std::optional<std::string> VNTAddressBookTokenizer::tokenFieldDisplayStringForRepresentedObject(
    const kit::Ref<kit::TokenField>& field, const kit::Ref<kit::Object>& object) {
    auto recipient = recipientOf(object);
    return recipient ? std::optional<std::string>(recipient->name()) : std::nullopt;
}

// Adding and limiting tokens

std::optional<std::vector<kit::Ref<kit::Object>>> VNTAddressBookTokenizer::tokenFieldShouldAddObjects(
    const kit::Ref<kit::TokenField>& field, const std::vector<kit::Ref<kit::Object>>& objects, long index) {
    auto valid = validRecipientsFromRecipients(objects);
    // The offered texts have served their purpose once tokens are being added; the same text typed
    // afterwards goes through the path for plain typed text.
    completions_.clear();
    if (maxTokenNumber_ != 0) {
        const auto& current = field ? field->objectValue() : std::vector<kit::Ref<kit::Object>>();
        // A set of object references, so an object that is both in the field and among the new
        // ones counts once and does not push the total over the limit.
        std::set<kit::Ref<kit::Object>> distinct(current.begin(), current.end());
        distinct.insert(objects.begin(), objects.end());
        if (distinct.size() > maxTokenNumber_) {
            // A field that already holds the maximum, or more (tokens set in code), takes none.
            const auto room = current.size() < maxTokenNumber_ ? maxTokenNumber_ - current.size() : 0;
            // With a maximum of 5, 4 tokens in the field and 3 valid new ones, the total of 7 is
            // too many and room is 1, so only the first new one stays. Taking the smaller number
            // matters: resizing upwards would append null objects.
            valid.resize(std::min<std::size_t>(valid.size(), room));
        }
    }
    return valid;
}

void VNTAddressBookTokenizer::controlTextDidChange(const kit::Notification& notification) {
    auto field = std::dynamic_pointer_cast<kit::TokenField>(notification.object);
    // A maximum of 0 has to leave here, or the cut below would empty the field.
    if (!field || maxTokenNumber_ == 0 || field->objectValue().size() <= maxTokenNumber_) {
        return;
    }
    const auto& tokens = field->objectValue();
    // The braces build a new vector from the first tokens before the call, so the field gets a
    // separate copy and not a view of its own list.
    field->setObjectValue({tokens.begin(), tokens.begin() + std::ptrdiff_t(maxTokenNumber_)});
}

// Token menu

bool VNTAddressBookTokenizer::tokenFieldHasMenuForRepresentedObject(const kit::Ref<kit::TokenField>& field,
                                                                   const kit::Ref<kit::Object>& object) {
    // Says yes even for objects that are no recipients; for those
    // tokenFieldMenuForRepresentedObject returns null.
    return true;
}

kit::Ref<kit::Menu> VNTAddressBookTokenizer::tokenFieldMenuForRepresentedObject(const kit::Ref<kit::TokenField>& field,
                                                                             const kit::Ref<kit::Object>& object) {
    auto recipient = recipientOf(object);
    if (!recipient) {
        return nullptr;
    }
    auto all = recipientAllRecipients(recipient);
    const auto selection = selectedRecipientsForRecipient(recipient);
    // The further addresses of a named person share one name, so the address alone tells the rows
    // apart. The members of a group usually differ in name, and then the rows show both.
    const bool sameNames = recipientsNamesAreIdentical(all);
    // The check boxes carry an index into this list as their tag, so it must keep the order of the
    // rows. Building another menu replaces it, after which tags refer to the newest menu.
    contextMenuItems_ = all;

    std::vector<std::string> titles;
    double width = kMenuMinWidth;
    for (const auto& item : all) {
        titles.push_back(sameNames ? displayEmailForSubRecipient(item) : displayNameForSubRecipient(item));
        width = std::max(width, estimatedCheckboxRowWidth(titles.back()));
    }
    width = std::min(width, kMenuMaxWidth);

    auto menu = kit::make<kit::Menu>();
    auto label = VantoraUtils::labelWithTitle("Recipients");
    label->setTextColor(kit::Color::named("secondaryLabelColor"));
    label->setFrame(kit::Rect(kRowMargin, 0, width - 2 * kRowMargin, kRowHeight));
    auto header = itemWithView(label);
    header->setTitle("Recipients");
    header->setEnabled(false);
    menu->addItem(header);
    menu->addItem(itemWithView(filledView(width, kBarHeight)));
    for (std::size_t i = 0; i < all.size(); ++i) {
        menu->addItem(checkboxItem(titles[i], long(i), selection.count(all[i]) > 0, width));
    }
    menu->addItem(itemWithView(filledView(width, kBarHeight)));

    auto self = std::static_pointer_cast<VNTAddressBookTokenizer>(shared_from_this());
    // There are two ways to finish: the button sends closeMenuViewAction with a view as sender,
    // and the item around it sends closeMenuItemAction with itself. Both end the menu's tracking.
    auto doneButton = VantoraUtils::buttonWithString<VNTButton>("Done", self, kCloseViewAction);
    auto doneRow = filledView(width, kRowHeight);
    doneButton->setFrame(kit::Rect(width - kRowMargin - 80, 0, 80, kRowHeight));
    doneRow->addSubview(doneButton);
    auto done = itemWithView(doneRow);
    done->setTitle("Done");
    done->setAction(kCloseItemAction);
    done->setTarget(self);
    menu->addItem(done);
    return menu;
}

// The initial state comes from the computed selection. It is set on the check box directly and
// leaves the two sets of explicit choices untouched.
kit::Ref<kit::MenuItem> VNTAddressBookTokenizer::checkboxItem(const std::string& title, long tag, bool on,
                                                             double width) {
    auto self = std::static_pointer_cast<VNTAddressBookTokenizer>(shared_from_this());
    auto checkbox = VantoraUtils::checkboxWithString<VNTButton>(title, self, kToggleAction);
    checkbox->setTag(tag);
    VantoraUtils::setOn(checkbox, on);
    checkbox->setFrame(kit::Rect(kRowMargin, 0, width - 2 * kRowMargin, kRowHeight));
    auto row = filledView(width, kRowHeight);
    row->addSubview(checkbox);
    return itemWithView(row);
}

void VNTAddressBookTokenizer::toggleRecipientEmail(const kit::Ref<kit::Object>& sender) {
    auto checkbox = std::dynamic_pointer_cast<kit::Button>(sender);
    // The negative test must come before the conversion to an unsigned type, which would turn -1
    // into a huge index. A tag beyond the current list is ignored.
    if (!checkbox || checkbox->tag() < 0 || std::size_t(checkbox->tag()) >= contextMenuItems_.size()) {
        return;
    }
    const auto& recipient = contextMenuItems_[std::size_t(checkbox->tag())];
    // Adding to one set and erasing from the other keeps them disjoint, so the latest click on an
    // address decides.
    if (VantoraUtils::isOn(checkbox)) {
        explicitlySelectedItems_.insert(recipient);
        explicitlyUnselectedItems_.erase(recipient);
    } else {
        explicitlyUnselectedItems_.insert(recipient);
        explicitlySelectedItems_.erase(recipient);
    }
}

void VNTAddressBookTokenizer::closeMenuViewAction(const kit::Ref<kit::Object>& sender) {
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    // The button knows its menu only through the item that holds its view; if a link in that chain
    // is missing, nothing happens.
    auto item = view ? view->enclosingMenuItem() : nullptr;
    if (auto menu = item ? item->menu() : nullptr) {
        menu->cancelTracking();
    }
}

void VNTAddressBookTokenizer::closeMenuItemAction(const kit::Ref<kit::Object>& sender) {
    auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
    if (auto menu = item ? item->menu() : nullptr) {
        menu->cancelTracking();
    }
}

// Recipient helpers

VNTAddressBookTokenizer::Recipients VNTAddressBookTokenizer::recipientsConformingString(const std::string& text) const {
    // Without a contact store there are no completions, but typed addresses still become tokens.
    return contactStore_ ? contactStore_->recipientsConformingString(text) : Recipients();
}

std::vector<kit::Ref<kit::Object>> VNTAddressBookTokenizer::validRecipientsFromRecipients(
    const std::vector<kit::Ref<kit::Object>>& objects) {
    std::vector<kit::Ref<kit::Object>> valid;
    for (const auto& object : objects) {
        auto recipient = recipientOf(object);
        // A group passes through its members despite having no address; a group whose member list
        // is empty is dropped, as is typed text that is no address.
        if (recipient && (!recipient->email().empty() || !recipient->subRecipients().value_or(Recipients()).empty())) {
            valid.push_back(object);
        }
    }
    return valid;
}

VNTAddressBookTokenizer::Recipients VNTAddressBookTokenizer::recipientAllRecipients(const Recipient& recipient) {
    Recipients all;
    recipientAllRecipients(recipient, all);
    return all;
}

// Only recipients with an address are added, so a group contributes its members and no row of its
// own. Null entries are skipped, which lets callers use the result without testing it.
void VNTAddressBookTokenizer::recipientAllRecipients(const Recipient& recipient, Recipients& to) {
    if (!recipient) {
        return;
    }
    if (!recipient->email().empty()) {
        to.push_back(recipient);
    }
    for (const auto& sub : recipient->subRecipients().value_or(Recipients())) {
        recipientAllRecipients(sub, to);
    }
}

// For a person with primary address a and further addresses b and c, the default is {a}; switching
// b on and a off leaves {b}. The result may also hold addresses switched on under other tokens, so
// callers use it only to test the recipients they list themselves.
VNTAddressBookTokenizer::RecipientSet VNTAddressBookTokenizer::selectedRecipientsForRecipient(
    const Recipient& recipient) const {
    RecipientSet selection;
    selectedRecipientsForRecipient(recipient, selection);
    selection.insert(explicitlySelectedItems_.begin(), explicitlySelectedItems_.end());
    for (const auto& off : explicitlyUnselectedItems_) {
        selection.erase(off);
    }
    return selection;
}

void VNTAddressBookTokenizer::selectedRecipientsForRecipient(const Recipient& recipient, RecipientSet& to) {
    if (!recipient) {
        return;
    }
    if (!recipient->email().empty()) {
        to.insert(recipient);
        // Stopping here leaves a person's further addresses off by default. A group has no address
        // and goes on to the loop, which selects the primary address of each member.
        return;
    }
    for (const auto& sub : recipient->subRecipients().value_or(Recipients())) {
        selectedRecipientsForRecipient(sub, to);
    }
}

std::vector<std::string> VNTAddressBookTokenizer::selectedEmailsForRecipients(const Recipients& recipients) const {
    std::vector<std::string> emails;
    for (const auto& recipient : recipients) {
        const auto selection = selectedRecipientsForRecipient(recipient);
        // Goes through the list and not the set, whose order follows object references and not the
        // menu. For a group of Ann (a1, a2) and Bob (b1), with a2 switched on and b1 off, the
        // result is a1, a2.
        for (const auto& listed : recipientAllRecipients(recipient)) {
            if (selection.count(listed)) {
                emails.push_back(listed->email());
            }
        }
    }
    return emails;
}

bool VNTAddressBookTokenizer::recipientsNamesAreIdentical(const Recipients& recipients) {
    // front() is reached only from within the predicate, which does not run for an empty list. The
    // entries must not be null; those from recipientAllRecipients never are.
    return std::all_of(recipients.begin(), recipients.end(),
                       [&](const Recipient& r) { return r->name() == recipients.front()->name(); });
}

std::string VNTAddressBookTokenizer::displayNameForSubRecipient(const Recipient& recipient) {
    return fmt::format("{} ({})", recipient->email(), recipient->name());
}

std::string VNTAddressBookTokenizer::displayEmailForSubRecipient(const Recipient& recipient) {
    return recipient->email();
}
