#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace testserver {

// Answers in the API's form: JSON bodies, and errors as {"error": text}.
void answerJson(httplib::Response& response, int status, const nlohmann::json& body);
void answerError(httplib::Response& response, int status, const std::string& text);

}  // namespace testserver
