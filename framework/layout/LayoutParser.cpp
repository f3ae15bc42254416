#include "framework/layout/LayoutParser.h"

#include "framework/classes/Exception.h"
#include "framework/layout/LayoutSyntax.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>
#include <utility>

using namespace LayoutSyntax;

namespace {

enum class TTokenKind { EndOfFile, Identifier, Integer, Float, String, Binary, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfFile;
    int Line = 1;
    std::string_view Source; // the token as written, for messages
    std::string Text;        // identifier or string bytes
    std::int64_t Integer = 0;
    double Float = 0.0;
    std::vector<std::uint8_t> Bytes;
    char Symbol = 0;
};

class TLexer {
public:
    TLexer(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName)
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        throw ELayoutError(fileName_ + ":" + std::to_string(line) + ": " + what);
    }

    TToken Next()
    {
        SkipSpace();
        TToken t;
        std::size_t start = pos_;
        t.Line = line_;
        if (pos_ >= text_.size()) {
            // End of file is reported on the line of the last token, not on a trailing empty line.
            t.Line = lastLine_;
            return t;
        }
        char c = text_[pos_];
        if (IsLetter(c))
            ScanIdentifier(t);
        else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(Peek(1))))
            ScanNumber(t);
        else if (c == '$')
            ScanHexNumber(t);
        else if (c == '\'' || c == '#')
            ScanString(t);
        else if (c == '{')
            ScanBinary(t);
        else if (std::string_view("=:[],()<>+").find(c) != std::string_view::npos) {
            t.Kind = TTokenKind::Symbol;
            t.Symbol = c;
            ++pos_;
        } else {
            unsigned char u = static_cast<unsigned char>(c);
            if (u > 32 && u < 127)
                Fail(line_, std::string("unexpected character '") + c + "'");
            static const char hex[] = "0123456789ABCDEF";
            Fail(line_, std::string("unexpected character #$") + hex[u >> 4] + hex[u & 15]);
        }
        t.Source = text_.substr(start, pos_ - start);
        lastLine_ = line_;
        return t;
    }

