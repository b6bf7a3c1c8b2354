#pragma once

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "Framework/VNTTargetViewControllerProtocol.h"

// Receiver of the events of target operations. It becomes the base view controller of the
// client's interface once the view-controller layer is in place; until then it is the
// event receiver alone.
class VNTTargetViewController : public kit::Object, public VNTTargetViewControllerProtocol {
public:
    // Shows an error that no controller presented itself; answers whether it was shown.
    virtual bool presentError(const kit::Ref<kit::Error>& error) { return false; }
};
