// The output sound file: its type and encoding, the rules that keep every file the user had,
// and a writer that makes the output appear only when complete.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vrender {

// The libsndfile format for `outputPath`: the type its extension names, in `encoding`
// ("pcm16", "float", ...) or that type's own default when `encoding` is empty. Throws
// UsageError for an unknown extension or an encoding the type does not take, ToolError when
// libsndfile cannot write it with these channels and rate.
int chooseOutputFormat(const std::string& outputPath, const std::string& encoding, int channels,
                       int rate);

// The encodings --encoding knows, for the help and the checks of the command line.
std::vector<std::string> encodingNames();

// For people: "WAV (Microsoft), 32 bit float".
std::string formatDescription(int format);

// A file the render reads, which its output must never replace.
struct ReadFile {
    const char* role;  // "input", "plug-in"
    std::string path;
};

// Throws ToolError when `outputPath` names a directory, something other than a regular file,
// one of `reads` (compared as files: device and inode), or an existing file without `replace`.
void checkOutputPath(const std::string& outputPath, const std::vector<ReadFile>& reads,
                     bool replace);

// Writes under a temporary name beside `path` and renames it to `path` on commit; without a
// commit (an error, a signal) the temporary file is removed and `path` is untouched. Without
// `replace` the commit never puts the output over a file that appeared meanwhile.
class OutputFile {
public:
    OutputFile(const std::string& path, int format, int channels, int rate, bool replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const float* interleaved, size_t frames);
    void commit();

private:
    void moveIntoPlace();

    std::string path;
    std::string temporaryPath;
    SNDFILE* file = nullptr;
    bool replace;
    bool committed = false;
};

}  // namespace vrender
