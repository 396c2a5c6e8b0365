#pragma once
#include <string_view>

// Settings of the build. Not secrets: the advertising identifiers are public per app, and the
// links are placeholders until the store pages exist.
struct BuildSettings {
    // 38-character identifiers issued by the advertising service (house adverts for now).
    static constexpr std::string_view ADS_APP_ID = "tallyhop-house-app-0000000000000000001";
    static constexpr std::string_view ADS_BANNER_UNIT_ID = "tallyhop-house-unit-0000000000-banner1";
    static constexpr std::string_view ADS_INTERSTITIAL_UNIT_ID = "tallyhop-house-unit-0000000-interstit1";

    static constexpr std::string_view SHARE_URL = "https://tallyhop.example/share";
    static constexpr std::string_view RATE_URL = "https://tallyhop.example/rate";
};

static_assert(BuildSettings::ADS_APP_ID.size() == 38);
static_assert(BuildSettings::ADS_BANNER_UNIT_ID.size() == 38);
static_assert(BuildSettings::ADS_INTERSTITIAL_UNIT_ID.size() == 38);
