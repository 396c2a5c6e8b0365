// The parts of a web request that every backend shares: making one, checking what it is given,
// and the URL as a log may show it.
#include <algorithm>

#include "platform/engine/Errors.h"
#include "platform/services/WebRequest.h"

namespace services {
namespace {
// A line break would end the header early and start another, and a zero byte would cut short the C
// string given to curl. The zero needs its own search because the character list is itself a C
// string that ends at one.
void CheckHeaderText(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos)
        throw engine::ArgumentError("a request header holds a line break: '" + text + "'");
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, long maxBytes) {
    // The constructor is private, out of reach of make_shared, hence the plain new.
    return std::shared_ptr<WebRequest>(new WebRequest(url, {}, {}, false, maxBytes));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::vector<uint8_t> body,
                                             const Headers& headers, long maxBytes) {
    return std::shared_ptr<WebRequest>(new WebRequest(url, std::move(body), headers, true, maxBytes));
}

void WebRequest::CheckArguments(const std::string& url, const Headers& headers, long maxBytes) {
    for (const auto& [name, value] : headers) {
        CheckHeaderText(name);
        CheckHeaderText(value);
    }
    // The body callback casts the cap to an unsigned size, where a negative one would turn into a
    // huge limit.
    if (maxBytes <= 0)
        throw engine::ArgumentError("the response cap of '" + Redacted(url) + "' must be positive, not " +
                                    std::to_string(maxBytes));
}

std::string WebRequest::Redacted(const std::string& url) {
    const auto scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const auto at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start || at >= end) return url;
    return url.substr(0, start) + "***@" + url.substr(at + 1);
}

}  // namespace services
