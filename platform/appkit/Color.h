#pragma once

#include <optional>
#include <string>

namespace kit {

// A colour as red, green, blue and alpha components between 0 and 1. Named colours (the
// system's colours and the ones an application registers, such as its asset colours) keep
// their name, so that a test can see which colour was asked for.
class Color {
public:
    Color() = default;  // transparent black
    Color(double red, double green, double blue, double alpha = 1.0);

    static Color white(double white, double alpha = 1.0);
    static Color clear();
    static Color black();
    static Color red();
    static Color green();
    static Color blue();

    // A system colour ("controlColor", "secondaryLabelColor", ...) or one registered under
    // the name; none for an unknown name.
    static std::optional<Color> named(const std::string& name);
    // Registers (or replaces) an application colour under a name.
    static void registerNamed(const std::string& name, const Color& color);

    double redComponent() const { return red_; }
    double greenComponent() const { return green_; }
    double blueComponent() const { return blue_; }
    double alphaComponent() const { return alpha_; }
    const std::string& name() const { return name_; }

    // The same colour with another alpha; the name is dropped, since the colour differs.
    Color withAlphaComponent(double alpha) const;

    friend bool operator==(const Color&, const Color&) = default;

private:
    Color(double red, double green, double blue, double alpha, std::string name);

    double red_ = 0;
    double green_ = 0;
    double blue_ = 0;
    double alpha_ = 0;
    std::string name_;
};

}  // namespace kit
