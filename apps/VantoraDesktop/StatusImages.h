#pragma once

// The images of the status item ("status" and "statusInverted"): the status icons that the
// install lays out in the icon theme, built into the program so that it finds them wherever
// it runs from.
class StatusImages {
public:
    static void registerImages();
};
