/*
 * Finds out what audio files really contain and keeps a render's output away from its target until
 * it is complete. PendingOutput writes to an unnamed file in the target's directory where the
 * system offers that, and otherwise to a named temporary file. The calls go in order: construct,
 * write through the stream from createStream, finish and destroy that stream, then commit. Without
 * a commit the target keeps its old content. The named variant shares one global path with the
 * signal handlers, so they can clean up after only one such output at a time.
 */
#include "RenderFiles.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::render
{
// Compares device and inode, so symbolic links, hard links and different spellings of a path all
// count as the same file. Gives false if either path cannot be examined, for example because the
// output does not exist yet.
bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    if (::stat (a.getFullPathName().toRawUTF8(), &first) != 0 || ::stat (b.getFullPathName().toRawUTF8(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace
{
    // Walks RIFF-style chunks (4-byte id, 4-byte size, data padded to even
    // length) from `offset` and returns the offset and size of the first chunk
    // with the id, or a negative offset.
    std::pair<juce::int64, juce::int64> findChunk (juce::InputStream& in, juce::int64 offset, const char* id, bool bigEndian)
    {
        const auto total = in.getTotalLength();
        while (offset + 8 <= total && in.setPosition (offset))
        {
            char chunkId[4];
            if (in.read (chunkId, 4) != 4)
                break;
            // Going through uint32 keeps sizes from 2 GiB upwards positive; a negative size would
            // move the offset backwards.
            const auto size = (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
            if (std::memcmp (chunkId, id, 4) == 0)
                return { offset + 8, size };
            // The odd bit adds the padding byte: a chunk at 12 with size 5 is followed by one at
            // 12 + 8 + 5 + 1 = 26.
            offset += 8 + size + (size & 1);
        }
        return { -1, 0 };
    }
} // namespace

// Limits the length the reader reports to the frames whose bytes are present, as a header can
// promise more than a cut file has. Falls back to the reader's length when the file is neither
// RIFF/WAVE nor AIFF/AIFC, or when its sound chunk is not found.
juce::int64 framesHeld (const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto frameBytes = (juce::int64) (reader.bitsPerSample / 8) * (juce::int64) channelCount (reader);
    juce::FileInputStream in (file);
    if (! in.openedOk() || frameBytes <= 0)
        return reader.lengthInSamples;

    char form[12];
    if (in.read (form, 12) != 12)
        return reader.lengthInSamples;

    juce::int64 dataStart = -1, dataSize = 0;
    if (std::memcmp (form, "RIFF", 4) == 0 && std::memcmp (form + 8, "WAVE", 4) == 0)
    {
        std::tie (dataStart, dataSize) = findChunk (in, 12, "data", false);
    }
    else if (std::memcmp (form, "FORM", 4) == 0 && (std::memcmp (form + 8, "AIFF", 4) == 0 || std::memcmp (form + 8, "AIFC", 4) == 0))
    {
        // The sound data chunk starts with an offset and a block size.
        auto [chunk, size] = findChunk (in, 12, "SSND", true);
        if (chunk >= 0 && in.setPosition (chunk))
        {
            const auto skip = (juce::int64) (juce::uint32) in.readIntBigEndian();
            // The two 4-byte fields and the skipped bytes count towards the chunk's size, so they
            // are taken off it as well.
            dataStart = chunk + 8 + skip;
            dataSize = size - 8 - skip;
        }
    }

    if (dataStart < 0)
        return reader.lengthInSamples;
    // With 4 bytes per frame, data at 44, a stated size of 4000 and a file of 1044 bytes, 1000
    // bytes are there, which makes 250 frames. A partial last frame is dropped.
    const auto held = std::max<juce::int64> (0, std::min (dataSize, in.getTotalLength() - dataStart)) / frameBytes;
    return std::min (reader.lengthInSamples, held);
}

unsigned int channelCount (const juce::AudioFormatReader& reader)
{
    // Read as a signed 16-bit number, 65535 channels would come back as -1.
    return reader.numChannels > 0xffff ? reader.numChannels & 0xffff : reader.numChannels;
}

//==============================================================================
namespace
{
    // Writes to a file descriptor that the caller owns.
    class DescriptorStream : public juce::OutputStream
    {
    public:
        explicit DescriptorStream (int fd)
            : descriptor (fd)
        {}

        bool write (const void* data, size_t numBytes) override
        {
            auto* bytes = static_cast<const char*> (data);
            while (numBytes > 0)
            {
                // write may accept fewer bytes than asked, so the loop continues from where it
                // stopped.
                const auto written = ::write (descriptor, bytes, numBytes);
                if (written <= 0)
                    return false;
                bytes += written;
                numBytes -= (size_t) written;
                position += written;
            }
            return true;
        }

        // Audio writers go back to the start to complete the header once the length is known.
        bool setPosition (juce::int64 newPosition) override
        {
            if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
                return false;
            position = newPosition;
            return true;
        }

        juce::int64 getPosition() override { return position; }
        void flush() override {}

    private:
        const int descriptor;
        // Matches the descriptor's real offset only if nothing has been written through it before
        // this stream.
        juce::int64 position = 0;
    };

    // Where a named temporary file is used, Ctrl-C and SIGTERM remove it.
    char pendingPath[4096] {};

    // Calls only unlink and _exit, which are allowed in a signal handler. The exit code follows
    // the shell's convention: SIGINT, number 2, gives 130.
    extern "C" void removePendingAndExit (int signalNumber)
    {
        if (pendingPath[0] != 0)
            ::unlink (pendingPath);
        ::_exit (128 + signalNumber);
    }
} // namespace

PendingOutput::PendingOutput (const juce::File& targetFile)
    : target (targetFile)
{
#ifdef O_TMPFILE
    // The file has no name, so the system discards it if the process ends early. It is opened in
    // the target's directory because linking and renaming work only within one file system.
    descriptor = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
#endif
    if (descriptor >= 0)
        return;

    fallback = std::make_unique<juce::TemporaryFile> (target);
    const auto path = fallback->getFile().getFullPathName();
    // The byte count excludes the terminator, hence the strict comparison. The path is copied
    // before the handlers are installed, so they find it complete.
    if ((size_t) path.getNumBytesAsUTF8() < sizeof (pendingPath))
    {
        std::strcpy (pendingPath, path.toRawUTF8());
        std::signal (SIGINT, removePendingAndExit);
        std::signal (SIGTERM, removePendingAndExit);
        std::signal (SIGHUP, removePendingAndExit);
    }
}

PendingOutput::~PendingOutput()
{
    if (descriptor >= 0)
        ::close (descriptor);
    // From here on a signal has no file to remove.
    pendingPath[0] = 0;
}

// The stream borrows the descriptor, so it must not outlive this object. Returns null when the
// temporary file cannot be opened.
std::unique_ptr<juce::OutputStream> PendingOutput::createStream()
{
    if (descriptor >= 0)
        return std::make_unique<DescriptorStream> (descriptor);
    auto stream = fallback->getFile().createOutputStream();
    return stream != nullptr && stream->openedOk() ? std::move (stream) : nullptr;
}

bool PendingOutput::commit()
{
    if (descriptor < 0)
        return fallback->overwriteTargetFileWithTemporary();

    // Named beside the target under a name no file has (a crashed run may have
    // left one), then renamed over it in one step.
    const auto link = target.getSiblingFile ("." + target.getFileName() + ".tmp").getNonexistentSibling (false);
    // linkat will not replace an existing file, which is why a second name and a rename are
    // needed. The /proc entry is a symbolic link, so the call must follow it to reach the open
    // file.
    const auto source = "/proc/self/fd/" + juce::String (descriptor);
    if (::linkat (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, link.getFullPathName().toRawUTF8(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    if (::rename (link.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        // Removes the extra name, so a failed rename leaves nothing beside the target.
        link.deleteFile();
        return false;
    }
    return true;
}
} // namespace corvane::render
