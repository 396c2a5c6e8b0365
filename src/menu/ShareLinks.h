#pragma once
#include <string>

// The links the mode menu opens, made from the build's settings.
class ShareLinks {
public:
    // The messaging service's send link: its text is the invitation, CR LF, the store page,
    // URL-encoded.
    static std::string ShareUrl();
    // The store's details link of the app's package.
    static std::string RateUrl();
    // The store page a friend opens.
    static std::string StorePageUrl();
};
