/*
 * Serves sign-in pages whose forms exist only after their scripts ran. In the SAML flow,
 * samlStart() redirects to the provider page on the other host name, and providerSubmit() checks
 * the password there and answers a page that posts the SAML response to the first host. Both pages
 * with fields come from answerScriptedForm(), and text that enters a script goes through
 * scriptString().
 */
#include "testserver/ScriptedSignInPages.h"

#include <httplib.h>

#include "testserver/TextUtilities.h"

namespace testserver {

namespace {

// A JavaScript string literal of the text, safe inside a script element.
std::string scriptString(const std::string& text) {
    std::string literal = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            static const char* kHex = "0123456789abcdef";
            literal += "\\u00";
            literal += kHex[c >> 4];
            literal += kHex[c & 0x0F];
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "\"";
}

// The title is escaped here, but the body goes in as it stands, so callers must escape what they
// put into it.
void answerPage(ApiExchange& exchange, const std::string& title, const std::string& body) {
    exchange.response.status = 200;
    exchange.response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
                                      "</title></head>\n<body>\n<noscript>This page needs scripts.</noscript>\n" + body +
                                      "</body></html>\n",
                                  "text/html; charset=utf-8");
}

// Builds a form of hidden fields and posts it.
constexpr const char* kPostScript = R"JS(
function post(action, fields) {
  var form = document.createElement('form');
  form.method = 'post';
  form.action = action;
  for (var name in fields) {
    var input = document.createElement('input');
    input.type = 'hidden';
    input.name = name;
    input.value = fields[name];
    form.appendChild(input);
  }
  document.body.appendChild(form);
  form.submit();
}
)JS";

}  // namespace

std::string ScriptedSignInPages::otherHostOrigin(const ApiExchange& exchange) const {
    const bool secure = exchange.request.ssl != nullptr;
    const auto host = exchange.request.get_header_value("Host");
    const bool onLocalhost = host.rfind("localhost", 0) == 0;
    return std::string(secure ? "https" : "http") + "://" + (onLocalhost ? "127.0.0.1" : "localhost") + ":" +
           std::to_string(state_.port.load());
}

// An empty problem is false in JavaScript, so no error line is added. The script sits in the body
// because it looks up the "signin" element above it and post() appends its form to document.body.
void ScriptedSignInPages::answerScriptedForm(ApiExchange& exchange, const std::string& title,
                                             const std::string& action, const std::string& problem) {
    // Fields and button exist only once the script ran; the button posts what was typed.
    answerPage(exchange, title,
               "<div id=\"signin\"></div>\n<script>" + std::string(kPostScript) +
                   "var area = document.getElementById('signin');\n"
                   "var problem = " + scriptString(problem) + ";\n"
                   "if (problem) { var p = document.createElement('p'); p.id = 'error'; p.textContent = problem; "
                   "area.appendChild(p); }\n"
                   "function field(id, type) { var input = document.createElement('input'); input.id = id; "
                   "input.type = type; area.appendChild(input); return input; }\n"
                   "var email = field('email', 'email');\n"
                   "var password = field('password', 'password');\n"
                   "var button = document.createElement('button');\n"
                   "button.id = 'submit';\n"
                   "button.textContent = 'Sign in';\n"
                   "button.onclick = function () { post(" + scriptString(action) +
                   ", {email: email.value, password: password.value}); };\n"
                   "password.onkeydown = function (event) { if (event.key === 'Enter') button.onclick(); };\n"
                   "area.appendChild(button);\n"
                   "</script>\n");
}

void ScriptedSignInPages::passwordForm(ApiExchange& exchange) {
    // The action has no host, so the browser posts to the host that served the page.
    answerScriptedForm(exchange, "Sign in", state_.apiPath + "/" + FeatureSettings::kWebLoginPath, "");
}

void ScriptedSignInPages::samlStart(ApiExchange& exchange) {
    exchange.response.status = 302;
    // The Location must be absolute, since the provider lives under the other host name.
    exchange.response.set_header("Location",
                                 otherHostOrigin(exchange) + state_.apiPath + "/" + std::string(kProviderPath));
}

void ScriptedSignInPages::providerForm(ApiExchange& exchange) {
    answerScriptedForm(exchange, "Identity provider", state_.apiPath + "/" + kProviderPath, "");
}

void ScriptedSignInPages::providerSubmit(ApiExchange& exchange) {
    httplib::Params fields;
    // The body is form-encoded, as post() submits an ordinary HTML form.
    httplib::detail::parse_query_text(exchange.bodyText, fields);
    const auto find = [&](const std::string& name) {
        const auto it = fields.find(name);
        // A missing field reads as empty text and so goes through the same password check.
        return it == fields.end() ? std::string() : it->second;
    };
    const auto email = find("email");
    if (!state_.accounts.passwordMatches(email, find("password"))) {
        // The same form comes back with status 200 and a problem line, so the user can try again.
        answerScriptedForm(exchange, "Identity provider", state_.apiPath + "/" + kProviderPath,
                           "Invalid email or password");
        return;
    }
    // Back to the server the sign-in is for, with the response in a form the script builds.
    const auto consumer = otherHostOrigin(exchange) + state_.apiPath + "/" + FeatureSettings::kSamlResponsePath;
    // The response is issued only here, after the password matched, and its form is submitted as
    // soon as the script runs.
    answerPage(exchange, "Signing in",
               "<p>Signing in…</p>\n<script>" + std::string(kPostScript) + "post(" + scriptString(consumer) +
                   ", {SAMLResponse: " + scriptString(pages_.issueSamlResponse(email)) + "});\n</script>\n");
}

}  // namespace testserver
