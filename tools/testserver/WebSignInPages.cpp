/*
 * Serves the sign-in pages and ends each successful sign-in with a page that shows a newly issued
 * API key. A password sign-in takes one post: the form is checked against the accounts and the key
 * follows. A SAML sign-in takes two: the same check leads to a page that posts a response back,
 * and the key follows once that response matches the ticket remembered when it was issued. The
 * tickets are the state shared between requests, so they are touched only under the mutex.
 */
#include "testserver/WebSignInPages.h"

#include <httplib.h>

#include "testserver/Base64.h"
#include "testserver/RandomToken.h"
#include "testserver/TextUtilities.h"

namespace testserver {

namespace {

// A form body has the same name=value pairs joined by ampersands as a query string, so the query
// parser splits and decodes it.
httplib::Params formFields(const std::string& body) {
    httplib::Params fields;
    httplib::detail::parse_query_text(body, fields);
    return fields;
}

// A missing field reads as an empty string, so callers can't tell it from a field that was sent
// empty.
std::string field(const httplib::Params& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// The text between the first opening and closing tag of that name, none when absent.
std::optional<std::string> elementText(const std::string& xml, const std::string& name) {
    const auto open = xml.find("<" + name + ">");
    if (open == std::string::npos) return std::nullopt;
    // The 2 counts the angle brackets: for saml:NameID the opening tag is 11 + 2 = 13 characters.
    // A tag with attributes is not found.
    const auto start = open + name.size() + 2;
    const auto close = xml.find("</" + name + ">", start);
    if (close == std::string::npos) return std::nullopt;
    return xml.substr(start, close - start);
}

std::optional<std::string> attributeValue(const std::string& xml, const std::string& name) {
    // The leading space keeps the name from matching the tail of a longer one. The 3 below counts
    // that space, the equals sign and the opening quote, so for ID the value starts 5 characters
    // after the match.
    const auto start = xml.find(" " + name + "=\"");
    if (start == std::string::npos) return std::nullopt;
    const auto valueStart = start + name.size() + 3;
    const auto end = xml.find('"', valueStart);
    if (end == std::string::npos) return std::nullopt;
    return xml.substr(valueStart, end - valueStart);
}

std::string xmlUnescape(std::string text) {
    // The ampersand entity comes last so that text is unescaped only once: &amp;lt; ends as &lt;
    // and not as a bare angle bracket.
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities) {
        // The search goes on after the character just put in, so within a pass a replacement never
        // becomes part of another match.
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string(entity).size(), plain);
        }
    }
    return text;
}

}  // namespace

// The title is escaped here, but the content goes in as markup, so callers must escape any text
// they put into it.
void WebSignInPages::answerPage(ApiExchange& exchange, int status, const std::string& title,
                                const std::string& content) {
    exchange.response.status = status;
    exchange.response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
                                      "</title></head>\n<body>\n" + content + "</body></html>\n",
                                  "text/html; charset=utf-8");
}

// A refused password also gets status 200, with the problem shown above the form. The action is
// relative, so the browser posts to login beside the current page, which lets both kinds of
// sign-in share this form.
void WebSignInPages::answerSignInForm(ApiExchange& exchange, const std::string& problem) {
    answerPage(exchange, 200, "Sign in",
               (problem.empty() ? "" : "<p id=\"error\">" + htmlEscape(problem) + "</p>\n") +
                   "<form method=\"post\" action=\"login\">\n"
                   "<input type=\"email\" id=\"email\" name=\"email\" value=\"\">\n"
                   "<input type=\"password\" id=\"password\" name=\"password\">\n"
                   "<button type=\"submit\">Sign in</button>\n"
                   "</form>\n");
}

// Does no check of its own, so call it only once the user is proven.
void WebSignInPages::answerKey(ApiExchange& exchange, const std::string& email) {
    const auto key = state_.accounts.issueKey(email);
    exchange.user = email;
    answerPage(exchange, 200, "Signed in", "<p id=\"api_key\">" + htmlEscape(key) + "</p>\n");
}

void WebSignInPages::passwordForm(ApiExchange& exchange) { answerSignInForm(exchange, ""); }

void WebSignInPages::passwordSubmit(ApiExchange& exchange) {
    const auto fields = formFields(exchange.bodyText);
    const auto email = field(fields, "email");
    if (!state_.accounts.passwordMatches(email, field(fields, "password"))) {
        answerSignInForm(exchange, "Invalid email or password");
        return;
    }
    answerKey(exchange, email);
}

void WebSignInPages::samlForm(ApiExchange& exchange) { answerSignInForm(exchange, ""); }

void WebSignInPages::samlSubmit(ApiExchange& exchange) {
    const auto fields = formFields(exchange.bodyText);
    const auto email = field(fields, "email");
    if (!state_.accounts.passwordMatches(email, field(fields, "password"))) {
        answerSignInForm(exchange, "Invalid email or password");
        return;
    }
    // The script sends the form on at once; the button is for a browser that runs no scripts.
    // Base64 text has no quotes, so it can't end the attribute early.
    answerPage(exchange, 200, "Signing in",
               "<form method=\"post\" action=\"acs\">\n"
               "<input type=\"hidden\" name=\"SAMLResponse\" value=\"" +
                   issueSamlResponse(email) +
                   "\">\n"
                   "<button type=\"submit\">Continue</button>\n"
                   "</form>\n"
                   "<script>document.forms[0].submit();</script>\n");
}

std::string WebSignInPages::issueSamlResponse(const std::string& email) {
    const auto ticket = randomHex(16);
    {
        // The map keeps the e-mail as it is, while the XML below carries it escaped; the two are
        // compared after unescaping.
        std::lock_guard lock(mutex_);
        samlTickets_[ticket] = email;
    }
    const std::string assertion =
        "<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" "
        "xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\" ID=\"" +
        ticket + "\"><saml:Assertion><saml:Subject><saml:NameID>" + htmlEscape(email) +
        "</saml:NameID></saml:Subject></saml:Assertion></samlp:Response>";
    return base64Encode(assertion);
}

void WebSignInPages::samlResponse(ApiExchange& exchange) {
    const auto xml = base64Decode(field(formFields(exchange.bodyText), "SAMLResponse"));
    // When decoding fails both values stay unset, and the request ends in the same refusal as an
    // unknown ticket.
    const auto ticket = xml ? attributeValue(*xml, "ID") : std::nullopt;
    const auto nameId = xml ? elementText(*xml, "saml:NameID") : std::nullopt;
    std::string email;
    if (ticket && nameId) {
        // Finding, comparing and erasing share one lock, so of two simultaneous posts of a
        // response only one succeeds. A name that doesn't match leaves the ticket in place.
        std::lock_guard lock(mutex_);
        const auto it = samlTickets_.find(*ticket);
        if (it != samlTickets_.end() && it->second == xmlUnescape(*nameId)) {
            email = it->second;
            samlTickets_.erase(it);
        }
    }
    if (email.empty()) {
        answerPage(exchange, 400, "Sign-in failed", "<p id=\"error\">The SAML response was not accepted</p>\n");
        return;
    }
    answerKey(exchange, email);
}

}  // namespace testserver
