// The output sound file: its format, and a writer that makes it appear only when complete.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <string>

namespace vrender {

// The float WAV written when there is no input file to take the format from.
constexpr int kDefaultFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// `baseFormat` (the input's), in the container that the output name's extension names when
// that is another one; throws ToolError when libsndfile cannot write it with these channels
// and rate.
int chooseOutputFormat(int baseFormat, const std::string& outputPath, int channels, int rate);

// For people: "WAV (Microsoft), 32 bit float".
std::string formatDescription(int format);

// Writes under a temporary name beside `path` and renames it to `path` on commit; without a
// commit (an error, an interruption) the temporary file is removed and `path` is untouched.
class OutputFile {
public:
    OutputFile(const std::string& path, int format, int channels, int rate);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const float* interleaved, size_t frames);
    void commit();

private:
    std::string path;
    std::string temporaryPath;
    SNDFILE* file = nullptr;
    bool committed = false;
};

}  // namespace vrender
