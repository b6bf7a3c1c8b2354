#pragma once

#include <mutex>
#include <string>

#include "foundation/Object.h"
#include "network/HTTPResponseSerializer.h"

class VNTApiRequestSerializerProtocol;

inline constexpr const char* kVNTApiFormatTypeJSON = "JSON";
inline constexpr const char* kVNTApiFormatContentTypeJSON = "application/json; charset=utf-8";

// How requests talk to the server: the format's name, the content type of bodies and
// answers, the body serializer and the answer parser. The API holds one without serializers;
// every request holds a copy carrying its own class's serializers. Safe from any thread.
class VNTApiFormat : public kit::Object {
public:
    VNTApiFormat() = default;
    VNTApiFormat(std::string type, std::string contentType);

    kit::Ref<VNTApiFormat> copy() const;

    std::string type() const;
    void setType(std::string type);
    std::string contentType() const;
    void setContentType(std::string contentType);
    std::shared_ptr<VNTApiRequestSerializerProtocol> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<VNTApiRequestSerializerProtocol> serializer);
    kit::Ref<kit::HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(kit::Ref<kit::HTTPResponseSerializer> serializer);

private:
    mutable std::mutex mutex_;
    std::string type_;
    std::string contentType_;
    std::shared_ptr<VNTApiRequestSerializerProtocol> requestSerializer_;
    kit::Ref<kit::HTTPResponseSerializer> responseSerializer_;
};
