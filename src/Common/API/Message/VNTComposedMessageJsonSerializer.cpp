/*
 * Lets a callback that runs inside the base class's body building veto the body: it leaves an
 * error in a thread-local slot, which is read once the base class returns.
 */
#include "Common/API/Message/VNTComposedMessageJsonSerializer.h"

namespace {

thread_local kit::Ref<kit::Error> refusal;

}  // namespace

void VNTComposedMessageJsonSerializer::refuseBodyOnThisThread(kit::Ref<kit::Error> error) {
    refusal = std::move(error);
}

std::optional<std::string> VNTComposedMessageJsonSerializer::requestBodyForData(const std::any& data,
                                                                               kit::Ref<kit::Error>* error) const {
    // A refusal left over from earlier on this thread must not fail this message.
    refusal = nullptr;
    auto body = VNTMessageJsonSerializer::requestBodyForData(data, error);
    // Taken and cleared in one step; it wins over whatever body or error the base class produced.
    auto refused = std::exchange(refusal, nullptr);
    if (!refused) {
        return body;
    }
    if (error) {
        *error = std::move(refused);
    }
    return std::nullopt;
}
