#pragma once

#include <string>

#include "foundation/Bundle.h"

// Loading resource bundles and finding them again among the loaded ones.
namespace VantoraUtils {

// The bundle's resource "<name>.bundle", opened and loaded; none when it is missing.
kit::Ref<kit::Bundle> loadBundleWithName(const kit::Bundle& bundle, const std::string& name);
// The first of all loaded bundles whose folder is named "<name>.<type>"; none when there is none.
kit::Ref<kit::Bundle> loadedBundleWithName(const std::string& name, const std::string& type = "bundle");
// The bundle of the program's own resources: the main bundle, fixed at first use.
kit::Ref<kit::Bundle> targetBundle();

}  // namespace VantoraUtils
