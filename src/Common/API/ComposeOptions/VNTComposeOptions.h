#pragma once

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"
#include "foundation/Object.h"

// The options read live from an options panel, held weakly: once the panel is gone it reads
// nothing (no date, off, 0). The download limit counts as on only while it holds a count;
// without a download-limit switch in the panel it is on while the count field is enabled.
// Main thread only.
class VNTComposeOptions : public kit::Object, public virtual VNTComposeOptionsProtocol {
public:
    static kit::Ref<VNTComposeOptions> composeOptionsWithController(const kit::Ref<VNTComposeOptionsController>& compose);

    kit::Ref<VNTComposeOptionsController> compose() const { return compose_.lock(); }
    void setCompose(const kit::Ref<VNTComposeOptionsController>& compose) { compose_ = compose; }

    std::optional<Date> expirationDate() const override;
    bool expiresAfterEnabled() const override;
    // The count the value label shows, within the account's bounds; 0 when it shows none.
    std::uint64_t expiresAfterNumberOfDownloads() const override;
    bool privateMessage() const override;
    bool bccMyself() const override;

private:
    kit::WeakRef<VNTComposeOptionsController> compose_;
};
