/*
 * Maps a format type such as "JSON" to a class's serializers under a mutex. Setting a type again
 * replaces its whole entry, and lookups return a copy or none.
 */
#include "Common/API/VNTApiSerializerTable.h"

void VNTApiSerializerTable::setEntry(const std::string& formatType, Entry entry) {
    std::lock_guard lock(mutex_);
    entries_[formatType] = std::move(entry);
}

std::optional<VNTApiSerializerTable::Entry> VNTApiSerializerTable::entry(const std::string& formatType) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(formatType);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void VNTApiSerializerTable::removeAllEntries() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
