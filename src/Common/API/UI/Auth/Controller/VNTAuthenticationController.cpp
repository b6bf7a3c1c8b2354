/*
 * Runs the sign-in form. A press of the button tests the typed server on a background queue and
 * asks for its features; back on the main thread, that leads to the web sign-in or reveals the
 * credentials, and a further press for the same address signs in with them. Results come back
 * through the target operation hooks, where a failed sign-in may be repeated over HTTP once the
 * user agrees. State shared between the threads sits behind mutex_, and plainHTTPOffered_ has to
 * be set before confirmPasswordOverPlainHTTP reads it.
 */
#include "Common/API/UI/Auth/Controller/VNTAuthenticationController.h"

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTAccount.h"
#include "Common/Client/VNTClient.h"
#include "Common/API/VNTTargetAuthOperation.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/UTF16.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Thread.h"
#include "network/ASCIICase.h"
#include "network/DefaultPorts.h"
#include "network/Reachability.h"
#include "network/SecureUpgrade.h"

namespace {

// Counted in UTF-16 units, so a character outside the basic plane takes two of the 50.
constexpr size_t kInlineErrorMaximumLength = 50;
constexpr double kCredentialsSpacing = 20.0;
constexpr const char* kPlainScheme = "http";
constexpr const char* kSecureScheme = "https";

// Inner blanks stay: "  a b " has its first kept character at 2 and its last at 4, so 4 - 2 + 1 =
// 3 characters, "a b", are returned. A text of blanks alone gives an empty string.
std::string trimmedBlanksAndTabs(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The host and port of "host[:port][/path]"; none when no host can be read.
std::optional<std::pair<std::string, int>> hostAndPort(const std::string& address, int defaultPort) {
    // The made-up scheme lets the URL parser split an address that has none: "files:8443/api"
    // gives the host "files" and port 8443, and "files" alone gets defaultPort.
    auto url = kit::URL::URLWithString("reach://" + address);
    auto host = url ? url->host() : std::nullopt;
    if (!host) {
        return std::nullopt;
    }
    // A bracketed IPv6 literal is connected to without its brackets.
    if (host->size() > 2 && host->front() == '[' && host->back() == ']') {
        *host = host->substr(1, host->size() - 2);
    }
    return std::make_pair(*host, url->port().value_or(defaultPort));
}

}  // namespace

std::vector<std::string> VNTAuthenticationController::protocols() {
    return {kServerProtocolDisplayAuto, kServerProtocolDisplayHTTP, kServerProtocolDisplayHTTPS};
}

// ---- state ----

std::string VNTAuthenticationController::selectedProtocol() const {
    std::lock_guard lock(mutex_);
    return selectedProtocol_;
}

void VNTAuthenticationController::setSelectedProtocol(std::string protocol) {
    std::lock_guard lock(mutex_);
    selectedProtocol_ = std::move(protocol);
}

// None stands for the automatic choice; callers then fall back to HTTPS.
std::optional<std::string> VNTAuthenticationController::selectedScheme() const {
    if (isSelectedProtocolHTTP()) {
        return std::string(kPlainScheme);
    }
    if (isSelectedProtocolHTTPS()) {
        return std::string(kSecureScheme);
    }
    return std::nullopt;
}

// The probe in loginToHost replaces this reference from a background queue, so readers take their
// own counted copy under the lock and can go on using it after a later probe.
kit::Ref<VNTFeatures> VNTAuthenticationController::serverFeatures() const {
    std::lock_guard lock(mutex_);
    return serverFeatures_;
}

std::string VNTAuthenticationController::lastCheckedServerPath() const {
    std::lock_guard lock(mutex_);
    return lastCheckedServerPath_;
}

kit::Ref<kit::Error> VNTAuthenticationController::deferredError() const {
    std::lock_guard lock(mutex_);
    return deferredError_;
}

void VNTAuthenticationController::setDeferredError(kit::Ref<kit::Error> error) {
    std::lock_guard lock(mutex_);
    deferredError_ = std::move(error);
}

// Returns a copy, so that authLucky runs the callback without holding the mutex and the callback
// may use this controller's locked accessors.
VNTAuthenticationController::Callback VNTAuthenticationController::userAccountVerificationCompleted() const {
    std::lock_guard lock(mutex_);
    return userAccountVerificationCompleted_;
}

void VNTAuthenticationController::setUserAccountVerificationCompleted(Callback callback) {
    std::lock_guard lock(mutex_);
    userAccountVerificationCompleted_ = std::move(callback);
}

std::string VNTAuthenticationController::trimmedText(const kit::Ref<kit::TextField>& field) {
    return field ? trimmedBlanksAndTabs(field->stringValue()) : std::string();
}

std::string VNTAuthenticationController::serverPath() const {
    return trimmedText(serverPathTextField());
}
std::string VNTAuthenticationController::username() const {
    return trimmedText(usernameTextField());
}
std::string VNTAuthenticationController::password() const {
    return trimmedText(passwordTextField());
}

// ---- hooks ----

void VNTAuthenticationController::authDidStarted() {
    if (auto button = loginButton()) {
        button->setEnabled(false);
    }
}

void VNTAuthenticationController::authDidFinished() {
    if (auto button = loginButton()) {
        button->setEnabled(true);
    }
}

// The button is enabled again before the callback runs, so that the form is in its resting state
// if the callback closes or reuses it.
void VNTAuthenticationController::authLucky() {
    authDidFinished();
    // The account's server is known now: watch it from here on, not only from the next launch.
    VNTClient::sharedInstance()->startMonitoringNetworkReachability();
    if (auto completed = userAccountVerificationCompleted()) {
        completed();
    }
}

void VNTAuthenticationController::authFailed() {
    authDidFinished();
}

void VNTAuthenticationController::setServerPathToTextField(const std::optional<std::string>& path) {
    if (auto field = serverPathTextField()) {
        field->setStringValue(path.value_or(""));
    }
}

void VNTAuthenticationController::onTextFieldChanged(const kit::Ref<kit::Object>&) {
    enableLoginButtonIfPossible();
}

void VNTAuthenticationController::onLoginButtonAction(const kit::Ref<kit::Object>&) {
    // Disabled at once, before loginToHost starts its background work, so that a second click
    // cannot begin another check.
    if (auto button = loginButton()) {
        button->setEnabled(false);
    }
    loginToHost();
}

// ---- view ----

void VNTAuthenticationController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    auto account = VNTAccount::shared();
    if (auto field = usernameTextField()) {
        field->setStringValue(account->username());
    }
    // Automatic is the starting value; selectSchemeForURL below overrides it when the account was
    // saved with a fixed scheme.
    setSelectedProtocol(kServerProtocolDisplayAuto);
    autoSelectedProtocol_ = account->serverPathSchemeAutoSelect();
    auto path = account->serverPath();
    if (autoSelectedProtocol_) {
        // With the automatic choice the scheme is taken off the shown text. Left in the field, it
        // would count as typed by the user, and mayOfferPlainHTTP would then refuse the fallback
        // to HTTP.
        path = VantoraUtils::stringByRemovingURLScheme(path);
    } else {
        selectSchemeForURL(path);
    }
    if (auto button = loginButton()) {
        button->setEnabled(false);
    }
    // The field has to be filled before the next call, because canLogin reads the server address
    // from it.
    setServerPathToTextField(path);
    enableLoginButtonIfPossible();

