#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTTargetAuthOperation.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Utilities/ui/IXErrorLabel.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/View.h"

inline constexpr const char* kServerProtocolDisplayAuto = "auto";
inline constexpr const char* kServerProtocolDisplayHTTP = "HTTP";
inline constexpr const char* kServerProtocolDisplayHTTPS = "HTTPS";

// The logic of the sign-in view: it reads the server address, the scheme choice, the user
// name and the password from the view, tests that the host can be reached, probes the
// server's features and then either hands over to the web sign-in or shows the credential
// fields and runs the password sign-in. With the automatic choice and no scheme typed, a
// server that refuses HTTPS connections is tried over HTTP, but a password goes there, and
// the server's web sign-in page opens there, only after the user agreed, and never to a
// server whose HTTPS probe succeeded or that is known to speak HTTPS. The view of the desktop interface derives from it,
// supplies the outlets and overrides the hooks. Main thread, but for the probe's wait.
class VNTAuthenticationController : public VNTTargetApiController {
public:
    using Callback = std::function<void()>;
    using VNTTargetApiController::VNTTargetApiController;

    // The scheme choices, in the order the view offers them.
    static std::vector<std::string> protocols();

    // ---- outlets, held weakly ----
    kit::Ref<kit::View> credentialsView() const { return credentialsView_.lock(); }
    void setCredentialsView(const kit::Ref<kit::View>& view) { credentialsView_ = view; }
    kit::Ref<IXErrorLabel> errorLabel() const { return errorLabel_.lock(); }
    void setErrorLabel(const kit::Ref<IXErrorLabel>& label) { errorLabel_ = label; }
    kit::Ref<kit::TextField> serverPathTextField() const { return serverPathTextField_.lock(); }
    void setServerPathTextField(const kit::Ref<kit::TextField>& field) { serverPathTextField_ = field; }
    kit::Ref<kit::TextField> usernameTextField() const { return usernameTextField_.lock(); }
    void setUsernameTextField(const kit::Ref<kit::TextField>& field) { usernameTextField_ = field; }
    kit::Ref<kit::TextField> passwordTextField() const { return passwordTextField_.lock(); }
    void setPasswordTextField(const kit::Ref<kit::TextField>& field) { passwordTextField_ = field; }
    kit::Ref<kit::Button> loginButton() const { return loginButton_.lock(); }
    void setLoginButton(const kit::Ref<kit::Button>& button) { loginButton_ = button; }

    // ---- state ----
    std::string selectedProtocol() const;
    void setSelectedProtocol(std::string protocol);
    // "http", "https", or none for the automatic choice.
    std::optional<std::string> selectedScheme() const;
    bool isSelectedProtocolAUTO() const { return selectedProtocol() == kServerProtocolDisplayAuto; }
    bool isSelectedProtocolHTTP() const { return selectedProtocol() == kServerProtocolDisplayHTTP; }
    bool isSelectedProtocolHTTPS() const { return selectedProtocol() == kServerProtocolDisplayHTTPS; }
    // The account's automatic flag when the view loaded.
    bool autoSelectedProtocol() const { return autoSelectedProtocol_; }
    bool connecting() const { return connecting_.load(); }
    // Set while the server check runs; the view also marks a running password sign-in as
    // connecting, and shows the state. Main thread.
    virtual void setConnecting(bool connecting) { connecting_ = connecting; }
    kit::Ref<VNTFeatures> serverFeatures() const;
    std::string lastCheckedServerPath() const;
    kit::Ref<kit::Error> deferredError() const;
    Callback userAccountVerificationCompleted() const;
    void setUserAccountVerificationCompleted(Callback callback);

    // The fields' texts with blanks and tabs trimmed at both ends.
    std::string serverPath() const;
    std::string username() const;
    std::string password() const;

    // ---- hooks of the deriving view ----
    // The server signs in through a web page: open it. Nothing here.
    virtual void loginToHostExternal(const kit::Ref<VNTFeatures>& features) {}
    // Disables the sign-in button.
    virtual void authDidStarted();
    // Enables it.
    virtual void authDidFinished();
    // authDidFinished, then the completion callback.
    virtual void authLucky();
    virtual void authFailed();
    virtual void setServerPathToTextField(const std::optional<std::string>& path);
    virtual void onTextFieldChanged(const kit::Ref<kit::Object>& sender);
    virtual void onLoginButtonAction(const kit::Ref<kit::Object>& sender);

