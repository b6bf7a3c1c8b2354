/*
 * Fills the JSON entries of TestGet and TestPost with a fresh serializer for each role; the two
 * tables are separate, so neither entry affects the other.
 */
#include "TestRequests.h"

void installTestRequestSerializers() {
    auto base = [] { return kit::make<VNTApiJsonSerializer>(); };
    TestGet::serializers().setEntry(kVNTApiFormatTypeJSON,
                                    {{kApiRequestSerializer, base()}, {kApiResponsSerializer, base()}});
    TestPost::serializers().setEntry(kVNTApiFormatTypeJSON, {{kApiRequestSerializer, kit::make<JsonBodySerializer>()},
                                                             {kApiResponsSerializer, base()}});
}