    if (auto label = errorLabel()) {
        if (auto button = loginButton()) {
            label->registerClearButton(button);
        }
        for (const auto& field : {serverPathTextField(), usernameTextField(), passwordTextField()}) {
            if (field) {
                label->registerClearTextField(field);
            }
        }
    }
}

void VNTAuthenticationController::viewWillAppear(bool animated) {
    VNTTargetApiController::viewWillAppear(animated);
    hideCredentialsIfNeeded();
    // The password is emptied on each appearance, and before the focus is placed, so that its
    // field counts as empty when the first empty one is looked for.
    if (auto field = passwordTextField()) {
        field->setStringValue("");
    }
    VantoraUtils::becomeFirstResponderFirstEmptyDescendantTextField(view());
}

// Short, uncritical errors go into the label inside the form; the others, and any error while
// there is no label, go to the base class. The limit is inclusive: a reason of 50 units still
// fits, one of 51 does not.
bool VNTAuthenticationController::presentError(const kit::Ref<kit::Error>& error) {
    auto label = errorLabel();
    auto why = VantoraUtils::whyNearest(error);
    // An error without a reason would leave the label blank: it goes to the standard
    // presentation instead.
    if (label && error && !VantoraUtils::isCritical(error) && why && !why->empty() &&
        kit::UTF16::fromUTF8(*why).size() <= kInlineErrorMaximumLength) {
        label->setPresentingError(error);
        return true;
    }
    return VNTTargetApiController::presentError(error);
}

