#pragma once

#include "appkit/TextField.h"

namespace kit {

// A text field for a search text; it sends its action on every change when it searches
// immediately, else on Return.
class SearchField : public TextField {
public:
    using TextField::TextField;

    bool sendsSearchStringImmediately() const { return immediately_; }
    void setSendsSearchStringImmediately(bool value) { immediately_ = value; }
    void userSetText(const std::string& text) override;

private:
    bool immediately_ = false;
};

}  // namespace kit