    // Fills the fields from the stored account.
    void viewDidLoad() override;
    // Hides the credentials, empties the password and focuses the first empty field.
    void viewWillAppear(bool animated) override;
    // A short, non-critical error goes into the error label; any other to the standard
    // presentation.
    bool presentError(const kit::Ref<kit::Error>& error) override;

    bool credentialsVisible() const;
    void showCredentialsIfNeeded();
    void hideCredentialsIfNeeded();
    void showCredentials();
    void hideCredentials();

    // Whether a TCP connection opens to the server of "host[:port][/path]" (the address
    // without its scheme), at its port or else the scheme's default port. Blocks while it
    // tries: never on the main thread.
    static bool isReachable(const std::string& address, const std::string& scheme);
    // The address to use for the server URL: the URL itself when its server can be reached;
    // with `plainAllowed`, an "https" URL whose server refuses connections becomes the "http"
    // URL when that one can be reached; none when nothing can be reached. Blocks like
    // isReachable.
    static std::optional<std::string> reachableServerURL(const std::string& url, bool plainAllowed);
    // "Host is unreachable: <address>" (code 101), logged and presented.
    void presentUnreachableHost(const std::string& address);
    // Whether the password may go over plain HTTP after the user agreed: the automatic choice
    // with no scheme typed into the server field, for a host not known to speak HTTPS.
    bool mayOfferPlainHTTP() const;
    // Asks the user before a password goes, or the web sign-in page opens, at the "http" URL
    // that the user did not choose (an alert naming the server); answers whether to go on.
    // Other URLs need no answer.
    bool confirmPasswordOverPlainHTTP(const std::string& apiUrlString);
    // The features of the first address that answers; none when none does. Never on the main
    // thread: it waits for each request.
    kit::Ref<VNTFeatures> loadServerFeatures(const std::vector<std::string>& serverURLs);
    // The sign-in entry of the button. The reachability test and the probe run on a
    // background queue; their outcome comes back to the main thread.
    void loginToHost();
    // The password sign-in with the address, or the composed one when none is given.
    void loginToHostOnboard(const std::optional<std::string>& serverURL);
    void enqueAuthOperationWithApiUrlString(const std::string& apiUrlString, bool apiUrlSchemeAutoSelect);
    // Stores the server path with the scheme choice and the user name. Moving the account
    // to another server drops a key it still holds: that key belongs to the former server.
    void updateAccountWithApiUrlString(const std::string& apiUrlString);
    void selectSchemeForURL(const std::string& url);
    void selectSchemeForScheme(const std::string& scheme);
    bool canLogin() const;
    void enableLoginButtonIfPossible();
    // The server field with its own scheme, else the chosen one, else "https".
    std::string serverPathWithSelectedSchemeOrDefault() const;

    // The events of the password sign-in task, with the retry over HTTP.
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) override;
    void targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) override;
    bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) override;

    // Interface action: ends the application.
    void quit(const kit::Ref<kit::Object>& sender);

private:
    static std::string trimmedText(const kit::Ref<kit::TextField>& field);
    void setDeferredError(kit::Ref<kit::Error> error);
    // Where the password sign-in for the address goes: the address, or its move to HTTPS
    // when the server answered the probe of that address from there.
    std::string signInAddress(const std::string& url) const;
    // `plainAllowed`: the probe could fall back to HTTP without the user's choice.
    void finishProbe(const kit::Ref<VNTFeatures>& features, bool plainAllowed);
    // Whether the failed sign-in may be tried again over HTTP (see the class comment).
    bool mayRetryOverHTTP(const kit::Ref<VNTTargetAuthOperation>& task) const;

    kit::WeakRef<kit::View> credentialsView_;
    kit::WeakRef<IXErrorLabel> errorLabel_;
    kit::WeakRef<kit::TextField> serverPathTextField_;
    kit::WeakRef<kit::TextField> usernameTextField_;
    kit::WeakRef<kit::TextField> passwordTextField_;
    kit::WeakRef<kit::Button> loginButton_;

    mutable std::mutex mutex_;
    std::string selectedProtocol_ = kServerProtocolDisplayAuto;
    kit::Ref<VNTFeatures> serverFeatures_;
    std::string lastCheckedServerPath_;
    kit::Ref<kit::Error> deferredError_;
    // Taken when a password sign-in starts, or a probe that found a web sign-in ends:
    // mayOfferPlainHTTP when it began.
    bool plainHTTPOffered_ = false;
    // The failed sign-in whose retry over HTTP runs; its own error is not shown.
    kit::Ref<VNTTargetOperation> retriedTask_;
    Callback userAccountVerificationCompleted_;
    bool autoSelectedProtocol_ = false;
    std::atomic<bool> connecting_{false};
};
