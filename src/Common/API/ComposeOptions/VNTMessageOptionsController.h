#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTOptionsComposer.h"
#include "Common/Client/VNTTargetApiController.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTDropDown.h"
#include "Utilities/ui/VNTErrorButton.h"

class VNTMessage;

// The message options: who may download a message's files, shown as a switch
// (authentication required or not) and a drop-down of the levels the account may use, with
// the compose options panel embedded, whose questions it answers for messages from the
// client info. Every application of the client info sets the level controls up at the
// account's defaults, except that once the user has chosen, the user's level and switch stay
// while the account still lets the user choose and allows that level. The switch is usable
// only when the account may change the level and may also let anyone download, so the level
// chosen is always one the account allows. The interface keeps the drop-down's
// selectedItemIndex in step with its pop-up button and calls authorizationChanged when the
// choice changes. Main thread only.
class VNTMessageOptionsController : public VNTTargetApiController, public VNTOptionsComposer {
public:
    using Levels = std::map<std::uint64_t, std::string>;

    // Titles of the five levels (drop-down and value label) and their summary words.
    static const Levels& accessRestrictionsTitles();
    static const Levels& accessRestrictionsTokens();

    // The embedded compose options panel.
    const kit::Ref<VNTComposeOptionsController>& compose() const { return compose_; }
    void setCompose(const kit::Ref<VNTComposeOptionsController>& compose) { compose_ = compose; }

    // Outlets, held weakly; a layout may lack the switch.
    kit::Ref<kit::Button> authSwitch() const { return authSwitch_.lock(); }
    void setAuthSwitch(const kit::Ref<kit::Button>& v) { authSwitch_ = v; }
    kit::Ref<VNTDropDown> authDropDown() const { return authDropDown_.lock(); }
    void setAuthDropDown(const kit::Ref<VNTDropDown>& v) { authDropDown_ = v; }
    kit::Ref<kit::TextField> authValueLabel() const { return authValueLabel_.lock(); }
    void setAuthValueLabel(const kit::Ref<kit::TextField>& v) { authValueLabel_ = v; }
    kit::Ref<VNTErrorButton> authErrorButton() const { return authErrorButton_.lock(); }
    void setAuthErrorButton(const kit::Ref<VNTErrorButton>& v) { authErrorButton_ = v; }

    // The levels the drop-down offers with their titles, in the drop-down's order.
    const Levels& accessRestrictionsAllowedTitles() const { return allowedTitles_; }
    const std::vector<std::uint64_t>& authDropDownItems() const { return items_; }
    const std::vector<std::string>& authDropDownTitles() const { return titles_; }

    // Read-only showing of a sent message's level: first prepare, then show.
    virtual void prepareForShowingMessage();
    virtual void showMessage(const kit::Ref<VNTMessage>& message);

    // Sets the authorization error button's error.
    void viewDidLoad() override;
    // Embeds a compose options panel: it becomes compose and is answered by this controller.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;

    // The account's limits, from the client info loaded now: "<n> MB" and the blocked
    // extensions as the server lists them (none when it lists none).
    std::string maxFileSizeInMb() const;
    std::optional<std::string> blockedExtensions() const;

    void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) override;

    bool canChangeExpiration(const nlohmann::json& clientInfo) const override;
    bool canChangeExpiresAfter(const nlohmann::json& clientInfo) const override;
    bool canChangePrivateMessage(const nlohmann::json& clientInfo) const override;
    bool canChangeBccMyself(const nlohmann::json& clientInfo) const override;
    bool canChangeAuthorization(const nlohmann::json& clientInfo) const;
    std::int64_t defaultExpiration(const nlohmann::json& clientInfo) const override;
    std::int64_t maximumExpiration(const nlohmann::json& clientInfo) const override;
    bool defaultPrivateMessage(const nlohmann::json& clientInfo) const override;
    bool defaultBccMyself(const nlohmann::json& clientInfo) const override;

    // Copies the choice of the controller shown before into this one, whose client info has
    // been applied already.
    void restoreMessageOptions(const kit::Ref<VNTMessageOptionsController>& previous);

    // The switch is on.
    bool requireAuthentication() const;
    // The level chosen: the selected item's level while authentication is required (or the
    // layout has no switch), 0 when it is not; the account's default level while the
    // drop-down is empty.
    std::uint64_t fileDownloadAuthorization() const;
    // The user changed the level or the switch: the choice now outlasts client-info updates
    // the account allows it under. Shows the chosen level's title in the value label.
    void authorizationChanged();

private:
    kit::Ref<VNTComposeOptionsController> compose_;
    kit::WeakRef<kit::Button> authSwitch_;
    kit::WeakRef<VNTDropDown> authDropDown_;
    kit::WeakRef<kit::TextField> authValueLabel_;
    kit::WeakRef<VNTErrorButton> authErrorButton_;
    Levels allowedTitles_;
    std::vector<std::uint64_t> items_;
    std::vector<std::string> titles_;
    // Whether the client info applied last lets the user change the level.
    bool canChangeAuthorization_ = false;
    // Whether the level in the controls is the user's choice rather than a default.
    bool levelChosen_ = false;
    // The level of the sent message shown read-only; none while composing.
    std::optional<std::uint64_t> shownLevel_;

    // A shown message's level stays in the controls whatever the account may choose now:
    // the drop-down lists that level alone.
    void showShownLevel();

    // Enables the pop-up while the level may be changed and authentication is required.
    void followAuthSwitch();
    // Shows the chosen level's title in the value label.
    void showLevel();
};
