/*
 * Looks up machine values by name through info_ on each call, caching nothing here; a value the
 * system lacks becomes an empty string.
 */
#include "Utilities/UIDevice.h"

kit::Ref<UIDevice> UIDevice::shared() {
    static const kit::Ref<UIDevice> device = kit::make<UIDevice>();  // made once, thread-safe
    return device;
}

std::string UIDevice::model() const { return systemValue("hw.model"); }

std::string UIDevice::platform() const { return systemValue("hw.machine"); }

std::string UIDevice::systemValue(const std::string& name) const { return info_.systemValue(name).value_or(""); }
