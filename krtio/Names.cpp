/*
 * Gives channels their names: LoadChannelNames reads a card's names file into one map for inputs
 * and one for outputs, and ResolveChannelNames uses those maps to turn the words of a request into
 * channel numbers. Loading therefore comes first, even when no file exists, as the empty maps
 * still let plain numbers through. A bad file throws Failure with the run-time status, a bad word
 * in the request with the usage status.
 */
#include "krtio/Names.h"

#include "krtio/Failure.h"
#include "krtio/Request.h"
#include "krtio/System.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <set>

namespace {

// A names file is a few hundred bytes; anything near this is no names file.
constexpr std::size_t kMaxFileSize = 64 * 1024;
// The highest channel a names file may mention, whatever the card: a file for a card with 12
// channels may name channel 20 without an error here.
constexpr int kMaxChannel = 23;

// The letter in front keeps names apart from numbers, which ResolveChannelNames tries first: a
// channel named "5" could never be reached by that name. The casts are needed because isalpha and
// isalnum are undefined for negative char values.
bool IsName(const std::string& s)
{
    return !s.empty() && s.size() <= 64 && std::isalpha(static_cast<unsigned char>(s[0])) != 0 &&
           std::all_of(s.begin(), s.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
           });
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of a line leave nothing after them; without this test they would add
        // an empty word, and LoadChannelNames reads the first character of words[0].
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

} // namespace

std::string ChannelNames::Of(bool output, int channel) const
{
    const auto& names = output ? Outputs : Inputs;
    const auto it = names.find(channel);
    return it == names.end() ? std::string() : it->second;
}

std::string DefaultNamesFile(std::int32_t card)
{
    const std::string folder = UserConfigFolder();
    if (folder.empty())
        return {};
    const char separator = PathSeparator();
    return folder + separator + "krtio" + separator + "card" + std::to_string(card) + ".names";
}

ChannelNames LoadChannelNames(std::int32_t card, const std::optional<std::string>& file)
{
    ChannelNames names;
    names.File = file ? *file : DefaultNamesFile(card);
    if (names.File.empty())
        return names;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenForReading(names.File), std::fclose);
    if (!f) {
        // Having no default file is the normal case and means no names. A file asked for
        // explicitly, or one that exists but cannot be opened, is an error.
        if (!file && !PathExists(names.File))
            return names;
        throw Failure(Failure::kRuntime, "cannot read the names file " + names.File);
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) {
        text.append(buffer, n);
        if (text.size() > kMaxFileSize)
            throw Failure(Failure::kRuntime, "the names file " + names.File + " is larger than " +
                                                 std::to_string(kMaxFileSize / 1024) + " KB: no names file");
    }
    // fread returns 0 at the end and on an error alike; without this check a file read halfway
    // would pass as complete.
    if (std::ferror(f.get()))
        throw Failure(Failure::kRuntime, "cannot read the names file " + names.File);

    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // A last line without a newline has end at text.size(), so this steps past the end and the
        // loop stops.
        at = end + 1;
        ++lineNumber;
        // Words splits at blanks and tabs only, so the \r of a Windows line end would stick to the
        // name and IsName would refuse it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto fail = [&](const std::string& what) {
            throw Failure(Failure::kRuntime, names.File + ":" + std::to_string(lineNumber) + ": " + what);
        };
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words.size() != 3 || (words[0] != "input" && words[0] != "output"))
            fail("expected 'input CH NAME' or 'output CH NAME'");
        int channel = -1;
        const auto [p, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), channel);
        // The whole word must be used up: "3x" parses as 3 but stops at the x, and "-1" parses
        // fully but falls to the range check.
        if (ec != std::errc() || p != words[1].data() + words[1].size() || channel < 0 || channel > kMaxChannel)
            fail("'" + words[1] + "' is not a channel from 0 to " + std::to_string(kMaxChannel));
        if (!IsName(words[2]))
            fail("'" + words[2] + "' is no name: a letter first, then letters, digits, '_', '-' or '.'");
        auto& map = words[0] == "output" ? names.Outputs : names.Inputs;
        if (map.count(channel) != 0)
            fail(words[0] + " " + words[1] + " is named twice");
        // Names are unique within a direction so that each leads to one channel; an input and an
        // output may share a name.
        for (const auto& [other, name] : map)
            if (name == words[2])
                fail("'" + words[2] + "' names " + words[0] + " " + std::to_string(other) + " already");
        map[channel] = words[2];
    }
    return names;
}

void ResolveChannelNames(Request& r, const ChannelNames& names)
{
    const bool outputs = r.Command == "set" || r.Command == "pulse" || (r.Command == "get" && r.Outputs);
    const auto& map = outputs ? names.Outputs : names.Inputs;
    const auto channel = [&](const std::string& word) {
        int number = 0;
        // A number wins over a name and is not compared with the card's channels here. One too
        // large for an int fails to parse and ends as an unknown name.
        const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
        if (ec == std::errc() && p == word.data() + word.size())
            return number;
        for (const auto& [c, name] : map)
            if (name == word)
                return c;
        const std::string where = names.File.empty() ? "no names file" : "names file " + names.File;
        throw Failure(Failure::kUsage, r.Command + ": '" + word + "' is not a channel number nor the name of an " +
                                           (outputs ? "output" : "input") + " of card " + std::to_string(r.Card) +
                                           " (" + where + ")");
    };
    r.Channels.clear();
    r.Levels.clear();
    for (const std::string& word : r.ChannelWords)
        r.Channels.push_back(channel(word));
    for (const auto& [word, level] : r.LevelWords) {
        r.Levels.emplace_back(channel(word), level);
        r.Channels.push_back(r.Levels.back().first);
    }
    // Sorted in a copy, because r.Channels must keep the order given. Comparing numbers after the
    // lookup also catches a channel given as 3 and again by its name.
    std::vector<int> sorted = r.Channels;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    if (twice != sorted.end())
        throw Failure(Failure::kUsage, r.Command + ": channel " + std::to_string(*twice) +
                                           " is named twice (see krtio " + r.Command + " --help)");
}
