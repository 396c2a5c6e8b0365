#pragma once
// A TLS server on 127.0.0.1 with a fresh self-signed certificate: it completes handshakes and
// answers "ok" to anything. A client that verifies certificates refuses it once the server's
// certificate arrives, after its own TLS set-up and key exchange have run.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "LoopbackServers.h"

namespace testsupport {

class TlsServer {
public:
    TlsServer() {
        // A client that refuses the certificate may close while OpenSSL still writes the
        // handshake to the socket: that write must fail, not end the test with SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_server_method());
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        if (!ctx_ || !key || !cert) throw std::runtime_error("cannot make the TLS server's key");
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        if (SSL_CTX_use_certificate(ctx_, cert) != 1 || SSL_CTX_use_PrivateKey(ctx_, key) != 1)
            throw std::runtime_error("cannot load the TLS server's certificate");
        X509_free(cert);
        EVP_PKEY_free(key);
        listen_ = BoundSocket(SOCK_STREAM, port_);
        ::listen(listen_, 16);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~TlsServer() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        ::close(listen_);
        SSL_CTX_free(ctx_);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string Url(const std::string& path = "/") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int handshakes() const { return handshakes_; }

private:
    // One connection at a time is all a test needs.
    void AcceptLoop() {
        while (!stop_) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                // Counts completed handshakes only; a client that breaks off at the certificate
                // leaves it unchanged.
                ++handshakes_;
                char buf[4096];
                if (SSL_read(ssl, buf, sizeof buf) > 0) {
                    const std::string out = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                    SSL_write(ssl, out.data(), static_cast<int>(out.size()));
                }
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(fd);
        }
    }

    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> handshakes_{0};
    std::thread acceptor_;
};

}  // namespace testsupport
