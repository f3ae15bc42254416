// Both programs under Wine as a screen reader on Windows walks them: accessibletreeprobe.exe
// reads a window's accessible objects (its client area and its menu bar) and does default
// actions, as atspi_tree.py does on Linux, with the same expectations: the settings window
// names its header, the board image, the circle "Connector, information" and the menus,
// and the circle's action opens its popup pinned; the switchbox shows its card list, Go and
// the group boxes, after Go (pressed by the reader) 48 boxes "Input N" / "Output N" with
// their states, and toggling an output box through its action switches the simulated
// card's output.
//
// Each case runs a program of one bitness and the probe of the other, as a 32-bit reader
// reads a 64-bit program: the objects cross processes and bitnesses through COM. Wine's
// own accessible objects are stubs beyond a control's client area (no window objects, no
// menu objects, no annotation services), so the probe reads OBJID_CLIENT and OBJID_MENU of
// the top-level window, which the programs answer themselves on Windows and Wine alike.
#include "WineSession.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wine_e2e;

struct Bitness {
    const char* Name;
    bool Program32; // the program 32-bit and the probe 64-bit, or the other way round
};

// One line of the probe's tree.
struct Node {
    int Depth = 0;
    std::string Role, Name, States, Action;
    int X = 0, Y = 0, W = 0, H = 0;
    bool Has(const std::string& state) const
    {
        std::stringstream list(States);
        for (std::string s; std::getline(list, s, ',');)
            if (s == state)
                return true;
        return false;
    }
};

std::vector<Node> Parse(const std::string& tree)
{
    static const std::regex line(
        R"re(^( *)(.+?) "(.*)" \[([^\]]*)\](?: @(-?\d+),(-?\d+),(-?\d+),(-?\d+))?(?: \{(.*)\})?$)re");
    std::vector<Node> nodes;
    std::stringstream in(tree);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line))
            continue;
        Node n;
        n.Depth = static_cast<int>(m[1].length() / 2);
        n.Role = m[2];
        n.Name = m[3];
        n.States = m[4];
        if (m[5].matched) {
            n.X = std::stoi(m[5]);
            n.Y = std::stoi(m[6]);
            n.W = std::stoi(m[7]);
            n.H = std::stoi(m[8]);
        }
        n.Action = m[9];
        nodes.push_back(n);
    }
    return nodes;
}

const Node* Find(const std::vector<Node>& nodes, const std::string& role, const std::string& name)
{
    for (const Node& n : nodes)
        if (n.Role == role && n.Name == name)
            return &n;
    return nullptr;
}

// The names of the nodes right under the first node of that role.
std::vector<std::string> ChildNames(const std::vector<Node>& nodes, const std::string& role)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].Role != role)
            continue;
        for (std::size_t j = i + 1; j < nodes.size() && nodes[j].Depth > nodes[i].Depth; ++j)
            if (nodes[j].Depth == nodes[i].Depth + 1)
                names.push_back(nodes[j].Name);
        break;
    }
    return names;
}

class AccessibilityUnderWine : public SwitchboxUnderWine, public ::testing::WithParamInterface<Bitness> {
protected:
    std::string ProgramPath(const std::string& exe) const
    {
        return GetParam().Program32 ? Program32(exe) : Program(exe);
    }
    std::string ProbePath() const
    {
        return GetParam().Program32 ? Program("accessibletreeprobe.exe") : Program32("accessibletreeprobe.exe");
    }
    pid_t Launch(const std::string& exe, const std::vector<std::string>& env)
    {
        const pid_t pid = display->LaunchCommand({Env("WINE_RUN"), ProgramPath(exe)}, env);
        EXPECT_GT(pid, 0);
        return pid;
    }
    // The probe's tree of the window titled title ("" while there is none).
    std::string Tree(const std::string& title) const
    {
        return display->Run("'" + Env("WINE_RUN") + "' '" + ProbePath() + "' '" + title + "'");
    }
    // Does the default action of the object named name; whether the program took it.
    bool Do(const std::string& title, const std::string& name) const
    {
        return display->Run("'" + Env("WINE_RUN") + "' '" + ProbePath() + "' '" + title + "' --do '" + name + "'") ==
               "done " + name + "\n";
    }
    // Waits until the tree of title holds a node that satisfies condition; the last tree read.
    std::vector<Node> WaitForTree(const std::string& title,
                                  const std::function<bool(const std::vector<Node>&)>& condition,
                                  std::string* text = nullptr)
    {
        std::vector<Node> nodes;
        std::string tree;
        VirtualDisplay::WaitFor([&] { return condition(nodes = Parse(tree = Tree(title))); }, kDeadline);
        if (text)
            *text = tree;
        return nodes;
    }
};

