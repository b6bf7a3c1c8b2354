/*
 * Wires a new token field to a tokenizer over the given contact store and to a picker controller
 * aimed at that field.
 */
#include "Desktop/Compose/VNTComposeController+DesktopScene.h"

#include "Common/Utilities/Contacts/TokenField/VNTAddressBookTokenizer.h"
#include "appkit/ContactPicker.h"

namespace DesktopScene {

RecipientField makeRecipientField(const kit::Ref<kit::StoryboardScene>& scene, const kit::Ref<VNTContactStore>& store) {
    auto field = kit::make<VNTMessageTokenField>(kit::Rect{0, 0, 380, 22});
    // The returned pair does not include the tokenizer, so it is handed to the scene to keep.
    auto tokenizer = scene->keep(kit::make<VNTAddressBookTokenizer>());
    tokenizer->setContactStore(store);
    field->setDelegate(tokenizer);
    auto picker = kit::make<VNTContactPickerController>();
    picker->setPickerPopover(kit::make<kit::ContactPicker>());
    picker->setTokenField(field);
    return {field, picker};
}

}  // namespace DesktopScene
