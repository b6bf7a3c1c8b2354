#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"

std::any VNTFileLinkListJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    return linksOfAnswer(object);
}

std::vector<kit::Ref<VNTFileLink>> VNTFileLinkListJsonSerializer::linksOfAnswer(const nlohmann::json& answer) {
    VNTFileLink::Links links;
    const auto member = answer.is_object() ? answer.find("links") : answer.end();
    if (member != answer.end() && member->is_array()) {
        for (const auto& element : *member) {
            if (element.is_object()) {
                links.push_back(kit::make<VNTFileLink>(element));
            }
        }
    }
    return links;
}