// A missing credentials view counts as not visible, so loginToHost then probes the server instead
// of signing in directly.
bool VNTAuthenticationController::credentialsVisible() const {
    auto view = credentialsView();
    return view && !view->isHidden();
}

// The test keeps the window from growing a second time when the credentials already show, since
// showCredentials adds to the current height.
void VNTAuthenticationController::showCredentialsIfNeeded() {
    if (!credentialsVisible()) {
        showCredentials();
    }
}

// As with showing, the test keeps a repeated call from shrinking the window again.
void VNTAuthenticationController::hideCredentialsIfNeeded() {
    if (credentialsVisible()) {
        hideCredentials();
    }
}

void VNTAuthenticationController::showCredentials() {
    auto credentials = credentialsView();
    if (!credentials) {
        return;
    }
    credentials->setHidden(false);
    VantoraUtils::fadeIn(credentials);
    if (auto button = loginButton()) {
        button->setEnabled(true);
    }
    if (auto window = view() ? view()->window() : nullptr) {
        auto label = errorLabel();
        auto frame = window->frame();
        // With credentials 100 high and a label 17 high, the window grows by 100 + 17 + 20 = 137;
        // without a label it grows by 120.
        frame.size.height +=
            credentials->frame().size.height + (label ? label->frame().size.height : 0.0) + kCredentialsSpacing;
        window->setFrame(frame, true, true);
    }
}

void VNTAuthenticationController::hideCredentials() {
    auto credentials = credentialsView();
    if (!credentials) {
        return;
    }
    credentials->setHidden(true);
    if (auto window = view() ? view()->window() : nullptr) {
        auto frame = window->frame();
        frame.size.height -= credentials->frame().size.height;
        window->setFrame(frame, true, false);
    }
}

// ---- sign-in ----

bool VNTAuthenticationController::isReachable(const std::string& address, const std::string& scheme) {
    auto target = hostAndPort(address, kit::DefaultPorts::forScheme(scheme));
    if (!target) {
        return false;
    }
    auto status = kit::Reachability(target->first, target->second).currentStatus();
    return status == kit::ReachabilityStatus::ReachableViaWiFi || status == kit::ReachabilityStatus::ReachableViaWWAN;
}

// Gives the address to use, or none when nothing answers. The input comes back unchanged when its
// own scheme is reachable, and an address without a scheme is tested as HTTPS. It touches no
// controller state, which lets loginToHost call it on the background queue.
std::optional<std::string> VNTAuthenticationController::reachableServerURL(const std::string& url, bool plainAllowed) {
    const auto address = VantoraUtils::stringByRemovingURLScheme(url);
    const auto scheme = VantoraUtils::URLScheme(url).value_or(kSecureScheme);
    if (isReachable(address, scheme)) {
        return url;
    }
    // Only a server that takes no HTTPS connection at all is tried over HTTP.
    if (plainAllowed && VantoraUtils::isHTTPSscheme(scheme) && isReachable(address, kPlainScheme)) {
        return VantoraUtils::stringWithScheme(kPlainScheme, address);
    }
    return std::nullopt;
}

void VNTAuthenticationController::presentUnreachableHost(const std::string& address) {
    auto error =
        VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "Host is unreachable: " + address, "");
    VNTLogVerbose("{}", error->localizedDescription());
    presentError(error);
}

// HTTP may be offered only while the choice is automatic and no scheme was typed, since either of
// these settles the matter.
bool VNTAuthenticationController::mayOfferPlainHTTP() const {
    const auto address = serverPath();
    if (!isSelectedProtocolAUTO() || VantoraUtils::URLScheme(address)) {
        return false;
    }
    // A host that signed in over HTTPS before speaks HTTPS.
    auto target = hostAndPort(address, 0);
    auto known = VNTAccount::shared()->knownHosts();
    return !(target && known && known->count(kit::asciiLowercased(target->first)) > 0);
}

