#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Error.h"
#include "foundation/Object.h"

namespace kit {

enum class StreamStatus { NotOpen, Opening, Open, Reading, Writing, AtEnd, Closed, Error };

// The property that holds a file stream's read position (a std::uint64_t).
inline constexpr const char* kStreamFileCurrentOffsetKey = "NSStreamFileCurrentOffsetKey";

// A source of bytes that its reader pulls: open, read until 0 (the end) or a negative count
// (an error, then in streamError), close. Reads block the calling thread.
class InputStream : public Object {
public:
    virtual void open() = 0;
    virtual void close() = 0;
    // Copies up to maxLength bytes into the buffer; answers the count, 0 at the end, or -1
    // on an error.
    virtual long read(std::uint8_t* buffer, std::size_t maxLength) = 0;
    virtual bool hasBytesAvailable() const = 0;
    virtual StreamStatus streamStatus() const = 0;
    virtual Ref<Error> streamError() const = 0;
    // Moves back to the first byte, so that the bytes are read again from the start (a body
    // sent again on a fresh connection); answers false when the stream cannot. Called by the
    // stream's reader, never while one of its reads runs.
    virtual bool rewind() { return false; }

    // Stream properties by key; a stream answers an empty value for keys it does not know,
    // and false when it does not take a property.
    virtual std::any propertyForKey(const std::string& key) const { return {}; }
    virtual bool setProperty(const std::any& value, const std::string& key) { return false; }
};

}  // namespace kit