private:
    char Peek(std::size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    void SkipSpace()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++pos_;
        }
    }

    void ScanIdentifier(TToken& t)
    {
        std::size_t start = pos_;
        for (;;) {
            while (pos_ < text_.size() && IsIdentChar(text_[pos_]))
                ++pos_;
            if (Peek(0) != '.')
                break;
            if (!IsLetter(Peek(1)))
                Fail(line_, "invalid identifier '" + std::string(text_.substr(start, pos_ + 1 - start)) + "'");
            ++pos_;
        }
        t.Kind = TTokenKind::Identifier;
        t.Text = std::string(text_.substr(start, pos_ - start));
    }

    void ScanNumber(TToken& t)
    {
        std::size_t start = pos_;
        if (text_[pos_] == '+' || text_[pos_] == '-')
            ++pos_;
        SkipDigits();
        bool isFloat = false;
        if (Peek(0) == '.') {
            ++pos_;
            if (!IsDigit(Peek(0)))
                FailNumber(start);
            SkipDigits();
            isFloat = true;
        }
        if (Peek(0) == 'e' || Peek(0) == 'E') {
            ++pos_;
            if (Peek(0) == '+' || Peek(0) == '-')
                ++pos_;
            if (!IsDigit(Peek(0)))
                FailNumber(start);
            SkipDigits();
            isFloat = true;
        }
        if (IsIdentChar(Peek(0)) || Peek(0) == '.')
            FailNumber(start);

        // from_chars takes no leading '+'.
        std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.front() == '+')
            digits.remove_prefix(1);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        if (isFloat) {
            t.Kind = TTokenKind::Float;
            auto r = std::from_chars(first, last, t.Float);
            if (r.ec == std::errc::result_out_of_range)
                Fail(line_, "float out of range");
            if (r.ec != std::errc() || r.ptr != last)
                FailNumber(start);
        } else {
            t.Kind = TTokenKind::Integer;
            auto r = std::from_chars(first, last, t.Integer);
            if (r.ec == std::errc::result_out_of_range)
                Fail(line_, "integer out of range");
            if (r.ec != std::errc() || r.ptr != last)
                FailNumber(start);
        }
    }

    // $hex is a bit pattern of up to 64 bits, so $FFFFFFFFFFFFFFFF reads as -1.
    void ScanHexNumber(TToken& t)
    {
        std::size_t start = pos_++;
        std::uint64_t value = 0;
        bool overflow = false;
        if (HexValue(Peek(0)) < 0)
            FailNumber(start);
        for (int d; (d = HexValue(Peek(0))) >= 0; ++pos_) {
            if (value >> 60)
                overflow = true;
            value = (value << 4) | static_cast<unsigned>(d);
        }
        if (IsIdentChar(Peek(0)) || Peek(0) == '.')
            FailNumber(start);
        if (overflow)
            Fail(line_, "integer out of range");
        t.Kind = TTokenKind::Integer;
        t.Integer = static_cast<std::int64_t>(value);
    }

    [[noreturn]] void FailNumber(std::size_t start)
    {
        while (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.'))
            ++pos_;
        Fail(line_, "invalid number '" + std::string(text_.substr(start, pos_ - start)) + "'");
    }

    void SkipDigits()
    {
        while (IsDigit(Peek(0)))
            ++pos_;
    }

    // Quoted pieces and #codes written without space between them form one string.
    void ScanString(TToken& t)
    {
        t.Kind = TTokenKind::String;
        for (;;) {
            char c = Peek(0);
            if (c == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                        Fail(line_, "unterminated string");
                    char s = text_[pos_++];
                    if (s == '\'') {
                        if (Peek(0) != '\'')
                            break;
                        ++pos_;
                    }
                    t.Text += s;
                }
            } else if (c == '#') {
                ++pos_;
                unsigned code = 0;
                bool any = false;
                if (Peek(0) == '$') {
                    ++pos_;
                    for (int d; (d = HexValue(Peek(0))) >= 0; ++pos_, any = true)
                        code = code > 255 ? code : code * 16 + static_cast<unsigned>(d);
                } else {
                    for (; IsDigit(Peek(0)); ++pos_, any = true)
                        code = code > 255 ? code : code * 10 + static_cast<unsigned>(Peek(0) - '0');
                }
                if (!any)
                    Fail(line_, "invalid character code");
                if (code > 255)
                    Fail(line_, "character code out of range (strings are 8-bit)");
                t.Text += static_cast<char>(code);
            } else {
                return;
            }
        }
    }

    void ScanBinary(TToken& t)
    {
        t.Kind = TTokenKind::Binary;
        ++pos_;
        int high = -1;
        int contentLine = line_;
        for (;;) {
            if (pos_ >= text_.size())
                Fail(contentLine, "unexpected end of file, '}' expected after binary data");
            char c = text_[pos_++];
            if (c == '}')
                break;
            if (c == '\n')
                ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            contentLine = line_;
            int d = HexValue(c);
            if (d < 0)
                Fail(line_, "invalid hex data");
            if (high < 0) {
                high = d;
            } else {
                t.Bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
                high = -1;
            }
        }
        if (high >= 0)
            Fail(line_, "invalid hex data (odd number of digits)");
    }

    std::string_view text_;
    const std::string& fileName_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int lastLine_ = 1;
};

class TParser {
public:
    TParser(std::string_view text, const std::string& fileName) : lexer_(text, fileName) { Advance(); }

    TLayoutObject ParseRoot()
    {
        if (tok_.Kind == TTokenKind::EndOfFile)
            lexer_.Fail(tok_.Line, "unexpected end of file, 'object' expected");
        if (!IsObjectKeyword())
            lexer_.Fail(tok_.Line, "'object', 'inherited' or 'inline' expected, found " + Describe());
        TLayoutObject root = ParseObject();
        if (tok_.Kind != TTokenKind::EndOfFile)
            lexer_.Fail(tok_.Line, "unexpected " + Describe() + " after the final 'end'");
        return root;
    }

private:
    // Objects, lists and collections nest by recursion; a hostile file must not exhaust the stack.
    static constexpr int maxDepth = 200;
    class TDepthGuard {
    public:
        explicit TDepthGuard(TParser& p) : p_(p)
        {
            if (++p_.depth_ > maxDepth)
                p_.lexer_.Fail(p_.tok_.Line, "nesting too deep");
        }
        ~TDepthGuard() { --p_.depth_; }
        TDepthGuard(const TDepthGuard&) = delete;
        TDepthGuard& operator=(const TDepthGuard&) = delete;

