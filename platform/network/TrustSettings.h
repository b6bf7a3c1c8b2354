#pragma once

#include <memory>
#include <string>

#include "foundation/Error.h"

namespace kit {

// Process-wide trust of the HTTP client. Certificate chains are always verified against the
// system's authorities and the host name must always match; this only adds authorities,
// e.g. a test's own certificate or a company's private CA.
class TrustSettings {
public:
    // Trusts the PEM certificates of the file in addition to the system's; an empty path goes
    // back to the system's alone. Fails, changing nothing, when the file cannot be read or
    // holds no certificate.
    static Ref<Error> setAdditionalCertificatesFile(const std::string& path);

    // Every trusted authority as PEM text (the system's, then the added ones), or none while
    // nothing was added and the transport's own default applies.
    static std::shared_ptr<const std::string> trustedCertificatesPEM();
};

}  // namespace kit
