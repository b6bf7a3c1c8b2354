#pragma once

#include <any>
#include <functional>

#include "foundation/Error.h"
#include "foundation/ItemProvider.h"

namespace VantoraUtils {

// Loads the provider's file, movie or image (the first of these it has) synchronously: the
// calling thread's run loop keeps turning until the answer has come. The block gets the
// item (bytes become the URL they spell) on the thread of the provider's answer and is not
// called when the load fails. Answers whether an item was loaded; a failed load's error
// goes to the out error when one is given.
bool processFile(const kit::ItemProvider& provider, kit::Ref<kit::Error>* error,
                 const std::function<void(const std::any& item)>& block);

}  // namespace VantoraUtils
