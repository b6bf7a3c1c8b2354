/*
 * Gives handlers their parameters and JSON body; a body that cannot be used is answered with an
 * error here, so the handler just returns.
 */
#include "testserver/ApiExchange.h"

#include <httplib.h>

#include "testserver/Answers.h"
#include "testserver/FormQuery.h"

namespace testserver {

std::optional<std::string> ApiExchange::parameter(const std::string& name) const {
    const auto query = formQueryParameters(record.query);
    // The query wins when a name is also a form field.
    if (const auto found = query.find(name); found != query.end()) return found->second;
    // A form body's fields.
    if (!request.has_param(name)) return std::nullopt;
    return request.get_param_value(name);
}

std::optional<nlohmann::json> ApiExchange::jsonBody() {
    // Matching the prefix lets "application/json; charset=utf-8" through; a missing header counts
    // as empty and gets the 415.
    if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
        answerError(response, 415, "The body must be sent as application/json");
        return std::nullopt;
    }
    // With exceptions switched off, bad or empty text yields a discarded value.
    auto parsed = nlohmann::json::parse(bodyText, nullptr, false);
    if (parsed.is_discarded()) {
        answerError(response, 400, bodyText.empty() ? "The request has no body" : "The body is not valid JSON");
        return std::nullopt;
    }
    return parsed;
}

}  // namespace testserver
