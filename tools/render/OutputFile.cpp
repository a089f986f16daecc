/*
 * Picks a libsndfile format from the output's extension, guards the output path, and writes the
 * audio to a temporary file that gets the final name only in commit(). chooseOutputFormat and
 * checkOutputPath create nothing; the OutputFile constructor makes and opens the temporary file,
 * write() appends frames, and commit() closes and moves it. If commit() is not reached or throws,
 * the destructor deletes the temporary file. Its name stays registered through removeOnSignal
 * meanwhile, so the signal handler can delete it too.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Errors.h"
#include "Interrupt.h"

namespace vrender {

namespace {

struct Encoding {
    const char* name;
    int subtype;
};

// chooseOutputFormat uses 0 for "not found", so no entry may have the subtype 0.
const Encoding kEncodings[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32},
    {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
};

// The output types by extension, each with the encoding it gets unless asked otherwise: float
// where the type holds it, so that the render keeps every bit the plug-in computed.
struct OutputType {
    // Lower case and without the dot, the form lowerExtension returns.
    const char* extension;
    int major;
    int subtype;
};

const OutputType kTypes[] = {
    {"wav", SF_FORMAT_WAV, SF_FORMAT_FLOAT},     {"w64", SF_FORMAT_W64, SF_FORMAT_FLOAT},
    {"rf64", SF_FORMAT_RF64, SF_FORMAT_FLOAT},   {"aiff", SF_FORMAT_AIFF, SF_FORMAT_FLOAT},
    {"aif", SF_FORMAT_AIFF, SF_FORMAT_FLOAT},    {"caf", SF_FORMAT_CAF, SF_FORMAT_FLOAT},
    {"au", SF_FORMAT_AU, SF_FORMAT_FLOAT},       {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_24},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},    {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},     {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III},
};

// "takes/Mix.WAV" gives "wav". Only the part after the last slash counts, so "a.b/mix" has no
// extension, and neither has ".wav", where the leading dot marks a hidden file.
std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Asks libsndfile without opening a file. Channels and rate are part of the question because some
// types limit them.
bool canWrite(int format, int channels, int rate) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    return sf_format_check(&info) != 0;
}

std::string formatName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    // This query takes either a container or a sample encoding but not the two combined, which is
    // why formatDescription masks them apart.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

std::string knownExtensions() {
    std::string list;
    for (const auto& type : kTypes) list += (list.empty() ? "." : ", .") + std::string(type.extension);
    return list;
}

}  // namespace

std::vector<std::string> encodingNames() {
    std::vector<std::string> names;
    for (const auto& e : kEncodings) names.emplace_back(e.name);
    return names;
}

int chooseOutputFormat(const std::string& outputPath, const std::string& encoding, int channels,
                       int rate) {
    const std::string ext = lowerExtension(outputPath);
    const OutputType* type = nullptr;
    for (const auto& t : kTypes)
        if (ext == t.extension) type = &t;
    if (!type)
        throw UsageError("the output name '" + outputPath + "' ends in " +
                         (ext.empty() ? std::string("no extension") : "'." + ext + "'") +
                         "; the output types are " + knownExtensions());
    int format = type->major | type->subtype;
    if (!encoding.empty()) {
        std::string taken;
        int chosen = 0;
        for (const auto& e : kEncodings) {
            // Gathers what this type accepts at these channels and this rate, for the choice and
            // for the error text. FLAC, for example, takes pcm16 and pcm24 but not float; for MP3
            // the list stays empty and any --encoding is refused.
            if (!canWrite(type->major | e.subtype, channels, rate)) continue;
            taken += (taken.empty() ? "" : ", ") + std::string(e.name);
            if (encoding == e.name) chosen = e.subtype;
        }
        const std::string typeName = formatName(type->major);
        if (taken.empty())
            throw UsageError(typeName + " output has its own encoding: leave out --encoding");
        if (!chosen)
            throw UsageError(typeName + " output takes the encodings " + taken + ", not '" +
                             encoding + "'");
        format = type->major | chosen;
    }
    // The type's own encoding has not been checked before this point; one chosen in the loop above
    // has.
    if (!canWrite(format, channels, rate))
        throw ToolError("cannot write " + formatDescription(format) + " with " +
                        std::to_string(channels) + " channels at " + std::to_string(rate) +
                        " Hz; choose another output type");
    return format;
}

std::string formatDescription(int format) {
    return formatName(format & SF_FORMAT_TYPEMASK) + ", " + formatName(format & SF_FORMAT_SUBMASK);
}

// The files being read are compared before `replace` is looked at, so --force does not allow
// writing over the input.
void checkOutputPath(const std::string& outputPath, const std::vector<ReadFile>& reads,
                     bool replace) {
    struct stat out {};
    if (stat(outputPath.c_str(), &out) != 0) return;  // a new file (or one it cannot create)
    if (S_ISDIR(out.st_mode)) throw ToolError("output '" + outputPath + "' is a directory");
    if (!S_ISREG(out.st_mode))
        throw ToolError("output '" + outputPath + "' is not a regular file; name a new file");
    for (const auto& read : reads) {
        struct stat in {};
        // Device and inode identify the file itself, so "./a.wav", a symbolic link or a hard link
        // to "a.wav" are all recognised as the same file.
        if (stat(read.path.c_str(), &in) != 0 || in.st_dev != out.st_dev || in.st_ino != out.st_ino)
            continue;
        char resolved[PATH_MAX];
        const std::string where = realpath(outputPath.c_str(), resolved) ? resolved : outputPath;
        throw ToolError("output '" + outputPath + "' is the " + read.role + " '" + read.path +
                        "' itself (" + where + "); name another output file");
    }
    if (!replace)
        throw ToolError("output '" + outputPath + "' exists; add --force to replace it");
}

OutputFile::OutputFile(const std::string& outputPath, int format, int channels, int rate,
                       bool replaceExisting)
    : path(outputPath), replace(replaceExisting) {
    // mkstemp writes the random characters into its argument, so it needs a modifiable,
    // zero-terminated buffer. The name extends the output's own path and thus stays in the same
    // directory, as a rename cannot cross file systems.
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    // No signal between making the temporary file and handing its name to the handler.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const int fd = mkstemp(name.data());
    // Saved at once, since the calls before the throw may change errno.
    const int made = errno;
    if (fd >= 0) {
        temporaryPath = name.data();
        // The handler keeps this pointer, so temporaryPath must not be modified or moved while it
        // is registered.
        removeOnSignal(temporaryPath.c_str());
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) throw ToolError("cannot create output '" + path + "': " + std::strerror(made));
    // mkstemp makes the file private; the output gets the permissions of any new file.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old mask is put back immediately. A mask of 022
    // gives the file 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    // SF_TRUE hands the descriptor over, so sf_close closes it as well.
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string reason = sf_strerror(nullptr);
        close(fd);
        // A constructor that throws does not get its destructor run, so the temporary file has to
        // be removed here.
        unlink(temporaryPath.c_str());
        removeOnSignal(nullptr);
        throw ToolError("cannot write output '" + path + "': " + reason);
    }
    // Integer formats clip overs instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    if (committed) return;
    // `file` is null when commit() failed after closing, which avoids closing it twice.
    if (file) sf_close(file);
    unlink(temporaryPath.c_str());
    removeOnSignal(nullptr);
}

void OutputFile::write(const float* interleaved, size_t frames) {
    if (frames == 0) return;
    // Cleared so that an error from the system, such as a full disk, can be told from one that
    // only libsndfile knows about.
    errno = 0;
    const sf_count_t written = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (written != static_cast<sf_count_t>(frames))
        throw ToolError("cannot write output '" + path + "': " +
                        (errno ? std::strerror(errno) : sf_strerror(file)));
}

void OutputFile::commit() {
    errno = 0;
    // Closing can still write buffered data and the final header, so its result is checked before
    // the file takes the output's name.
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0)
        throw ToolError("cannot finish output '" + path + "': " +
                        (errno ? std::strerror(errno) : sf_error_number(closed)));
    moveIntoPlace();
    // Done only after the move: until then a signal must still find the temporary file to delete.
    removeOnSignal(nullptr);
    committed = true;
}

void OutputFile::moveIntoPlace() {
    if (replace) {
        // rename replaces an existing file in one step, so the old output stays complete until the
        // new one takes its place.
        if (std::rename(temporaryPath.c_str(), path.c_str()) != 0)
            throw ToolError("cannot write output '" + path + "': " + std::strerror(errno));
        return;
    }
    // Only where no file stands: one that appeared during the render is kept.
    if (renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without it: a link does the same
        if (link(temporaryPath.c_str(), path.c_str()) == 0) {
            unlink(temporaryPath.c_str());
            return;
        }
    }
    // errno comes from renameat2, or from link when the fallback ran; both report an existing name
    // as EEXIST.
    if (errno == EEXIST)
        throw ToolError("output '" + path +
                        "' appeared during the render and is kept; add --force to replace it");
    throw ToolError("cannot write output '" + path + "': " + std::strerror(errno));
}

}  // namespace vrender
