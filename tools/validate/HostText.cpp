/*
 * Fetches a text into a guarded buffer and works out from the bytes left behind whether the
 * plug-in wrote it, terminated it or ran past its end.
 */
#include "HostText.h"

#include <cstring>
#include <vector>

namespace validate {

namespace {

constexpr unsigned char kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

}  // namespace

// A text the plug-in never wrote gives no fault, so callers that require one test `written` or
// `text` themselves.
std::string HostText::fault(const std::string& what) const {
    if (overrun) return what + " wrote past its buffer";
    if (written && !terminated) return what + " is not terminated within its limit";
    return {};
}

HostText fetchText(Instance& instance, int32_t opcode, int32_t index, size_t limit) {
    // For a limit of 24 the buffer has 89 bytes: 0 to 24 for the text and its terminator, 25 to 88
    // as guard. The fill is not zero, so a terminator found later came from the plug-in.
    std::vector<unsigned char> buffer(limit + 1 + kGuardBytes, kGuard);
    HostText text;
    text.result = instance.dispatch(opcode, index, 0, buffer.data());
    for (size_t i = 0; i <= limit; ++i) text.written |= buffer[i] != kGuard;
    for (size_t i = limit + 1; i < buffer.size(); ++i) text.overrun |= buffer[i] != kGuard;
    const void* end = std::memchr(buffer.data(), 0, limit + 1);
    text.terminated = end != nullptr;
    const size_t length =
        end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - buffer.data()) : limit + 1;
    if (text.written) text.text.assign(reinterpret_cast<const char*>(buffer.data()), length);
    return text;
}

std::string parameterDisplay(Instance& instance, int32_t index) {
    return fetchText(instance, effGetParamDisplay, index, kParameterTextLimit).text;
}

}  // namespace validate
