#pragma once

#include <vector>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The links of a list answer: one VNTFileLink for each object of its "links" array, in the
// server's order (a VNTFileLink::Links). An answer without a "links" array, any element that
// is not an object and any link without an id give no link. Stateless.
class VNTFileLinkListJsonSerializer : public VNTApiJsonSerializer {
public:
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>* error) const override;

    static std::vector<kit::Ref<VNTFileLink>> linksOfAnswer(const nlohmann::json& answer);
};
