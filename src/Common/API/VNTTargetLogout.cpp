/*
 * Builds the sign-out task, queuing the features request first because the logout request is made
 * from that same object.
 */
#include "Common/API/VNTTargetLogout.h"

#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTLogout.h"

kit::Ref<VNTTargetLogout> VNTTargetLogout::targetLogout() {
    auto task = kit::make<VNTTargetLogout>();
    auto features = VNTFeatures::features();
    task->addOperation(features);
    task->addOperation(VNTLogout::logoutWithFeatures(features));
    return task;
}
