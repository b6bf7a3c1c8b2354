#pragma once

#include <QList>
#include <QSslCertificate>
#include <string>

namespace kit::qtweb {

// Decides a certificate the browser engine could not verify against the system's
// authorities: trusted only when the chain verifies against the authorities the process
// added for its HTTP client (kit::TrustSettings, e.g. a test's own CA) and the leaf names the
// host. Nothing is trusted while no authority was added.
class CertificateTrust {
public:
    static bool trusts(const QList<QSslCertificate>& chain, const std::string& host);
};

}  // namespace kit::qtweb
