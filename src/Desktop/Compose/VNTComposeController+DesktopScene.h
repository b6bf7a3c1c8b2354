#pragma once

#include "Common/API/Compose/VNTContactPickerController.h"
#include "Common/API/Compose/VNTMessageTokenField.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactStore.h"
#include "appkit/StoryboardScene.h"

// The recipient fields of the desktop compose scenes.
namespace DesktopScene {

// A recipient field completing from the address book, with its contact picker.
struct RecipientField {
    kit::Ref<VNTMessageTokenField> field;
    kit::Ref<VNTContactPickerController> picker;
};

// A recipient field whose tokenizer completes from the store; the scene keeps the tokenizer,
// which the field holds weakly.
RecipientField makeRecipientField(const kit::Ref<kit::StoryboardScene>& scene, const kit::Ref<VNTContactStore>& store);

}  // namespace DesktopScene
