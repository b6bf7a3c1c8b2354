// The cost of the JSON answer path for a list answer of 1 MiB: parsing alone, parsing with
// the depth check and null removal of the API serializer, null removal alone, and the whole
// path with the mapping of every entry to an attachment. Items per second tell the cost of
// one list entry.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "network/HTTPURLResponse.h"

namespace {

constexpr std::size_t kAnswerBytes = 1024 * 1024;

// An attachment list as the server answers it, with the null values servers send for
// unset fields.
struct ListAnswer {
    std::string body;
    std::size_t entries = 0;
};

const ListAnswer& listAnswer() {
    static const ListAnswer answer = [] {
        nlohmann::json entries = nlohmann::json::array();
        std::string body;
        for (std::size_t i = 0; body.size() < kAnswerBytes; ++i) {
            entries.push_back({{"id", "att-" + std::to_string(i)},
                               {"filename", "Quarterly report " + std::to_string(i) + ".pdf"},
                               {"size", 1048576 + i},
                               {"content_type", "application/pdf"},
                               {"checksum", "d41d8cd98f00b204e9800998ecf8427e"},
                               {"crc32", nullptr},
                               {"created_at", "2024-03-01T10:15:30.000+01:00"},
                               {"expires_at", i % 2 ? nlohmann::json("2024-04-01") : nlohmann::json(nullptr)},
                               {"assembled", true},
                               {"available", true},
                               {"processed", nullptr}});
            if (i % 256 == 0) {
                body = nlohmann::json({{"attachments", entries}}).dump();
            }
        }
        body = nlohmann::json({{"attachments", entries}}).dump();
        return ListAnswer{body, entries.size()};
    }();
    return answer;
}

kit::Ref<kit::HTTPURLResponse> okAnswer() {
    return kit::make<kit::HTTPURLResponse>(*kit::URL::URLWithString("https://files.example.com/api/v1/attachments"),
                                           200, kit::URLRequest::HeaderFields{{"Content-Type", "application/json"}});
}

// The list serializer's work: one attachment per entry of "attachments".
class AttachmentListMapping : public VNTApiJsonSerializer {
public:
    std::any responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const override {
        std::vector<kit::Ref<VNTAttachment>> attachments;
        if (auto it = object.find("attachments"); it != object.end() && it->is_array()) {
            attachments.reserve(it->size());
            for (const auto& entry : *it) {
                attachments.push_back(kit::make<VNTAttachment>(entry));
            }
        }
        return attachments;
    }
};

void report(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * listAnswer().entries));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * listAnswer().body.size()));
    state.counters["entries"] = static_cast<double>(listAnswer().entries);
}

void BM_ParseOnly(benchmark::State& state) {
    const auto& body = listAnswer().body;
    for (auto _ : state) {
        auto value = nlohmann::json::parse(body, nullptr, false);
        benchmark::DoNotOptimize(value);
    }
    report(state);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The whole answer path of one response serializer over the list.
template <class Serializer>
void answerThrough(benchmark::State& state) {
    Serializer serializer;
    auto response = okAnswer();
    for (auto _ : state) {
        kit::Ref<kit::Error> error;
        auto object = serializer.responseObjectForResponse(response, listAnswer().body, &error);
        benchmark::DoNotOptimize(object);
    }
    report(state);
}

void BM_ParseAndCleanUp(benchmark::State& state) { answerThrough<VNTApiJsonSerializer>(state); }
BENCHMARK(BM_ParseAndCleanUp)->Unit(benchmark::kMillisecond);

void BM_CleanUpNullOnly(benchmark::State& state) {
    const auto parsed = nlohmann::json::parse(listAnswer().body);
    for (auto _ : state) {
        state.PauseTiming();
        auto value = parsed;
        state.ResumeTiming();
        VNTApiJsonSerializer::cleanUpNull(value);
        benchmark::DoNotOptimize(value);
    }
    report(state);
}
BENCHMARK(BM_CleanUpNullOnly)->Unit(benchmark::kMillisecond);

void BM_ParseCleanUpAndMap(benchmark::State& state) { answerThrough<AttachmentListMapping>(state); }
BENCHMARK(BM_ParseCleanUpAndMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
