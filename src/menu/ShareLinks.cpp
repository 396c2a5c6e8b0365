/*
 * Appends URL-encoded text to fixed prefixes from the build settings; the share link encodes its
 * whole text, store link included, so the package id inside it is encoded twice.
 */
#include "menu/ShareLinks.h"

#include "platform/services/UrlOpener.h"
#include "shell/BuildSettings.h"

std::string ShareLinks::StorePageUrl() {
    return std::string(BuildSettings::STORE_PAGE_URL) +
           services::UrlOpener::EncodeComponent(std::string(BuildSettings::PACKAGE_ID));
}

std::string ShareLinks::ShareUrl() {
    const std::string text = std::string(BuildSettings::SHARE_INVITATION) + "\r\n" + StorePageUrl();
    return std::string(BuildSettings::SHARE_URL) + services::UrlOpener::EncodeComponent(text);
}

std::string ShareLinks::RateUrl() {
    return std::string(BuildSettings::RATE_URL) +
           services::UrlOpener::EncodeComponent(std::string(BuildSettings::PACKAGE_ID));
}
