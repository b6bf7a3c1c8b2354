#include "testserver/Answers.h"

#include <httplib.h>

namespace testserver {

void answerJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Replacement characters keep the server answering when a stored text is not valid UTF-8.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

void answerError(httplib::Response& response, int status, const std::string& text) {
    answerJson(response, status, {{"error", text}});
}

}  // namespace testserver
