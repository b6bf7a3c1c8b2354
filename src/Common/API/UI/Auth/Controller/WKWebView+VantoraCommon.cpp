/*
 * Turns the asynchronous script evaluation of a web view into plain return values. The readers
 * pass a script to evaluateJavaScriptSync and reduce its JSON answer to text. An email the form
 * does not give is looked for in the SAML response, which goes through base64, an XML parse and a
 * trim. The calls share no state: each evaluation has its own queue and its own holder for the
 * answer.
 */
#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"

#include <memory>
#include <mutex>
#include <optional>

#include <pugixml.hpp>

#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/NSOperationQueue+VantoraUtils.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/VNTOperationQueue.h"
#include "foundation/Thread.h"

namespace {

// A missing element or a failed script yields no string, on which get<std::string> would throw; it
// becomes empty text instead.
std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Base64, skipping every character outside its alphabet (line breaks, blanks, padding).
std::string base64Decoded(const std::string& text) {
    std::string bytes;
    unsigned int buffer = 0;
    int bits = 0;
    for (unsigned char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+') {
            value = 62;
        } else if (c == '/') {
            value = 63;
        } else {
            continue;
        }
        // Six bits enter per character and a byte leaves once eight are there. For "TWE=" the
        // values 19 and 22 make 1238 in 12 bits, whose top eight are 77 ('M'); the 4 that follows
        // completes 97 ('a'), and the last two bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::string trimmedWhiteSpace(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // For blanks only, substr would be given npos as its start and throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

namespace VantoraCommon {

nlohmann::json evaluateJavaScriptSync(const kit::Ref<kit::WebView>& webView, const std::string& script,
                                      kit::Clock::duration timeout) {
    if (!webView) {
        return nullptr;
    }
    auto queue = kit::make<VNTOperationQueue>();
    // Written on the main thread by the completion and read here after the queue emptied;
    // guarded all the same.
    struct Holder {
        std::mutex mutex;
        nlohmann::json value = "";
    };
    auto holder = std::make_shared<Holder>();
    // Weak, so that a script still waiting for its turn does not keep the view alive.
    std::weak_ptr<kit::WebView> weakView = webView;
    VantoraUtils::addOperationWithAsyncBlock(
        *queue, [weakView, script, holder](const kit::Ref<AsyncBlockOperation>& operation) {
            VantoraUtils::performAction(
                kit::Thread::mainThread(),
                [weakView, script, holder, operation] {
                    auto view = weakView.lock();
                    if (!view) {
                        std::lock_guard lock(holder->mutex);
                        holder->value = nullptr;
                        // Without this the queue would not empty and the caller would wait out the
                        // whole timeout.
                        operation->complete();
                        return;
                    }
                    view->evaluateJavaScript(
                        script, [holder, operation](const nlohmann::json& value, const kit::Ref<kit::Error>& error) {
                            {
                                // The value is stored before complete() lets the wait end, so the
                                // read at the end finds it.
                                std::lock_guard lock(holder->mutex);
                                holder->value = error ? nlohmann::json() : value;
                            }
                            operation->complete();
                        });
                },
                false);
        });
    // After a timeout the completion may still run; it then writes into the holder it shares, not
    // into the stack of a call that has returned.
    if (!queue->runLoopUntilFinished(kit::Clock::now() + timeout)) {
        VNTLogError("The sign-in page gave no answer to a script within {} ms",
                    std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
        return nullptr;
    }
    std::lock_guard lock(holder->mutex);
    return holder->value;
}

std::string apiKey(const kit::Ref<kit::WebView>& webView) {
    return textOf(evaluateJavaScriptSync(webView, kApiKeyScript));
}

std::optional<PageText> textWithDocumentURL(const kit::Ref<kit::WebView>& webView, const std::string& readScript) {
    const auto values = evaluateJavaScriptSync(webView, "[document.URL, " + readScript + "]");
    if (!values.is_array() || values.size() != 2 || !values[0].is_string() || !values[1].is_string()) {
        return std::nullopt;
    }
    return PageText{values[1].get<std::string>(), kit::URL::URLWithString(values[0].get<std::string>())};
}

std::string email(const kit::Ref<kit::WebView>& webView) {
    // A field that is present but blank also leads on to the SAML response. Each script has its
    // own timeout, so at 10 seconds each the two can take about 20.
    auto typed = textOf(evaluateJavaScriptSync(webView, kEmailFieldScript));
    return typed.empty() ? emailFromSAMLResponse(webView) : typed;
}

std::string setEmailScript(const std::string& email) {
    std::string literal;
    // Backslash and quote would change where the literal ends, and a raw line break is not allowed
    // in it: a"b is written as a\"b.
    for (char c : email) {
        switch (c) {
            case '\\': literal += "\\\\"; break;
            case '"': literal += "\\\""; break;
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            default: literal += c; break;
        }
    }
    // Without the element the assignment lands on a throwaway object.
    return "(document.getElementById('email') ?? {}).value = \"" + literal + "\";";
}

void setEmail(const kit::Ref<kit::WebView>& webView, const std::string& email) {
    evaluateJavaScriptSync(webView, setEmailScript(email));
}

std::string emailFromSAMLResponse(const kit::Ref<kit::WebView>& webView) {
    return subjectOfSAMLResponse(textOf(evaluateJavaScriptSync(webView, kSAMLResponseScript)));
}

std::string subjectOfSAMLResponse(const std::string& response) {
    if (response.empty()) {
        return {};
    }
    const auto xml = base64Decoded(response);
    if (xml.empty()) {
        return {};
    }
    pugi::xml_document document;
    // The reader takes no document type definitions, so no entity of the response reaches out.
    if (!document.load_buffer(xml.data(), xml.size())) {
        return {};
    }
    // A missing child is a null node whose children are null too, so the chain needs no checks in
    // between. Names are compared with their prefix: an assertion under a prefix other than saml
    // gives empty text.
    auto nameId = document.document_element().child("saml:Assertion").child("saml:Subject").child("saml:NameID");
    return nameId ? trimmedWhiteSpace(nameId.text().get()) : std::string();
}

}  // namespace VantoraCommon
