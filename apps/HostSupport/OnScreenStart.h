#pragma once

#include "HostSupport/ApplicationName.h"
#include "qt/QtPresenter.h"
#include "services/WebView.h"

// How a host program starts showing its windows on the screen: the presenter, with its alerts
// titled with the application's name (Qt would title them with the program's file name) and
// web views in the browser engine the program has, if any.
namespace OnScreenStart {

inline kit::qt::QtPresenter& start(int& argc, char** argv, kit::WebView::EngineFactory webEngine = nullptr) {
    return kit::qt::QtPresenter::start(argc, argv, {ApplicationName::kName, std::move(webEngine)});
}

}  // namespace OnScreenStart
