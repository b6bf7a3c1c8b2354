/*
 * Writes an ArchiveValue tree as a binary property list in keyed-archive form and reads such data
 * back. An archive is a flat table of objects that refer to each other by index (UID), with UID 0
 * for null. archivedData has an Encoder flatten the tree into the table, then adds the header
 * entries that unarchivedValue later demands. Reading takes three stages in a fixed order:
 * isBoundedBinaryPlist checks the raw bytes, libplist parses them, and a Decoder follows the
 * references from the root, checking class names against the allowed set.
 */
#include "foundation/KeyedArchiver.h"

#include <plist/plist.h>

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace kit {

namespace {

// archivedData writes this name and the version below, and unarchivedValue refuses data where
// either differs, so changing one makes existing archives unreadable.
constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr std::uint64_t kArchiverVersion = 100000;
// Sits at index 0 of every object table, which is why the Encoder returns UID 0 for null and the
// Decoder answers UID 0 without looking at the table.
constexpr const char* kNullMarker = "$null";
// Seconds between the Unix epoch and the platform's reference date, 2001-01-01 UTC.
constexpr double kReferenceDateOffset = 978307200.0;
// Deeper nesting than this is refused rather than risk the stack on a hostile file.
constexpr int kMaximumDepth = 256;

// Error codes of the platform's coder family.
constexpr long kCoderReadCorruptError = 4864;
// Given to everything that goes wrong while writing; coderError picks its read or write wording by
// comparing the code with the one above.
constexpr long kCoderInvalidValueError = 4866;

Ref<Error> coderError(long code, const std::string& reason) {
    return Error::make(kCocoaErrorDomain, code,
                       {{kLocalizedDescriptionKey, std::string(code == kCoderReadCorruptError
                                                                   ? "The data couldn’t be read because it isn’t in the correct format."
                                                                   : "The data couldn’t be written because it isn’t in the correct format.")},
                        {kLocalizedFailureReasonErrorKey, reason}});
}

// Frees a node together with its children, so a PlistPtr may hold only a node that has no parent
// yet. Once the node goes into a container, the container owns it and the pointer must have been
// released.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// The class names that the built-in kinds are written with and read from.
enum class BuiltIn { Dictionary, Array, Set, Date, String, Data };

struct BuiltInClass {
    const char* name;         // the immutable class, which is also the allowed-class name
    const char* mutableName;  // its mutable subclass, read as the same kind
    BuiltIn kind;
};

constexpr BuiltInClass kBuiltInClasses[] = {
    {"NSDictionary", "NSMutableDictionary", BuiltIn::Dictionary},
    {"NSArray", "NSMutableArray", BuiltIn::Array},
    {"NSSet", "NSMutableSet", BuiltIn::Set},
    {"NSDate", "NSDate", BuiltIn::Date},
    {"NSString", "NSMutableString", BuiltIn::String},
    {"NSData", "NSMutableData", BuiltIn::Data},
};

const BuiltInClass* builtInNamed(const std::string& className) {
    for (const auto& entry : kBuiltInClasses) {
        if (className == entry.name || className == entry.mutableName) {
            return &entry;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Writing

class Encoder {
public:
    Encoder() : objects_(plist_new_array()) { plist_array_append_item(objects_.get(), plist_new_string(kNullMarker)); }

    // The UID of the value's object, or none with error_ set.
    std::optional<std::uint64_t> encode(const ArchiveValue& value) {
        // Null needs no entry of its own. Strings are shared through strings_, while each number,
        // date or byte block met here gets a new entry even when an equal one exists. Containers
        // call back into encode for their contents.
        switch (value.kind()) {
        case ArchiveValue::Kind::Null:
            return 0;
        case ArchiveValue::Kind::Boolean:
            return append(plist_new_bool(*value.asBoolean() ? 1 : 0));
        case ArchiveValue::Kind::Integer:
        case ArchiveValue::Kind::Real:
            return append(scalarNode(value));
        case ArchiveValue::Kind::String:
            return encodeString(*value.asString());
        case ArchiveValue::Kind::Data: {
            const auto& bytes = *value.asData();
            return append(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case ArchiveValue::Kind::Date: {
            plist_t node = plist_new_dict();
            plist_dict_set_item(node, "NS.time", plist_new_real(referenceSeconds(*value.asDate())));
            // classUid may append the class description, so that happens before the date is
            // appended: as the first object encoded, a date gets UID 2 and its class UID 1.
            plist_dict_set_item(node, "$class", plist_new_uid(classUid("NSDate", {})));
            return append(node);
        }
        case ArchiveValue::Kind::Array:
            return encodeCollection(*value.asArray(), "NSArray");
        case ArchiveValue::Kind::Set:
            return encodeCollection(*value.asSet(), "NSSet");
        case ArchiveValue::Kind::Dictionary:
            return encodeDictionary(*value.asDictionary());
        case ArchiveValue::Kind::Object:
            return encodeObject(*value.asObject());
        }
        return fail("a value of an unknown kind");
    }

    // Hands the table and its ownership to the caller. Call it last: the encoder has no table
    // afterwards, and encode would have nowhere to append.
    plist_t takeObjects() { return static_cast<plist_t>(objects_.release()); }
    Ref<Error> error() const { return error_; }

private:
    // The UID is the table's size before the append: with the null marker and two objects present,
    // the next gets 3. The table takes ownership of the node.
    std::uint64_t append(plist_t node) {
        std::uint64_t uid = plist_array_get_size(objects_.get());
        plist_array_append_item(objects_.get(), node);
        return uid;
    }

    // Containers take their place before their contents, so the root is always UID 1.
    std::uint64_t reserve() { return append(plist_new_bool(0)); }
    void fill(std::uint64_t uid, plist_t node) {
        plist_array_set_item(objects_.get(), node, static_cast<std::uint32_t>(uid));
    }

    // Callers pass a boolean, an integer or a real; what is neither of the first two is taken as
    // real. The same nodes serve as table entries and as inline object fields. An integer of -1
    // becomes 18446744073709551615, which the Decoder casts back to -1.
    static plist_t scalarNode(const ArchiveValue& value) {
        if (auto b = value.asBoolean()) {
            return plist_new_bool(*b ? 1 : 0);
        }
        if (auto i = value.asInteger()) {
            // Negative integers travel in two's complement, as eight-byte integers do.
            return plist_new_uint(static_cast<std::uint64_t>(*i));
        }
        return plist_new_real(*value.asReal());
    }

    // The Unix epoch itself gives -978307200 and the start of 2001 gives 0; decodeDate adds the
    // same offset back.
    static double referenceSeconds(ArchiveValue::Date date) {
        auto sinceEpoch = std::chrono::duration<double>(date.time_since_epoch()).count();
        return sinceEpoch - kReferenceDateOffset;
    }

    // Equal strings share one entry, whether they are dictionary keys or values, so a repeated
    // text costs one more reference and not another copy.
    std::uint64_t encodeString(const std::string& text) {
        auto it = strings_.find(text);
        if (it != strings_.end()) {
            return it->second;
        }
        std::uint64_t uid = append(plist_new_string(text.c_str()));
        strings_.emplace(text, uid);
        return uid;
    }

    // Descriptions are cached by class name alone, so the superclasses given with the first
    // instance of a name are written for all later ones. NSObject is added here as the root of the
    // chain: the call for NSArray stores NSArray, NSObject.
    std::uint64_t classUid(const std::string& className, const std::vector<std::string>& superclasses) {
        auto it = classes_.find(className);
        if (it != classes_.end()) {
            return it->second;
        }
        plist_t chain = plist_new_array();
        plist_array_append_item(chain, plist_new_string(className.c_str()));
        for (const auto& name : superclasses) {
            plist_array_append_item(chain, plist_new_string(name.c_str()));
        }
        plist_array_append_item(chain, plist_new_string("NSObject"));
        plist_t node = plist_new_dict();
        plist_dict_set_item(node, "$classes", chain);
        plist_dict_set_item(node, "$classname", plist_new_string(className.c_str()));
        std::uint64_t uid = append(node);
        classes_.emplace(className, uid);
        return uid;
    }

    // Shared by arrays and sets, which differ only in class name. For a root array holding "a"
    // twice, the array reserves UID 1, the string gets 2, both references say 2, and the class
    // description, appended last, gets 3.
    std::optional<std::uint64_t> encodeCollection(const ArchiveValue::Array& members, const char* className) {
        std::uint64_t uid = reserve();
        plist_t refs = plist_new_array();
        // Frees the references when a member fails; on success the release below passes them to
        // the node.
        PlistPtr guard(refs);
        for (const auto& member : members) {
            auto memberUid = encode(member);
            if (!memberUid) {
                return std::nullopt;
            }
            plist_array_append_item(refs, plist_new_uid(*memberUid));
        }
        plist_t node = plist_new_dict();
        plist_dict_set_item(node, "NS.objects", static_cast<plist_t>(guard.release()));
        plist_dict_set_item(node, "$class", plist_new_uid(classUid(className, {})));
        fill(uid, node);
        return uid;
    }

    // Keys and values go into two parallel arrays, paired by position. For a root of one entry,
    // the dictionary is UID 1, its key 2, a numeric value 3 and the class 4.
    std::optional<std::uint64_t> encodeDictionary(const ArchiveValue::Dictionary& entries) {
        std::uint64_t uid = reserve();
        PlistPtr keys(plist_new_array());
        PlistPtr values(plist_new_array());
        for (const auto& [key, value] : entries) {
            plist_array_append_item(keys.get(), plist_new_uid(encodeString(key)));
            auto valueUid = encode(value);
            if (!valueUid) {
                return std::nullopt;
            }
            plist_array_append_item(values.get(), plist_new_uid(*valueUid));
        }
        plist_t node = plist_new_dict();
        plist_dict_set_item(node, "NS.keys", static_cast<plist_t>(keys.release()));
        plist_dict_set_item(node, "NS.objects", static_cast<plist_t>(values.release()));
        plist_dict_set_item(node, "$class", plist_new_uid(classUid("NSDictionary", {})));
        fill(uid, node);
        return uid;
    }

    // Fields of an object: numbers and booleans inline, everything else by reference.
    std::optional<std::uint64_t> encodeObject(const ArchiveValue::Object& object) {
        // A built-in name, mutable or not, is refused because the Decoder would take the instance
        // for that built-in kind and not for an object. Names starting with $ are kept for the
        // archive's own entries.
        if (object.className.empty() || object.className.front() == '$' || builtInNamed(object.className)) {
            return fail("an object with an invalid class name");
        }
        std::uint64_t uid = reserve();
        PlistPtr node(plist_new_dict());
        for (const auto& [key, value] : object.fields) {
            // The instance dictionary also carries "$class", so a field with such a key could
            // collide with it.
            if (key.empty() || key.front() == '$') {
                return fail("an object field with a reserved key");
            }
            auto kind = value.kind();
            if (kind == ArchiveValue::Kind::Boolean || kind == ArchiveValue::Kind::Integer ||
                kind == ArchiveValue::Kind::Real) {
                plist_dict_set_item(node.get(), key.c_str(), scalarNode(value));
                continue;
            }
            auto fieldUid = encode(value);
            if (!fieldUid) {
                return std::nullopt;
            }
            plist_dict_set_item(node.get(), key.c_str(), plist_new_uid(*fieldUid));
        }
        // classUid appends NSObject itself, so a list that already ends with it is shortened
        // first; otherwise the chain would name it twice.
        auto superclasses = object.superclasses;
        if (!superclasses.empty() && superclasses.back() == "NSObject") {
            superclasses.pop_back();
        }
        plist_dict_set_item(node.get(), "$class", plist_new_uid(classUid(object.className, superclasses)));
        fill(uid, static_cast<plist_t>(node.release()));
        return uid;
    }

    // Serves as the result of any encode step. Each caller gives up on an empty result, so the
    // first reason is the one reported.
    std::optional<std::uint64_t> fail(const std::string& reason) {
        error_ = coderError(kCoderInvalidValueError, "The archive cannot hold " + reason + ".");
        return std::nullopt;
    }

    PlistPtr objects_;
    std::map<std::string, std::uint64_t> strings_;
    std::map<std::string, std::uint64_t> classes_;
    Ref<Error> error_;
};

// ---------------------------------------------------------------------------------------
// Reading

// How deep the containers of a binary property list may nest, and how many values an
// archive may expand to. An archive nests four deep; libplist reads nested containers by
// recursion and copies a container each time it is referenced, so both are checked on the
// raw bytes before the list is handed over.
constexpr std::size_t kMaximumPlistDepth = 64;
constexpr std::uint64_t kMaximumValues = 1 << 20;
// Counts of expanded nodes stop growing here, so that adding two cannot overflow.
constexpr std::uint64_t kSaturatedCount = std::uint64_t(1) << 62;

// Whether the bytes are a binary property list whose object table is sound, without cycles,
// whose containers nest at most kMaximumPlistDepth deep and which expands to not many more
// nodes than it holds references (leaves may be shared, containers hardly). Reads the table with a stack of its own, each object once.
bool isBoundedBinaryPlist(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    // The size test comes first, so the six-byte comparison and the trailer reads below stay
    // within the data.
    if (size < kHeader + kTrailer || std::string_view(reinterpret_cast<const char*>(data), 6) != "bplist") {
        return false;
    }
    // Most significant byte first: 01 02 gives 258. It checks no bounds and keeps 64 bits, so
    // callers must test the range and pass a length of at most 8.
    auto readBigEndian = [&](std::size_t at, std::size_t length) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            value = (value << 8) | data[at + i];
        }
        return value;
    };
    const std::size_t trailer = size - kTrailer;
    const std::size_t offsetSize = data[trailer + 6];
    const std::size_t referenceSize = data[trailer + 7];
    const std::uint64_t objectCount = readBigEndian(trailer + 8, 8);
    const std::uint64_t topObject = readBigEndian(trailer + 16, 8);
    const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    // The tests build on each other: tableOffset is known not to exceed trailer before it is
    // subtracted, and offsetSize is not zero before it divides. Dividing also avoids the overflow
    // of objectCount times offsetSize. What passes keeps the offset table inside the data and
    // limits objectCount by the data's size, which the vectors below depend on.
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || objectCount == 0 ||
        topObject >= objectCount || tableOffset < kHeader || tableOffset > trailer ||
        objectCount > (trailer - tableOffset) / offsetSize) {
        return false;
    }

    // The references of the container at the index, as [first, first + count) of ref-size
    // entries; none for other objects; false when the object does not fit the data.
    struct Refs {
        std::size_t first = 0;
        std::uint64_t count = 0;
    };
    auto referencesOf = [&](std::uint64_t index, Refs& refs) -> bool {
        const std::uint64_t offset = readBigEndian(tableOffset + index * offsetSize, offsetSize);
        if (offset < kHeader || offset >= tableOffset) {
            return false;
        }
        const std::uint8_t marker = data[offset];
        // The high four bits give the object's type, and A, C and D are array, set and dictionary;
        // others hold no references and count as leaves.
        const unsigned type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) {
            refs = {};
            return true;
        }
        std::uint64_t count = marker & 0x0F;
        std::size_t first = offset + 1;
        // A count of 15 or more does not fit the low four bits, so F means that an integer object
        // with the real count follows. AF 10 14 is an array of 20: length is 1, the count is 0x14,
        // and first moves two bytes on, to the first reference.
        if (count == 0x0F) {
            if (first >= tableOffset || (data[first] >> 4) != 0x1 || (data[first] & 0x0F) > 3) {
                return false;
            }
            const std::size_t length = std::size_t(1) << (data[first] & 0x0F);
            if (first + 1 + length > tableOffset) {
                return false;
            }
            count = readBigEndian(first + 1, length);
            first += 1 + length;
        }
        if (type == 0xD) {
            // Tested before doubling, which could overflow. A dictionary of 3 entries has 6
            // references.
            if (count > std::numeric_limits<std::uint64_t>::max() / 2) {
                return false;
            }
            count *= 2;  // keys, then values
        }
        // first is at most tableOffset by now, so the subtraction cannot wrap, and dividing keeps
        // a huge count from overflowing a multiplication.
        if (count > (tableOffset - first) / referenceSize) {
            return false;
        }
        refs = {first, count};
        return true;
    };

    // Unseen objects have not been reached, Open ones are on the current path from the top object,
    // and Done ones have their final height and expanded count.
    enum class State : std::uint8_t { Unseen, Open, Done };
    std::vector<State> states(objectCount, State::Unseen);
    // Heights count levels from the leaves: a leaf ends at 1 and an array of leaves at 2.
    std::vector<std::size_t> heights(objectCount, 0);
    // Starts at 1 for the object itself; each reference adds the expanded count of its child, so
    // an array of two leaves ends at 3.
    std::vector<std::uint64_t> expanded(objectCount, 1);
    std::uint64_t referenceTotal = 0;
    struct Frame {
        std::uint64_t index;
        Refs refs;
        std::uint64_t next = 0;
    };
    std::vector<Frame> open;
    // Each object is entered at most once, so referenceTotal counts a shared container's
    // references a single time while expanded counts them for every use. The push may move the
    // stack's frames.
    auto enter = [&](std::uint64_t index) -> bool {
        Refs refs;
        if (!referencesOf(index, refs)) {
            return false;
        }
        states[index] = State::Open;
        referenceTotal += refs.count;
        open.push_back({index, refs});
        return true;
    };
    if (!enter(topObject)) {
        return false;
    }
    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.next == frame.refs.count) {
            states[frame.index] = State::Done;
            heights[frame.index] += 1;
            const std::uint64_t done = frame.index;
            open.pop_back();
            if (heights[done] > kMaximumPlistDepth) {
                return false;
            }
            if (!open.empty()) {
                const std::uint64_t parent = open.back().index;
                heights[parent] = std::max(heights[parent], heights[done]);
                expanded[parent] = std::min(expanded[parent] + expanded[done], kSaturatedCount);
            }
            continue;
        }
        const std::uint64_t child = readBigEndian(frame.refs.first + frame.next * referenceSize, referenceSize);
        // Advanced before the child is entered, because the push in enter can leave frame
        // dangling.
        ++frame.next;
        // A child that is still Open is its own ancestor, so the references form a cycle.
        if (child >= objectCount || states[child] == State::Open) {
            return false;
        }
        // A shared object is not walked again; its final counts are added once more for this use.
        if (states[child] == State::Done) {
            const std::uint64_t parent = frame.index;
            heights[parent] = std::max(heights[parent], heights[child]);
            expanded[parent] = std::min(expanded[parent] + expanded[child], kSaturatedCount);
            continue;
        }
        if (!enter(child)) {
            return false;
        }
    }
    // The factor leaves room for shared leaves. With arrays that each refer twice to the next, 4
    // levels above a leaf expand to 31 nodes from 8 references, within the limit of 36; 5 levels
    // make 63 from 10, above the limit of 44.
    return expanded[topObject] <= 4 * (referenceTotal + 1);
}

class Decoder {
public:
    // Borrows both arguments: the object table and the allowed names have to outlive the decoder.
    Decoder(plist_t objects, const std::set<std::string>& allowed) : objects_(objects), allowed_(allowed) {}

    // The way in for the root, for members and for object fields. Class references do not come
    // this way; decodeInstance looks them up itself.
    std::optional<ArchiveValue> decodeReference(plist_t node) {
        if (!PLIST_IS_UID(node)) {
            return fail("a reference that is not a UID");
        }
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return decode(uid);
    }

    Ref<Error> error() const { return error_; }

private:
    std::optional<ArchiveValue> decode(std::uint64_t uid) {
        if (uid == 0) {
            return ArchiveValue();
        }
        if (uid >= plist_array_get_size(objects_)) {
            return fail("a reference past the end of the objects");
        }
        // A value referenced again is copied: the copies are counted, so that objects
        // referencing each other twice over cannot expand without bound.
        if (auto it = decoded_.find(uid); it != decoded_.end()) {
            produced_ += sizes_[uid];
            if (produced_ > kMaximumValues) {
                return fail("more values than an archive holds");
            }
            return it->second;
        }
        // inProgress_ holds the objects between the root and this one, so meeting one of them
        // again is a cycle, which copying could never finish.
        if (inProgress_.count(uid) > 0) {
            return fail("an object that contains itself");
        }
        // The same set gives the depth, because each level of recursion adds one UID.
        if (inProgress_.size() >= kMaximumDepth) {
            return fail("objects nested too deeply");
        }
        inProgress_.insert(uid);
        // The difference after decoding is the size of this value with the objects it refers to:
        // an array of two strings not met before raises produced_ by 3, and a second reference to
        // that array adds 3 more.
        const std::uint64_t before = produced_;
        auto value = decodeNode(plist_array_get_item(objects_, static_cast<std::uint32_t>(uid)));
        inProgress_.erase(uid);
        if (value) {
            ++produced_;
            sizes_.emplace(uid, produced_ - before);
            decoded_.emplace(uid, *value);
        }
        return value;
    }

    // Strings, numbers and bytes can be table entries in their own right and are checked under the
    // name of the matching platform class; the other kinds come as instances that name their
    // class.
    std::optional<ArchiveValue> decodeNode(plist_t node) {
        switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            if (!allowed("NSString", "NSString")) {
                return std::nullopt;
            }
            return ArchiveValue::string(stringOf(node));
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
            if (!allowed("NSNumber", "NSNumber")) {
                return std::nullopt;
            }
            return scalarOf(node);
        case PLIST_DATA:
            if (!allowed("NSData", "NSData")) {
                return std::nullopt;
            }
            return dataOf(node);
        case PLIST_DICT:
            return decodeInstance(node);
        default:
            return fail("an object of an unexpected type");
        }
    }

    static std::string stringOf(plist_t node) {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? std::string(text, length) : std::string();
    }

    // The caller has checked the node's type; anything but a boolean or integer is read as a real.
    // The cast to signed undoes the one in scalarNode.
    static ArchiveValue scalarOf(plist_t node) {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return ArchiveValue::boolean(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return ArchiveValue::integer(static_cast<std::int64_t>(value));
        }
        default: {
            double value = 0;
            plist_get_real_val(node, &value);
            return ArchiveValue::real(value);
        }
        }
    }

    static ArchiveValue dataOf(plist_t node) {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
        return ArchiveValue::data(bytes ? ArchiveValue::Data(begin, begin + length) : ArchiveValue::Data());
    }

    // Takes two names because a mutable class is admitted under its immutable one but reported
    // under its own: NSMutableArray passes when NSArray is allowed. On refusal the error is
    // already set, so callers just return none.
    bool allowed(const std::string& allowedName, const std::string& className) {
        if (allowed_.count(allowedName) > 0) {
            return true;
        }
        fail("an object of the class " + className + ", which is not allowed");
        return false;
    }

    // An instance: a dictionary with "$class" that names its class description.
    std::optional<ArchiveValue> decodeInstance(plist_t node) {
        plist_t classRef = plist_dict_get_item(node, "$class");
        if (!PLIST_IS_UID(classRef)) {
            return fail("an instance without a class");
        }
        std::uint64_t classUid = 0;
        plist_get_uid_val(classRef, &classUid);
        if (classUid == 0 || classUid >= plist_array_get_size(objects_)) {
            return fail("a class reference past the end of the objects");
        }
        plist_t description = plist_array_get_item(objects_, static_cast<std::uint32_t>(classUid));
        plist_t nameNode = plist_dict_get_item(description, "$classname");
        plist_t chainNode = plist_dict_get_item(description, "$classes");
        if (!PLIST_IS_DICT(description) || !PLIST_IS_STRING(nameNode) || !PLIST_IS_ARRAY(chainNode)) {
            return fail("a malformed class description");
        }
        std::string className = stringOf(nameNode);
        const BuiltInClass* builtIn = builtInNamed(className);
        // Checked before the contents are touched, so nothing inside a refused instance is
        // decoded. The instance's own class decides; its superclasses are not looked at.
        if (!allowed(builtIn ? builtIn->name : className, className)) {
            return std::nullopt;
        }
        if (!builtIn) {
            return decodeObject(node, className, chainNode);
        }
        switch (builtIn->kind) {
        case BuiltIn::Dictionary:
            return decodeDictionary(node);
        case BuiltIn::Array:
        case BuiltIn::Set: {
            auto members = decodeMembers(plist_dict_get_item(node, "NS.objects"));
            if (!members) {
                return std::nullopt;
            }
            return builtIn->kind == BuiltIn::Array ? ArchiveValue::array(std::move(*members))
                                                   : ArchiveValue::set(std::move(*members));
        }
        case BuiltIn::Date:
            return decodeDate(node);
        case BuiltIn::String: {
            // The Encoder writes strings as bare table entries; this form, like NS.data below, is
            // accepted as well.
            plist_t text = plist_dict_get_item(node, "NS.string");
            if (!PLIST_IS_STRING(text)) {
                return fail("a string without its text");
            }
            return ArchiveValue::string(stringOf(text));
        }
        case BuiltIn::Data: {
            plist_t bytes = plist_dict_get_item(node, "NS.data");
            if (!PLIST_IS_DATA(bytes)) {
                return fail("data without its bytes");
            }
            return dataOf(bytes);
        }
        }
        return fail("an unknown class");
    }

    std::optional<ArchiveValue::Array> decodeMembers(plist_t refs) {
        if (!PLIST_IS_ARRAY(refs)) {
            return failArray("a collection without its members");
        }
        ArchiveValue::Array members;
        std::uint32_t count = plist_array_get_size(refs);
        members.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto member = decodeReference(plist_array_get_item(refs, i));
            if (!member) {
                return std::nullopt;
            }
            members.push_back(std::move(*member));
        }
        return members;
    }

    std::optional<ArchiveValue> decodeDictionary(plist_t node) {
        plist_t keys = plist_dict_get_item(node, "NS.keys");
        plist_t values = plist_dict_get_item(node, "NS.objects");
        if (!PLIST_IS_ARRAY(keys) || !PLIST_IS_ARRAY(values) ||
            plist_array_get_size(keys) != plist_array_get_size(values)) {
            return fail("a dictionary whose keys and values do not pair up");
        }
        ArchiveValue::Dictionary entries;
        std::uint32_t count = plist_array_get_size(keys);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Keys are decoded like other values, so a dictionary with entries needs NSString
            // among the allowed names.
            auto key = decodeReference(plist_array_get_item(keys, i));
            if (!key) {
                return std::nullopt;
            }
            if (!key->asString()) {
                return fail("a dictionary key that is not a string");
            }
            auto value = decodeReference(plist_array_get_item(values, i));
            if (!value) {
                return std::nullopt;
            }
            // emplace keeps the first entry and reports false when the key exists, so a second
            // value is refused and not silently dropped.
            if (!entries.emplace(*key->asString(), std::move(*value)).second) {
                return fail("a dictionary with a repeated key");
            }
        }
        return ArchiveValue::dictionary(std::move(entries));
    }

    std::optional<ArchiveValue> decodeDate(plist_t node) {
        plist_t time = plist_dict_get_item(node, "NS.time");
        double seconds = 0;
        if (PLIST_IS_REAL(time)) {
            plist_get_real_val(time, &seconds);
        } else if (PLIST_IS_UINT(time)) {
            std::uint64_t whole = 0;
            plist_get_uint_val(time, &whole);
            // Made signed first, so that a whole number before 2001 stays negative.
            seconds = static_cast<double>(static_cast<std::int64_t>(whole));
        } else {
            return fail("a date without its time");
        }
        // Keep within what the clock can count (about ±292 years around the Unix epoch).
        double sinceEpoch = seconds + kReferenceDateOffset;
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too. The limits are about 285 years each way.
        if (!(sinceEpoch > -9.0e9 && sinceEpoch < 9.0e9)) {
            return fail("a date out of range");
        }
        // A double near 1.7e9 seconds has steps of about a quarter microsecond, so finer digits
        // would be noise; rounding gives back a date of whole microseconds as it was written.
        auto micros = std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(sinceEpoch));
        return ArchiveValue::date(ArchiveValue::Date(std::chrono::duration_cast<ArchiveValue::Date::duration>(micros)));
    }

    std::optional<ArchiveValue> decodeObject(plist_t node, const std::string& className, plist_t chainNode) {
        ArchiveValue::Object object;
        object.className = className;
        std::uint32_t chainLength = plist_array_get_size(chainNode);
        // Entry 0 is skipped because the chain begins with the class itself, whose name came from
        // $classname.
        for (std::uint32_t i = 1; i < chainLength; ++i) {
            plist_t name = plist_array_get_item(chainNode, i);
            if (!PLIST_IS_STRING(name)) {
                return fail("a malformed class description");
            }
            object.superclasses.push_back(stringOf(name));
        }
        // Drops the NSObject that classUid adds, so superclasses come back without the common
        // root.
        if (!object.superclasses.empty() && object.superclasses.back() == "NSObject") {
            object.superclasses.pop_back();
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // The iterator is allocated by libplist and freed on every way out of the loop, the early
        // returns included.
        std::unique_ptr<void, decltype(&free)> iterGuard(it, &free);
        for (;;) {
            char* rawKey = nullptr;
            plist_t field = nullptr;
            plist_dict_next_item(node, it, &rawKey, &field);
            if (!rawKey) {
                break;
            }
            // Copied and freed at once, because several paths below leave this pass of the loop.
            std::string key(rawKey);
            free(rawKey);
            if (key == "$class") {
                continue;
            }
            std::optional<ArchiveValue> value;
            // Mirrors encodeObject: numbers and booleans stand inline, other values are UIDs.
            // Bytes are also accepted inline, but a string has to be a reference.
            switch (plist_get_node_type(field)) {
            case PLIST_UID:
                value = decodeReference(field);
                break;
            case PLIST_BOOLEAN:
            case PLIST_UINT:
            case PLIST_REAL:
                value = scalarOf(field);
                break;
            case PLIST_DATA:
                value = dataOf(field);
                break;
            default:
                return fail("an object field of an unexpected type");
            }
            if (!value) {
                return std::nullopt;
            }
            object.fields.emplace(std::move(key), std::move(*value));
        }
        return ArchiveValue::object(std::move(object));
    }

    // Keeps the first reason and ignores later ones, so the error names what stopped the decoding.
    std::optional<ArchiveValue> fail(const std::string& reason) {
        if (!error_) {
            error_ = coderError(kCoderReadCorruptError, "The archive holds " + reason + ".");
        }
        return std::nullopt;
    }
    std::optional<ArchiveValue::Array> failArray(const std::string& reason) {
        fail(reason);
        return std::nullopt;
    }

    plist_t objects_;
    const std::set<std::string>& allowed_;
    std::map<std::uint64_t, ArchiveValue> decoded_;
    // The UIDs on the current path, each removed again when its object is finished or has failed.
    std::set<std::uint64_t> inProgress_;
    // How many values each decoded object expanded to, and all values made so far.
    std::map<std::uint64_t, std::uint64_t> sizes_;
    std::uint64_t produced_ = 0;
    Ref<Error> error_;
};

