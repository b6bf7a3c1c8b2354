/*
 * Decides who may download a message's files and keeps a switch, a drop-down and a label in step
 * with that level. Client info rebuilds the list of allowed levels and either keeps the user's
 * choice or returns to the account's default; showing a sent message replaces the list with that
 * message's single level. The level is not stored while composing: it is worked out from the
 * switch, the drop-down position and items_, so these must be updated before the label. The
 * controller also answers the embedded compose panel's questions about its options.
 */
#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace {

nlohmann::json loadedClientInfo() { return VNTApi::shared()->clientInfo().value_or(nlohmann::json::object()); }

// A level missing from the table gives an empty text, so an unknown level in a sent message leaves
// the label blank.
std::string levelText(const VNTMessageOptionsController::Levels& table, std::uint64_t level) {
    auto found = table.find(level);
    return found != table.end() ? found->second : std::string();
}

// The position of the level among the items; the first one when it is not there.
unsigned long positionOf(const std::vector<std::uint64_t>& items, std::uint64_t level) {
    // With items {1, 3}, level 3 gives position 1; level 0, or an empty list, gives 0.
    auto found = std::find(items.begin(), items.end(), level);
    return found != items.end() ? static_cast<unsigned long>(found - items.begin()) : 0;
}

}  // namespace

const VNTMessageOptionsController::Levels& VNTMessageOptionsController::accessRestrictionsTitles() {
    static const Levels titles{
        {0, "Anyone can download"},
        {1, "Anyone with access to the randomized link can download"},
        {2, "Only Specified Recipients and Local Users can download"},
        {3, "Only Specified Recipients can download"},
        {4, "Only Specified recipients and Recipient Domains can download"},
    };
    return titles;
}

// Holds the same five levels as the titles, 0 to 4, so a new level needs an entry in both tables.
const VNTMessageOptionsController::Levels& VNTMessageOptionsController::accessRestrictionsTokens() {
    static const Levels tokens{
        {0, "anyone can download"},
        {1, "anyone authenticated"},
        {2, "specified recipients and local users"},
        {3, "specified recipients"},
        {4, "specified recipients and recipient domains"},
    };
    return tokens;
}

// Once showMessage has stored a level, client info updates return before the code that enables
// these controls, so those updates do not unlock them.
void VNTMessageOptionsController::prepareForShowingMessage() {
    if (auto button = authSwitch()) {
        button->setEnabled(false);
    }
    auto dropDown = authDropDown();
    if (auto popUp = dropDown ? dropDown->popUpButton() : nullptr) {
        popUp->setEnabled(false);
    }
}

void VNTMessageOptionsController::showMessage(const kit::Ref<VNTMessage>& message) {
    if (!message) {
        return;
    }
    // Storing the level also switches updateViewsWithClientInfo to its sent-message path. It must
    // be set before the next call, which reads it.
    shownLevel_ = message->authorization();
    showShownLevel();
}

void VNTMessageOptionsController::showShownLevel() {
    // Callers must have set shownLevel_; reading it while empty is undefined behaviour.
    const std::uint64_t level = *shownLevel_;
    // A message anyone may download shows the switch off: the drop-down beside a switch
    // does not list that level.
    VantoraUtils::setOn(authSwitch(), level != VantoraCommon::VNTMessageAuthorizationAnyone);
    // The message was sent with this level, whether or not the account may choose it today.
    const std::string title = levelText(accessRestrictionsTitles(), level);
    // With a single item, position 0 is the sent level. If the switch is off the level is "anyone"
    // by the line above, so fileDownloadAuthorization gives the right answer either way.
    items_ = {level};
    titles_ = {title};
    allowedTitles_ = {{level, title}};
    if (auto dropDown = authDropDown()) {
        dropDown->setItems(titles_);
        dropDown->setSelectedItemIndex(0);
    }
    showLevel();
}

// The error is attached once here; whether its button can be seen is decided each time client info
// is applied.
void VNTMessageOptionsController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    if (auto button = authErrorButton()) {
        button->setPresentingError(VantoraCommon::permissionErrorForCode(1205));
    }
}

void VNTMessageOptionsController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    // The cast gives null for a segue to some other kind of controller, and then only the base
    // class handles it.
    auto panel = segue ? std::dynamic_pointer_cast<VNTComposeOptionsController>(segue->destinationController())
                       : nullptr;
    if (panel) {
        compose_ = panel;
        // The panel asks this controller before its view loads and applies the client info.
        panel->setComposer(sharedAs<VNTMessageOptionsController>());
    }
    VNTTargetApiController::appearingSegue(segue);
    if (!panel) {
        return;
    }
    // The error buttons are outlets of the panel's view, so the view has to be loaded before they
    // are read; otherwise they would be null and be skipped below.
    panel->loadViewIfNeeded();
    const std::pair<kit::Ref<VNTErrorButton>, long> errors[] = {
        {panel->expirationErrorButton(), 1201},
        {panel->expiresAfterErrorButton(), 1202},
        {panel->privateErrorButton(), 1203},
        {panel->bccMyselfErrorButton(), 1204},
    };
    for (const auto& [button, code] : errors) {
        if (button) {
            button->setPresentingError(VantoraCommon::permissionErrorForCode(code));
        }
    }
}

