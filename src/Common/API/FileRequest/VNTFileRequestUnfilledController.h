#pragma once

#include <functional>

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "Utilities/ui/VNTViewController.h"

// The sheet that names the fields a file request still misses: one button per missing field
// (the others hidden) that takes the user to it. The desktop subclass closes the sheet after
// an action. Main thread.
class VNTFileRequestUnfilledController : public VNTViewController {
public:
    using Block = std::function<void()>;

    kit::Ref<kit::TextField> titleLabel() const { return titleLabel_; }
    void setTitleLabel(kit::Ref<kit::TextField> label) { titleLabel_ = std::move(label); }
    kit::Ref<kit::Button> recipientsButton() const { return recipientsButton_; }
    void setRecipientsButton(kit::Ref<kit::Button> button) { recipientsButton_ = std::move(button); }
    kit::Ref<kit::Button> subjectButton() const { return subjectButton_; }
    void setSubjectButton(kit::Ref<kit::Button> button) { subjectButton_ = std::move(button); }

    const Block& highlightRecipients() const { return highlightRecipients_; }
    void setHighlightRecipients(Block block) { highlightRecipients_ = std::move(block); }
    const Block& highlightSubject() const { return highlightSubject_; }
    void setHighlightSubject(Block block) { highlightSubject_ = std::move(block); }

    // Button actions: run the block of the same name when one is set.
    virtual void highlightRecipientsAction(const kit::Ref<kit::Object>& sender);
    virtual void highlightSubjectAction(const kit::Ref<kit::Object>& sender);

private:
    kit::Ref<kit::TextField> titleLabel_;
    kit::Ref<kit::Button> recipientsButton_;
    kit::Ref<kit::Button> subjectButton_;
    Block highlightRecipients_;
    Block highlightSubject_;
};
