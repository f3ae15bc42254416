#include "simdrv/SimConfig.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "carddrv/CardFamily.h"
#include "simdrv/SimState.h"

namespace simdrv {

namespace {

// Configs are a handful of lines; anything this big is not one.
constexpr long kMaxConfigBytes = 64 * 1024;

// A word of the config quoted in an error: at most kExcerptBytes of it, with every byte
// outside printable ASCII shown as \xNN, so that a hostile file can neither flood stderr
// nor send escape sequences to the terminal.
constexpr std::size_t kExcerptBytes = 40;

std::string Excerpt(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kExcerptBytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (text.size() > kExcerptBytes)
        out += "...";
    return out;
}

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits one line into words and "quoted strings" (escapes: \" and \\).
// '#' outside quotes starts a comment.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token tok;
        if (c == '"') {
            tok.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "only \\\" and \\\\ may be escaped in a quoted name";
                        return false;
                    }
                    q = line[i++];
                }
                tok.text.push_back(q);
            }
            if (!closed) {
                error = "quoted name is not closed";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "expected a space after the closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                tok.text.push_back(line[i++]);
            }
        }
        out.push_back(std::move(tok));
    }
    return true;
}

// "0x..." is hex, anything else decimal; the whole word must be a number.
std::optional<uint32_t> ParseU32(std::string_view s)
{
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty())
        return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseI32(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

bool ParseCardLine(const std::vector<Token>& toks, CardConfig& card, std::string& error)
{
    if (toks.size() < 3 || toks[1].quoted) {
        error = "expected: card <device-id> \"<name>\" [options]";
        return false;
    }
    auto id = ParseU32(toks[1].text);
    if (!id) {
        error = "bad device id '" + Excerpt(toks[1].text) + "'";
        return false;
    }
    card.deviceId = *id;
    card.name = toks[2].text;
    if (card.name.size() > kMaxNameLength) {
        error = "name is longer than " + std::to_string(kMaxNameLength) + " bytes";
        return false;
    }
    if (card.name.find('\0') != std::string::npos) {
        error = "name contains a zero byte";
        return false;
    }
    for (std::size_t i = 3; i < toks.size(); ++i) {
        const std::string& opt = toks[i].text;
        if (toks[i].quoted) {
            error = "unexpected quoted word \"" + Excerpt(opt) + "\"";
            return false;
        }
        if (opt == "query-fails") {
            card.queryFails = true;
            continue;
        }
        if (opt == "unterminated") {
            card.unterminatedName = true;
            continue;
        }
        if (opt == "io-fails") {
            card.ioFails = true;
            continue;
        }
        const auto eq = opt.find('=');
        const std::string key = opt.substr(0, eq);
        if (eq == std::string::npos ||
            (key != "name-size" && key != "outputs" && key != "inputs" && key != "read-delay-ms")) {
            error = "unknown card option '" + Excerpt(opt) + "'";
            return false;
        }
        auto value = ParseU32(std::string_view(opt).substr(eq + 1));
        if (!value) {
            error = "bad number in '" + Excerpt(opt) + "'";
            return false;
        }
        if (key == "read-delay-ms" && *value > kMaxReadDelayMs) {
            error = "read delay above " + std::to_string(kMaxReadDelayMs) + " ms in '" + Excerpt(opt) + "'";
            return false;
        }
        if (key == "name-size")
            card.reportedNameSize = *value;
        else if (key == "read-delay-ms")
            card.readDelayMs = *value;
        else if (key == "outputs")
            card.initialOutputs = *value;
        else
            card.initialInputs = *value;
    }
    return true;
}

bool ParseLine(std::string_view line, Config& cfg, bool& sawCount, bool& sawLoopback, std::string& error)
{
    std::vector<Token> toks;
    if (!Tokenize(line, toks, error))
        return false;
    if (toks.empty())
        return true;
    if (toks[0].quoted) {
        error = "line must start with a keyword";
        return false;
    }
    const std::string& kw = toks[0].text;
    if (kw == "card") {
        if (cfg.cards.size() >= static_cast<std::size_t>(kMaxCards)) {
            error = "more than " + std::to_string(kMaxCards) + " cards";
            return false;
        }
        CardConfig card;
        if (!ParseCardLine(toks, card, error))
            return false;
        cfg.cards.push_back(std::move(card));
        return true;
    }
    if (kw == "count") {
        auto n = toks.size() == 2 && !toks[1].quoted ? ParseI32(toks[1].text) : std::nullopt;
        if (!n) {
            error = "expected: count <signed number>";
            return false;
        }
        if (sawCount) {
            error = "count given twice";
            return false;
        }
        sawCount = true;
        cfg.countOverride = *n;
        return true;
    }
    if (kw == "loopback") {
        if (toks.size() != 2 || (toks[1].text != "on" && toks[1].text != "off")) {
            error = "expected: loopback on|off";
            return false;
        }
        if (sawLoopback) {
            error = "loopback given twice";
            return false;
        }
        sawLoopback = true;
        cfg.initialLoopback = toks[1].text == "on";
        return true;
    }
    if (kw == "fail-all" || kw == "repeat-last-card") {
        if (toks.size() != 1) {
            error = "expected: " + kw + " (no arguments)";
            return false;
        }
        bool& flag = kw == "fail-all" ? cfg.failAll : cfg.repeatLastCard;
        if (flag) {
            error = kw + " given twice";
            return false;
        }
        flag = true;
        return true;
    }
    error = "unknown keyword '" + Excerpt(kw) + "'";
    return false;
}

bool ReadSmallFile(const char* path, std::string& text, std::string& error)
{
#ifdef _WIN32
    // Checked before opening: opening a pipe would wait for a writer.
    std::error_code status;
    // The path is UTF-8 (EnvironmentValue), never the system's code page.
    const std::string utf8 = path;
    const std::filesystem::path name(std::u8string(utf8.begin(), utf8.end()));
    const std::filesystem::file_status kind = std::filesystem::status(name, status);
    if (status) {
        error = status.message();
        return false;
    }
    if (kind.type() == std::filesystem::file_type::not_found) {
        error = std::strerror(ENOENT);
        return false;
    }
    if (!std::filesystem::is_regular_file(kind)) {
        error = "not a regular file";
        return false;
    }
    if (std::filesystem::file_size(name, status) > static_cast<std::uintmax_t>(kMaxConfigBytes)) {
        error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
        return false;
    }
    std::FILE* file = _wfopen(name.c_str(), L"rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    char buf[4096];
    while (ok) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, file);
        if (n == 0) {
            if (std::ferror(file)) {
                error = std::strerror(errno);
                ok = false;
            }
            break;
        }
        text.append(buf, n);
        if (text.size() > static_cast<std::size_t>(kMaxConfigBytes)) {
            error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
#else
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, hanging the program
    // at its card scan. What was opened is checked to be a regular file before any read.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        error = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (st.st_size > kMaxConfigBytes) {
        error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
        ok = false;
    }
    char buf[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            text.append(buf, static_cast<std::size_t>(n));
            if (text.size() > static_cast<std::size_t>(kMaxConfigBytes)) {
                error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
                ok = false;
            }
        }
    }
    ::close(fd);
    return ok;
#endif
}

} // namespace

