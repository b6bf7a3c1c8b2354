#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// A mouse pointer shape, known by name; each shape is one shared object.
class Cursor : public Object {
public:
    explicit Cursor(std::string name) : name_(std::move(name)) {}

    static Ref<Cursor> arrowCursor();
    static Ref<Cursor> pointingHandCursor();
    static Ref<Cursor> IBeamCursor();

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace kit
