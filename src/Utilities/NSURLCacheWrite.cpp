/*
 * Answers null without consulting the base class, whose storing stays in use.
 */
#include "Utilities/NSURLCacheWrite.h"

kit::Ref<kit::CachedURLResponse> NSURLCacheWrite::cachedResponseForRequest(const kit::URLRequest&) { return nullptr; }