Config DefaultConfig()
{
    Config cfg;
    CardConfig c24;
    c24.deviceId = carddrv::kDeviceId24;
    c24.name = "PCIe-KRT-24 (simulated)";
    CardConfig c12;
    c12.deviceId = carddrv::kDeviceId12;
    c12.name = "PCIe-KRT-12 (simulated)";
    cfg.cards = {c24, c12};
    return cfg;
}

std::optional<Config> ParseConfig(std::string_view text, std::string& error)
{
    Config cfg;
    bool sawCount = false;
    bool sawLoopback = false;
    std::size_t lineNo = 0;
    std::size_t repeatLine = 0;
    while (!text.empty()) {
        ++lineNo;
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        std::string why;
        if (!ParseLine(line, cfg, sawCount, sawLoopback, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        if (cfg.repeatLastCard && repeatLine == 0)
            repeatLine = lineNo;
    }
    if (cfg.repeatLastCard && cfg.cards.empty()) {
        error = "line " + std::to_string(repeatLine) + ": repeat-last-card without a card to repeat";
        return std::nullopt;
    }
    return cfg;
}

const CardConfig* Config::AnsweringCard(int32_t index) const
{
    if (index < 0)
        return nullptr;
    if (static_cast<std::size_t>(index) < cards.size())
        return &cards[static_cast<std::size_t>(index)];
    if (repeatLastCard && !cards.empty() && index < ReportedCount())
        return &cards.back();
    return nullptr;
}

LoadedConfig LoadConfig()
{
    LoadedConfig out;
    const std::string pathText = EnvironmentValue("CARDDRV_SIM_CONFIG");
    const char* path = pathText.c_str();
    if (*path == '\0') {
        out.config = DefaultConfig();
        out.source = "built-in default";
        out.identity = "default";
        return out;
    }
    out.source = path;
    std::string text;
    std::string why;
    if (ReadSmallFile(path, text, why)) {
        if (auto cfg = ParseConfig(text, why)) {
            out.config = std::move(*cfg);
            out.identity = std::string("file\n") + path + '\n' + text;
            return out;
        }
    }
    out.error = "carddrv-sim: config " + std::string(path) + ": " + why + "; simulating no cards";
    out.identity = "error\n" + out.error;
    return out;
}

int ChannelCount(uint32_t deviceId)
{
    const int channels = carddrv::ChannelsOf(deviceId);
    return channels != 0 ? channels : 32;
}

} // namespace simdrv
