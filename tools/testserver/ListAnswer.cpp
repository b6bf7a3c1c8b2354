/*
 * Cuts and orders a list for its answer, relying on the items arriving oldest first.
 */
#include "testserver/ListAnswer.h"

#include <algorithm>

#include "testserver/Answers.h"
#include "testserver/TextUtilities.h"

namespace testserver {

void answerList(ApiExchange& exchange, const char* key, std::vector<nlohmann::json> items, ListOrder order) {
    if (const auto limitText = exchange.parameter("limit")) {
        const auto limit = parseDecimal(*limitText);
        if (!limit || *limit == 0) {
            answerError(exchange.response, 400, "\"limit\" must be a whole number of at least 1");
            return;
        }
        // Runs before the reversal: with five items and a limit of 2 the first three go, leaving
        // the newest two in either order.
        if (items.size() > *limit) items.erase(items.begin(), items.end() - static_cast<long>(*limit));
    }
    if (order == ListOrder::NewestFirst) std::reverse(items.begin(), items.end());
    answerJson(exchange.response, 200, {{key, items}});
}

}  // namespace testserver
