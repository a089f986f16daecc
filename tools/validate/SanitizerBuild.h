// Whether this build runs under a sanitizer that replaces the C library's allocator.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VALIDATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VALIDATE_SANITIZED 1
#endif
#endif

#ifndef VALIDATE_SANITIZED
#define VALIDATE_SANITIZED 0
#endif
