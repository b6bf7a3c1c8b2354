#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The body of a link creation from the request's data (VNTFileLinkCreate::Data), and the
// created link from the answer's "link" object. A body is never sent without an attachment
// id, and an answer whose link has no id or no URL fails the request: the list's row needs
// both to stand for the link. Stateless.
class VNTFileLinkCreateJsonSerializer : public VNTApiJsonSerializer {
public:
    // {"link":{"attachment":id,"expires_at":day,"download_receipt":"true",
    //  "require_authentication":"true"}}; the id is asked first, then the day.
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>* error) const override;
    // A kit::Ref<VNTFileLink>.
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;
};
