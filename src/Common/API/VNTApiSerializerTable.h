#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Object.h"

// The slots of a table entry: the body serializer and the answer parser.
inline constexpr const char* kApiRequestSerializer = "kApiRequestSerializer";
inline constexpr const char* kApiResponsSerializer = "kApiResponsSerializer";

// The serializers of one request class, per format type ("JSON"). Filled once at start-up
// and read by every request the class makes; safe from any thread.
class VNTApiSerializerTable {
public:
    using Entry = std::map<std::string, kit::Ref<kit::Object>>;

    void setEntry(const std::string& formatType, Entry entry);
    std::optional<Entry> entry(const std::string& formatType) const;
    void removeAllEntries();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};
