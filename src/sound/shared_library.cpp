#include "sound/shared_library.h"

#include <dlfcn.h>

namespace lexibox::detail {

void* openSharedLibrary(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

void closeSharedLibrary(void* library) { dlclose(library); }

}  // namespace lexibox::detail
