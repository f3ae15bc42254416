#include "framework/layout/LayoutParser.h"
#include "framework/classes/Exception.h"
#include "framework/layout/LayoutWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using K = TLayoutValue::TKind;

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(LAYOUT_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const TLayoutProperty& Prop(const TLayoutObject& obj, const std::string& name)
{
    for (const TLayoutProperty& p : obj.Properties)
        if (p.Name == name)
            return p;
    throw std::runtime_error("no property " + name);
}

// Value of "P = <valueText>" inside a minimal object.
TLayoutValue ParseValueText(const std::string& valueText)
{
    TLayoutObject obj = ParseLayout("object A: T\n  P = " + valueText + "\nend\n", "v.lyt");
    EXPECT_EQ(obj.Properties.size(), 1u);
    return obj.Properties.at(0).Value;
}

std::string ErrorOf(const std::string& text)
{
    try {
        ParseLayout(text, "t.lyt");
    } catch (const ELayoutError& e) {
        return e.what();
    }
    return "(no error)";
}

// Every line number in the tree, in a fixed walk order.
void CollectLines(const TLayoutValue& v, std::vector<int>& out)
{
    out.push_back(v.Line);
    for (const TLayoutValue& item : v.Items)
        CollectLines(item, out);
    for (const auto& item : v.CollectionItems)
        for (const TLayoutProperty& p : item) {
            out.push_back(p.Line);
            CollectLines(p.Value, out);
        }
}

void CollectLines(const TLayoutObject& obj, std::vector<int>& out)
{
    out.push_back(obj.Line);
    for (const TLayoutProperty& p : obj.Properties) {
        out.push_back(p.Line);
        CollectLines(p.Value, out);
    }
    for (const TLayoutObject& child : obj.Children)
        CollectLines(child, out);
}

TLayoutValue Int(std::int64_t i)
{
    TLayoutValue v;
    v.Kind = K::Integer;
    v.Integer = i;
    return v;
}
TLayoutValue Flt(double d)
{
    TLayoutValue v;
    v.Kind = K::Float;
    v.Float = d;
    return v;
}
TLayoutValue Str(std::string s)
{
    TLayoutValue v;
    v.Kind = K::String;
    v.Text = std::move(s);
    return v;
}
TLayoutValue Ident(std::string s)
{
    TLayoutValue v;
    v.Kind = K::Identifier;
    v.Text = std::move(s);
    return v;
}
TLayoutValue SetOf(std::vector<std::string> items)
{
    TLayoutValue v;
    v.Kind = K::Set;
    v.SetItems = std::move(items);
    return v;
}
TLayoutValue ListOf(std::vector<TLayoutValue> items)
{
    TLayoutValue v;
    v.Kind = K::List;
    v.Items = std::move(items);
    return v;
}
TLayoutValue Bin(std::vector<std::uint8_t> bytes)
{
    TLayoutValue v;
    v.Kind = K::Binary;
    v.Bytes = std::move(bytes);
    return v;
}
TLayoutValue Coll(std::vector<std::vector<TLayoutProperty>> items)
{
    TLayoutValue v;
    v.Kind = K::Collection;
    v.CollectionItems = std::move(items);
    return v;
}
TLayoutProperty P(std::string name, TLayoutValue value) { return {std::move(name), std::move(value), 0}; }

std::vector<std::uint8_t> Counting(int n)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < n; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

TEST(LayoutParserTest, everyValueKindKeepsItsFormAndLine)
{
    TLayoutObject root = ParseLayout(ReadFixture("allkinds.lyt"), "allkinds.lyt");

    EXPECT_EQ(root.Name, "MainForm");
    EXPECT_EQ(root.ClassName, "TMainForm");
    EXPECT_EQ(root.Line, 1);
    EXPECT_FALSE(root.Inherited);

    std::vector<std::string> names;
    for (const TLayoutProperty& p : root.Properties)
        names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Top", "Tag", "Caption", "Color", "Font.Name", "Font.Style",
                                               "Anchors", "OnCreate", "Scale", "Offset", "Big", "Picture.Data",
                                               "Lines.Strings", "Hint", "ActiveControl", "Mixed"}));

    struct Scalar {
        const char* name;
        int line;
        TLayoutValue value;
    };
    const Scalar scalars[] = {
        {"Left", 2, Int(351)},
        {"Top", 3, Int(-96)},
        {"Tag", 4, Int(255)},
        {"Caption", 5, Str("Setup")},
        {"Color", 6, Ident("clWhite")},
        {"Font.Name", 7, Str("MS Sans Serif")},
        {"Font.Style", 8, SetOf({"fsBold", "fsItalic"})},
        {"Anchors", 9, SetOf({})},
        {"OnCreate", 10, Ident("FormCreate")},
        {"Scale", 11, Flt(1.5)},
        {"Offset", 12, Flt(-0.25)},
        {"Big", 13, Flt(1500.0)},
        {"Picture.Data", 14, Bin({0x0A, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e', 0, 0})},
        {"Hint", 21, Str("It's\r\nok")},
        {"ActiveControl", 22, Ident("Panel1.Edit1")},
    };
    for (const Scalar& s : scalars) {
        const TLayoutProperty& p = Prop(root, s.name);
        EXPECT_EQ(p.Value, s.value) << s.name;
        EXPECT_EQ(p.Value.Kind, s.value.Kind) << s.name;
        EXPECT_EQ(p.Line, s.line) << s.name;
        EXPECT_EQ(p.Value.Line, s.line) << s.name;
    }

    const TLayoutValue& lines = Prop(root, "Lines.Strings").Value;
    EXPECT_EQ(lines, ListOf({Str("All the DIO signals are on this connector"), Str("second line")}));
    ASSERT_EQ(lines.Items.size(), 2u);
    EXPECT_EQ(lines.Items[0].Line, 18);
    EXPECT_EQ(lines.Items[1].Line, 20);

    const TLayoutValue& mixed = Prop(root, "Mixed").Value;
    EXPECT_EQ(mixed, ListOf({Int(7), Ident("clRed"), SetOf({"a"}), Bin({0xFF})}));
    EXPECT_EQ(mixed.Items.at(3).Line, 27);

    ASSERT_EQ(root.Children.size(), 4u);
    const TLayoutObject& board = root.Children[0];
    EXPECT_EQ(board.Name, "BoardImage1");
    EXPECT_EQ(board.Line, 28);
    EXPECT_EQ(board.Properties.at(0).Value, Int(150));
    ASSERT_EQ(board.Children.size(), 1u);
    EXPECT_EQ(board.Children[0].Name, "Child");
    EXPECT_EQ(board.Children[0].ClassName, "TThing");
    EXPECT_EQ(board.Children[0].Line, 30);

    EXPECT_TRUE(root.Children[1].Inherited);
    EXPECT_EQ(root.Children[1].ClassName, "TBaseFrame");
    EXPECT_TRUE(root.Children[2].Inline); // keywords in upper case
    EXPECT_EQ(root.Children[2].Name, "Frame1");

    const TLayoutObject& holder = root.Children[3];
    const TLayoutValue& columns = Prop(holder, "Columns").Value;
    EXPECT_EQ(columns, Coll({{P("Width", Int(10)), P("Title.Caption", Str("first"))}, {}}));
    EXPECT_EQ(columns.Line, 38);
    EXPECT_EQ(columns.CollectionItems.at(0).at(1).Line, 41);
    EXPECT_EQ(Prop(holder, "Rows").Value, Coll({}));
}

TEST(LayoutParserTest, valueTextsDecodeAsWritten)
{
    const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    const std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string text;
        TLayoutValue expected;
    };
    const Case cases[] = {
        {"$ff", Int(255)},
        {"$00000000000000000010", Int(16)}, // leading zeros do not count against 64 bits
        {"$FFFFFFFFFFFFFFFF", Int(-1)},     // hex is a bit pattern
        {"+5", Int(5)},
        {"-0", Int(0)},
        {"9223372036854775807", Int(maxInt)},
        {"-9223372036854775808", Int(minInt)},
        {"2e-3", Flt(0.002)},
        {"1.5E+3", Flt(1500.0)},
        {"3E2", Flt(300.0)},
        {"'It''s'#13#10'ok'", Str("It's\r\nok")},
        {"#$41#66'c'#$7e", Str("ABc~")},
        {"''", Str("")},
        {"''''", Str("'")},
        {"#0'x'", Str(std::string("\0x", 2))},
        {"'a' +\n    'b' + #33", Str("ab!")},
        {"'caf\xE9 \x80'#255", Str("caf\xE9 \x80\xFF")}, // 8-bit bytes kept as they are
        {"True", Ident("True")},
        {"Form2.Panel1", Ident("Form2.Panel1")},
        {"[ akLeft ,akTop ]", SetOf({"akLeft", "akTop"})},
        {"( )", ListOf({})},
        {"(('a') ())", ListOf({ListOf({Str("a")}), ListOf({})})},
        {"{ 0a 0B\n  f f }", Bin({0x0A, 0x0B, 0xFF})},
        {"{}", Bin({})},
        {"<\n item end\n ITEM\n X = 1 END>", Coll({{}, {P("X", Int(1))}})},
    };
    for (const Case& c : cases) {
        TLayoutValue v = ParseValueText(c.text);
        EXPECT_EQ(v.Kind, c.expected.Kind) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
}

TEST(LayoutParserTest, objectHeadersWithAndWithoutName)
{
    TLayoutObject root = ParseLayout("OBJECT TForm1\n  Inherited Panel1: TPanel\n  End\nEnd", "h.lyt");
    EXPECT_EQ(root.Name, "");
    EXPECT_EQ(root.ClassName, "TForm1");
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_TRUE(root.Children[0].Inherited);
    EXPECT_FALSE(root.Children[0].Inline);
    EXPECT_EQ(root.Children[0].Name, "Panel1");
    EXPECT_EQ(root.Children[0].Line, 2);
}

TEST(LayoutParserTest, crLfAndByteOrderMarkReadLikeLf)
{
    std::string lf = ReadFixture("allkinds.lyt");
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    TLayoutObject a = ParseLayout(lf, "lf.lyt");
    TLayoutObject b = ParseLayout(crlf, "crlf.lyt");
    EXPECT_EQ(a, b);
    std::vector<int> linesA, linesB;
    CollectLines(a, linesA);
    CollectLines(b, linesB);
    EXPECT_EQ(linesA, linesB);
}

TEST(LayoutParserTest, syntaxErrorsNameFileAndLine)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"object A: T\n  Left 5\nend\n", "t.lyt:2: expected '=' after property name 'Left'"},
        {"object A: T\n  Left\n  Top = 1\nend\n", "t.lyt:2: expected '=' after property name 'Left'"},
        {"object A: T\n  Caption = 'abc\nend\n", "t.lyt:2: unterminated string"},
        {"object A: T\r\n  Caption = 'abc\r\nend\r\n", "t.lyt:2: unterminated string"},
        {"object A: T\n  object BoardImage1: TB\n    Left = 1\n\n",
         "t.lyt:3: unexpected end of file, 'end' expected for object 'BoardImage1'"},
        {"object A: T\n  object B: TB\n  end\n", "t.lyt:3: unexpected end of file, 'end' expected for object 'A'"},
        {"object TForm1\n", "t.lyt:1: unexpected end of file, 'end' expected for object 'TForm1'"},
        {"object A: T\n  D = {\n    0A\n    0G}\nend\n", "t.lyt:4: invalid hex data"},
        {"object A: T\n  D = {\n    0A1\n  }\nend\n", "t.lyt:4: invalid hex data (odd number of digits)"},
        {"object A: T\n  D = {0A\n\n", "t.lyt:2: unexpected end of file, '}' expected after binary data"},
        {"object A: T\n  Left = 9223372036854775808\nend\n", "t.lyt:2: integer out of range"},
        {"object A: T\n  Left = -9223372036854775809\nend\n", "t.lyt:2: integer out of range"},
        {"object A: T\n  Tag = $10000000000000000\nend\n", "t.lyt:2: integer out of range"},
        {"object A: T\n  Scale = 1e999\nend\n", "t.lyt:2: float out of range"},
        {"object A: T\n  Scale = 1.\nend\n", "t.lyt:2: invalid number '1.'"},
        {"object A: T\n  Left = 12px\nend\n", "t.lyt:2: invalid number '12px'"},
        {"object A: T\n  Tag = $\nend\n", "t.lyt:2: invalid number '$'"},
        {"object A: T\n  Caption = 'a'#256\nend\n", "t.lyt:2: character code out of range (strings are 8-bit)"},
        {"object A: T\n  Caption = #$100\nend\n", "t.lyt:2: character code out of range (strings are 8-bit)"},
        {"object A: T\n  Caption = #4294967361\nend\n", "t.lyt:2: character code out of range (strings are 8-bit)"},
        {"object A: T\n  Caption = #\nend\n", "t.lyt:2: invalid character code"},
        {"object A: T\nend\nobject B: T\nend\n", "t.lyt:3: unexpected 'object' after the final 'end'"},
        {"object A: T\nend\n\n  x", "t.lyt:4: unexpected 'x' after the final 'end'"},
        {"", "t.lyt:1: unexpected end of file, 'object' expected"},
        {"\n\n  Left = 1\n", "t.lyt:3: 'object', 'inherited' or 'inline' expected, found 'Left'"},
        {"object : T\nend\n", "t.lyt:1: object name expected, found ':'"},
        {"object A: 5\nend\n", "t.lyt:1: class name expected, found '5'"},
        {"object A: T\n  Style = [a b]\nend\n", "t.lyt:2: ',' or ']' expected in set, found 'b'"},
        {"object A: T\n  Style = [a,]\nend\n", "t.lyt:2: set element expected, found ']'"},
        {"object A: T\n  Caption = 'a' +\n    Foo\nend\n", "t.lyt:3: string expected after '+', found 'Foo'"},
        {"object A: T\n  Left =\nend\n", "t.lyt:3: value expected for property 'Left', found 'end'"},
        {"object A: T\n  L = (\n    'a'\n", "t.lyt:3: unexpected end of file, ')' expected"},
        {"object A: T\n  L = (\n    'a' =)\nend\n", "t.lyt:3: value expected for list item, found '='"},
        {"object A: T\n  C = <\n    Width = 1\n  >\nend\n",
         "t.lyt:3: 'item' or '>' expected in collection, found 'Width'"},
        {"object A: T\n  C = <\n    item\n      object B: T\n",
         "t.lyt:4: property name or 'end' expected in collection item, found 'object'"},
        {"object A: T\n  C = <\n    item\n", "t.lyt:3: unexpected end of file, 'end' expected for collection item"},
        {"object A: T\n  Caption = 'x'\n  'y'\nend\n",
         "t.lyt:3: property name, 'object' or 'end' expected in object 'A', found a string"},
        {"object A: T\n  Font. = 1\nend\n", "t.lyt:2: invalid identifier 'Font.'"},
        {"object A: T\n  Left = 1;\nend\n", "t.lyt:2: unexpected character ';'"},
        {"object A: T\n  Left = 1\x01\nend\n", "t.lyt:2: unexpected character #$01"},
        {"object A: T\n  L = " + std::string(100000, '('), "t.lyt:2: nesting too deep"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFobject A: T\nend\n", "t.lyt:1: unexpected character #$EF"}, // only one mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(LayoutParserTest, writtenFixtureReadsBackEqual)
{
    TLayoutObject original = ParseLayout(ReadFixture("allkinds.lyt"), "allkinds.lyt");
    std::string written = WriteLayout(original);
    TLayoutObject reread = ParseLayout(written, "written.lyt");
    EXPECT_EQ(reread, original);
    EXPECT_EQ(WriteLayout(reread), written);
}

TEST(LayoutParserTest, builtTreeWithAwkwardValuesSurvivesWriteAndRead)
{
    TLayoutObject child;
    child.ClassName = "TUnnamed";
    TLayoutObject inl;
    inl.Name = "Frame1";
    inl.ClassName = "TFrame1";
    inl.Inline = true;
    inl.Properties = {P("Visible", Ident("False"))};
    child.Children = {inl};

    TLayoutObject root;
    root.Name = "Form_1";
    root.ClassName = "TForm1";
    root.Inherited = true;
    root.Properties = {
        P("Min", Int(std::numeric_limits<std::int64_t>::min())),
        P("Max", Int(std::numeric_limits<std::int64_t>::max())),
        P("Tenth", Flt(0.1)),
        P("Whole", Flt(2.0)),
        P("Huge", Flt(1e300)),
        P("Tiny", Flt(-1.25e-300)),
        P("Empty", Str("")),
        P("Quotes", Str("''a'")),
        P("Controls", Str(std::string("\0\t\r\n\x1F\x7F", 6))),
        P("HighBytes", Str("\x80\xE9\xFF#13")),
        P("Ref", Ident("Form2.Button1")),
        P("NoStyle", SetOf({})),
        P("NoLines", ListOf({})),
        P("NoData", Bin({})),
        P("NoItems", Coll({})),
        P("Photo.Data", Bin(Counting(100))),
        P("Nested", ListOf({ListOf({Str("x"), Int(-3)}), Bin(Counting(40)), Coll({{P("A.B", SetOf({"s1"}))}})})),
        P("Columns", Coll({{P("Width", Int(10)), P("Data", Bin(Counting(33)))}, {}, {P("Items", ListOf({Str("q")}))}})),
    };
    root.Children = {child};

    EXPECT_EQ(ParseLayout(WriteLayout(root), "built.lyt"), root) << WriteLayout(root);
}

TEST(LayoutParserTest, writerUsesCanonicalLayout)
{
    TLayoutObject child;
    child.Name = "Child";
    child.ClassName = "TChild";
    child.Inherited = true;

    TLayoutObject root;
    root.Name = "Form1";
    root.ClassName = "TForm1";
    root.Properties = {
        P("Caption", Str("It's\r\nok")),
        P("Place", Str("Caf\xE9\x7F")),
        P("Scale", Flt(2.0)),
        P("Font.Style", SetOf({"fsBold", "fsItalic"})),
        P("Data", Bin(Counting(33))),
        P("Lines", ListOf({Str("a"), ListOf({})})),
        P("Cols", Coll({{P("Width", Int(-10))}, {}})),
    };
    root.Children = {child};

    const std::string expected = "object Form1: TForm1\n"
                                 "  Caption = 'It''s'#13#10'ok'\n"
                                 "  Place = 'Caf'#233#127\n"
                                 "  Scale = 2.0\n"
                                 "  Font.Style = [fsBold, fsItalic]\n"
                                 "  Data = {\n"
                                 "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                                 "    20}\n"
                                 "  Lines = (\n"
                                 "    'a'\n"
                                 "    ())\n"
                                 "  Cols = <\n"
                                 "    item\n"
                                 "      Width = -10\n"
                                 "    end\n"
                                 "    item\n"
                                 "    end>\n"
                                 "  inherited Child: TChild\n"
                                 "  end\n"
                                 "end\n";
    EXPECT_EQ(WriteLayout(root), expected);
}

TEST(LayoutParserTest, writerRefusesTreesThatWouldNotReadBack)
{
    auto withProperty = [](TLayoutProperty p) {
        TLayoutObject o;
        o.Name = "A";
        o.ClassName = "T";
        o.Properties = {std::move(p)};
        return o;
    };
    TLayoutObject noClass;
    noClass.Name = "A";
    TLayoutObject both;
    both.ClassName = "T";
    both.Inherited = both.Inline = true;
    TLayoutObject spacedName;
    spacedName.Name = "My Form";
    spacedName.ClassName = "T";

    const TLayoutObject cases[] = {
        noClass,
        both,
        spacedName,
        withProperty(P("Left Pos", Int(1))),
        withProperty(P("end", Int(1))),
        withProperty(P("Font.", Int(1))),
        withProperty(P("Value", Ident("object"))),
        withProperty(P("Value", Ident("9lives"))),
        withProperty(P("Style", SetOf({"a.b"}))),
        withProperty(P("Scale", Flt(std::numeric_limits<double>::infinity()))),
        withProperty(P("Scale", Flt(std::nan("")))),
    };
    for (const TLayoutObject& c : cases)
        EXPECT_THROW(WriteLayout(c), ELayoutError);
}

} // namespace