TEST_P(AccessibilityUnderWine, settingsNamesItsHeaderBoardCircleAndMenusAndTheCircleOpensItsPopupPinned)
{
    ASSERT_GT(Launch("settings.exe", {}), 0);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed("Setup").empty(); }, kDeadline))
        << "no Setup window";
    // The header comes with the first idle moment.
    auto built = [](const std::vector<Node>& nodes) {
        if (!Find(nodes, "push button", "Connector, information"))
            return false;
        for (const Node& n : nodes)
            if (n.Role == "static text" && n.Name.size() > 16 && n.Name.ends_with("Settings Program"))
                return true;
        return false;
    };
    std::string text;
    std::vector<Node> nodes = WaitForTree("Setup", built, &text);
    std::cout << "settings as a reader on Windows finds it (" << GetParam().Name << "):\n" << text;
    ASSERT_TRUE(built(nodes)) << text;

    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].Role, "client");
    EXPECT_EQ(nodes[0].Name, "Setup");
    EXPECT_TRUE(Find(nodes, "static text", "PCIe-KRT-24 Settings Program")) << "the header line";
    const Node* circle = Find(nodes, "push button", "Connector, information");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->W, 105);
    EXPECT_EQ(circle->H, 241);
    EXPECT_TRUE(circle->Has("focusable"));
    EXPECT_FALSE(circle->Has("pressed"));
    EXPECT_EQ(circle->Action, "Press");
    const Node* board = circle - 1;
    EXPECT_TRUE(board->Role == "graphic" && board->Depth == circle->Depth - 1) << "the circle is the board image's";
    EXPECT_EQ(circle->X - board->X, 16) << "the circle lies at 16, 72 on the board";
    EXPECT_EQ(circle->Y - board->Y, 72);
    // The menus of the menu bar with the circle's kind menu.
    EXPECT_EQ(ChildNames(nodes, "menu bar"), (std::vector<std::string>{"File", "Options", "Help"}));
    EXPECT_TRUE(Find(nodes, "menu item", "Connector")) << "the circle's menu entry";
    EXPECT_TRUE(Find(nodes, "menu item", "Exit"));

    // The circle's action opens its popup pinned, as Enter on the focused circle does.
    ASSERT_TRUE(Do("Setup", "Connector, information"));
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed("Connector").empty(); }, kDeadline))
        << "the popup did not open";
    const std::vector<Node> popup =
        WaitForTree("Connector", [](const std::vector<Node>& n) { return Find(n, "push button", "Done") != nullptr; });
    EXPECT_TRUE(Find(popup, "push button", "Done")) << "no Done button in the popup";
    nodes = WaitForTree("Setup", [](const std::vector<Node>& n) {
        const Node* c = Find(n, "push button", "Connector, information");
        return c && c->Has("pressed");
    });
    circle = Find(nodes, "push button", "Connector, information");
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->Has("pressed")) << "the popup is not pinned: " << circle->States;
    Save(std::string("accessibility-settings-") + GetParam().Name);
}

