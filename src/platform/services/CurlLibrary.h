#pragma once
#include <curl/curl.h>

namespace services {

// libcurl, opened at the first web request instead of by the loader at start: it and the two
// dozen libraries it brings were a third of the time the program took to load.
struct CurlLibrary {
    static constexpr const char* FILE_NAME = "libcurl.so.4";

    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;

    // Opens it once for the process (thread-safe); throws engine::IOError naming the file and
    // the loader's reason when it or one of its functions cannot be found.
    static const CurlLibrary& Get();
};

}  // namespace services
