#pragma once

#include "HostSupport/ApplicationName.h"
#include "qt/QtAlertPresenter.h"
#include "qt/QtPresenter.h"

// How a host program starts showing its windows on the screen: the presenter, and its alerts
// titled with the application's name (Qt would title them with the program's file name).
namespace OnScreenStart {

inline kit::qt::QtPresenter& start(int& argc, char** argv) {
    auto& presenter = kit::qt::QtPresenter::start(argc, argv);
    kit::qt::QtAlertPresenter::setApplicationName(ApplicationName::kName);
    return presenter;
}

}  // namespace OnScreenStart
