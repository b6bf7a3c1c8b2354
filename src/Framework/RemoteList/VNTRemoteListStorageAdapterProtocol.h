#pragma once

#include "foundation/Object.h"

class VNTRemoteListItemOperation;
class VNTRemoteListItemsOperation;

// A model that reacts to the state changes of list operations: each change of an operation
// on one item or on the whole list is handed to it.
class VNTRemoteListStorageAdapterProtocol {
public:
    virtual ~VNTRemoteListStorageAdapterProtocol() = default;
    virtual void changeWithItemOperation(const kit::Ref<VNTRemoteListItemOperation>& operation) = 0;
    virtual void changeWithItemsOperation(const kit::Ref<VNTRemoteListItemsOperation>& operation) = 0;
};
