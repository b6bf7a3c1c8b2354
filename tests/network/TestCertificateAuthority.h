#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A certificate authority made for one test run, in a folder of its own: its certificate
// file can be trusted through the HTTP client's CA setting, and it issues server
// certificates for loopback.
class TestCertificateAuthority {
public:
    explicit TestCertificateAuthority(const std::string& name);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& certificatePath() const { return certificatePath_; }

    struct Issued {
        std::string certificatePath;
        std::string keyPath;
    };
    // A server certificate for the subject alternative name, such as "IP:127.0.0.1".
    Issued issueServerCertificate(const std::string& subjectAltName);

private:
    std::string folder_;
    std::string certificatePath_;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    long serial_ = 1;
};