    private:
        TParser& p_;
    };

    void Advance() { tok_ = lexer_.Next(); }

    bool IsWord(std::string_view word) const
    {
        return tok_.Kind == TTokenKind::Identifier && EqualsNoCase(tok_.Text, word);
    }
    bool IsSymbol(char c) const { return tok_.Kind == TTokenKind::Symbol && tok_.Symbol == c; }
    bool IsObjectKeyword() const { return IsWord("object") || IsWord("inherited") || IsWord("inline"); }
    bool IsPropertyName() const { return tok_.Kind == TTokenKind::Identifier && !IsReservedWord(tok_.Text); }

    std::string Describe() const
    {
        switch (tok_.Kind) {
        case TTokenKind::EndOfFile: return "end of file";
        case TTokenKind::String: return "a string";
        case TTokenKind::Binary: return "binary data";
        default: return "'" + std::string(tok_.Source) + "'";
        }
    }

    std::string ExpectSimpleName(const std::string& what)
    {
        if (tok_.Kind != TTokenKind::Identifier || IsReservedWord(tok_.Text) ||
            tok_.Text.find('.') != std::string::npos)
            lexer_.Fail(tok_.Line, what + " expected, found " + Describe());
        std::string name = tok_.Text;
        Advance();
        return name;
    }

    TLayoutObject ParseObject()
    {
        TDepthGuard guard(*this);
        TLayoutObject obj;
        obj.Line = tok_.Line;
        obj.Inherited = IsWord("inherited");
        obj.Inline = IsWord("inline");
        Advance();
        std::string first = ExpectSimpleName("object name");
        if (IsSymbol(':')) {
            Advance();
            obj.Name = std::move(first);
            obj.ClassName = ExpectSimpleName("class name");
        } else {
            obj.ClassName = std::move(first);
        }
        const std::string& label = obj.Name.empty() ? obj.ClassName : obj.Name;
        for (;;) {
            if (tok_.Kind == TTokenKind::EndOfFile)
                lexer_.Fail(tok_.Line, "unexpected end of file, 'end' expected for object '" + label + "'");
            if (IsWord("end")) {
                Advance();
                return obj;
            }
            if (IsObjectKeyword())
                obj.Children.push_back(ParseObject());
            else if (IsPropertyName())
                obj.Properties.push_back(ParseProperty());
            else
                lexer_.Fail(tok_.Line,
                            "property name, 'object' or 'end' expected in object '" + label + "', found " + Describe());
        }
    }

    TLayoutProperty ParseProperty()
    {
        TLayoutProperty prop;
        prop.Name = tok_.Text;
        prop.Line = tok_.Line;
        Advance();
        if (!IsSymbol('='))
            lexer_.Fail(prop.Line, "expected '=' after property name '" + prop.Name + "'");
        Advance();
        prop.Value = ParseValue("property '" + prop.Name + "'");
        return prop;
    }

    TLayoutValue ParseValue(const std::string& owner)
    {
        TDepthGuard guard(*this);
        TLayoutValue v;
        v.Line = tok_.Line;
        switch (tok_.Kind) {
        case TTokenKind::Integer:
            v.Kind = TLayoutValue::TKind::Integer;
            v.Integer = tok_.Integer;
            Advance();
            return v;
        case TTokenKind::Float:
            v.Kind = TLayoutValue::TKind::Float;
            v.Float = tok_.Float;
            Advance();
            return v;
        case TTokenKind::String:
            v.Kind = TLayoutValue::TKind::String;
            v.Text = ParseStringSum();
            return v;
        case TTokenKind::Binary:
            v.Kind = TLayoutValue::TKind::Binary;
            v.Bytes = std::move(tok_.Bytes);
            Advance();
            return v;
        case TTokenKind::Identifier:
            if (IsReservedWord(tok_.Text))
                break;
            v.Kind = TLayoutValue::TKind::Identifier;
            v.Text = tok_.Text;
            Advance();
            return v;
        case TTokenKind::Symbol:
            if (tok_.Symbol == '[') {
                v.Kind = TLayoutValue::TKind::Set;
                v.SetItems = ParseSet();
                return v;
            }
            if (tok_.Symbol == '(') {
                v.Kind = TLayoutValue::TKind::List;
                v.Items = ParseList();
                return v;
            }
            if (tok_.Symbol == '<') {
                v.Kind = TLayoutValue::TKind::Collection;
                v.CollectionItems = ParseCollection();
                return v;
            }
            break;
        case TTokenKind::EndOfFile: break;
        }
        lexer_.Fail(tok_.Line, "value expected for " + owner + ", found " + Describe());
    }

