#include "framework/classes/Exception.h"
#include "framework/classes/StringList.h"
#include "framework/classes/StringStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const TStrings& s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i)
        out.push_back(s.Strings(i));
    return out;
}

// Counts OnChange calls and records the sender.
struct TChangeCounter {
    int Count = 0;
    TObject* LastSender = nullptr;
    void Attach(TStrings& s)
    {
        s.OnChange = TNotifyEvent::FromFunction([this](TObject* sender) {
            ++Count;
            LastSender = sender;
        });
    }
};

TEST(StringsTest, textSplitsOnEveryLineEndAndJoinsWithCrLf)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        std::string joined;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"one", {"one"}, "one\r\n"},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n", {"a"}, "a\r\n"}, // a final line end starts no further line
        {"a\n\nb\n", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"\r\n", {""}, "\r\n"},
        {"a\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"}, // LF then CR LF: two line ends
        {"a\r\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Add("stale");
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
        EXPECT_EQ(list.Text(), c.joined) << c.text;

        TStringList again;
        again.SetText(list.Text());
        EXPECT_EQ(Lines(again), c.lines) << c.text;
    }
}

TEST(StringsTest, editsKeepOrderAndAddReturnsIndex)
{
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("d"), 1);
    list.Insert(0, "a");
    list.Insert(2, "c");
    list.Insert(4, "e"); // at Count appends
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    list.Put(1, "B");
    list.Delete(0);
    list.Delete(3);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"B", "c", "d"}));
    EXPECT_EQ(list.Get(0), list.Strings(0));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringsTest, indexOfIgnoresCaseOfWindows1252Letters)
{
    TStringList list;
    list.SetText("Alpha\n\xC9t\xE9\nalpha\n\x8A\n\xD7\n");
    EXPECT_EQ(list.IndexOf("ALPHA"), 0); // the first match
    EXPECT_EQ(list.IndexOf("\xE9T\xC9"), 1);
    EXPECT_EQ(list.IndexOf("\x9A"), 3);  // S caron, lower to upper
    EXPECT_EQ(list.IndexOf("\xF7"), -1); // division sign is not the multiplication sign's lower case
    EXPECT_EQ(list.IndexOf("Alph"), -1);
    EXPECT_EQ(list.IndexOf("Alphas"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
}

TEST(StringsTest, assignCopiesTheStringsNotTheList)
{
    TStringList source;
    source.SetText("one\ntwo");
    TStringList copy;
    copy.Add("old");
    TChangeCounter changes;
    changes.Attach(copy);

    copy.Assign(&source);
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(changes.Count, 1);

    source.Put(0, "changed");
    source.Add("three");
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two"}));

    copy.Assign(&copy);
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two"}));

    TPersistent notStrings;
    EXPECT_THROW(copy.Assign(&notStrings), Exception);
    EXPECT_THROW(copy.Assign(nullptr), Exception);
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two"}));
}

TEST(StringsTest, onChangeFollowsEachChangeOutsideUpdates)
{
    TStringList list;
    TChangeCounter changes;
    changes.Attach(list);

    struct Step {
        const char* what;
        void (*run)(TStringList&);
        int changes;
    };
    const Step steps[] = {
        {"Clear on empty list", [](TStringList& l) { l.Clear(); }, 0},
        {"Add", [](TStringList& l) { l.Add("a"); }, 1},
        {"Insert", [](TStringList& l) { l.Insert(0, "b"); }, 1},
        {"Put", [](TStringList& l) { l.Put(0, "c"); }, 1},
        {"Delete", [](TStringList& l) { l.Delete(0); }, 1},
        {"SetText of three lines", [](TStringList& l) { l.SetText("x\ny\nz"); }, 1},
        {"Clear", [](TStringList& l) { l.Clear(); }, 1},
        {"failed Delete", [](TStringList& l) { EXPECT_THROW(l.Delete(0), EStringListError); }, 0},
    };
    for (const Step& s : steps) {
        int before = changes.Count;
        s.run(list);
        EXPECT_EQ(changes.Count - before, s.changes) << s.what;
    }
    EXPECT_EQ(changes.LastSender, &list);
}

TEST(StringsTest, updatesRaiseOneChangeAtTheOutermostEnd)
{
    TStringList list;
    TChangeCounter changes;
    changes.Attach(list);

    list.BeginUpdate();
    list.Add("a");
    list.BeginUpdate();
    list.Add("b");
    list.EndUpdate();
    EXPECT_EQ(changes.Count, 0);
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(list.UpdateCount(), 0);

    list.BeginUpdate();
    list.Clear();
    list.Clear();
    list.EndUpdate();
    EXPECT_EQ(changes.Count, 2);

    list.BeginUpdate(); // nothing changes
    list.EndUpdate();
    EXPECT_EQ(changes.Count, 2);

    EXPECT_THROW(list.EndUpdate(), EStringListError);
}

TEST(StringsTest, indexOutsideTheListIsAnError)
{
    struct Case {
        const char* what;
        void (*run)(TStringList&);
        const char* message;
    };
    const Case cases[] = {
        {"Get past end", [](TStringList& l) { l.Get(2); }, "List index out of bounds (2)"},
        {"Get negative", [](TStringList& l) { l.Get(-1); }, "List index out of bounds (-1)"},
        {"Put past end", [](TStringList& l) { l.Put(5, "x"); }, "List index out of bounds (5)"},
        {"Delete past end", [](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
        {"Insert beyond Count", [](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"Insert negative", [](TStringList& l) { l.Insert(-1, "x"); }, "List index out of bounds (-1)"},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText("a\nb");
        try {
            c.run(list);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EStringListError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"})) << c.what;
    }
}

// The shared operations work through the abstract interface alone, as they will for a
// memo's lines: Put falls back to Delete + Insert as one change.
class TRecordingStrings : public TStrings {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    std::string Get(int i) const override { return items.at(static_cast<std::size_t>(i)); }
    void Insert(int i, const std::string& s) override
    {
        items.insert(items.begin() + i, s);
        Changed();
    }
    void Delete(int i) override
    {
        items.erase(items.begin() + i);
        Changed();
    }
    void Clear() override
    {
        items.clear();
        Changed();
    }
    void SetUpdateState(bool updating) override { updateStates.push_back(updating); }

    std::vector<std::string> items;
    std::vector<bool> updateStates;
};

TEST(StringsTest, baseOperationsWorkOverAnyStorage)
{
    TRecordingStrings s;
    TChangeCounter changes;
    changes.Attach(s);
    s.SetText("a\nb");
    EXPECT_EQ(changes.Count, 1);
    s.Put(1, "B");
    EXPECT_EQ(changes.Count, 2);
    EXPECT_EQ(s.items, (std::vector<std::string>{"a", "B"}));
    EXPECT_EQ(s.IndexOf("b"), 1);
    EXPECT_EQ(s.Add("c"), 2);
    EXPECT_EQ(s.Text(), "a\r\nB\r\nc\r\n");
    EXPECT_EQ(s.updateStates, (std::vector<bool>{true, false, true, false}));

    TStringList list;
    list.Assign(&s);
    EXPECT_EQ(Lines(list), s.items);
}

TEST(StringStream, readsWritesAndSeeksWithinItsString)
{
    TStringStream s("hello");
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 0);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(s.Read(buf, 8), 2) << "a read stops at the end";
    EXPECT_EQ(s.Write("!!", 2), 2);
    EXPECT_EQ(s.DataString(), "hello!!");
    s.SetPosition(1);
    s.Write("EL", 2);
    EXPECT_EQ(s.DataString(), "hELlo!!") << "writing inside overwrites";
    EXPECT_EQ(s.Seek(-100, soCurrent), 0);
    EXPECT_EQ(s.Seek(100, soBeginning), 7);
    EXPECT_EQ(s.Seek(-2, soEnd), 5);
    EXPECT_EQ(s.Seek(INT64_MAX, soEnd), 7);
    EXPECT_EQ(s.Seek(INT64_MIN, soCurrent), 0);
}

TEST(StringsTest, loadFromStreamReadsFromThePositionToTheEnd)
{
    TStringList list;
    list.Add("old");
    TStringStream s("skip|one\r\ntwo\r\n");
    s.SetPosition(5);
    list.LoadFromStream(&s);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(s.Position(), s.Size());
}

} // namespace
