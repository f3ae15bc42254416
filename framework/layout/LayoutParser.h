#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The syntax tree of a text layout file (the classic form-file syntax). The parser
// knows no classes or properties: it only checks the syntax and keeps every value in
// the form it was written, so the loader can decide what an identifier or a number
// means for the property it is applied to.
//
// Equality (==) compares content only, never line numbers: a tree written out and
// read back equals the original although its lines differ.

struct TLayoutProperty;

struct TLayoutValue {
    enum class TKind { Integer, Float, String, Identifier, Set, List, Binary, Collection };

    TKind Kind = TKind::Integer;
    int Line = 0;                      // 1-based line of the value's first token
    std::int64_t Integer = 0;          // Integer: decimal or $hex (hex is a 64-bit pattern)
    double Float = 0.0;                // Float
    std::string Text;                  // String (8-bit bytes as written) or Identifier (may be dotted)
    std::vector<std::string> SetItems; // Set: identifiers in file order
    std::vector<TLayoutValue> Items;   // List: values in file order
    std::vector<std::uint8_t> Bytes;   // Binary
    std::vector<std::vector<TLayoutProperty>> CollectionItems; // Collection: each item's properties

    bool operator==(const TLayoutValue& other) const;
};

struct TLayoutProperty {
    std::string Name; // may be dotted: "Font.Name"
    TLayoutValue Value;
    int Line = 0;

    bool operator==(const TLayoutProperty& other) const;
};

struct TLayoutObject {
    std::string Name; // empty for "object TClass" without a name
    std::string ClassName;
    bool Inherited = false; // written "inherited Name: TClass"
    bool Inline = false;    // written "inline Name: TClass"
    int Line = 0;
    std::vector<TLayoutProperty> Properties; // file order
    std::vector<TLayoutObject> Children;     // file order

    bool operator==(const TLayoutObject& other) const;
};

// Reads one top-level object. Throws ELayoutError "<fileName>:<line>: <what>" on the
// first syntax error. Accepts LF or CR LF line ends and a leading UTF-8 byte-order mark.
TLayoutObject ParseLayout(std::string_view text, const std::string& fileName);

// "integer", "string", ... for the loader's messages.
const char* LayoutValueKindName(TLayoutValue::TKind kind);
