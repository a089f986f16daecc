#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Errors.h"

namespace vrender {

namespace {

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "aif") return "aiff";
    if (ext == "ogg") return "oga";
    return ext;
}

// The format whose usual extension this is: a container with its default encoding, or a
// complete format for names that say both; 0 for none.
int formatForExtension(const std::string& ext) {
    if (ext.empty()) return 0;
    if (ext == "opus") return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    if (ext == "mp3") return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info);
        if (info.extension && ext == info.extension) return info.format & SF_FORMAT_TYPEMASK;
    }
    return 0;
}

bool canWrite(int format, int channels, int rate) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    return sf_format_check(&info) != 0;
}

std::string formatName(int command, int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || !info.name) return "unknown";
    return info.name;
}

}  // namespace

int chooseOutputFormat(int baseFormat, const std::string& outputPath, int channels, int rate) {
    int format = baseFormat;
    const int named = formatForExtension(lowerExtension(outputPath));
    const int major = named & SF_FORMAT_TYPEMASK;
    if (named & SF_FORMAT_SUBMASK) {
        format = named;
    } else if (major != 0 && major != (baseFormat & SF_FORMAT_TYPEMASK)) {
        // Keep the input's encoding where the new container takes it.
        const int subtypes[] = {baseFormat & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT, SF_FORMAT_PCM_24,
                                SF_FORMAT_PCM_16, SF_FORMAT_VORBIS};
        format = major | subtypes[0];
        for (int subtype : subtypes) {
            if (canWrite(major | subtype, channels, rate)) {
                format = major | subtype;
                break;
            }
        }
    }
    if (!canWrite(format, channels, rate))
        throw ToolError("cannot write " + formatDescription(format) + " with " +
                        std::to_string(channels) + " channels at " + std::to_string(rate) +
                        " Hz; choose another output extension");
    return format;
}

std::string formatDescription(int format) {
    return formatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_TYPEMASK) + ", " +
           formatName(SFC_GET_FORMAT_INFO, format & SF_FORMAT_SUBMASK);
}

OutputFile::OutputFile(const std::string& outputPath, int format, int channels, int rate)
    : path(outputPath) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw ToolError("output '" + path + "' is a directory");
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw ToolError("cannot create output '" + path + "': " + std::strerror(errno));
    temporaryPath = name.data();
    // mkstemp makes the file private; the output gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string reason = sf_strerror(nullptr);
        close(fd);
        unlink(temporaryPath.c_str());
        throw ToolError("cannot write output '" + path + "': " + reason);
    }
    // Integer formats clip overs instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    if (committed) return;
    if (file) sf_close(file);
    unlink(temporaryPath.c_str());
}

void OutputFile::write(const float* interleaved, size_t frames) {
    if (frames == 0) return;
    const sf_count_t written = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (written != static_cast<sf_count_t>(frames))
        throw ToolError("cannot write output '" + path + "': " + sf_strerror(file));
}

void OutputFile::commit() {
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0)
        throw ToolError("cannot finish output '" + path + "': " + sf_error_number(closed));
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0)
        throw ToolError("cannot write output '" + path + "': " + std::strerror(errno));
    committed = true;
}

}  // namespace vrender