// The number is shown as the client info gives it, with no unit conversion.
std::string VNTMessageOptionsController::maxFileSizeInMb() const {
    return std::to_string(VantoraCommon::messageMaxFileSize(loadedClientInfo())) + " MB";
}

std::optional<std::string> VNTMessageOptionsController::blockedExtensions() const {
    return VantoraCommon::clientInfoBlockedExtensions(loadedClientInfo());
}

void VNTMessageOptionsController::updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {
    VNTTargetApiController::updateViewsWithClientInfo(clientInfo, setup);
    if (shownLevel_) {
        showShownLevel();  // a sent message's level is not the account's to reset
        return;
    }
    using namespace VantoraCommon;

    // The level the user chose under an earlier client info; until the user chooses, each
    // client info brings its own default.
    const std::optional<std::uint64_t> inForce =
        levelChosen_ && !items_.empty() ? std::optional<std::uint64_t>(fileDownloadAuthorization()) : std::nullopt;
    // The level in force was read above, before this point, because the code below changes the
    // switch and the items it is worked out from.
    canChangeAuthorization_ = canChangeAuthorization(clientInfo);
    const bool anyoneAllowed = messageCanUseAnyone(clientInfo);
    const auto defaultLevel = static_cast<std::uint64_t>(messageDefaultAuthorization(clientInfo));
    auto button = authSwitch();

    if (button) {
        // Turning the switch off means "anyone", so it is locked where the account forbids that
        // level, even if the user may still pick among the others in the drop-down.
        button->setEnabled(canChangeAuthorization_ && anyoneAllowed);
    }
    if (auto errorButton = authErrorButton()) {
        errorButton->setHidden(canChangeAuthorization_);
    }

    // The order here is the order in the drop-down. "Anyone" is listed only in a layout without a
    // switch, since a switch expresses that level by being off.
    const std::pair<std::uint64_t, bool> levels[] = {
        {VNTMessageAuthorizationAnyone, !button && anyoneAllowed},
        {VNTMessageAuthorizationAnyoneWithAuthentication, messageCanUseAnyoneWithAuth(clientInfo)},
        {VNTMessageAuthorizationSpecifiedRecipientsAndLocal, messageCanUseSpecifiedRecipientsAndLocal(clientInfo)},
        {VNTMessageAuthorizationSpecifiedRecipients, messageCanUseSpecifiedRecipients(clientInfo)},
        {VNTMessageAuthorizationSpecifiedRecipientsAndDomains, messageCanUseSpecifiedRecipientsAndDomains(clientInfo)},
    };
    // The drop-down's position still refers to the old list until setItems runs, so that list is
    // kept to translate it. With authentication off, old items {1, 2, 3} and position 2 mean level
    // 3, which becomes position 1 in new items {1, 3}.
    const auto previousItems = std::exchange(items_, {});
    titles_.clear();
    allowedTitles_.clear();
    for (const auto& [level, allowed] : levels) {
        if (allowed) {
            const std::string title = levelText(accessRestrictionsTitles(), level);
            items_.push_back(level);
            titles_.push_back(title);
            allowedTitles_.emplace(level, title);
        }
    }

    // The user's level and switch stay while the account still lets the user choose and allows
    // that level; otherwise the controls go back to the account's defaults. Off means anyone
    // may download, so the switch starts on, and stays on, unless the account allows that.
    const bool keep = inForce && canChangeAuthorization_ &&
                      (*inForce == VNTMessageAuthorizationAnyone
                           ? anyoneAllowed
                           : std::find(items_.begin(), items_.end(), *inForce) != items_.end());
    // A choice that could not be kept is forgotten, so a later client info that allows that level
    // again does not bring it back.
    levelChosen_ = keep;
    if (keep) {
        VantoraUtils::setOn(button, *inForce != VNTMessageAuthorizationAnyone);
    } else {
        // With a default of 0 the switch starts off if "anyone" is allowed. If it is not, the
        // switch is on, and since level 0 is not listed, the first item is selected.
        VantoraUtils::setOn(button, anyoneAllowed ? defaultLevel != VNTMessageAuthorizationAnyone : true);
    }
    const bool required = !button || VantoraUtils::isOn(button);
    std::uint64_t selected = required ? defaultLevel : std::uint64_t{VNTMessageAuthorizationAnyone};
    if (keep && required) {
        selected = *inForce;
    } else if (keep) {
        // Authentication off: the drop-down keeps the level that turning it on brings back.
        auto dropDown = authDropDown();
        const unsigned long position = dropDown ? dropDown->selectedItemIndex() : 0;
        if (position < previousItems.size()) {
            selected = previousItems[position];
        }
    }
    if (auto dropDown = authDropDown()) {
        dropDown->setItems(titles_);
        dropDown->setSelectedItemIndex(positionOf(items_, selected));
    }
    // Both calls read the switch, and the label also reads the drop-down, so they come after those
    // are set.
    followAuthSwitch();
    showLevel();
}

