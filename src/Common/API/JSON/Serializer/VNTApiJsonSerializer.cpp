/*
 * Turns an HTTP answer into a request's result in a fixed order: the inherited serializer parses
 * it, the depth limit is applied, nulls are removed, and only then does the virtual
 * responseObjectForObject see the value. When the parse or the depth check failed, the body is
 * searched for the server's own text, and an error with that text takes the place of the first
 * one. The helpers that walk a JSON value keep an explicit list instead of recursing.
 */
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

#include <utility>
#include <vector>

#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/JSONDescription.h"
#include "network/Redaction.h"
#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

constexpr const char* kErrorKey = "error";
constexpr const char* kErrorsKey = "errors";

kit::Ref<kit::Error> malformedAnswerError() {
    return kit::Error::make(kit::kCocoaErrorDomain, kit::kPropertyListReadCorruptError,
                            {{kit::kLocalizedDescriptionKey,
                              std::string("The data couldn’t be read because it isn’t in the correct format.")}});
}

// The text of one value of an error answer: a dictionary as its field lines, a text as
// itself, anything else as its description; null says nothing.
std::optional<std::string> textOf(const nlohmann::json& value) {
    if (value.is_object()) {
        return VantoraCommon::errorDescription(value);
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    return kit::descriptionOfJSON(value);
}

}  // namespace

bool VNTApiJsonSerializer::validateRequestData(const std::any&, kit::Ref<kit::Error>*) const { return true; }

std::optional<std::string> VNTApiJsonSerializer::requestBodyForData(const std::any&, kit::Ref<kit::Error>*) const {
    return std::nullopt;
}

std::any VNTApiJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    return object;
}

std::any VNTApiJsonSerializer::responseObjectForResponse(const kit::Ref<kit::HTTPURLResponse>& response,
                                                         const std::string& data, kit::Ref<kit::Error>* error) const {
    // Failures collect in a local first: the caller may pass no error pointer, and the later steps
    // still have to know whether an earlier one failed.
    kit::Ref<kit::Error> failure;
    std::any parsed = kit::JSONResponseSerializer::responseObjectForResponse(response, data, &failure);
    std::optional<nlohmann::json> value;
    if (auto* json = std::any_cast<nlohmann::json>(&parsed)) {
        // The depth is checked before anything else touches the value. If a failure came along
        // with a value that is too deep, the value is dropped and the earlier failure kept.
        if (withinDepthLimit(*json)) {
            value = std::move(*json);
            cleanUpNull(*value);
        } else if (!failure) {
            failure = malformedAnswerError();
        }
    }

    // Without a response there is no status to use as the code, and an empty body explains
    // nothing. A 403 with {"error":"No access"} becomes an error with code 403 and the text "No
    // access"; the first failure is handed on to the new error.
    if (failure && !data.empty() && response) {
        if (auto text = serverErrorText(data)) {
            failure = VantoraUtils::errorWithDomain(VNTHttpErrorDomain, response->statusCode(), "", *text, {}, failure);
            VNTLogError("{}", kit::Redaction::url(VNTLogErrorText(failure)));
        }
    }

    std::any result;
    // A failed answer does not reach the subclass, even when its body parsed. The subclass may set
    // the failure itself, and its result is then discarded below.
    if (value && !failure) {
        result = responseObjectForObject(std::move(*value), &failure);
    }
    if (error) {
        *error = failure;
    }
    if (failure) {
        return {};
    }
    return result;
}

std::optional<std::string> VNTApiJsonSerializer::serverErrorText(const std::string& body) {
    // Parsed again from the raw body, with exceptions off, because a refused answer may be an HTML
    // page or plain text. Nulls have not been removed from this copy, so textOf has to deal with
    // them.
    auto value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !withinDepthLimit(value)) {
        return std::nullopt;
    }
    const nlohmann::json* subject = &value;
    // Of a list of errors only the first element is read: [{"error":"a"},{"error":"b"}] gives "a".
    if (subject->is_array() && !subject->empty()) {
        subject = &subject->front();
    }
    if (!subject->is_object()) {
        return std::nullopt;
    }
    // The first of "errors" wins over "error"; an empty or null text says nothing and gives
    // way to the next, and without any the HTTP client's own error stands.
    std::optional<std::string> text;
    if (auto it = subject->find(kErrorsKey); it != subject->end() && it->is_array() && !it->empty()) {
        text = textOf(it->front());
    }
    // Only the first element of "errors" was tried, so {"errors":[null,"Full"],"error":"Expired"}
    // gives "Expired".
    if (auto it = subject->find(kErrorKey); (!text || text->empty()) && it != subject->end()) {
        text = textOf(*it);
    }
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

void VNTApiJsonSerializer::cleanUpNull(nlohmann::json& value) {
    // Depth first with a list of its own, so deep answers do not deepen the call stack.
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* current = pending.back();
        pending.pop_back();
        if (current->is_array()) {
            auto& elements = current->get_ref<nlohmann::json::array_t&>();
            // Erasing comes before the children are queued, since removing elements later would
            // move or destroy values whose addresses wait in the list. Containers that become
            // empty stay: [1,null,[null]] turns into [1,[]].
            std::erase_if(elements, [](const nlohmann::json& element) { return element.is_null(); });
            for (auto& element : elements) {
                if (element.is_structured()) {
                    pending.push_back(&element);
                }
            }
        } else if (current->is_object()) {
            auto& entries = current->get_ref<nlohmann::json::object_t&>();
            std::erase_if(entries, [](const auto& entry) { return entry.second.is_null(); });
            for (auto& entry : entries) {
                if (entry.second.is_structured()) {
                    pending.push_back(&entry.second);
                }
            }
        }
    }
}

bool VNTApiJsonSerializer::withinDepthLimit(const nlohmann::json& value) {
    // The value itself is level 1 and plain values add no level, so 512 nested arrays pass and 513
    // do not.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured()) {
            continue;
        }
        if (depth > kMaximumDepth) {
            return false;
        }
        for (const auto& element : *current) {
            if (element.is_structured()) {
                pending.emplace_back(&element, depth + 1);
            }
        }
    }
    return true;
}

kit::Ref<kit::Error> VNTApiJsonSerializer::unexpectedAnswerError(const std::string& why) {
    return VantoraUtils::errorWithDomain(VNTErrorDomain, VNTLocalFailureErrorCode, "The server's answer is not valid",
                                         why);
}
