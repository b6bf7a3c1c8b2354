/*
 * Turns the two blocks of a create request into its JSON body, and the server's answer into a
 * VNTFileLink. A failure in either direction gives an empty result, and fills the error when the
 * caller passed a place for it. The answer must be returned as exactly a kit::Ref<VNTFileLink>,
 * because VNTFileLinkCreate takes it out of the std::any by that type.
 */
#include "Common/API/FileLink/VNTFileLinkCreateJsonSerializer.h"

#include "Common/API/FileLink/VNTFileLinkCreate.h"
#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

void fail(kit::Ref<kit::Error>* error, const std::string& why) {
    if (error) {
        *error =
            VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "The link could not be created", why);
    }
}

}  // namespace

std::optional<std::string> VNTFileLinkCreateJsonSerializer::requestBodyForData(const std::any& data,
                                                                               kit::Ref<kit::Error>* error) const {
    const auto* blocks = std::any_cast<VNTFileLinkCreate::Data>(&data);
    // Data of another type gives a null pointer here, and calling an empty std::function would
    // throw, so both are ruled out before either block runs.
    if (!blocks || !blocks->attachmentIDFunc || !blocks->expiringDateFunc) {
        fail(error, "The link has no file to point to.");
        return std::nullopt;
    }
    auto attachmentID = blocks->attachmentIDFunc();
    // The server would refuse a link without a file; say so before anything is sent.
    if (attachmentID.empty()) {
        fail(error, "The file was not uploaded.");
        return std::nullopt;
    }
    auto expiresAt = blocks->expiringDateFunc();
    // Both settings are sent as the text "true", not as JSON booleans.
    const nlohmann::json body = {{"link",
                                  {{"attachment", std::move(attachmentID)},
                                   {"expires_at", std::move(expiresAt)},
                                   {"download_receipt", "true"},
                                   {"require_authentication", "true"}}}};
    return VantoraCommon::JSONStringWithError(body, error);
}

std::any VNTFileLinkCreateJsonSerializer::responseObjectForObject(nlohmann::json object,
                                                                  kit::Ref<kit::Error>* error) const {
    // An answer that is no object and one without the key both end up as end(), which must be
    // tested before the member is dereferenced.
    const auto member = object.is_object() ? object.find("link") : object.end();
    if (member == object.end() || !member->is_object()) {
        if (error) *error = unexpectedAnswerError("The answer holds no link.");
        return {};
    }
    auto link = kit::make<VNTFileLink>(*member);
    // The link's constructor has already cleared an address that is not http or https with a host,
    // so such an answer fails here too.
    if (link->fileLinkId().empty() || !link->url()) {
        if (error) *error = unexpectedAnswerError("The created link has no id or no address.");
        return {};
    }
    return link;
}
