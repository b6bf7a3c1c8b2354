#pragma once

namespace kit {

// An object that an interface file (a storyboard scene or a nib) can make: once the file
// has made all its objects and connected their outlets, each of them is told, in the order
// in which they were made.
class NibAwakening {
public:
    virtual ~NibAwakening() = default;
    virtual void awakeFromNib() {}
};

}  // namespace kit