void report(Ref<Error>* out, Ref<Error> error) {
    if (out) {
        *out = std::move(error);
    }
}

}  // namespace

std::optional<KeyedArchiver::Bytes> KeyedArchiver::archivedData(const ArchiveValue& root, Ref<Error>* error) {
    Encoder encoder;
    auto rootUid = encoder.encode(root);
    if (!rootUid) {
        report(error, encoder.error());
        return std::nullopt;
    }
    PlistPtr archive(plist_new_dict());
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(*rootUid));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(kArchiverVersion));
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(archive.get(), "$top", top);
    plist_dict_set_item(archive.get(), "$objects", encoder.takeObjects());

    char* bytes = nullptr;
    std::uint32_t length = 0;
    // libplist allocates the buffer, so the bytes are copied into a vector and the buffer is freed
    // by the library's own function.
    plist_to_bin(archive.get(), &bytes, &length);
    if (!bytes) {
        report(error, coderError(kCoderInvalidValueError, "The property list could not be written."));
        return std::nullopt;
    }
    Bytes data(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
    plist_to_bin_free(bytes);
    return data;
}

std::optional<ArchiveValue> KeyedArchiver::unarchivedValue(const Bytes& data, const std::set<std::string>& allowedClasses,
                                                           Ref<Error>* error) {
    auto corrupt = [&](const std::string& reason) -> std::optional<ArchiveValue> {
        report(error, coderError(kCoderReadCorruptError, reason));
        return std::nullopt;
    };
    // plist_from_bin takes a 32-bit length, and the cast below would silently shorten a larger
    // size.
    if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
        return corrupt("The archive is too large.");
    }
    if (!isBoundedBinaryPlist(data.data(), data.size())) {
        return corrupt("The data is not a binary property list of the expected shape.");
    }
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &parsed);
    // Takes ownership before the first check, so each return below frees the tree; a failed parse
    // leaves parsed null and the type test refuses it.
    PlistPtr archive(parsed);
    if (!PLIST_IS_DICT(parsed)) {
        return corrupt("The data is not a binary property list.");
    }
    plist_t archiver = plist_dict_get_item(parsed, "$archiver");
    plist_t version = plist_dict_get_item(parsed, "$version");
    plist_t objects = plist_dict_get_item(parsed, "$objects");
    plist_t top = plist_dict_get_item(parsed, "$top");
    // Stays 0 when the version is absent or no integer, which the comparison below then refuses.
    std::uint64_t versionValue = 0;
    if (PLIST_IS_UINT(version)) {
        plist_get_uint_val(version, &versionValue);
    }
    if (!PLIST_IS_STRING(archiver) || plist_string_val_compare(archiver, kArchiverName) != 0 ||
        versionValue != kArchiverVersion) {
        return corrupt("The data is not a keyed archive.");
    }
    // The Decoder relies on index 0 being the null marker, as it never reads that entry. An empty
    // table is ruled out before the entry is fetched.
    if (!PLIST_IS_ARRAY(objects) || plist_array_get_size(objects) == 0 ||
        !PLIST_IS_STRING(plist_array_get_item(objects, 0)) ||
        plist_string_val_compare(plist_array_get_item(objects, 0), kNullMarker) != 0 || !PLIST_IS_DICT(top)) {
        return corrupt("The keyed archive is malformed.");
    }
    plist_t root = plist_dict_get_item(top, "root");
    if (!root) {
        return corrupt("The keyed archive has no root object.");
    }
    // Works on nodes owned by archive; the result is made of copies, so it outlives the parsed
    // tree.
    Decoder decoder(objects, allowedClasses);
    auto value = decoder.decodeReference(root);
    if (!value) {
        report(error, decoder.error());
    }
    return value;
}

}  // namespace kit
