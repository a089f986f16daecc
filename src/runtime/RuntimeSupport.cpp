// What the C++ runtime linked into the plug-in library needs from us (the tests use the system's
// runtime): its error functions, and releasing its exception pool on unload. The static runtime's own versions build std::logic_error and its kin,
// whose reference-counted strings need __libc_single_threaded from glibc 2.32; these throw
// std::bad_alloc, which needs nothing newer than the rest of the library. Nothing is lost:
// every exception in the plug-in ends in a catch (...) at the host boundary, whatever its type.
// A handler for one of those types would never run, so tools/check-library.sh fails a library
// that has one.
#include <bits/functexcept.h>

#include <new>

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_bad_cast() { throw bad_alloc(); }
void __throw_bad_typeid() { throw bad_alloc(); }
void __throw_bad_exception() { throw bad_alloc(); }
void __throw_logic_error(const char*) { throw bad_alloc(); }
void __throw_domain_error(const char*) { throw bad_alloc(); }
void __throw_invalid_argument(const char*) { throw bad_alloc(); }
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_out_of_range(const char*) { throw bad_alloc(); }
void __throw_out_of_range_fmt(const char*, ...) { throw bad_alloc(); }
void __throw_runtime_error(const char*) { throw bad_alloc(); }
void __throw_range_error(const char*) { throw bad_alloc(); }
void __throw_overflow_error(const char*) { throw bad_alloc(); }
void __throw_underflow_error(const char*) { throw bad_alloc(); }

}  // namespace std

// The static runtime allocates its emergency exception pool when the library
// is loaded; without this a host that unloads and reloads the plug-in (a
// rescan) would lose that block every time.
namespace __gnu_cxx {
void __freeres();
}

namespace {

__attribute__((destructor)) void releaseRuntimeOnUnload() { __gnu_cxx::__freeres(); }

}  // namespace
