#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Clock.h"
#include "foundation/URL.h"
#include "services/WebView.h"

// Reads and writes the elements of the server's sign-in pages that the web sign-in relies
// on, by script, waiting for the answer while the main run loop keeps running. Main thread.
namespace VantoraCommon {

// The scripts run on every page the sign-in passes, so each reads nothing where its element
// is missing instead of throwing (which the engine would print as a script error).
// The script that reads the sign-in form's "email" field.
inline constexpr const char* kEmailFieldScript = "document.getElementById('email')?.value";
// The script that reads the API key the server's last page shows.
inline constexpr const char* kApiKeyScript = "document.getElementById('api_key')?.innerText";
// The script that reads the SAML response a page is about to post.
inline constexpr const char* kSAMLResponseScript = "document.getElementsByName('SAMLResponse')[0]?.value";

// A text read from a page together with the address of the document that holds it.
struct PageText {
    std::string text;
    std::optional<kit::URL> documentURL;
};

// How long a page may take to answer a script before the wait gives up.
inline constexpr std::chrono::seconds kScriptTimeout{10};

// The script's value; null when the script failed, gave nothing or had no answer within the
// timeout (a page that hangs must not hang the sign-in window with it).
nlohmann::json evaluateJavaScriptSync(const kit::Ref<kit::WebView>& webView, const std::string& script,
                                      kit::Clock::duration timeout = kScriptTimeout);
// The text of the element with id "api_key"; empty when there is none.
std::string apiKey(const kit::Ref<kit::WebView>& webView);
// What the read script (one of the scripts above) gives, and the address of the document it
// was read from, in one evaluation: the page cannot change between the two. None when the
// script fails or reads nothing, as on a page without the element.
std::optional<PageText> textWithDocumentURL(const kit::Ref<kit::WebView>& webView, const std::string& readScript);
// The value of the field with id "email", else the subject of the page's SAML response.
std::string email(const kit::Ref<kit::WebView>& webView);
// Writes the text into the field with id "email", when the page has one; the text is escaped
// so that it can never end the script's string literal.
void setEmail(const kit::Ref<kit::WebView>& webView, const std::string& email);
// The name of the subject of the SAML response the page is about to post; empty when the
// page holds none or it cannot be read.
std::string emailFromSAMLResponse(const kit::Ref<kit::WebView>& webView);
// The name of the subject of a SAML response as the page posts it (base64 of the XML);
// empty when it cannot be read.
std::string subjectOfSAMLResponse(const std::string& response);

// The script text that assigns the value to the "email" field, and to nothing on a page
// without it.
std::string setEmailScript(const std::string& email);

}  // namespace VantoraCommon
