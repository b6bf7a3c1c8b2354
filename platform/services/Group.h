/*
 * Pairs a group's identifier with its name; both are set at construction, have no setters and are
 * handed out by reference.
 */
#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// A group of the address book.
class Group : public Object {
public:
    Group(std::string identifier, std::string name) : identifier_(std::move(identifier)), name_(std::move(name)) {}

    const std::string& identifier() const { return identifier_; }
    const std::string& name() const { return name_; }

private:
    std::string identifier_;
    std::string name_;
};

}  // namespace kit
