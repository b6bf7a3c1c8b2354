#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "testserver/IssuedCertificate.h"

namespace testserver {

// A certificate authority made for one run: a self-signed CA on a fresh P-256 key, which issues
// server certificates for given host names and IP addresses. Clients trust it through the CA
// file it writes; nothing is trusted system-wide.
class CertificateAuthority {
public:
    // Makes the CA's key and certificate.
    kit::Ref<kit::Error> setUp();
    // A server certificate (valid one week) for the names and addresses, signed by the CA.
    kit::Ref<kit::Error> issue(const std::vector<std::string>& hostNames, const std::vector<std::string>& ipAddresses,
                               IssuedCertificate& issued) const;
    // Writes the CA certificate (never its key) as PEM.
    kit::Ref<kit::Error> writeCertificate(const std::filesystem::path& path) const;

private:
    IssuedCertificate authority_;
};

}  // namespace testserver
