#include "engine/platform/SanitizerSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define RB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RB_ASAN 1
#endif
#endif

#ifdef RB_ASAN
#include <dlfcn.h>
#include <link.h>

#include <cstring>

// The driver is unloaded when its context goes, and leaks from an unloaded module have no
// name to match. Mesa keeps caches for the life of the process; they are not ours. Neither is
// D-Bus's connection, which SDL opens for a window on X11 and leaves open at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:/dri/\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:libglapi\n"
           "leak:libdrm\n"
           "leak:libdbus\n";
}

namespace engine {

void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM") ||
                         std::strstr(name, "mesa") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "libglapi"))) {
                // Already loaded: this only marks the module to stay.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

}  // namespace engine

#else

namespace engine {

void KeepGlDriverLoaded() {}

}  // namespace engine

#endif