TEST_P(AccessibilityUnderWine, switchboxBoxesReadAsInputsAndOutputsAndToggleTheCardsOutputs)
{
    ASSERT_GT(Launch("switchbox.exe", simEnv), 0);
    std::vector<Node> nodes = WaitForTree(kSwitchboxTitle, [](const std::vector<Node>& n) {
        const Node* go = Find(n, "push button", "Go");
        return go && !go->Has("unavailable");
    });
    ASSERT_TRUE(Find(nodes, "push button", "Go")) << "no Go button";
    EXPECT_EQ(ChildNames(nodes, "client"), (std::vector<std::string>{"Card", "Isolated Inputs 0-11", "FET Outputs 0-11",
                                                                     "Isolated Inputs 12-23", "FET Outputs 12-23"}));
    bool comboBox = false;
    for (const Node& n : nodes)
        comboBox = comboBox || (n.Role == "combo box" && n.Name == "E2E 24[0FD0] @0");
    EXPECT_TRUE(comboBox) << "no card list showing the card";

    // Go pressed by the reader.
    ASSERT_TRUE(Do(kSwitchboxTitle, "Go"));
    std::string text;
    nodes = WaitForTree(
        kSwitchboxTitle, [](const std::vector<Node>& n) { return Find(n, "check button", "Output 23") != nullptr; },
        &text);
    std::cout << "switchbox as a reader on Windows finds it (" << GetParam().Name << "):\n" << text;
    // The simulated card reads outputs 1 and 3 set and input 2 set.
    for (int c = 0; c < 24; ++c) {
        const std::string n = std::to_string(c);
        const Node* in = Find(nodes, "check button", "Input " + n);
        const Node* out = Find(nodes, "check button", "Output " + n);
        ASSERT_TRUE(in && out) << "no boxes for channel " << c;
        EXPECT_EQ(in->Has("checked"), c == 2) << in->Name;
        EXPECT_TRUE(in->Has("unavailable")) << "the inputs are read-only: " << in->Name;
        EXPECT_EQ(out->Has("checked"), c == 1 || c == 3) << out->Name;
        EXPECT_FALSE(out->Has("unavailable")) << out->Name;
        EXPECT_EQ(out->Action, c == 1 || c == 3 ? "Uncheck" : "Check") << out->Name;
    }
    EXPECT_TRUE(Find(nodes, "push button", "Go")->Has("unavailable")) << "Go works once";

    // Each action on an output box switches the card's output as a click does; the
    // switchbox writes its own copy of the 24 outputs, bits 24-31 cleared.
    struct Step {
        const char* Box;
        const char* Outputs;
        bool Checked;
    };
    const Step steps[] = {{"Output 3", "0x00000002", false},
                          {"Output 3", "0x0000000A", true},
                          {"Output 2", "0x0000000E", true},
                          {"Output 2", "0x0000000A", false}};
    EXPECT_EQ(Outputs(), "0xFF00000A");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.Box) + " to " + s.Outputs);
        ASSERT_TRUE(Do(kSwitchboxTitle, s.Box));
        std::string outputs;
        EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return (outputs = Outputs()) == s.Outputs; }, kDeadline))
            << "the card's outputs: " << outputs;
        nodes = WaitForTree(kSwitchboxTitle, [&](const std::vector<Node>& n) {
            const Node* box = Find(n, "check button", s.Box);
            return box && box->Has("checked") == s.Checked;
        });
        const Node* box = Find(nodes, "check button", s.Box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Has("checked"), s.Checked);
    }
    // An input box refuses: the user cannot change it, only the poll does.
    EXPECT_FALSE(Do(kSwitchboxTitle, "Input 3"));
    EXPECT_EQ(Outputs(), "0x0000000A");
    Save(std::string("accessibility-switchbox-") + GetParam().Name);
}

// On a 144-dpi screen a reader finds the circle where the screen shows it: its place and
// size in the screen's pixels, 1.5 times the layout's (each edge to the nearest pixel).
TEST_P(AccessibilityUnderWine, circleLiesInTheScreensPixelsAt144Dpi)
{
    // The prefix's resolution while the program starts; 96 dpi again for its other users.
    struct Dpi144 {
        const VirtualDisplay& display;
        void Reg(const std::string& args) const { display.Run("'" + Env("WINE_RUN") + "' reg " + args); }
        explicit Dpi144(const VirtualDisplay& d) : display(d)
        {
            Reg("add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d 144 /f");
        }
        ~Dpi144() { Reg("delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f"); }
    };
    std::vector<Node> nodes;
    {
        const Dpi144 dpi(*display);
        ASSERT_GT(Launch("settings.exe", {}), 0);
        nodes = WaitForTree("Setup", [](const std::vector<Node>& n) {
            return Find(n, "push button", "Connector, information") != nullptr;
        });
    }
    const Node* circle = Find(nodes, "push button", "Connector, information");
    ASSERT_NE(circle, nullptr);
    const Node* board = circle - 1;
    ASSERT_EQ(board->Role, "graphic");
    EXPECT_EQ(circle->X - board->X, 24);
    EXPECT_EQ(circle->Y - board->Y, 108);
    EXPECT_NEAR(circle->W, 158, 1) << "105 at 96 dpi";
    EXPECT_NEAR(circle->H, 362, 1) << "241 at 96 dpi";
    EXPECT_NEAR(board->W, 900, 1) << "the board's 600 at 96 dpi";
}

INSTANTIATE_TEST_SUITE_P(Bitnesses, AccessibilityUnderWine,
                         ::testing::Values(Bitness{"program64_reader32", false}, Bitness{"program32_reader64", true}),
                         [](const ::testing::TestParamInfo<Bitness>& info) { return std::string(info.param.Name); });

} // namespace
