#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/Size.h"
#include "foundation/Object.h"

namespace kit {

// Names of system images.
inline constexpr const char* kImageNameCaution = "NSCaution";
inline constexpr const char* kImageNameInfo = "NSInfo";
inline constexpr const char* kImageNameApplicationIcon = "NSApplicationIcon";
inline constexpr const char* kImageNameStopProgressTemplate = "NSStopProgressTemplate";
inline constexpr const char* kImageNameFolder = "NSFolder";

// A picture, known by name or by the bytes it was made from. The interface never decodes
// pixels: what matters to it is which image is shown where.
class Image : public Object {
public:
    using Data = std::vector<std::uint8_t>;

    explicit Image(Size size = {}) : size_(size) {}
    Image(Data data, Size size) : size_(size), data_(std::move(data)) {}

    // A system image or one registered under the name; none otherwise. The same name gives
    // the same object.
    static Ref<Image> imageNamed(const std::string& name);
    // Registers (or replaces) an application image under a name.
    static void registerImage(const std::string& name, const Ref<Image>& image);

    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    const Data& data() const { return data_; }
    bool isTemplate() const { return template_; }
    void setTemplate(bool value) { template_ = value; }

private:
    std::string name_;
    Size size_;
    Data data_;
    bool template_ = false;
};

}  // namespace kit
