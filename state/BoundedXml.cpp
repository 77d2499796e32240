#include "BoundedXml.h"

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#include <cctype>
#include <cstring>

namespace corvane::xml
{
namespace
{
    // Checks that the text keeps to the plain XML that our files and the
    // framework's writer use, and counts its nesting, elements and attributes
    // on the way. For such text the framework's parser takes exactly the paths
    // this scanner takes, so it builds no more than was counted here; anything
    // outside that subset (document types, stray markup inside tags, unknown
    // entities, where the parser would go its own way) is refused.
    class PlainXmlScanner
    {
    public:
        PlainXmlScanner (const char* text, size_t size)
            : p (text),
              end (text)
        {
            if (text == nullptr)
                return;
            // The parser reads the text as a C string.
            const auto* nul = static_cast<const char*> (std::memchr (text, 0, size));
            end = nul != nullptr ? nul : text + size;
        }

        bool withinBounds()
        {
            if (! wellFormedUtf8())
                return false;

            skipWhitespace();
            if (startsWith ("<?xml") && ! skipPast ("?>"))
                return false;

            // Comments before the root.
            for (skipWhitespace(); startsWith ("<!--"); skipWhitespace())
                if (! skipPast ("-->"))
                    return false;

            int depth = 0;
            if (! startTag (depth))
                return false;

            // The parser stops at the end of the root element.
            while (depth > 0)
            {
                if (p >= end)
                    return false;

                if (*p != '<')
                {
                    if (! text())
                        return false;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    p += 2;
                    skipName();
                    skipWhitespace();
                    if (! skip ('>'))
                        return false;
                    --depth;
                }
                else if (! startTag (depth))
                {
                    return false;
                }
            }
            return true;
        }

    private:
        // The parser steps over a lead byte's continuation bytes without looking
        // at them, and decodes a stray or overlong sequence to whatever it
        // spells, '<' included: outside well-formed UTF-8 it would read other
        // markup than the bytes show.
        bool wellFormedUtf8() const
        {
            for (auto* q = reinterpret_cast<const unsigned char*> (p); q < reinterpret_cast<const unsigned char*> (end);)
            {
                const unsigned char lead = *q++;
                if (lead < 0x80)
                    continue;

                int continuations = 0;
                unsigned char low = 0x80, high = 0xbf; // the allowed range of the first continuation
                if (lead >= 0xc2 && lead <= 0xdf)
                    continuations = 1;
                else if (lead >= 0xe0 && lead <= 0xef)
                {
                    continuations = 2;
                    low = lead == 0xe0 ? 0xa0 : 0x80;
                    high = lead == 0xed ? 0x9f : 0xbf;
                }
                else if (lead >= 0xf0 && lead <= 0xf4)
                {
                    continuations = 3;
                    low = lead == 0xf0 ? 0x90 : 0x80;
                    high = lead == 0xf4 ? 0x8f : 0xbf;
                }
                else
                    return false;

                for (int i = 0; i < continuations; ++i, ++q)
                {
                    if (q >= reinterpret_cast<const unsigned char*> (end) || *q < (i == 0 ? low : 0x80) || *q > (i == 0 ? high : 0xbf))
                        return false;
                }
            }
            return true;
        }

        // '<', a name, attributes, then '/>' or '>' (which opens a level).
        bool startTag (int& depth)
        {
            if (! skip ('<') || ! skipName() || depth + 1 > kMaxNesting || ++elements > kMaxElements)
                return false;

            for (;;)
            {
                const bool spaced = skipWhitespace();
                if (startsWith ("/>"))
                {
                    p += 2;
                    return true;
                }
                if (skip ('>'))
                {
                    ++depth;
                    return true;
                }
                if (! spaced || ! skipName() || ++attributes > kMaxAttributes)
                    return false;
                skipWhitespace();
                if (! skip ('='))
                    return false;
                skipWhitespace();
                if (! quotedValue())
                    return false;
            }
        }

        bool quotedValue()
        {
            if (p >= end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            while (p < end && *p != quote)
                if (! (*p == '&' ? entity() : (++p, true)))
                    return false;
            return skip (quote);
        }

        // Character data up to the next '<'.
        bool text()
        {
            while (p < end && *p != '<')
                if (! (*p == '&' ? entity() : (++p, true)))
                    return false;
            return true;
        }

        // Only the entities the parser expands itself, case as it accepts them.
        bool entity()
        {
            ++p;
            for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                if (startsWithIgnoringCase (name))
                {
                    p += std::strlen (name);
                    return true;
                }

            if (! skip ('#'))
                return false;
            const bool hex = skip ('x') || skip ('X');
            int digits = 0;
            for (; p < end && (hex ? std::isxdigit ((unsigned char) *p) : std::isdigit ((unsigned char) *p)) != 0; ++p)
                ++digits;
            return digits > 0 && digits <= (hex ? 8 : 12) && skip (';');
        }

        bool skipName()
        {
            const char* start = p;
            while (p < end && (std::isalnum ((unsigned char) *p) != 0 || *p == '_' || *p == '-' || *p == ':' || *p == '.'))
                ++p;
            return p > start;
        }

        bool skipWhitespace()
        {
            const char* start = p;
            while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
                ++p;
            return p > start;
        }

        bool skip (char c)
        {
            if (p >= end || *p != c)
                return false;
            ++p;
            return true;
        }

        bool skipPast (const char* terminator)
        {
            const auto length = std::strlen (terminator);
            for (; (size_t) (end - p) >= length; ++p)
                if (std::memcmp (p, terminator, length) == 0)
                {
                    p += length;
                    return true;
                }
            return false;
        }

        bool startsWith (const char* prefix) const
        {
            const auto length = std::strlen (prefix);
            return (size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
        }

        bool startsWithIgnoringCase (const char* prefix) const
        {
            const auto length = std::strlen (prefix);
            if ((size_t) (end - p) < length)
                return false;
            for (size_t i = 0; i < length; ++i)
                if (std::tolower ((unsigned char) p[i]) != prefix[i])
                    return false;
            return true;
        }

        const char* p;
        const char* end;
        int elements = 0, attributes = 0;
    };
} // namespace

// The size first, so an oversized text costs nothing.
bool withinBounds (const char* text, size_t numBytes) { return numBytes <= kMaxBytes && PlainXmlScanner (text, numBytes).withinBounds(); }

std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    // A byte order mark, as some text editors write it.
    if (numBytes >= 3 && std::memcmp (utf8, "\xEF\xBB\xBF", 3) == 0)
    {
        utf8 += 3;
        numBytes -= 3;
    }

    if (! withinBounds (utf8, numBytes))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (utf8, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    constexpr auto maxBytes = (juce::int64) kMaxBytes;
    juce::MemoryBlock content;

#if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() > maxBytes || ! file.loadFileAsData (content) || (juce::int64) content.getSize() > maxBytes)
        return {};
#else
    // Opened without blocking and checked on the open descriptor, so a pipe, a
    // device or a file swapped in after a check is never read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};

    struct stat info
    {};
    const bool readable = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes;
    if (readable)
    {
        // One byte more than allowed tells a file that grew since fstat.
        content.setSize ((size_t) maxBytes + 1);
        size_t total = 0;
        for (;;)
        {
            const auto got = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);
            if (got <= 0)
                break;
            total += (size_t) got;
            if (total == content.getSize())
                break;
        }
        content.setSize (total);
    }
    ::close (fd);

    if (! readable || (juce::int64) content.getSize() > maxBytes)
        return {};
#endif

    return parse (static_cast<const char*> (content.getData()), content.getSize());
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    return parse (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, length));
}
} // namespace corvane::xml
