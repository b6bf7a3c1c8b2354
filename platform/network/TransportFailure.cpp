#include "network/TransportFailure.h"

#include "network/NetworkError.h"

namespace kit {

long TransportFailure::urlErrorCode(CURLcode result) {
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kURLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT:
            return kURLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
        case CURLE_PROXY:  // the proxy refused or failed the tunnel to the server
            return kURLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return kURLErrorTimedOut;
        case CURLE_PEER_FAILED_VERIFICATION:  // an untrusted chain or a host name the certificate lacks
            return kURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return kURLErrorSecureConnectionFailed;
        case CURLE_TOO_MANY_REDIRECTS:
            return kURLErrorHTTPTooManyRedirects;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
            return kURLErrorBadServerResponse;
        case CURLE_GOT_NOTHING:   // closed without an answer
        case CURLE_SEND_ERROR:    // reset or closed while the request went out
        case CURLE_RECV_ERROR:    // reset or closed while the answer came in
        case CURLE_PARTIAL_FILE:  // closed before the whole answer came
        // A kept-alive connection the server had closed: the request would have to start again
        // on a new one, which a streamed body cannot.
        case CURLE_SEND_FAIL_REWIND:
            return kURLErrorNetworkConnectionLost;
        case CURLE_BAD_CONTENT_ENCODING:
            return kURLErrorCannotDecodeContentData;
        default:
            return kURLErrorUnknown;
    }
}

}  // namespace kit
