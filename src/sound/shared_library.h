#pragma once

namespace lexibox {

// The sound libraries are opened when they are first needed rather than
// linked: a game played without sound never loads them or the libraries they
// pull in, and a machine without them builds and plays the game all the same.

// One function of a library, looked up by its name into `slot`.
template <typename Function>
struct LibraryFunction {
    const char* name;
    Function& slot;
};

template <typename Function>
LibraryFunction<Function> lookUp(const char* name, Function& slot) {
    return {name, slot};
}

namespace detail {
void* openSharedLibrary(const char* file);
void* findSymbol(void* library, const char* name);
void closeSharedLibrary(void* library);

template <typename Function>
bool find(void* library, const LibraryFunction<Function>& function) {
    function.slot = reinterpret_cast<Function>(findSymbol(library, function.name));
    return function.slot != nullptr;
}
}  // namespace detail

// Opens the library `file` and looks up every function of the table. Returns
// the library, which stays loaded for the rest of the run, or nothing, with
// every slot left empty, when it or any of the functions is missing. Nothing
// is printed either way.
template <typename... Functions>
void* openLibrary(const char* file, const LibraryFunction<Functions>&... functions) {
    void* library = detail::openSharedLibrary(file);
    if (library == nullptr) return nullptr;
    if ((detail::find(library, functions) && ...)) return library;
    ((functions.slot = nullptr), ...);
    detail::closeSharedLibrary(library);
    return nullptr;
}

}  // namespace lexibox
