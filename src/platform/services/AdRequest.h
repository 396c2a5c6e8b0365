#pragma once
#include <map>
#include <string>
#include <vector>

namespace services {

// What an advert load asks for; the default request carries no keywords and no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

}  // namespace services
