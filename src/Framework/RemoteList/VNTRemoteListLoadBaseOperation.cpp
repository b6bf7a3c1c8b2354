/*
 * Guards the optional date of the last load with a mutex; there is no date until one is set.
 */
#include "Framework/RemoteList/VNTRemoteListLoadBaseOperation.h"

std::optional<VNTRemoteListLoadBaseOperation::Date> VNTRemoteListLoadBaseOperation::lastLoadDate() const {
    std::lock_guard lock(mutex_);
    return lastLoadDate_;
}

void VNTRemoteListLoadBaseOperation::setLastLoadDate(std::optional<Date> date) {
    std::lock_guard lock(mutex_);
    lastLoadDate_ = date;
}
