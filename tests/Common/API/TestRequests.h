#pragma once

#include <any>
#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/VNTApiGetOperation.h"
#include "Common/API/VNTApiPostOperation.h"
#include "foundation/Thread.h"

// A serializer that writes the request's data (JSON) as the body.
class JsonBodySerializer : public VNTApiJsonSerializer {
public:
    std::optional<std::string> requestBodyForData(const std::any& data, kit::Ref<kit::Error>*) const override {
        const auto* body = std::any_cast<nlohmann::json>(&data);
        return body ? std::optional<std::string>(body->dump()) : std::nullopt;
    }
};

// Requests for the tests, each class with a serializer table of its own. They record what
// their end hooks saw and on which thread.
template <class Verb>
class RecordingRequest : public Verb {
public:
    using Verb::Verb;

    static VNTApiSerializerTable& serializers() {
        static VNTApiSerializerTable table;
        return table;
    }
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void validateSelf(kit::Ref<kit::Error>* error) override { *error = invalid; }
    void successfulWithResponse(const std::any& object) override {
        std::lock_guard lock(mutex_);
        result = object;
        endedOnMainThread = kit::Thread::isMainThread();
    }
    void failedWithError(const kit::Ref<kit::Error>& error) override {
        std::lock_guard lock(mutex_);
        failure = error;
        endedOnMainThread = kit::Thread::isMainThread();
    }

    kit::Ref<kit::Error> invalid;
    std::mutex mutex_;
    std::any result;
    kit::Ref<kit::Error> failure;
    bool endedOnMainThread = false;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<RecordingRequest>(); }
};

using TestGet = RecordingRequest<VNTApiGetOperation>;
using TestPost = RecordingRequest<VNTApiPostOperation>;

// The JSON format entries of the test requests: the base serializer for GETs, a body writer
// for POSTs.
void installTestRequestSerializers();
