#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ArchiveValue.h"
#include "foundation/Error.h"

namespace kit {

// Keyed archives: a value tree written as a binary property list in the platform's
// keyed-archiver layout ("$archiver", "$version", "$top" with "root", "$objects" starting
// with "$null", objects referenced by UID, classes described by "$classname"/"$classes").
//
// Class names: dictionaries "NSDictionary", arrays "NSArray", sets "NSSet", dates "NSDate",
// strings "NSString", numbers "NSNumber", bytes "NSData"; objects of the program's own
// classes go by their own class name.
class KeyedArchiver {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The archive of the root value; an error when it cannot be written.
    static std::optional<Bytes> archivedData(const ArchiveValue& root, Ref<Error>* error = nullptr);

    // The root value of an archive. Every object must be of a class named in allowedClasses
    // (a mutable variant counts as its immutable class). A class that is not allowed, a
    // malformed or truncated archive, or a value of the wrong type answers none and an error.
    static std::optional<ArchiveValue> unarchivedValue(const Bytes& data, const std::set<std::string>& allowedClasses,
                                                       Ref<Error>* error = nullptr);
};

}  // namespace kit
