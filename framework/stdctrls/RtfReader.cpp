#include "framework/stdctrls/RtfReader.h"

#include "framework/classes/CodePage1252.h"
#include "framework/classes/Exception.h"
#include "framework/graphics/Color.h"
#include "framework/stdctrls/RtfCodePage.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Where the text of the current group goes.
enum class TDestination { Body, FontTable, ColorTable, Skipped };

struct TCharFormat {
    int Font = -1; // an index into the font table; -1 is \deff
    int Size = 24;
    bool Bold = false;
    int ColorIndex = -1; // -1 is the automatic colour
    bool Hidden = false; // \v: read, never shown
    bool Italic = false;
    bool Underline = false;
    TRichPosition Position = TRichPosition::Normal;
};

struct TGroupState {
    TCharFormat Chars;
    TDestination Destination = TDestination::Body;
    int UnicodeSkip = 1; // \ucN: fallback characters after each \uN
};

// Control words that stand for one character of the code page.
const std::map<std::string, unsigned char, std::less<>> kSymbols{
    {"emdash", 0x97}, {"endash", 0x96},    {"bullet", 0x95},    {"lquote", 0x91},
    {"rquote", 0x92}, {"ldblquote", 0x93}, {"rdblquote", 0x94}, {"tab", '\t'},
};

// A font of the font table: its name and the code page of its \'hh bytes (0: the document's).
struct TFontEntry {
    std::string Name;
    int CodePage = 0;
};

