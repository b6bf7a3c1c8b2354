#pragma once

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"

// The result is the whole cleaned answer (nlohmann::json).
class VNTAvailableChunksJsonSerializer : public VNTApiJsonSerializer {};