// True means the sign-in may go on. HTTPS addresses pass without a question, as does HTTP that was
// not merely offered as a fallback. Call it on the main thread, since it may run a modal alert.
bool VNTAuthenticationController::confirmPasswordOverPlainHTTP(const std::string& apiUrlString) {
    if (!VantoraUtils::isHTTPurl(apiUrlString)) {
        return true;
    }
    {
        // The lock ends with this block, before the alert: held through runModal, it would block
        // every other user of the mutex until the user answers.
        std::lock_guard lock(mutex_);
        if (!plainHTTPOffered_) {
            return true;  // the user chose HTTP
        }
    }
    auto url = kit::URL::URLWithString(apiUrlString);
    auto server = url && url->host() ? *url->host() : VantoraUtils::stringByRemovingURLScheme(apiUrlString);
    // An explicit port is named in the question, so that the user sees which service on the host
    // gets the password.
    if (url && url->port()) {
        server += ":" + std::to_string(*url->port());
    }
    auto alert = kit::make<kit::Alert>();
    alert->setMessageText("Send your password to “" + server + "” without encryption?");
    alert->setInformativeText("The server “" + server +
                              "” takes no secure (HTTPS) connections. Over plain HTTP your password, and "
                              "everything you send afterwards, can be read by others on the network.");
    alert->addButtonWithTitle("Send Unencrypted");
    // Return and Escape both answer Cancel: the password goes in the clear only on a click.
    alert->setDefaultButton(alert->addButtonWithTitle("Cancel"));
    // "Send Unencrypted" was added first, so its answer is the first button's; another answer
    // counts as a refusal.
    const bool send = alert->runModal() == kit::kAlertFirstButtonReturn;
    VNTLogInfo("Asked before sending the password to {} without encryption: {}", server, send ? "send" : "cancel");
    return send;
}

// Tries the addresses in order and returns the first features that load without an error, or null
// when none do. It blocks until each request is done, so it belongs on a background queue.
kit::Ref<VNTFeatures> VNTAuthenticationController::loadServerFeatures(const std::vector<std::string>& serverURLs) {
    for (const auto& url : serverURLs) {
        auto features = VNTFeatures::featuresWithServerURL(url);
        features->enqueue();
        features->waitUntilCompleted();
        if (!features->error()) {
            return features;
        }
    }
    return nullptr;
}

void VNTAuthenticationController::loginToHost() {
    const auto url = serverPathWithSelectedSchemeOrDefault();
    const auto checked = lastCheckedServerPath();
    // A direct sign-in needs visible credentials and an address that is the one last checked, or
    // no check so far. Editing the server after a probe makes the two differ, and the new server
    // is probed first.
    const bool signInNow = credentialsVisible() && (checked.empty() || checked == url);
    // The form is read here, on the main thread, and the results are captured by value, so the
    // background work does not touch the text fields or see later edits.
    const bool plainAllowed = mayOfferPlainHTTP();
    const auto address = signInNow ? signInAddress(url) : url;

    // Connecting from the press on: the reachability test runs before any sign-in starts.
    setConnecting(true);
    // Held weakly until the work starts, so that a queued check does not keep a closed controller
    // alive.
    kit::WeakRef<VNTAuthenticationController> weak = sharedAs<VNTAuthenticationController>();
    kit::DispatchQueue::global().async([weak, url, address, signInNow, plainAllowed] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto target = reachableServerURL(address, plainAllowed);
        // Both endings need no probe: an unreachable server is reported, and a direct sign-in goes
        // on with the address that answered.
        if (!target || signInNow) {
            // The controller lives on the main thread: it is let go there too.
            VantoraUtils::performAction(
                kit::Thread::mainThread(),
                [self = std::move(self), url, target] {
                    self->setConnecting(false);
                    if (target) {
                        self->loginToHostOnboard(*target);
                    } else {
                        self->presentUnreachableHost(VantoraUtils::stringByRemovingURLScheme(url));
                    }
                },
                false);
            return;
        }
        auto features = self->loadServerFeatures({*target});
        {
            // The typed address is recorded, not the one that answered. After a fallback to HTTP
            // the two differ, and the next press compares against the form's address again. It is
            // recorded even when the features failed to load, so that the next press can sign in.
            std::lock_guard lock(self->mutex_);
            self->serverFeatures_ = features;
            self->lastCheckedServerPath_ = url;
        }
        VantoraUtils::performAction(
            kit::Thread::mainThread(),
            [self = std::move(self), features, plainAllowed] { self->finishProbe(features, plainAllowed); }, false);
    });
}

