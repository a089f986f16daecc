/*
 * Reads an audio file through libsndfile as interleaved floats and keeps a running count of the
 * frames delivered. The constructor either leaves an open handle with at least one channel and a
 * positive rate, or throws. shortfall compares the running count with the header, so it means
 * something only after read has reached the end.
 */
#include "SoundFileSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "Errors.h"

namespace vrender {

SoundFileSource::SoundFileSource(const std::string& inputPath) : path(inputPath) {
    // libsndfile's own message for a missing file is vague, so the file is looked at first.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw ToolError("cannot open input '" + path + "': " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw ToolError("input '" + path + "' is a directory");
    if (FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        throw ToolError("cannot read input '" + path + "': " + std::strerror(errno));
    }
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw ToolError("cannot read input '" + path + "': not an audio file that libsndfile reads (" +
                        sf_strerror(nullptr) + ")");
    if (info.channels < 1 || info.samplerate < 1) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here.
        sf_close(file);
        throw ToolError("input '" + path + "' has no audio channels");
    }
}

SoundFileSource::~SoundFileSource() { sf_close(file); }

int64_t SoundFileSource::expectedFrames() const {
    // A length of SF_COUNT_MAX or one that is not positive is no usable estimate and becomes 0.
    return info.frames > 0 && info.frames < SF_COUNT_MAX ? static_cast<int64_t>(info.frames) : 0;
}

size_t SoundFileSource::read(float* interleaved, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        const sf_count_t got =
            sf_readf_float(file, interleaved + done * static_cast<size_t>(info.channels),
                           static_cast<sf_count_t>(frames - done));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    framesRead += static_cast<int64_t>(done);
    // A short count alone is the normal end of the file; it becomes a failure only when libsndfile
    // has also recorded an error.
    if (done < frames && sf_error(file) != SF_ERR_NO_ERROR)
        throw ToolError("cannot read input '" + path + "': " + sf_strerror(file));
    return done;
}

std::string SoundFileSource::shortfall() {
    const std::string read = "; " + std::to_string(framesRead) + " frames were read";
    if (info.frames > framesRead && info.frames < SF_COUNT_MAX)
        return "its header announces " + std::to_string(info.frames) + " frames" + read;
    // A header whose audio chunk runs past the end of the file: libsndfile reads what is there
    // and notes the chunk's announced and real sizes in its log.
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        char marker[16] = {};
        long long announced = 0, held = 0;
        // All three fields must match, so other log lines are passed over. "data : 1000 (should be
        // 800)" gives the marker "data", 1000 announced and 800 held, which is reported as a
        // shortfall. The width of 15 leaves room in marker for the terminator.
        const bool audioChunk =
            std::sscanf(line.c_str(), " %15s : %lld (should be %lld)", marker, &announced, &held) == 3 &&
            (std::strcmp(marker, "data") == 0 || std::strcmp(marker, "SSND") == 0);
        if (audioChunk && held < announced)
            return "its header announces " + std::to_string(announced) +
                   " bytes of audio, the file holds " + std::to_string(held) + read;
    }
    return "";
}

}  // namespace vrender