// Destinations that hold no text to show, skipped even without \*.
bool IsSkippedDestination(std::string_view word)
{
    static const std::string_view kSkipped[] = {
        "author",     "buptim",   "comment", "creatim",  "doccomm",   "footer",
        "footerf",    "footerl",  "footerr", "footnote", "header",    "headerf",
        "headerl",    "headerr",  "info",    "keywords", "listtable", "listoverridetable",
        "object",     "operator", "pict",    "printim",  "revtim",    "rsidtbl",
        "stylesheet", "subject",  "title",   "xmlnstbl"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// \ul and its dotted, double, wavy... kinds: the model has one underline.
bool IsUnderline(std::string_view word)
{
    static const std::string_view kKinds[] = {"ul",    "uld",      "uldash",  "uldashd", "uldashdd",
                                              "uldb",  "ulhwave",  "ulldash", "ulnone",  "ulth",
                                              "ulthd", "ulthdash", "ulw",     "ulwave",  "ulthldash"};
    return word.starts_with("ul") && std::find(std::begin(kKinds), std::end(kKinds), word) != std::end(kKinds);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class TRtfParser {
public:
    explicit TRtfParser(std::string_view in) : in_(in) {}

    TRichDocument Parse()
    {
        if (in_.substr(0, 5) != "{\\rtf")
            throw ERtfError("Not an RTF document: it must begin with {\\rtf");
        while (pos_ < in_.size() && !ended_) {
            const char c = in_[pos_];
            switch (c) {
            case '{': OpenGroup(); break;
            case '}': CloseGroup(); break;
            case '\\': ControlWord(); break;
            case '\r':
            case '\n': ++pos_; break;
            case '\0': Fail("a NUL byte", pos_);
            default: Text(); break;
            }
        }
        // Cut short: close what is open, keeping what was read.
        while (!ended_)
            CloseGroupAt(pos_);
        CheckTrailer();
        return std::move(doc_);
    }

private:
    [[noreturn]] static void Fail(const std::string& what, std::size_t at)
    {
        throw ERtfError("Invalid RTF: " + what + " at offset " + std::to_string(at));
    }

    void OpenGroup()
    {
        Flush();
        if (static_cast<int>(stack_.size()) >= kRtfMaxGroupDepth)
            Fail("groups nested deeper than " + std::to_string(kRtfMaxGroupDepth), pos_);
        ++pos_;
        stack_.push_back(state_);
        skip_ = 0;
    }

    void CloseGroup()
    {
        ++pos_;
        CloseGroupAt(pos_ - 1);
    }

    void CloseGroupAt(std::size_t at)
    {
        if (stack_.empty())
            Fail("'}' that closes no group", at);
        Flush();
        if (state_.Destination == TDestination::FontTable)
            AddFont();
        state_ = stack_.back();
        stack_.pop_back();
        skip_ = 0;
        if (stack_.empty()) {
            ended_ = true;
            EndDocument();
        }
    }

    void CheckTrailer()
    {
        // Writers may end the file with line ends or padding.
        for (; pos_ < in_.size(); ++pos_) {
            const char c = in_[pos_];
            if (c == '}')
                Fail("'}' that closes no group", pos_);
            if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '\0')
                Fail("data after the end of the document", pos_);
        }
    }

    void ControlWord()
    {
        Flush();
        const std::size_t start = pos_++;
        if (pos_ >= in_.size())
            return; // a lone backslash at the end: nothing to keep
        const char c = in_[pos_];
        if (c == '\'') {
            ++pos_;
            if (pos_ + 2 > in_.size()) {
                pos_ = in_.size(); // \'h cut short
                return;
            }
            const int hi = HexValue(in_[pos_]);
            const int lo = HexValue(in_[pos_ + 1]);
            if (hi < 0 || lo < 0)
                Fail("\\' not followed by two hexadecimal digits", start);
            pos_ += 2;
            Byte(static_cast<unsigned char>(hi * 16 + lo));
            return;
        }
        if (!IsLetter(c)) {
            ++pos_;
            Symbol(c);
            return;
        }
        const std::size_t wordStart = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view word = in_.substr(wordStart, pos_ - wordStart);
        bool negative = false;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        bool hasParam = false;
        std::int64_t value = 0;
        for (; pos_ < in_.size() && IsDigit(in_[pos_]); ++pos_) {
            hasParam = true;
            // Saturate: an absurd number must not overflow, only clamp later.
            value = std::min<std::int64_t>(value * 10 + (in_[pos_] - '0'), INT32_MAX);
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_; // the delimiter belongs to the word
        Word(word, hasParam, static_cast<int>(negative ? -value : value));
    }

    void Symbol(char c)
    {
        if (c == '*') {
            state_.Destination = TDestination::Skipped;
            return;
        }
        if (state_.Destination == TDestination::Skipped)
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}': Char(static_cast<unsigned char>(c)); break;
        case '~': Char(0xA0); break;
        case '_': Char('-'); break;
        case '\r':
        case '\n': EndParagraph(); break;
        default: break; // optional hyphen, index entries and the like
        }
    }

    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one flat chain, a control word a branch
    void Word(std::string_view word, bool hasParam, int param)
    {
        if (word == "bin" && hasParam) {
            // Binary data: not text, whatever the bytes say.
            pos_ += std::min<std::size_t>(std::max(param, 0), in_.size() - pos_);
            return;
        }
        if (state_.Destination == TDestination::Skipped)
            return;
        if (skip_ > 0) {
            --skip_; // a control word stands for one fallback character
            return;
        }
        const TDestination dest = state_.Destination;
        TCharFormat& chars = state_.Chars;
        if (word == "fonttbl")
            state_.Destination = TDestination::FontTable;
        else if (word == "colortbl") {
            state_.Destination = TDestination::ColorTable;
            colors_.clear();
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        } else if (IsSkippedDestination(word))
            state_.Destination = TDestination::Skipped;
        else if (word == "deff")
            defaultFont_ = param;
        else if (word == "f") {
            if (dest == TDestination::FontTable) {
                AddFont();
                fontIndex_ = param;
            } else {
                chars.Font = param;
            }
        } else if (word == "red" || word == "green" || word == "blue") {
            if (dest == TDestination::ColorTable) {
                const int v = std::clamp(param, 0, 255);
                (word == "red" ? red_ : word == "green" ? green_ : blue_) = v;
                colorGiven_ = true;
            }
        } else if (word == "fs")
            chars.Size = std::clamp(hasParam ? param : 24, kRtfMinHalfPoints, kRtfMaxHalfPoints);
        else if (word == "b")
            chars.Bold = !hasParam || param != 0;
        else if (word == "v")
            chars.Hidden = !hasParam || param != 0;
        else if (word == "i")
            chars.Italic = !hasParam || param != 0;
        else if (IsUnderline(word))
            chars.Underline = word != "ulnone" && (!hasParam || param != 0);
        else if (word == "sub" || word == "super" || word == "nosupersub")
            chars.Position = word == "sub"     ? TRichPosition::Subscript
                             : word == "super" ? TRichPosition::Superscript
                                               : TRichPosition::Normal;
        else if (word == "cf")
            chars.ColorIndex = param;
        else if (word == "plain")
            chars = TCharFormat{};
        else if (word == "par" || word == "line")
            EndParagraph(); // NOLINT(bugprone-branch-clone): a row ends as a paragraph does, below
        else if (word == "cell" || word == "nestcell")
            EndCell();
        else if (word == "row" || word == "nestrow")
            EndParagraph(); // the cell that ends a row leaves no separator behind
        else if (word == "uc")
            state_.UnicodeSkip = std::clamp(param, 0, 16);
        else if (word == "u" && hasParam)
            Unicode(param);
        else if (word == "ansi" || word == "mac" || word == "pc" || word == "pca")
            codePage_ = word == "ansi" ? 1252 : word == "mac" ? 10000 : word == "pc" ? 437 : 850;
        else if (word == "ansicpg" && hasParam)
            codePage_ = param;
        else if (word == "fcharset" || word == "cpg") {
            if (dest == TDestination::FontTable && hasParam)
                fontCodePage_ = word == "cpg" ? param : RtfCharsetCodePage(param);
        } else if (auto it = kSymbols.find(word); it != kSymbols.end())
            Char(it->second);
    }

    void Unicode(int param)
    {
        const char32_t ch = static_cast<char32_t>(param < 0 ? param + 65536 : param);
        if (ch == 0x2028 || ch == 0x2029) {
            // Line and paragraph separators: the model's lines are paragraphs, as for \line.
            EndParagraph();
            skip_ = state_.UnicodeSkip;
        } else if (std::optional<unsigned char> byte = Cp1252FromUnicode(ch)) {
            Char(*byte);
            skip_ = state_.UnicodeSkip;
        } else if (state_.UnicodeSkip == 0) {
            Char('?');
        }
        // Otherwise the fallback that follows is the best the code page can show.
    }

    // Plain ASCII text, the bulk of most documents, goes to the paragraph in one piece
    // where nothing in the state can change it; anything else a byte at a time.
    void Text()
    {
        std::size_t end = pos_;
        while (end < in_.size() && IsPlainText(in_[end]))
            ++end;
        if (end > pos_ && state_.Destination == TDestination::Body && skip_ == 0 && !state_.Chars.Hidden) {
            if (cellEnded_)
                SeparateCell();
            pending_.append(in_.data() + pos_, end - pos_);
            pos_ = end;
            return;
        }
        Byte(static_cast<unsigned char>(in_[pos_++]));
    }

    static bool IsPlainText(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '{' && c != '}' && c != '\\';
    }

    // A byte of the document's text, in the code page of the current font or else the
    // document's.
    void Byte(unsigned char c) { Char(c < 0x80 ? c : UpperByte(c)); } // ASCII in every code page read here

    unsigned char UpperByte(unsigned char c) const
    {
        int codePage = codePage_;
        auto font = fonts_.find(state_.Chars.Font);
        if (font == fonts_.end())
            font = fonts_.find(defaultFont_);
        if (font != fonts_.end() && font->second.CodePage != 0)
            codePage = font->second.CodePage;
        return RtfByteToCp1252(codePage, c);
    }

    // A character in Windows-1252.
    void Char(unsigned char c)
    {
        switch (state_.Destination) {
        case TDestination::Skipped: return;
        case TDestination::FontTable: FontTableChar(c); return;
        case TDestination::ColorTable: ColorTableChar(c); return;
        case TDestination::Body:
            if (skip_ > 0) {
                --skip_;
                return;
            }
            if (state_.Chars.Hidden)
                return;
            // A line end written as \'0d\'0a: one paragraph mark, never a control byte in a run.
            if (c == '\n') {
                EndParagraph();
            } else if (c != '\r') {
                if (cellEnded_)
                    SeparateCell();
                pending_ += static_cast<char>(c);
            }
            return;
        }
    }

    // The tables' own characters, kept out of the way of the text's.
    void FontTableChar(unsigned char c)
    {
        if (c == ';')
            AddFont();
        else
            fontName_ += static_cast<char>(c);
    }

    void ColorTableChar(unsigned char c)
    {
        if (c == ';') {
            colors_.push_back(colorGiven_ ? RGB(static_cast<std::uint8_t>(red_), static_cast<std::uint8_t>(green_),
                                                static_cast<std::uint8_t>(blue_))
                                          : clDefault);
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        }
    }

    void AddFont()
    {
        const std::size_t first = fontName_.find_first_not_of(' ');
        const std::size_t last = fontName_.find_last_not_of(' ');
        if (fontIndex_ >= 0 && first != std::string::npos)
            fonts_[fontIndex_] = TFontEntry{fontName_.substr(first, last - first + 1), fontCodePage_};
        fontName_.clear();
        fontIndex_ = -1;
        fontCodePage_ = 0;
    }

    TRichRun CurrentFormat() const
    {
        TRichRun run;
        auto font = fonts_.find(state_.Chars.Font);
        if (font == fonts_.end())
            font = fonts_.find(defaultFont_);
        if (font != fonts_.end())
            run.FontName = font->second.Name;
        run.Size = state_.Chars.Size;
        run.Bold = state_.Chars.Bold;
        run.Italic = state_.Chars.Italic;
        run.Underline = state_.Chars.Underline;
        run.Position = state_.Chars.Position;
        const int color = state_.Chars.ColorIndex;
        if (color >= 0 && color < static_cast<int>(colors_.size()))
            run.Color = colors_[static_cast<std::size_t>(color)];
        return run;
    }

    // Text gathers until the format may change; then it becomes (part of) a run.
    void Flush()
    {
        if (pending_.empty())
            return;
        TRichRun run = CurrentFormat();
        if (!paragraph_.Runs.empty() && paragraph_.Runs.back().SameFormat(run)) {
            paragraph_.Runs.back().Text += pending_;
        } else {
            run.Text = std::move(pending_);
            paragraph_.Runs.push_back(std::move(run));
        }
        pending_.clear();
    }

    // Cells become the tab-separated parts of their row's paragraph: the model has no
    // tables. The separator waits for the next cell's text, so a row ends without one.
    void EndCell()
    {
        if (state_.Destination != TDestination::Body || state_.Chars.Hidden)
            return;
        if (cellEnded_)
            pending_ += '\t'; // an empty cell
        cellEnded_ = true;
    }

    // The text of the next cell begins.
    void SeparateCell()
    {
        pending_ += '\t';
        cellEnded_ = false;
    }

    void EndParagraph()
    {
        if (state_.Destination != TDestination::Body || state_.Chars.Hidden)
            return;
        cellEnded_ = false;
        Flush();
        if (paragraph_.Runs.empty())
            paragraph_.Runs.push_back(CurrentFormat());
        doc_.Paragraphs.push_back(std::move(paragraph_));
        paragraph_ = TRichParagraph{};
    }

    void EndDocument()
    {
        Flush();
        // Text after the last \par is a paragraph of its own; a bare mark is not.
        if (!paragraph_.Runs.empty())
            doc_.Paragraphs.push_back(std::move(paragraph_));
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    bool ended_ = false;
    TGroupState state_;
    std::vector<TGroupState> stack_;
    int skip_ = 0; // fallback characters of a \uN still to drop

    int codePage_ = 1252; // \ansi, \mac, \pc, \pca, \ansicpgN

    std::map<int, TFontEntry> fonts_;
    int defaultFont_ = 0;
    int fontIndex_ = -1;
    int fontCodePage_ = 0;
    std::string fontName_;

    std::vector<TColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;

    std::string pending_;
    bool cellEnded_ = false; // a \cell whose separator waits for the next cell's text
    TRichParagraph paragraph_;
    TRichDocument doc_;
};

} // namespace

TRichDocument ReadRtf(std::string_view rtf) { return TRtfParser(rtf).Parse(); }
