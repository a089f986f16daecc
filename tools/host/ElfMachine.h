// Which processor a library is built for, read from its ELF header, so that a host can say
// "built for 64-bit ARM" where dlopen only says that it cannot open the file.
#pragma once

#include <elf.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace vhost {

inline std::string elfMachineName(unsigned char elfClass, unsigned machine) {
    const char* bits = elfClass == ELFCLASS64 ? "64-bit" : elfClass == ELFCLASS32 ? "32-bit" : "?-bit";
    switch (machine) {
        case EM_X86_64: return std::string(bits) + " x86 (x86_64)";
        case EM_386: return std::string(bits) + " x86 (i386)";
        case EM_AARCH64: return std::string(bits) + " ARM (aarch64)";
        case EM_ARM: return std::string(bits) + " ARM (armhf/armel)";
        default: return std::string(bits) + " ELF machine " + std::to_string(machine);
    }
}

// The processor this program runs on, as elfMachineName names it.
inline std::string thisMachineName() {
#if defined(__x86_64__)
    return elfMachineName(ELFCLASS64, EM_X86_64);
#elif defined(__aarch64__)
    return elfMachineName(ELFCLASS64, EM_AARCH64);
#elif defined(__arm__)
    return elfMachineName(ELFCLASS32, EM_ARM);
#elif defined(__i386__)
    return elfMachineName(ELFCLASS32, EM_386);
#else
    return "";
#endif
}

// The processor `path` is built for when that is not this program's, else "" (also for a file
// that is no ELF file, or one for this processor that fails for another reason).
inline std::string foreignMachine(const std::string& path) {
    unsigned char header[EI_NIDENT + 4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got < sizeof header || std::memcmp(header, ELFMAG, SELFMAG) != 0) return "";
    // e_machine follows e_type, both 16 bits in the file's own byte order.
    const unsigned char* m = header + EI_NIDENT + 2;
    const unsigned machine = header[EI_DATA] == ELFDATA2MSB ? (m[0] << 8 | m[1]) : (m[1] << 8 | m[0]);
    const std::string name = elfMachineName(header[EI_CLASS], machine);
    return name == thisMachineName() ? "" : name;
}

}  // namespace vhost
