/*
 * Checks the keyed archiver in both directions: values it writes must read back equal, and the
 * written bytes must have the platform's layout. The reading tests feed it its own output,
 * archives built node by node with libplist, and binary property lists put together byte by byte.
 * References are indexes into "$objects", whose entry 0 is "$null", so the order in which a test
 * appends objects fixes the uids it must use. Reading also takes the class names it may accept; a
 * refusal is an empty optional and, where asked for, an error.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

#include "foundation/KeyedArchiver.h"

namespace {

using kit::ArchiveValue;
using kit::KeyedArchiver;
using Bytes = KeyedArchiver::Bytes;

// The default for read(). A test whose archive holds an instance of another class, such as
// "VNTSample", has to add that name or the whole archive is refused.
const std::set<std::string> kEveryBuiltIn = {"NSDictionary", "NSArray", "NSSet",    "NSDate",
                                             "NSString",     "NSNumber", "NSData"};

// Takes milliseconds, not seconds, so that dates with a fraction, such as 1700000000.123 s, are
// part of the round trip.
ArchiveValue::Date millisecondsDate(std::int64_t ms) {
    return ArchiveValue::Date(std::chrono::milliseconds(ms));
}

// Mixes the kinds of value in one tree: a null inside a list, text outside ASCII, a set, nested
// dictionaries, and an instance with a superclass and fields of its own. Reading it back needs
// "VNTSample" allowed in addition to the built-in names.
ArchiveValue sampleDictionary() {
    ArchiveValue::Object item{"VNTSample", {"VNTSampleBase"},
                              {{"name", ArchiveValue::string("report.pdf")},
                               {"size", ArchiveValue::integer(1 << 20)},
                               {"done", ArchiveValue::boolean(true)},
                               {"bytes", ArchiveValue::data({1, 2, 3})}}};
    return ArchiveValue::dictionary({
        {"flag", ArchiveValue::boolean(true)},
        {"count", ArchiveValue::integer(100)},
        {"text", ArchiveValue::string("smørrebrød ✓")},
        {"when", ArchiveValue::date(millisecondsDate(1700000000123))},
        {"hosts", ArchiveValue::set({ArchiveValue::string("a.example"), ArchiveValue::string("b.example")})},
        {"list", ArchiveValue::array({ArchiveValue::integer(1), ArchiveValue(), ArchiveValue::string("text")})},
        {"nested", ArchiveValue::dictionary({{"inner", ArchiveValue::real(2.5)}})},
        {"item", ArchiveValue::object(item)},
    });
}

// A failed write is recorded without ending the test, and the caller goes on with empty bytes. A
// test that only expects a refusal from read() therefore still fails when the writing was at
// fault.
Bytes archive(const ArchiveValue& value) {
    auto data = KeyedArchiver::archivedData(value);
    EXPECT_TRUE(data.has_value());
    return data.value_or(Bytes{});
}

std::optional<ArchiveValue> read(const Bytes& data, const std::set<std::string>& allowed = kEveryBuiltIn,
                                 kit::Ref<kit::Error>* error = nullptr) {
    return KeyedArchiver::unarchivedValue(data, allowed, error);
}

// Writes a hand-made archive: the caller fills "$objects" after "$null"; "$top" names root.
Bytes handMade(const std::function<void(plist_t objects)>& fill, std::uint64_t root = 1) {
    plist_t archive = plist_new_dict();
    plist_t objects = plist_new_array();
    // Entry 0 is taken here, so the first object that fill appends has uid 1, which is the default
    // root.
    plist_array_append_item(objects, plist_new_string("$null"));
    fill(objects);
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(root));
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    // Setting or appending a node hands it to its parent. Freeing the archive node below thus
    // releases the whole tree, including what fill added, and none of these nodes may be freed
    // separately.
    plist_dict_set_item(archive, "$top", top);
    plist_dict_set_item(archive, "$objects", objects);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(archive, &bytes, &length);
    // The buffer belongs to libplist, so the bytes are copied out before it is released.
    Bytes data(bytes, bytes + length);
    plist_to_bin_free(bytes);
    plist_free(archive);
    return data;
}

// Builds the node that an instance's "$class" uid has to lead to. The chain starts with the class
// itself and goes up through its superclasses, for example NSMutableSet, NSSet, NSObject. The node
// is the caller's until it is appended to a parent.
plist_t classDescription(const std::string& name, std::vector<std::string> chain) {
    plist_t node = plist_new_dict();
    plist_dict_set_item(node, "$classname", plist_new_string(name.c_str()));
    plist_t classes = plist_new_array();
    for (const auto& entry : chain) {
        plist_array_append_item(classes, plist_new_string(entry.c_str()));
    }
    plist_dict_set_item(node, "$classes", classes);
    return node;
}

// The numbers are positions in "$objects" and are not checked here, so tests can also name entries
// that do not exist.
plist_t uidArray(std::vector<std::uint64_t> uids) {
    plist_t array = plist_new_array();
    for (auto uid : uids) {
        plist_array_append_item(array, plist_new_uid(uid));
    }
    return array;
}

TEST(KeyedArchiverTest, RoundTripsEveryKindOfValue) {
    // The chosen values sit at edges: 2^40 does not fit in 32 bits, -0.125 is exact in binary so
    // that equality is fair, and the data holds both a 0 and a 255 byte. The date before 2001 is
    // 946684800.5 s after 1970, which is -31622399.5 s from the start of 2001 where NSDate counts
    // from, so it covers a negative time with a fraction.
    const std::vector<std::pair<std::string, ArchiveValue>> cases = {
        {"none", ArchiveValue()},
        {"true", ArchiveValue::boolean(true)},
        {"false", ArchiveValue::boolean(false)},
        {"zero", ArchiveValue::integer(0)},
        {"large", ArchiveValue::integer(std::int64_t{1} << 40)},
        {"negative", ArchiveValue::integer(-42)},
        {"real", ArchiveValue::real(-0.125)},
        {"empty text", ArchiveValue::string("")},
        {"text", ArchiveValue::string("Grüße, 世界")},
        {"date before 2001", ArchiveValue::date(millisecondsDate(946684800500))},
        {"date", ArchiveValue::date(millisecondsDate(1700000000123))},
        {"data", ArchiveValue::data({0, 255, 7})},
        {"empty array", ArchiveValue::array({})},
        {"empty dictionary", ArchiveValue::dictionary({})},
        {"everything", sampleDictionary()},
    };
    std::set<std::string> allowed = kEveryBuiltIn;
    // Needed by the last case alone, whose dictionary holds an instance of this class.
    allowed.insert("VNTSample");
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        auto back = read(archive(value), allowed);
        // Has to be fatal, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == value);
    }
}

TEST(KeyedArchiverTest, WritesThePlatformLayout) {
    // Reads the bytes with libplist instead of the archiver's own reader. A mistake made alike in
    // writing and reading would pass the round trip but is seen here.
    Bytes data = archive(ArchiveValue::dictionary({{"username", ArchiveValue::string("ann@example.com")},
                                                  {"hosts", ArchiveValue::set({ArchiveValue::string("h")})}}));
    ASSERT_GE(data.size(), 8u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");

    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data.data()), data.size(), &root);
    ASSERT_TRUE(PLIST_IS_DICT(root));
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(root, "$archiver"), "NSKeyedArchiver"), 0);
    EXPECT_EQ(plist_uint_val_compare(plist_dict_get_item(root, "$version"), 100000), 0);
    plist_t top = plist_dict_get_item(root, "$top");
    // The top-level value directly follows "$null", so it has uid 1.
    EXPECT_EQ(plist_uid_val_compare(plist_dict_get_item(top, "root"), 1), 0);

    plist_t objects = plist_dict_get_item(root, "$objects");
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(objects, 0), "$null"), 0);
    plist_t dictionary = plist_array_get_item(objects, 1);
    ASSERT_TRUE(PLIST_IS_DICT(dictionary));
    EXPECT_TRUE(PLIST_IS_ARRAY(plist_dict_get_item(dictionary, "NS.keys")));
    EXPECT_TRUE(PLIST_IS_ARRAY(plist_dict_get_item(dictionary, "NS.objects")));
    // The position of the class description is not assumed: the uid is taken from the instance and
    // followed, as a reader would do.
    uint64_t classUid = 0;
    plist_get_uid_val(plist_dict_get_item(dictionary, "$class"), &classUid);
    plist_t description = plist_array_get_item(objects, classUid);
    EXPECT_EQ(plist_string_val_compare(plist_dict_get_item(description, "$classname"), "NSDictionary"), 0);
    plist_t chain = plist_dict_get_item(description, "$classes");
    // The chain is NSDictionary and then NSObject; the size is checked first because entry 1 is
    // read next.
    ASSERT_EQ(plist_array_get_size(chain), 2u);
    EXPECT_EQ(plist_string_val_compare(plist_array_get_item(chain, 1), "NSObject"), 0);
    // The nodes fetched above are borrowed from this tree, so this one call releases them too.
    plist_free(root);
}

TEST(KeyedArchiverTest, RefusesClassesThatAreNotAllowed) {
    // The date sits inside a dictionary, so the refusal below shows that allowing the outer class
    // does not cover what it contains. The keys are strings, which is why both lists name
    // NSString.
    Bytes withDate = archive(ArchiveValue::dictionary({{"when", ArchiveValue::date(millisecondsDate(0))}}));
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(read(withDate, {"NSDictionary", "NSString", "NSNumber"}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kCocoaErrorDomain);
    EXPECT_TRUE(read(withDate, {"NSDictionary", "NSString", "NSDate"}));

    // A number must be allowed by name as well, even when the array that holds it is allowed.
    Bytes withNumber = archive(ArchiveValue::array({ArchiveValue::integer(1)}));
    EXPECT_FALSE(read(withNumber, {"NSArray"}));

    // The instance has neither superclasses nor fields, so its own name is enough to read it, and
    // the built-in names do not let it in.
    Bytes withObject = archive(ArchiveValue::object({"VNTSample", {}, {}}));
    EXPECT_FALSE(read(withObject, kEveryBuiltIn));
    EXPECT_TRUE(read(withObject, {"VNTSample"}));
}

TEST(KeyedArchiverTest, ReadsMutableClassesAsTheirImmutableKind) {
    Bytes data = handMade([](plist_t objects) {
        plist_t set = plist_new_dict();
        // The set is object 1, its class description object 2 and its only member object 3.
        plist_dict_set_item(set, "NS.objects", uidArray({3}));
        plist_dict_set_item(set, "$class", plist_new_uid(2));
        plist_array_append_item(objects, set);
        plist_array_append_item(objects, classDescription("NSMutableSet", {"NSMutableSet", "NSSet", "NSObject"}));
        plist_array_append_item(objects, plist_new_string("host.example"));
    });
    // NSMutableSet itself is not on the list. The archive is readable only because the immutable
    // NSSet, which is in the class chain, is allowed.
    auto value = read(data, {"NSSet", "NSString"});
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->asSet());
    EXPECT_TRUE(*value == ArchiveValue::set({ArchiveValue::string("host.example")}));
}

TEST(KeyedArchiverTest, RefusesMalformedStructures) {
    // Each case appends the root as object 1 and, where there is one, the node its "$class" names
    // as object 2. Apart from the one defect the archives are well formed, so a refusal can be put
    // down to that defect.
    const std::vector<std::pair<std::string, std::function<void(plist_t)>>> cases = {
        {"array that contains itself",
         [](plist_t objects) {
             plist_t array = plist_new_dict();
             // Uid 1 is the array itself, so following the reference would not end.
             plist_dict_set_item(array, "NS.objects", uidArray({1}));
             plist_dict_set_item(array, "$class", plist_new_uid(2));
             plist_array_append_item(objects, array);
             plist_array_append_item(objects, classDescription("NSArray", {"NSArray", "NSObject"}));
         }},
        {"reference past the end",
         [](plist_t objects) {
             plist_t array = plist_new_dict();
             // This archive has entries 0 to 2 only.
             plist_dict_set_item(array, "NS.objects", uidArray({99}));
             plist_dict_set_item(array, "$class", plist_new_uid(2));
             plist_array_append_item(objects, array);
             plist_array_append_item(objects, classDescription("NSArray", {"NSArray", "NSObject"}));
         }},
        {"dictionary with a number key",
         [](plist_t objects) {
             plist_t dictionary = plist_new_dict();
             // Object 3 is the number 5 and serves as key and value. As a value it would be
             // allowed, which leaves the key as the reason to refuse.
             plist_dict_set_item(dictionary, "NS.keys", uidArray({3}));
             plist_dict_set_item(dictionary, "NS.objects", uidArray({3}));
             plist_dict_set_item(dictionary, "$class", plist_new_uid(2));
             plist_array_append_item(objects, dictionary);
             plist_array_append_item(objects, classDescription("NSDictionary", {"NSDictionary", "NSObject"}));
             plist_array_append_item(objects, plist_new_uint(5));
         }},
        {"dictionary with more keys than values",
         [](plist_t objects) {
             plist_t dictionary = plist_new_dict();
             // Two keys stand against one value. Pairing them by position without comparing the
             // sizes would read past the end of the values.
             plist_dict_set_item(dictionary, "NS.keys", uidArray({3, 3}));
             plist_dict_set_item(dictionary, "NS.objects", uidArray({3}));
             plist_dict_set_item(dictionary, "$class", plist_new_uid(2));
             plist_array_append_item(objects, dictionary);
             plist_array_append_item(objects, classDescription("NSDictionary", {"NSDictionary", "NSObject"}));
             plist_array_append_item(objects, plist_new_string("key"));
         }},
        {"instance whose class is a string",
         [](plist_t objects) {
             plist_t dictionary = plist_new_dict();
             // Uid 2 leads to a plain string. It spells an allowed class name, but it is not a
             // description with "$classname" and "$classes".
             plist_dict_set_item(dictionary, "$class", plist_new_uid(2));
             plist_array_append_item(objects, dictionary);
             plist_array_append_item(objects, plist_new_string("NSDictionary"));
         }},
        {"instance without a class",
         [](plist_t objects) { plist_array_append_item(objects, plist_new_dict()); }},
        {"date without its time",
         [](plist_t objects) {
             plist_t date = plist_new_dict();
             // The key is present but holds text, so looking only for its presence would not be
             // enough.
             plist_dict_set_item(date, "NS.time", plist_new_string("yesterday"));
             plist_dict_set_item(date, "$class", plist_new_uid(2));
             plist_array_append_item(objects, date);
             plist_array_append_item(objects, classDescription("NSDate", {"NSDate", "NSObject"}));
         }},
    };
    for (const auto& [name, fill] : cases) {
        SCOPED_TRACE(name);
        kit::Ref<kit::Error> error;
        EXPECT_FALSE(read(handMade(fill), kEveryBuiltIn, &error));
        EXPECT_TRUE(error);
    }
}

TEST(KeyedArchiverTest, RefusesArchivesWithoutTheArchiverHeader) {
    // The edits start from an archive that is valid, so each refusal comes from the single part
    // that was changed.
    Bytes valid = archive(ArchiveValue::string("x"));
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(valid.data()), valid.size(), &root);
    const std::vector<std::pair<std::string, std::function<void(plist_t)>>> edits = {
        {"other archiver", [](plist_t r) { plist_dict_set_item(r, "$archiver", plist_new_string("Other")); }},
        {"other version", [](plist_t r) { plist_dict_set_item(r, "$version", plist_new_uint(1)); }},
        {"no top", [](plist_t r) { plist_dict_remove_item(r, "$top"); }},
        {"objects without null",
         [](plist_t r) { plist_array_set_item(plist_dict_get_item(r, "$objects"), plist_new_string("x"), 0); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Every edit works on its own copy; otherwise the second case would already be refused for
        // the change made by the first.
        plist_t copy = plist_copy(root);
        edit(copy);
        char* bytes = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(copy, &bytes, &length);
        EXPECT_FALSE(read(Bytes(bytes, bytes + length)));
        plist_to_bin_free(bytes);
        plist_free(copy);
    }
    plist_free(root);
}

// Only reading has the limit: archive() expects the 1000 nested arrays to be written without an
// error, and the refusal must come from read().
TEST(KeyedArchiverTest, RefusesNestingBeyondTheLimit) {
    ArchiveValue value = ArchiveValue::string("leaf");
    for (int i = 0; i < 1000; ++i) {
        value = ArchiveValue::array({value});
    }
    EXPECT_FALSE(read(archive(value)));
}

TEST(KeyedArchiverTest, RefusesReservedNamesWhenWriting) {
    kit::Ref<kit::Error> error;
    // A field called "$class" would take the place of the key under which the archive stores the
    // reference to the instance's class.
    EXPECT_FALSE(KeyedArchiver::archivedData(
        ArchiveValue::object({"VNTSample", {}, {{"$class", ArchiveValue::integer(1)}}}), &error));
    EXPECT_TRUE(error);
    // An instance with the name of a built-in class could not be told from a real dictionary when
    // read, so the class name is refused as well.
    EXPECT_FALSE(KeyedArchiver::archivedData(ArchiveValue::object({"NSDictionary", {}, {}})));
}

// Every truncation of a valid archive, random bytes and random byte changes must read as
// none or as some value, never crash.
TEST(KeyedArchiverTest, SurvivesTruncatedAndRandomInput) {
    std::set<std::string> allowed = kEveryBuiltIn;
    allowed.insert("VNTSample");
    Bytes valid = archive(sampleDictionary());
    // Stops one byte short of the full archive, so every length must be refused. A binary property
    // list ends with a 32-byte trailer that locates everything else, and any cut damages it.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        EXPECT_FALSE(read(Bytes(valid.begin(), valid.begin() + length), allowed)) << "length " << length;
    }

    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        // The sizes grow from 1 byte in round 0 to 898 bytes in round 299.
        Bytes noise(1 + round * 3);
        for (auto& b : noise) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        EXPECT_FALSE(read(noise, allowed));
        // Plain noise fails at the signature. With the right first eight bytes the same noise gets
        // as far as the parsing behind it.
        Bytes header = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        header.insert(header.end(), noise.begin(), noise.end());
        EXPECT_FALSE(read(header, allowed));

        Bytes changed = valid;
        std::uniform_int_distribution<std::size_t> at(0, changed.size() - 1);
        // Changes one to four bytes, depending on the round. The result is ignored because a
        // changed byte may still leave a readable archive, for instance when it falls inside a
        // text; what counts is that the read returns.
        for (int i = 0; i < 1 + round % 4; ++i) {
            changed[at(random)] = static_cast<std::uint8_t>(byte(random));
        }
        (void)read(changed, allowed);
    }
}

// A binary property list, written byte by byte: object i is an array of the references
// children(i) names, the last object an empty array; four-byte offsets and references.
Bytes nestedArrayPlist(std::uint32_t count, const std::function<std::vector<std::uint32_t>(std::uint32_t)>& children) {
    Bytes data = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    // Writes the highest byte first, as the format requires: append(258, 4) adds 0, 0, 1, 2.
    auto append = [&](std::uint64_t value, int length) {
        for (int shift = (length - 1) * 8; shift >= 0; shift -= 8) {
            data.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Offsets count from the start of the file, signature included, so object 0 is at 8. With
        // two objects, the first naming the second, object 0 takes 5 bytes, object 1 is at 13 and
        // the offset table at 14.
        offsets.push_back(static_cast<std::uint32_t>(data.size()));
        const auto refs = i + 1 < count ? children(i) : std::vector<std::uint32_t>{};
        // The high half of the byte marks an array and the low half holds its count. The value 15
        // there means that the count follows as an integer, so 15 references already need the long
        // form.
        data.push_back(static_cast<std::uint8_t>(0xA0 | std::min<std::size_t>(refs.size(), 0x0F)));
        if (refs.size() >= 0x0F) {
            data.push_back(0x12);  // a four-byte count follows
            append(refs.size(), 4);
        }
        for (auto ref : refs) {
            append(ref, 4);
        }
    }
    // Must be taken before the offsets are appended, because the trailer stores where the table
    // begins.
    const std::uint64_t table = data.size();
    for (auto offset : offsets) {
        append(offset, 4);
    }
    // The trailer is exactly 32 bytes: these six, the two sizes, and three numbers of eight bytes
    // each.
    data.insert(data.end(), 6, 0);
    data.push_back(4);  // offset size
    data.push_back(4);  // reference size
    append(count, 8);
    append(0, 8);  // the top object
    append(table, 8);
    return data;
}

TEST(KeyedArchiverTest, RefusesPropertyListsNestedDeeperThanAnyArchive) {
    // Read by recursion, this nesting would run out of stack inside libplist.
    auto data = nestedArrayPlist(100000, [](std::uint32_t i) { return std::vector<std::uint32_t>{i + 1}; });
    // The error is asked for as well, since the refusal must be reported like that of other
    // corrupt input and not only end in an empty result.
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(read(data, kEveryBuiltIn, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 4864);
}

// The file has just 812 bytes, so its size gives no warning: object 1 is reached twice, object 2
// four times and object 59 along 2^59 paths.
TEST(KeyedArchiverTest, RefusesPropertyListsThatExpandWithoutBound) {
    // Each array refers to the next one twice: 60 objects that would be read as 2^60.
    auto data = nestedArrayPlist(60, [](std::uint32_t i) { return std::vector<std::uint32_t>{i + 1, i + 1}; });
    EXPECT_FALSE(read(data));
    // A cycle is refused too.
    EXPECT_FALSE(read(nestedArrayPlist(3, [](std::uint32_t) { return std::vector<std::uint32_t>{0}; })));
}

TEST(KeyedArchiverTest, RefusesObjectsThatReferToTheSameObjectsOverAndOver) {
    // Object n is an array naming object n + 1 twice: read as values, 2^40 of them.
    constexpr std::uint64_t kLevels = 40;
    // Here the repetition lies in the uids, which a property list parser does not follow, so the
    // list itself is small and flat and the archiver has to stop the expansion. Level 0 is object
    // 1 and names object 2; level 39 is object 40 and names the leaf, object 41. The shared class
    // description is object 42, which is kLevels + 2.
    auto data = handMade([](plist_t objects) {
        for (std::uint64_t level = 0; level < kLevels; ++level) {
            plist_t array = plist_new_dict();
            plist_dict_set_item(array, "NS.objects", uidArray({level + 2, level + 2}));
            plist_dict_set_item(array, "$class", plist_new_uid(kLevels + 2));
            plist_array_append_item(objects, array);
        }
        plist_array_append_item(objects, plist_new_string("leaf"));
        plist_array_append_item(objects, classDescription("NSArray", {"NSArray", "NSObject"}));
    });
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(read(data, kEveryBuiltIn, &error));
    EXPECT_TRUE(error);
}

// The counterpart to the test above: a guard against repeated references must not refuse ordinary
// sharing.
TEST(KeyedArchiverTest, ReadsValuesSharedAFewTimes) {
    // The same string under two keys, and the same array in two places.
    auto data = handMade([](plist_t objects) {
        // The order of appending gives the dictionary uid 1, the strings 2 and 3, the array 4, and
        // the two class descriptions 5 and 6. String 2 is a key and also both members of the
        // array.
        plist_t dictionary = plist_new_dict();
        plist_dict_set_item(dictionary, "NS.keys", uidArray({2, 3}));
        plist_dict_set_item(dictionary, "NS.objects", uidArray({4, 4}));
        plist_dict_set_item(dictionary, "$class", plist_new_uid(6));
        plist_array_append_item(objects, dictionary);
        plist_array_append_item(objects, plist_new_string("a"));
        plist_array_append_item(objects, plist_new_string("b"));
        plist_t array = plist_new_dict();
        plist_dict_set_item(array, "NS.objects", uidArray({2, 2}));
        plist_dict_set_item(array, "$class", plist_new_uid(5));
        plist_array_append_item(objects, array);
        plist_array_append_item(objects, classDescription("NSArray", {"NSArray", "NSObject"}));
        plist_array_append_item(objects, classDescription("NSDictionary", {"NSDictionary", "NSObject"}));
    });
    auto value = read(data);
    ASSERT_TRUE(value);
    // Looks under the second key, where the array has been met before, to show that a repeated
    // reference yields the full value.
    const auto* shared = value->find("b");
    ASSERT_TRUE(shared && shared->asArray());
    EXPECT_EQ(shared->asArray()->size(), 2u);
}

}  // namespace
