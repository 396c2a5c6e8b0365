#pragma once
#include <string_view>

// Settings of the build. Not secrets: the advertising identifiers and the links are public.
struct BuildSettings {
    // 38-character identifiers issued by the advertising service (house adverts for now).
    static constexpr std::string_view ADS_APP_ID = "tallyhop-house-app-0000000000000000001";
    static constexpr std::string_view ADS_BANNER_UNIT_ID = "tallyhop-house-unit-0000000000-banner1";
    static constexpr std::string_view ADS_INTERSTITIAL_UNIT_ID = "tallyhop-house-unit-0000000-interstit1";

    // The app's package identifier in the store.
    static constexpr std::string_view PACKAGE_ID = "com.tallyhop.slate";
    // The store page, completed by the package identifier: the link a friend opens.
    static constexpr std::string_view STORE_PAGE_URL = "https://play.google.com/store/apps/details?id=";
    // The store app's own "details" link, completed by the package identifier.
    static constexpr std::string_view RATE_URL = "market://details?id=";
    // The messaging service's "send" endpoint; its text parameter carries the invitation, a
    // CR LF and the store page.
    static constexpr std::string_view SHARE_URL = "whatsapp://send?text=";
    static constexpr std::string_view SHARE_INVITATION =
        "Tallyhop Slate \xE2\x80\x93 draw & learn! A chalk slate, 4-line and 5-line notebook pages and a "
        "squared math page for little hands. Ready to draw? #TallyhopSlate";

#ifndef SLATE_PARENTAL_GATE
#define SLATE_PARENTAL_GATE 1
#endif
    // Whether share and rate open only after a grown-up's task.
    static constexpr bool PARENTAL_GATE = SLATE_PARENTAL_GATE != 0;
};

static_assert(BuildSettings::ADS_APP_ID.size() == 38);
static_assert(BuildSettings::ADS_BANNER_UNIT_ID.size() == 38);
static_assert(BuildSettings::ADS_INTERSTITIAL_UNIT_ID.size() == 38);
