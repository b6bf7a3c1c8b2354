/*
 * Holds the name, content type, body serializer and answer parser of a request format behind one
 * mutex. Getters return copies made under the lock, so a caller keeps what it read when another
 * thread sets a new value. Two getter calls in a row may see different states.
 */
#include "Common/API/VNTApiFormat.h"

#include "Common/API/VNTApiRequestSerializerProtocol.h"

VNTApiFormat::VNTApiFormat(std::string type, std::string contentType)
    : type_(std::move(type)), contentType_(std::move(contentType)) {}

// The four values are read under one lock, so they belong together. The strings are duplicated,
// the two serializers shared. The new object needs no lock, since no other thread knows it yet.
kit::Ref<VNTApiFormat> VNTApiFormat::copy() const {
    auto made = kit::make<VNTApiFormat>();
    std::lock_guard lock(mutex_);
    made->type_ = type_;
    made->contentType_ = contentType_;
    made->requestSerializer_ = requestSerializer_;
    made->responseSerializer_ = responseSerializer_;
    return made;
}

std::string VNTApiFormat::type() const {
    std::lock_guard lock(mutex_);
    return type_;
}

void VNTApiFormat::setType(std::string type) {
    std::lock_guard lock(mutex_);
    type_ = std::move(type);
}

std::string VNTApiFormat::contentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

void VNTApiFormat::setContentType(std::string contentType) {
    std::lock_guard lock(mutex_);
    contentType_ = std::move(contentType);
}

std::shared_ptr<VNTApiRequestSerializerProtocol> VNTApiFormat::requestSerializer() const {
    std::lock_guard lock(mutex_);
    return requestSerializer_;
}

void VNTApiFormat::setRequestSerializer(std::shared_ptr<VNTApiRequestSerializerProtocol> serializer) {
    std::lock_guard lock(mutex_);
    requestSerializer_ = std::move(serializer);
}

kit::Ref<kit::HTTPResponseSerializer> VNTApiFormat::responseSerializer() const {
    std::lock_guard lock(mutex_);
    return responseSerializer_;
}

void VNTApiFormat::setResponseSerializer(kit::Ref<kit::HTTPResponseSerializer> serializer) {
    std::lock_guard lock(mutex_);
    responseSerializer_ = std::move(serializer);
}