// This and the answers after it work on the client info passed in, not on the one loaded in
// VNTApi.
bool VNTMessageOptionsController::canChangeExpiration(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageCanChangeExpiration(clientInfo);
}

bool VNTMessageOptionsController::canChangeExpiresAfter(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageCanChangeExpiresAfter(clientInfo);
}

bool VNTMessageOptionsController::canChangePrivateMessage(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageCanChangePrivateMessage(clientInfo);
}

bool VNTMessageOptionsController::canChangeBccMyself(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageCanChangeBccMyself(clientInfo);
}

// The answer is also kept in canChangeAuthorization_ when client info is applied, for
// followAuthSwitch to use later.
bool VNTMessageOptionsController::canChangeAuthorization(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageCanChangeAuthorization(clientInfo);
}

std::int64_t VNTMessageOptionsController::defaultExpiration(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageDefaultExpiration(clientInfo);
}

std::int64_t VNTMessageOptionsController::maximumExpiration(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageMaxExpiration(clientInfo);
}

bool VNTMessageOptionsController::defaultPrivateMessage(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageDefaultPrivateMessage(clientInfo);
}

bool VNTMessageOptionsController::defaultBccMyself(const nlohmann::json& clientInfo) const {
    return VantoraCommon::messageDefaultBccMyself(clientInfo);
}

void VNTMessageOptionsController::restoreMessageOptions(const kit::Ref<VNTMessageOptionsController>& previous) {
    // Restoring from nothing or from itself changes nothing.
    if (!previous || previous.get() == this) {
        return;
    }
    auto previousDropDown = previous->authDropDown();
    if (auto dropDown = authDropDown(); dropDown && previousDropDown) {
        const unsigned long position = previousDropDown->selectedItemIndex();
        dropDown->setSelectedItemIndex(position < items_.size() ? position : 0);
    }
    // A switch this account does not let the user turn keeps the state set up for it.
    auto button = authSwitch();
    if (auto previousButton = previous->authSwitch(); button && previousButton && button->isEnabled()) {
        VantoraUtils::setOn(button, VantoraUtils::isOn(previousButton));
    }
    // Carrying the flag over lets the next client info treat the restored level as the user's
    // choice instead of resetting it to the default.
    levelChosen_ = previous->levelChosen_;
    followAuthSwitch();
    // The label shows the level that counts, also where the copied choice was adjusted.
    showLevel();
}

bool VNTMessageOptionsController::requireAuthentication() const { return VantoraUtils::isOn(authSwitch()); }

std::uint64_t VNTMessageOptionsController::fileDownloadAuthorization() const {
    // The list is empty before client info is applied, or when no listed level is allowed.
    // Returning here also keeps the index at the end from reading an empty vector.
    if (items_.empty()) {
        return static_cast<std::uint64_t>(VantoraCommon::messageDefaultAuthorization(loadedClientInfo()));
    }
    auto button = authSwitch();
    // An off switch overrides the drop-down, which may still point at another level. With items
    // {1, 2, 3} and position 2, off gives "anyone" and on gives 3.
    if (button && !VantoraUtils::isOn(button)) {
        return VantoraCommon::VNTMessageAuthorizationAnyone;
    }
    auto dropDown = authDropDown();
    const unsigned long position = dropDown ? dropDown->selectedItemIndex() : 0;
    // A position beyond the items (set before they changed) reads as the first item.
    return items_[position < items_.size() ? position : 0];
}

void VNTMessageOptionsController::authorizationChanged() {
    // From now on new client info tries to keep this level; without the flag it would put back the
    // account's default.
    levelChosen_ = true;
    showLevel();
}

void VNTMessageOptionsController::showLevel() {
    if (auto label = authValueLabel()) {
        // The text comes from the same method that reports the level to callers, so the label
        // cannot disagree with it.
        label->setStringValue(levelText(accessRestrictionsTitles(), fileDownloadAuthorization()));
    }
}

void VNTMessageOptionsController::followAuthSwitch() {
    auto dropDown = authDropDown();
    if (auto popUp = dropDown ? dropDown->popUpButton() : nullptr) {
        auto button = authSwitch();
        // The drop-down needs the account's permission and, where there is a switch,
        // authentication turned on; without a switch the permission alone decides.
        popUp->setEnabled(canChangeAuthorization_ && (!button || VantoraUtils::isOn(button)));
    }
}
