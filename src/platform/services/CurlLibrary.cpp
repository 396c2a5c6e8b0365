/*
 * Loads libcurl at run time and hands out a table of its functions. The first call to Get runs
 * Open, which looks the symbols up one by one; later calls return the same table. Any missing
 * piece throws, so callers never see a half-filled table.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/engine/Errors.h"

namespace services {
namespace {

CurlLibrary Open() {
    // Never closed: the network thread and curl's own state live to the end of the process.
    void* handle = dlopen(CurlLibrary::FILE_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once and kept, as dlerror clears its message when read; it may also give null,
        // which must not reach the string concatenation.
        const char* why = dlerror();
        throw engine::IOError(std::string("cannot open ") + CurlLibrary::FILE_NAME + ": " + (why ? why : "unknown reason"));
    }
    // F is deduced from the field, so the pointer takes the signature in curl's header; the cast
    // checks nothing, so name and field must match.
    auto find = [handle]<class F>(F& into, const char* name) {
        void* symbol = dlsym(handle, name);
        if (!symbol)
            throw engine::IOError(std::string("cannot find ") + name + " in " + CurlLibrary::FILE_NAME);
        into = reinterpret_cast<F>(symbol);
    };
    CurlLibrary lib{};
    find(lib.global_init, "curl_global_init");
    find(lib.global_cleanup, "curl_global_cleanup");
    find(lib.easy_init, "curl_easy_init");
    find(lib.easy_setopt, "curl_easy_setopt");
    find(lib.easy_getinfo, "curl_easy_getinfo");
    find(lib.easy_cleanup, "curl_easy_cleanup");
    find(lib.easy_strerror, "curl_easy_strerror");
    find(lib.slist_append, "curl_slist_append");
    find(lib.slist_free_all, "curl_slist_free_all");
    find(lib.multi_init, "curl_multi_init");
    find(lib.multi_cleanup, "curl_multi_cleanup");
    find(lib.multi_add_handle, "curl_multi_add_handle");
    find(lib.multi_remove_handle, "curl_multi_remove_handle");
    find(lib.multi_perform, "curl_multi_perform");
    find(lib.multi_info_read, "curl_multi_info_read");
    find(lib.multi_poll, "curl_multi_poll");
    find(lib.multi_wakeup, "curl_multi_wakeup");
    return lib;
}

}  // namespace

const CurlLibrary& CurlLibrary::Get() {
    static const CurlLibrary lib = Open();  // a failed open is tried again by the next caller
    return lib;
}

}  // namespace services
