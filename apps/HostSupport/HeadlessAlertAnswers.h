#pragma once

#include <optional>
#include <set>
#include <string>

#include "appkit/Alert.h"

// How a host that runs without windows answers the client's alerts in place of a person: it
// tells each alert on standard error, answers a notice (one button) with that button, a
// question the command line answered with its agreeing button, and every other question with
// Cancel. So a run never agrees by itself to what a person must decide: no password and no
// sign-in page go over plain HTTP to an address typed without "http://", nothing restarts.
// Main thread only.
class HeadlessAlertAnswers {
public:
    // `program` starts each line told; `agreed` holds the messages of the questions the command
    // line agreed to.
    HeadlessAlertAnswers(std::string program, std::set<std::string> agreed)
        : program_(std::move(program)), agreed_(std::move(agreed)) {}

    // Tells the alert and answers it.
    kit::ModalResponse answer(const kit::Ref<kit::Alert>& alert) const;

private:
    // The first button titled `title`, or none.
    static std::optional<kit::ModalResponse> buttonTitled(const kit::Alert& alert, const std::string& title);
    // The first button that is not Cancel.
    static kit::ModalResponse agreeingButton(const kit::Alert& alert);

    std::string program_;
    std::set<std::string> agreed_;
};
