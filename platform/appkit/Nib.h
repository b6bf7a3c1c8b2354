#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/Object.h"

namespace kit {

// A small interface file loaded with an owner, as a C++ factory registered by bundle and
// name. The factory makes the file's objects, connects them to the owner's outlets and
// answers the objects it made; loading then tells each of them, and the owner, awakeFromNib.
// Bundles are named as storyboards name them (Storyboard::keyForBundle).
class Nib {
public:
    using NibFactory = std::function<std::vector<Ref<Object>>(const Ref<Object>& owner)>;

    static void registerNib(const std::string& bundleKey, const std::string& name, NibFactory factory);
    static void registerNib(const Ref<Bundle>& bundle, const std::string& name, NibFactory factory);

    // Loads the nib of the bundle (the main bundle for none) with the owner; answers NO when
    // no such nib is registered. The made objects are handed back when asked for.
    static bool loadNibNamed(const std::string& name, const Ref<Bundle>& bundle, const Ref<Object>& owner,
                             std::vector<Ref<Object>>* objects = nullptr);
};

}  // namespace kit
