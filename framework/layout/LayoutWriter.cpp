#include "framework/layout/LayoutWriter.h"

#include "framework/classes/Exception.h"
#include "framework/layout/LayoutSyntax.h"

#include <charconv>
#include <cmath>
#include <cstddef>

using namespace LayoutSyntax;

namespace {

[[noreturn]] void FailWrite(const std::string& what) { throw ELayoutError("cannot write layout: " + what); }

bool IsIdentifier(std::string_view s, bool dotted)
{
    if (s.empty())
        return false;
    bool atStart = true;
    for (char c : s) {
        if (c == '.' && dotted && !atStart) {
            atStart = true;
            continue;
        }
        if (atStart ? !IsLetter(c) : !IsIdentChar(c))
            return false;
        atStart = false;
    }
    return !atStart;
}

void CheckName(std::string_view s, bool dotted, const char* what)
{
    if (!IsIdentifier(s, dotted) || IsReservedWord(s))
        FailWrite(std::string(what) + " '" + std::string(s) + "' is not an identifier");
}

void Indent(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ' '); }

void WriteString(std::string& out, const std::string& s)
{
    if (s.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        bool printable = u >= 32 && u < 127;
        if (printable != quoted) {
            out += '\'';
            quoted = printable;
        }
        if (!printable)
            out += '#' + std::to_string(u);
        else if (c == '\'')
            out += "''";
        else
            out += c;
    }
    if (quoted)
        out += '\'';
}

void WriteFloat(std::string& out, double d)
{
    if (!std::isfinite(d))
        FailWrite("a float that is not finite");
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, r.ptr);
    // Without a point or exponent it would read back as an integer.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    out += text;
}

void WriteProperty(std::string& out, const TLayoutProperty& p, int indent);

void WriteValue(std::string& out, const TLayoutValue& v, int indent)
{
    using K = TLayoutValue::TKind;
    switch (v.Kind) {
    case K::Integer: out += std::to_string(v.Integer); return;
    case K::Float: WriteFloat(out, v.Float); return;
    case K::String: WriteString(out, v.Text); return;
    case K::Identifier:
        CheckName(v.Text, true, "identifier value");
        out += v.Text;
        return;
    case K::Set:
        out += '[';
        for (std::size_t i = 0; i < v.SetItems.size(); ++i) {
            CheckName(v.SetItems[i], false, "set element");
            if (i)
                out += ", ";
            out += v.SetItems[i];
        }
        out += ']';
        return;
    case K::List:
        out += '(';
        for (const TLayoutValue& item : v.Items) {
            out += '\n';
            Indent(out, indent + 2);
            WriteValue(out, item, indent + 2);
        }
        out += ')';
        return;
    case K::Binary: {
        static const char hex[] = "0123456789ABCDEF";
        constexpr std::size_t bytesPerLine = 32; // 64 hex digits
        out += '{';
        for (std::size_t i = 0; i < v.Bytes.size(); ++i) {
            if (i % bytesPerLine == 0) {
                out += '\n';
                Indent(out, indent + 2);
            }
            out += hex[v.Bytes[i] >> 4];
            out += hex[v.Bytes[i] & 15];
        }
        out += '}';
        return;
    }
    case K::Collection:
        out += '<';
        for (const std::vector<TLayoutProperty>& item : v.CollectionItems) {
            out += '\n';
            Indent(out, indent + 2);
            out += "item\n";
            for (const TLayoutProperty& p : item)
                WriteProperty(out, p, indent + 4);
            Indent(out, indent + 2);
            out += "end";
        }
        out += '>';
        return;
    }
    FailWrite("a value of unknown kind");
}

void WriteProperty(std::string& out, const TLayoutProperty& p, int indent)
{
    CheckName(p.Name, true, "property name");
    Indent(out, indent);
    out += p.Name;
    out += " = ";
    WriteValue(out, p.Value, indent);
    out += '\n';
}

void WriteObject(std::string& out, const TLayoutObject& obj, int indent)
{
    if (obj.Inherited && obj.Inline)
        FailWrite("object '" + obj.Name + "' is both inherited and inline");
    if (!obj.Name.empty())
        CheckName(obj.Name, false, "object name");
    CheckName(obj.ClassName, false, "class name");
    Indent(out, indent);
    out += obj.Inherited ? "inherited " : obj.Inline ? "inline " : "object ";
    if (!obj.Name.empty())
        out += obj.Name + ": ";
    out += obj.ClassName;
    out += '\n';
    for (const TLayoutProperty& p : obj.Properties)
        WriteProperty(out, p, indent + 2);
    for (const TLayoutObject& child : obj.Children)
        WriteObject(out, child, indent + 2);
    Indent(out, indent);
    out += "end\n";
}

} // namespace

std::string WriteLayout(const TLayoutObject& root)
{
    std::string out;
    WriteObject(out, root, 0);
    return out;
}
