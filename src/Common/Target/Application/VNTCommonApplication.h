#pragma once

#include "Framework/VNTTargetApplication.h"

// The client's application object, the base of the application delegates of the Mail
// extension and of the desktop interface. The host sends willLaunch and then didLaunch once,
// on the main thread, before anything else runs: they load the preferences, the log and the
// account, prepare the working folders, start the analytics client, install the API format
// with the serializers of every request, register the API queue and watch the server's
// reachability. It also signs the user out. One per process.
class VNTCommonApplication : public VNTTargetApplication {
public:
    // The key of the main bundle's info dictionary that holds the analytics client's app
    // secret; without a text there, no analytics client starts.
    static constexpr const char* kAnalyticsAppSecretInfoKey = "VNTAnalyticsAppSecret";

    // The application's delegate when it is one of these; none otherwise.
    static kit::Ref<VNTCommonApplication> sharedApplication();

    // The base step, then the preferences, the log and the account, in this order.
    void willLaunch() override;
    // The base step (folders), the analytics client, the API format and serializers, the API
    // queue's registration, and the reachability monitor when a server is stored.
    void didLaunch() override;
    // Empties the picker, shared upload and temporary folders too; failures are ignored.
    void cleanupFolders() override;
    // Creates the temporary, picker, shared upload and both API cache folders too.
    void createFolders() override;
    // The "JSON" format on the API and a fresh pair of serializers for each request class.
    virtual void installFormat();
    // Tells the server (with the key the account holds now), starts over with a fresh API
    // queue, cancels the tasks of every registered queue, forgets the key and empties the
    // shared lists.
    virtual void logOut();
    // Sends showAuthWindow(false).
    void showAuthWindow() { showAuthWindow(false); }
    // Hook for the desktop application delegate, which shows its sign-in window; nothing here.
    virtual void showAuthWindow(bool flag) {}
};
