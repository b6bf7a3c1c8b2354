#pragma once

#include <QWebEnginePage>
#include <functional>

namespace kit::qtweb {

// A page that hands every navigation it is about to start to its owner, who answers at once
// whether it may go ahead.
class NavigationPage : public QWebEnginePage {
public:
    using Decider = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    NavigationPage(QWebEngineProfile* profile, Decider decider)
        : QWebEnginePage(profile), decider_(std::move(decider)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return decider_ && decider_(url, type, isMainFrame);
    }

private:
    Decider decider_;
};

}  // namespace kit::qtweb