    // 'a' + 'b' joins strings across lines.
    std::string ParseStringSum()
    {
        std::string text = std::move(tok_.Text);
        Advance();
        while (IsSymbol('+')) {
            Advance();
            if (tok_.Kind != TTokenKind::String)
                lexer_.Fail(tok_.Line, "string expected after '+', found " + Describe());
            text += tok_.Text;
            Advance();
        }
        return text;
    }

    std::vector<std::string> ParseSet()
    {
        std::vector<std::string> items;
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return items;
        }
        for (;;) {
            items.push_back(ExpectSimpleName("set element"));
            if (IsSymbol(']')) {
                Advance();
                return items;
            }
            if (!IsSymbol(','))
                lexer_.Fail(tok_.Line, "',' or ']' expected in set, found " + Describe());
            Advance();
        }
    }

    std::vector<TLayoutValue> ParseList()
    {
        std::vector<TLayoutValue> items;
        Advance();
        while (!IsSymbol(')')) {
            if (tok_.Kind == TTokenKind::EndOfFile)
                lexer_.Fail(tok_.Line, "unexpected end of file, ')' expected");
            items.push_back(ParseValue("list item"));
        }
        Advance();
        return items;
    }

    std::vector<std::vector<TLayoutProperty>> ParseCollection()
    {
        std::vector<std::vector<TLayoutProperty>> items;
        Advance();
        while (!IsSymbol('>')) {
            if (!IsWord("item"))
                lexer_.Fail(tok_.Line, "'item' or '>' expected in collection, found " + Describe());
            Advance();
            std::vector<TLayoutProperty> props;
            while (!IsWord("end")) {
                if (tok_.Kind == TTokenKind::EndOfFile)
                    lexer_.Fail(tok_.Line, "unexpected end of file, 'end' expected for collection item");
                if (!IsPropertyName())
                    lexer_.Fail(tok_.Line, "property name or 'end' expected in collection item, found " + Describe());
                props.push_back(ParseProperty());
            }
            Advance();
            items.push_back(std::move(props));
        }
        Advance();
        return items;
    }

    TLexer lexer_;
    TToken tok_;
    int depth_ = 0;
};

} // namespace

bool TLayoutValue::operator==(const TLayoutValue& other) const
{
    if (Kind != other.Kind)
        return false;
    switch (Kind) {
    case TKind::Integer: return Integer == other.Integer;
    case TKind::Float: return Float == other.Float;
    case TKind::String:
    case TKind::Identifier: return Text == other.Text;
    case TKind::Set: return SetItems == other.SetItems;
    case TKind::List: return Items == other.Items;
    case TKind::Binary: return Bytes == other.Bytes;
    case TKind::Collection: return CollectionItems == other.CollectionItems;
    }
    return false;
}

bool TLayoutProperty::operator==(const TLayoutProperty& other) const
{
    return Name == other.Name && Value == other.Value;
}

bool TLayoutObject::operator==(const TLayoutObject& other) const
{
    return Name == other.Name && ClassName == other.ClassName && Inherited == other.Inherited &&
           Inline == other.Inline && Properties == other.Properties && Children == other.Children;
}

TLayoutObject ParseLayout(std::string_view text, const std::string& fileName)
{
    return TParser(text, fileName).ParseRoot();
}

const char* LayoutValueKindName(TLayoutValue::TKind kind)
{
    switch (kind) {
    case TLayoutValue::TKind::Integer: return "integer";
    case TLayoutValue::TKind::Float: return "float";
    case TLayoutValue::TKind::String: return "string";
    case TLayoutValue::TKind::Identifier: return "identifier";
    case TLayoutValue::TKind::Set: return "set";
    case TLayoutValue::TKind::List: return "list";
    case TLayoutValue::TKind::Binary: return "binary data";
    case TLayoutValue::TKind::Collection: return "collection";
    }
    return "value";
}
