#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit {

// One immutable value of a keyed archive: none, a boolean, an integer, a real, a string, a
// date, bytes, an array, a set, a dictionary with string keys, or an object of the
// program's own classes encoded by keys. Containers are shared, so copies are cheap.
class ArchiveValue {
public:
    using Date = std::chrono::system_clock::time_point;
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<ArchiveValue>;
    using Dictionary = std::map<std::string, ArchiveValue>;

    // An object of one of the program's own classes: its class name, the names of its
    // superclasses (nearest first) and its fields by key.
    struct Object {
        std::string className;
        std::vector<std::string> superclasses;
        Dictionary fields;
    };

    enum class Kind { Null, Boolean, Integer, Real, String, Date, Data, Array, Set, Dictionary, Object };

    ArchiveValue() = default;  // none
    static ArchiveValue boolean(bool value);
    static ArchiveValue integer(std::int64_t value);
    static ArchiveValue real(double value);
    static ArchiveValue string(std::string value);
    static ArchiveValue date(Date value);
    static ArchiveValue data(Data value);
    static ArchiveValue array(Array values);
    // The members in the order given; duplicates are the caller's to avoid.
    static ArchiveValue set(Array members);
    static ArchiveValue dictionary(Dictionary entries);
    static ArchiveValue object(Object value);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    // Each accessor answers the value only when it has that kind.
    std::optional<bool> asBoolean() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;
    const std::string* asString() const;
    std::optional<Date> asDate() const;
    const Data* asData() const;
    const Array* asArray() const;  // an array's elements
    const Array* asSet() const;    // a set's members
    const Dictionary* asDictionary() const;
    const Object* asObject() const;

    // A number's truth value (any non-zero number is true), or none for other kinds.
    std::optional<bool> truthValue() const;
    // A number as an integer (a real is truncated, a boolean is 0 or 1), or none.
    std::optional<std::int64_t> integerValue() const;

    // The entry of a dictionary under the key; none when absent or not a dictionary.
    const ArchiveValue* find(const std::string& key) const;

    friend bool operator==(const ArchiveValue& a, const ArchiveValue& b);

private:
    struct SetTag {
        std::shared_ptr<const Array> members;
    };
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, std::shared_ptr<const Data>,
                                 std::shared_ptr<const Array>, SetTag, std::shared_ptr<const Dictionary>,
                                 std::shared_ptr<const Object>>;
    explicit ArchiveValue(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

bool operator==(const ArchiveValue::Object& a, const ArchiveValue::Object& b);

}  // namespace kit