// A probe result is used only if it belongs to this same address; a result for another server is
// ignored. When SecureUpgrade gives no address for the pair, the typed one is used as it is.
std::string VNTAuthenticationController::signInAddress(const std::string& url) const {
    auto features = serverFeatures();
    auto probed = features && lastCheckedServerPath() == url ? features->apiURL() : std::nullopt;
    auto typed = kit::URL::URLWithString(url);
    auto moved = probed && typed ? kit::SecureUpgrade::upgradedAddress(*typed, *probed) : std::nullopt;
    return moved ? moved->absoluteString() : url;
}

// Handles the probe result on the main thread. Without features there is no API address: the
// account stays untouched and the credentials are shown, so a password sign-in can still be tried.
void VNTAuthenticationController::finishProbe(const kit::Ref<VNTFeatures>& features, bool plainAllowed) {
    setConnecting(false);
    if (auto button = loginButton()) {
        button->setEnabled(true);
    }
    auto apiURL = features ? features->apiURL() : std::nullopt;
    const bool webSignIn = features && features->apiWebAuth();
    if (webSignIn && apiURL) {
        // The password typed into the server's page travels as a password sign-in's does: over
        // plain HTTP that the user did not choose only after the same question.
        {
            std::lock_guard lock(mutex_);
            // Uses the value captured at the press, because the form may have been edited while
            // the probe ran.
            plainHTTPOffered_ = plainAllowed;
        }
        if (!confirmPasswordOverPlainHTTP(apiURL->absoluteString())) {
            authFailed();
            return;
        }
    }
    if (apiURL) {
        // The account is updated only after the question above, so a refusal leaves the stored
        // server and token as they were.
        updateAccountWithApiUrlString(apiURL->absoluteString());
    }
    if (webSignIn) {
        loginToHostExternal(features);
        hideCredentialsIfNeeded();
    } else {
        showCredentialsIfNeeded();
        // Typing goes on in the credentials, at their first empty field.
        VantoraUtils::becomeFirstResponderFirstEmptyDescendantTextField(credentialsView());
    }
}

// Without an address, the one from the form is used. The flags are reset before the question, as
// it reads plainHTTPOffered_, and a task left in retriedTask_ would belong to an earlier attempt.
void VNTAuthenticationController::loginToHostOnboard(const std::optional<std::string>& serverURL) {
    const auto url = serverURL.value_or(serverPathWithSelectedSchemeOrDefault());
    // A new sign-in shows its own failure, not one left over from an earlier attempt.
    setDeferredError(nullptr);
    const bool offered = mayOfferPlainHTTP();
    {
        std::lock_guard lock(mutex_);
        plainHTTPOffered_ = offered;
        retriedTask_ = nullptr;
    }
    if (!confirmPasswordOverPlainHTTP(url)) {
        authFailed();
        return;
    }
    authDidStarted();
    enqueAuthOperationWithApiUrlString(url, isSelectedProtocolAUTO());
}

void VNTAuthenticationController::enqueAuthOperationWithApiUrlString(const std::string& apiUrlString,
                                                                     bool apiUrlSchemeAutoSelect) {
    auto task =
        VNTTargetAuthOperation::targetAuthOperation(apiUrlString, apiUrlSchemeAutoSelect, username(), password());
    // The target is set before the task is queued, since the task may start at once and its events
    // have to find this controller.
    task->setTargetController(sharedAs<VNTTargetViewController>());
    auto queue = operationQueue();
    if (!queue) {
        // A sign-in view shown on its own still needs somewhere to run its task.
        queue = kit::make<VNTTargetOperationQueue>();
        setOperationQueue(queue);
    }
    queue->addOperation(task);
}

void VNTAuthenticationController::updateAccountWithApiUrlString(const std::string& apiUrlString) {
    auto account = VNTAccount::shared();
    // A token is dropped when the server changes, so that it is not sent to another one; a change
    // from HTTPS to HTTP on the same host counts as a change too. The comparison comes before the
    // new address is stored.
    if (!account->token().empty() && !VantoraCommon::isSameServer(account->serverPath(), apiUrlString)) {
        account->setToken("");
    }
    account->setApiUrlString(apiUrlString, isSelectedProtocolAUTO());
    account->setUsername(username());
    account->save();
}

void VNTAuthenticationController::selectSchemeForURL(const std::string& url) {
    if (auto scheme = VantoraUtils::URLScheme(url)) {
        selectSchemeForScheme(*scheme);
    }
}

