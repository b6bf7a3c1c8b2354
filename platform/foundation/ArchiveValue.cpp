/*
 * Builds and reads an immutable tagged value whose variant index is its kind. The factories fill
 * one alternative; scalars and strings sit in the value itself, while bytes, containers and
 * objects go behind shared pointers to const, so a copy shares them. Typed accessors answer
 * nothing for another kind, and the looser conversions, dictionary lookup and equality are built
 * on those accessors. Equality recurses through nested containers and ignores order only inside
 * sets.
 */
#include "foundation/ArchiveValue.h"

#include <algorithm>

namespace kit {

ArchiveValue ArchiveValue::boolean(bool value) { return ArchiveValue(Storage(value)); }
ArchiveValue ArchiveValue::integer(std::int64_t value) { return ArchiveValue(Storage(value)); }
ArchiveValue ArchiveValue::real(double value) { return ArchiveValue(Storage(value)); }
ArchiveValue ArchiveValue::string(std::string value) { return ArchiveValue(Storage(std::move(value))); }
ArchiveValue ArchiveValue::date(Date value) { return ArchiveValue(Storage(value)); }

ArchiveValue ArchiveValue::data(Data value) {
    return ArchiveValue(Storage(std::make_shared<const Data>(std::move(value))));
}

ArchiveValue ArchiveValue::array(Array values) {
    return ArchiveValue(Storage(std::make_shared<const Array>(std::move(values))));
}

// The tag wraps the pointer because an array is stored under the very same pointer type; with that
// type listed twice in the variant, std::get_if by type would not compile.
ArchiveValue ArchiveValue::set(Array members) {
    return ArchiveValue(Storage(SetTag{std::make_shared<const Array>(std::move(members))}));
}

ArchiveValue ArchiveValue::dictionary(Dictionary entries) {
    return ArchiveValue(Storage(std::make_shared<const Dictionary>(std::move(entries))));
}

ArchiveValue ArchiveValue::object(Object value) {
    return ArchiveValue(Storage(std::make_shared<const Object>(std::move(value))));
}

// A new kind has to go at the same position in both lists. The empty alternative stays first,
// since a default-constructed variant holds index 0 and must read as Null.
ArchiveValue::Kind ArchiveValue::kind() const {
    // The order of the kinds follows the order of the storage's alternatives.
    return static_cast<Kind>(storage_.index());
}

std::optional<bool> ArchiveValue::asBoolean() const {
    if (const auto* v = std::get_if<bool>(&storage_)) {
        return *v;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ArchiveValue::asInteger() const {
    if (const auto* v = std::get_if<std::int64_t>(&storage_)) {
        return *v;
    }
    return std::nullopt;
}

std::optional<double> ArchiveValue::asReal() const {
    if (const auto* v = std::get_if<double>(&storage_)) {
        return *v;
    }
    return std::nullopt;
}

// Points at the text inside this very value, so the pointer ends with the value or when another is
// assigned to it.
const std::string* ArchiveValue::asString() const { return std::get_if<std::string>(&storage_); }

std::optional<ArchiveValue::Date> ArchiveValue::asDate() const {
    if (const auto* v = std::get_if<Date>(&storage_)) {
        return *v;
    }
    return std::nullopt;
}

// The pointer is borrowed from shared storage: it lasts only while some value sharing these bytes
// is alive. The same holds for the container and object accessors below.
const ArchiveValue::Data* ArchiveValue::asData() const {
    const auto* v = std::get_if<std::shared_ptr<const Data>>(&storage_);
    return v ? v->get() : nullptr;
}

const ArchiveValue::Array* ArchiveValue::asArray() const {
    const auto* v = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return v ? v->get() : nullptr;
}

const ArchiveValue::Array* ArchiveValue::asSet() const {
    const auto* v = std::get_if<SetTag>(&storage_);
    return v ? v->members.get() : nullptr;
}

const ArchiveValue::Dictionary* ArchiveValue::asDictionary() const {
    const auto* v = std::get_if<std::shared_ptr<const Dictionary>>(&storage_);
    return v ? v->get() : nullptr;
}

const ArchiveValue::Object* ArchiveValue::asObject() const {
    const auto* v = std::get_if<std::shared_ptr<const Object>>(&storage_);
    return v ? v->get() : nullptr;
}

std::optional<bool> ArchiveValue::truthValue() const {
    if (auto b = asBoolean()) {
        return *b;
    }
    if (auto i = asInteger()) {
        return *i != 0;
    }
    // NaN compares unequal to 0.0 and therefore counts as true.
    if (auto r = asReal()) {
        return *r != 0.0;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ArchiveValue::integerValue() const {
    if (auto i = asInteger()) {
        return *i;
    }
    if (auto b = asBoolean()) {
        return *b ? 1 : 0;
    }
    // The upper bound is excluded because it is 2^63, one more than the largest 64-bit integer;
    // the lower, -2^63, fits exactly. NaN fails both comparisons and gives none, while -2.7 passes
    // and becomes -2.
    if (auto r = asReal()) {
        // Out-of-range reals have no integer value rather than an undefined one.
        if (*r >= -9.2233720368547758e18 && *r < 9.2233720368547758e18) {
            return static_cast<std::int64_t>(*r);
        }
    }
    return std::nullopt;
}

// A key that holds a Null value still gives a pointer, so only nullptr means the entry is missing.
const ArchiveValue* ArchiveValue::find(const std::string& key) const {
    const auto* entries = asDictionary();
    if (!entries) {
        return nullptr;
    }
    auto it = entries->find(key);
    return it == entries->end() ? nullptr : &it->second;
}

namespace {

// Sets are equal when each member of one has an equal member in the other.
bool sameMembers(const ArchiveValue::Array& a, const ArchiveValue::Array& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Marks the members of b already paired, so duplicates must match in number. With a = [1, 1,
    // 2] and b = [1, 2, 2], the first 1 takes b[0], the second finds no free partner, and the sets
    // differ. The cost grows with the square of the size.
    std::vector<bool> used(b.size(), false);
    for (const auto& member : a) {
        bool matched = false;
        for (std::size_t i = 0; i < b.size() && !matched; ++i) {
            if (!used[i] && member == b[i]) {
                used[i] = matched = true;
            }
        }
        if (!matched) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool operator==(const ArchiveValue::Object& a, const ArchiveValue::Object& b) {
    return a.className == b.className && a.superclasses == b.superclasses && a.fields == b.fields;
}

bool operator==(const ArchiveValue& a, const ArchiveValue& b) {
    // Values of different kinds are never equal, even when they convert alike: integer 1 differs
    // from real 1.0 and from true. This check also lets the cases below dereference both sides'
    // pointers.
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case ArchiveValue::Kind::Null:
        return true;
    case ArchiveValue::Kind::Boolean:
        return a.asBoolean() == b.asBoolean();
    case ArchiveValue::Kind::Integer:
        return a.asInteger() == b.asInteger();
    // A real NaN is unequal to itself, and so is any array, set or dictionary that contains one.
    case ArchiveValue::Kind::Real:
        return a.asReal() == b.asReal();
    case ArchiveValue::Kind::String:
        return *a.asString() == *b.asString();
    case ArchiveValue::Kind::Date:
        return a.asDate() == b.asDate();
    case ArchiveValue::Kind::Data:
        return *a.asData() == *b.asData();
    case ArchiveValue::Kind::Array:
        return *a.asArray() == *b.asArray();
    case ArchiveValue::Kind::Set:
        return sameMembers(*a.asSet(), *b.asSet());
    case ArchiveValue::Kind::Dictionary:
        return *a.asDictionary() == *b.asDictionary();
    case ArchiveValue::Kind::Object:
        return *a.asObject() == *b.asObject();
    }
    return false;
}

}  // namespace kit
