// Account and preferences files: keyed archives read with the classes each file allows,
// then walked the way the readers take their entries.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "foundation/KeyedArchiver.h"

namespace {

void walk(const kit::ArchiveValue& value) {
    value.truthValue();
    value.integerValue();
    value.asDate();
    if (const auto* members = value.asArray() ? value.asArray() : value.asSet()) {
        for (const auto& member : *members) {
            walk(member);
        }
    }
    if (const auto* entries = value.asDictionary()) {
        for (const auto& [key, entry] : *entries) {
            walk(entry);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> kAccountClasses = {"NSDictionary", "NSSet", "NSNumber", "NSString"};
    static const std::set<std::string> kPreferencesClasses = {"NSDictionary", "NSDate", "NSNumber", "NSString"};
    const kit::KeyedArchiver::Bytes bytes(data, data + size);
    for (const auto* classes : {&kAccountClasses, &kPreferencesClasses}) {
        kit::Ref<kit::Error> error;
        if (auto root = kit::KeyedArchiver::unarchivedValue(bytes, *classes, &error)) {
            walk(*root);
            // What was read is written again as the readers' save would.
            kit::KeyedArchiver::archivedData(*root);
        }
    }
    return 0;
}