// A scheme other than HTTP and HTTPS leaves the selection as it is.
void VNTAuthenticationController::selectSchemeForScheme(const std::string& scheme) {
    if (VantoraUtils::isHTTPscheme(scheme)) {
        setSelectedProtocol(kServerProtocolDisplayHTTP);
    } else if (VantoraUtils::isHTTPSscheme(scheme)) {
        setSelectedProtocol(kServerProtocolDisplayHTTPS);
    }
}

bool VNTAuthenticationController::canLogin() const {
    // A press while the server is checked or a sign-in runs would race it: whether it signed
    // in or checked the server again would hang on which finished first.
    return !connecting() && !serverPath().empty();
}

void VNTAuthenticationController::enableLoginButtonIfPossible() {
    if (auto button = loginButton()) {
        button->setEnabled(canLogin());
    }
}

// A scheme in the field wins over the selected protocol, and HTTPS is used when neither gives one.
// If no address can be built, the typed text is returned, so the result may be empty or lack a
// scheme.
std::string VNTAuthenticationController::serverPathWithSelectedSchemeOrDefault() const {
    const auto field = serverPath();
    if (VantoraUtils::URLScheme(field)) {
        return field;
    }
    return VantoraUtils::stringWithScheme(selectedScheme().value_or(kSecureScheme), field).value_or(field);
}


// ---- events of the password sign-in ----

void VNTAuthenticationController::targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) {
    VNTTargetApiController::targetOperationSuccessful(operation);
    // The queue may run other tasks as well, and their success must not end the sign-in.
    if (!std::dynamic_pointer_cast<VNTTargetAuthOperation>(operation)) {
        return;
    }
    // After a successful retry the error kept from the first attempt no longer applies.
    setDeferredError(nullptr);
    authLucky();
}

// All three tests have to agree: HTTP was on offer, no probe has answered at the task's own
// scheme, host and port, and the task itself allows the retry.
bool VNTAuthenticationController::mayRetryOverHTTP(const kit::Ref<VNTTargetAuthOperation>& task) const {
    {
        std::lock_guard lock(mutex_);
        if (!plainHTTPOffered_) {
            return false;  // the user typed or chose the scheme
        }
    }
    // A server whose HTTPS probe answered speaks HTTPS: its failure is no reason for HTTP.
    auto features = serverFeatures();
    auto probed = features ? features->apiURL() : std::nullopt;
    if (probed && VantoraCommon::isSameServer(probed->absoluteString(), task->apiUrlString())) {
        return false;
    }
    return task->shouldRetryOverHTTP();
}

void VNTAuthenticationController::targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) {
    VNTTargetApiController::targetOperationFailed(operation);
    auto task = std::dynamic_pointer_cast<VNTTargetAuthOperation>(operation);
    if (!task) {
        return;
    }
    auto queue = operationQueue();
    // Without a queue no retry is made, as nothing could run it, and the failure is final.
    auto retry = queue && mayRetryOverHTTP(task) ? task->operationForHTTPRetry() : nullptr;
    if (retry && confirmPasswordOverPlainHTTP(retry->apiUrlString())) {
        // The first error and its task are stored before the retry is queued: the error is what
        // the user sees if the retry fails too, and the task marks the failure that
        // presentOperationError passes over.
        setDeferredError(task->error());
        {
            std::lock_guard lock(mutex_);
            retriedTask_ = task;
        }
        queue->addOperation(retry);
        return;
    }
    // Also reached when the user refuses to send the password over HTTP; retriedTask_ is then not
    // set, so the first error is shown.
    authFailed();
}

bool VNTAuthenticationController::presentOperationError(const kit::Ref<VNTTargetOperation>& operation) {
    auto task = std::dynamic_pointer_cast<VNTTargetAuthOperation>(operation);
    if (!task) {
        return VNTTargetApiController::presentOperationError(operation);
    }
    {
        // The retry over HTTP follows; its outcome is what the user sees.
        std::lock_guard lock(mutex_);
        if (retriedTask_ == operation) {
            // Cleared after one match, so that the failure is passed over just once.
            retriedTask_ = nullptr;
            return true;
        }
    }
    // When a retry failed as well, the deferred error of the first attempt is shown instead of the
    // retry's own. A sign-in without a retry has nothing deferred and shows its task's error.
    auto deferred = deferredError();
    presentError(deferred ? deferred : task->error());
    return true;
}

void VNTAuthenticationController::quit(const kit::Ref<kit::Object>& sender) {
    kit::Application::shared()->terminate(sender);
}
