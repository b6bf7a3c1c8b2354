#pragma once

#include "Common/API/VNTCommonLoadOperation.h"

// The load of the file-link list in two steps: the first 20 links, then all of them; a
// reload asks only for all of them. Its status reads "Downloading file links list".
class VNTFileLinkLoadOperation : public VNTCommonLoadOperation {
public:
    void setupAPI() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTFileLinkLoadOperation>(); }
};
