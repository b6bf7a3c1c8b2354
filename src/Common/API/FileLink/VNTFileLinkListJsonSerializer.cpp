#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"

std::any VNTFileLinkListJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    return linksOfAnswer(object);
}

std::vector<kit::Ref<VNTFileLink>> VNTFileLinkListJsonSerializer::linksOfAnswer(const nlohmann::json& answer) {
    VNTFileLink::Links links;
    const auto member = answer.is_object() ? answer.find("links") : answer.end();
    if (member != answer.end() && member->is_array()) {
        for (const auto& element : *member) {
            if (!element.is_object()) {
                continue;
            }
            // A link without an id names no link: its row's actions would go to the path of
            // every link.
            auto link = kit::make<VNTFileLink>(element);
            if (!link->fileLinkId().empty()) {
                links.push_back(std::move(link));
            }
        }
    }
    return links;
}
