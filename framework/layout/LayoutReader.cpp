/*
 * Fills an existing root component from a text layout and creates the components nested in it.
 * ReadLayout parses the text into a tree, then TReader walks the tree and applies each property
 * through the setter registered for the class. The setters turn layout values into C++ values with
 * the TLayoutContext converters, which report errors with file, line, property and object.
 * References between components wait until the whole tree exists; then they are resolved, the
 * root's fields are bound, and Loaded and alignment run. Errors from this work leave ReadLayout as
 * ELayoutError.
 */
#include "framework/layout/LayoutReader.h"

#include "framework/classes/Component.h"
#include "framework/classes/Strings.h"
#include "framework/controls/Control.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/layout/RegisterFrameworkClasses.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <exception>
#include <limits>
#include <map>
#include <utility>

namespace {

bool SameIdent(const std::string& a, const char* b) { return TComponent::SameText(a, b); }

// The keys must be in lower case: ToColor lowers the name it looks up, so an entry with a capital
// letter would never be found.
const std::map<std::string, TColor>& ColorNames()
{
    static const std::map<std::string, TColor> names = {{"clblack", clBlack},
                                                        {"clmaroon", clMaroon},
                                                        {"clgreen", clGreen},
                                                        {"clolive", clOlive},
                                                        {"clnavy", clNavy},
                                                        {"clpurple", clPurple},
                                                        {"clteal", clTeal},
                                                        {"clgray", clGray},
                                                        {"clsilver", clSilver},
                                                        {"clred", clRed},
                                                        {"cllime", clLime},
                                                        {"clyellow", clYellow},
                                                        {"clblue", clBlue},
                                                        {"clfuchsia", clFuchsia},
                                                        {"claqua", clAqua},
                                                        {"clwhite", clWhite},
                                                        {"clnone", clNone},
                                                        {"cldefault", clDefault},
                                                        {"clscrollbar", clScrollBar},
                                                        {"clbackground", clBackground},
                                                        {"clactivecaption", clActiveCaption},
                                                        {"clinactivecaption", clInactiveCaption},
                                                        {"clmenu", clMenu},
                                                        {"clwindow", clWindow},
                                                        {"clwindowframe", clWindowFrame},
                                                        {"clmenutext", clMenuText},
                                                        {"clwindowtext", clWindowText},
                                                        {"clcaptiontext", clCaptionText},
                                                        {"clactiveborder", clActiveBorder},
                                                        {"clinactiveborder", clInactiveBorder},
                                                        {"clappworkspace", clAppWorkSpace},
                                                        {"clhighlight", clHighlight},
                                                        {"clhighlighttext", clHighlightText},
                                                        {"clbtnface", clBtnFace},
                                                        {"clbtnshadow", clBtnShadow},
                                                        {"clgraytext", clGrayText},
                                                        {"clbtntext", clBtnText},
                                                        {"clinactivecaptiontext", clInactiveCaptionText},
                                                        {"clbtnhighlight", clBtnHighlight},
                                                        {"cl3ddkshadow", cl3DDkShadow},
                                                        {"cl3dlight", cl3DLight},
                                                        {"clinfotext", clInfoText},
                                                        {"clinfobk", clInfoBk}};
    return names;
}

std::string Lower(std::string s)
{
    // The inner cast matters for bytes above 127: where char is signed they would be negative,
    // which std::tolower does not accept.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* KindName(const TLayoutValue& v) { return LayoutValueKindName(v.Kind); }

} // namespace

// Never returns. The converters count on that: ToBool, ToColor and ToEnum end in a call to it
// without giving a value.
void TLayoutContext::Fail(int line, const std::string& what) const
{
    throw ELayoutError(fileName_ + ":" + std::to_string(line) + ": " + what);
}

// Names the object and property set by the latest SetCurrent, so the text is right only while that
// property is being applied. Code that runs later needs its own copies, as in AddReference.
std::string TLayoutContext::Expected(const char* what, const TLayoutValue& v) const
{
    return "property '" + property_ + "' of " + object_ + " expects " + what + ", found " + KindName(v);
}

int TLayoutContext::ToInt(const TLayoutValue& v, int min, int max) const
{
    if (v.Kind != TLayoutValue::TKind::Integer)
        Fail(v.Line, Expected("an integer", v));
    // Both bounds are allowed values. The test is made on the 64-bit number before narrowing;
    // otherwise 4294967301 (2^32 + 5) would arrive as 5.
    if (v.Integer < min || v.Integer > max)
        Fail(v.Line, "value of property '" + property_ + "' of " + object_ + " is out of range");
    return static_cast<int>(v.Integer);
}

bool TLayoutContext::ToBool(const TLayoutValue& v) const
{
    if (v.Kind == TLayoutValue::TKind::Identifier) {
        if (SameIdent(v.Text, "True"))
            return true;
        if (SameIdent(v.Text, "False"))
            return false;
    }
    Fail(v.Line, Expected("True or False", v));
}

std::string TLayoutContext::ToString(const TLayoutValue& v) const
{
    if (v.Kind != TLayoutValue::TKind::String)
        Fail(v.Line, Expected("a string", v));
    return v.Text;
}

TColor TLayoutContext::ToColor(const TLayoutValue& v) const
{
    // A number is the colour value itself, with red in the low byte as in RGB: $0000FF is pure
    // red. Only identifiers go through the name table.
    if (v.Kind == TLayoutValue::TKind::Integer)
        return static_cast<TColor>(v.Integer);
    if (v.Kind == TLayoutValue::TKind::Identifier) {
        auto it = ColorNames().find(Lower(v.Text));
        if (it != ColorNames().end())
            return it->second;
        Fail(v.Line, "unknown colour '" + v.Text + "' for property '" + property_ + "' of " + object_);
    }
    Fail(v.Line, Expected("a colour", v));
}

// The result is the position of the name in names, so names must list the enumeration's values in
// order from 0 without gaps. With EnumNames(TFontStyle), fsItalic gives 1.
int TLayoutContext::ToEnum(const TLayoutValue& v, std::span<const char* const> names) const
{
    if (v.Kind != TLayoutValue::TKind::Identifier)
        Fail(v.Line, Expected("a name", v));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameIdent(v.Text, names[i]))
            return static_cast<int>(i);
    Fail(v.Line, "unknown value '" + v.Text + "' for property '" + property_ + "' of " + object_);
}

// Bit i stands for names[i]: with the font style names, [fsBold, fsUnderline] gives 1 + 4 = 5. An
// empty set gives 0 and a repeated element changes nothing. names may hold at most 64 entries, the
// width of the result.
std::uint64_t TLayoutContext::ToSet(const TLayoutValue& v, std::span<const char* const> names) const
{
    if (v.Kind != TLayoutValue::TKind::Set)
        Fail(v.Line, Expected("a set", v));
    std::uint64_t bits = 0;
    for (const std::string& item : v.SetItems) {
        bool found = false;
        for (std::size_t i = 0; i < names.size() && !found; ++i)
            if (SameIdent(item, names[i])) {
                bits |= std::uint64_t{1} << i;
                found = true;
            }
        if (!found)
            Fail(v.Line, "unknown set element '" + item + "' for property '" + property_ + "' of " + object_);
    }
    return bits;
}

void TLayoutContext::ToStrings(const TLayoutValue& v, TStrings* into) const
{
    if (v.Kind != TLayoutValue::TKind::List)
        Fail(v.Line, Expected("a list of strings", v));
    into->BeginUpdate();
    into->Clear();
    for (const TLayoutValue& item : v.Items) {
        if (item.Kind != TLayoutValue::TKind::String) {
            // Fail throws, so the update has to be closed first, or the list would stay in its
            // updating state. Strings added before the bad item remain in the list.
            into->EndUpdate();
            Fail(item.Line, Expected("a list of strings", item));
        }
        into->Add(item.Text);
    }
    into->EndUpdate();
}

std::vector<std::uint8_t> TLayoutContext::ToBytes(const TLayoutValue& v) const
{
    if (v.Kind != TLayoutValue::TKind::Binary)
        Fail(v.Line, Expected("binary data", v));
    return v.Bytes;
}

std::string TLayoutContext::RequireIdent(const TLayoutValue& v) const
{
    if (v.Kind != TLayoutValue::TKind::Identifier)
        Fail(v.Line, Expected("a name", v));
    return v.Text;
}

// The named component may stand further down in the file, so only the kind of the value is checked
// now and the lookup is deferred. The property and object names are copied because the context has
// moved on by then. The closure also keeps this, so the context must stay at its address until
// RunFixups has run.
void TLayoutContext::AddReference(const TLayoutValue& v, std::function<bool(TComponent*)> assign)
{
    std::string name = RequireIdent(v);
    Defer(v.Line, [this, name, assign = std::move(assign), line = v.Line, prop = property_, obj = object_] {
        // The root can be named too, for example by one of its own children. It is compared first,
        // as the other lookup searches from the root for a different component.
        TComponent* target = TComponent::SameText(name, root_->Name()) ? root_ : root_->FindComponent(name);
        if (!target)
            Fail(line, "unknown reference '" + name + "' in property '" + prop + "' of " + obj);
        if (!assign(target))
            Fail(line, "'" + name + "' (" + target->ClassName() + ") does not fit property '" + prop + "' of " + obj);
    });
}

void TLayoutContext::RunFixups()
{
    for (const TFixup& fixup : fixups_) {
        try {
            fixup.Run();
        } catch (const ELayoutError&) {
            // This error already names its place, so it goes on unchanged; other exceptions get
            // the line, property and object saved with the fixup.
            throw;
        } catch (const std::exception& e) {
            Fail(fixup.Line, "property '" + fixup.Property + "' of " + fixup.Object + ": " + e.what());
        }
    }
    fixups_.clear();
}

namespace {

// Reads one layout into one root. ReadRoot must come first and Finish once after it: the first
// builds the component tree and collects loaded_ and the fixups, the second uses them up.
class TReader {
public:
    TReader(TComponent* root, const TClassInfo* info, const std::string& fileName)
        : root_(root), rootInfo_(info), ctx_(root, info, fileName)
    {}

    void ReadRoot(const TLayoutObject& obj)
    {
        // The root exists already, so the file must be written for exactly its class. This
        // comparison respects case, unlike those of names and enumeration values.
        if (obj.ClassName != root_->ClassName())
            ctx_.Fail(obj.Line, "layout is for class '" + obj.ClassName + "', not '" + root_->ClassName() + "'");
        // Marked before the name or any property is applied, so setters run on a component in its
        // loading state. ReadChild does the same for each child, and Finish calls Loaded on all of
        // them.
        root_->SetLoading();
        loaded_.push_back({root_, obj.Line});
        if (!obj.Name.empty()) {
            ctx_.SetCurrent(obj.Name, "Name", obj.Line);
            Guard(obj.Line, [&] { root_->SetName(obj.Name); });
        }
        ReadBody(root_, rootInfo_, obj);
    }

    // The order matters: references are resolved and the window's fields bound before the first
    // Loaded call, so code run from Loaded can use both.
    void Finish()
    {
        ctx_.RunFixups();
        for (const auto& [name, bind] : BindingFields()) {
            TComponent* c = root_->FindComponent(name);
            if (!c)
                ctx_.Fail(1, "the layout has no component '" + name + "' for the field of " + root_->ClassName());
            if (!bind(root_, c))
                ctx_.Fail(1, "component '" + name + "' (" + c->ClassName() + ") does not fit the field of " +
                                 root_->ClassName());
        }
        // Every control's Loaded asks its parent to align: held until all are loaded, so
        // that each container aligns once instead of once per child. Root first, so that
        // a container has its final size when its own children are aligned. After an error
        // the half-read window keeps its alignment held.
        std::vector<std::pair<TWinControl*, int>> held;
        // A loop of its own, because alignment must be held on every container before the first
        // Loaded call can ask for it.
        for (const auto& [c, line] : loaded_)
            if (auto* w = dynamic_cast<TWinControl*>(c)) {
                w->DisableAlign();
                held.push_back({w, line});
            }
        for (const auto& loaded : loaded_)
            Guard(loaded.second, [&] { loaded.first->Loaded(); });
        for (const auto& container : held)
            Guard(container.second, [&] { container.first->EnableAlign(); });
    }

    int Line() const { return ctx_.Line(); }

private:
    // Walks from the root's class up through its parents, so fields registered for a base window
    // class are bound as well.
    std::vector<std::pair<std::string, TClassInfo::FieldBinder>> BindingFields() const
    {
        std::vector<std::pair<std::string, TClassInfo::FieldBinder>> all;
        for (const TClassInfo* c = rootInfo_; c; c = c->Parent())
            all.insert(all.end(), c->Fields().begin(), c->Fields().end());
        return all;
    }

    // Runs f and gives an exception without a place the line of the layout element being handled.
    // An ELayoutError, such as one from a converter inside a setter, passes unchanged so that its
    // more exact line is kept.
    template <class F>
    void Guard(int line, F&& f)
    {
        try {
            f();
        } catch (const ELayoutError&) {
            throw;
        } catch (const std::exception& e) {
            ctx_.Fail(line, e.what());
        }
    }

    // Applies the properties in file order and only then reads the children, so a child is created
    // when its parent's own properties are already set.
    void ReadBody(TComponent* component, const TClassInfo* info, const TLayoutObject& obj)
    {
        std::string label = obj.Name.empty() ? obj.ClassName : obj.Name;
        for (const TLayoutProperty& p : obj.Properties) {
            // Must come before the setter runs: the converters and AddReference take the object
            // and property for their messages from here.
            ctx_.SetCurrent(label, p.Name, p.Line);
            const TClassInfo::Setter* setter = info->FindProperty(p.Name);
            if (!setter)
                ctx_.Fail(p.Line, "unknown property '" + p.Name + "' of " + info->Name() + " (object " + label + ")");
            Guard(p.Line, [&] { (*setter)(component, p.Value, ctx_); });
        }
        for (const TLayoutObject& child : obj.Children)
            ReadChild(component, child);
    }

    // Creates, records, names and places the component before its body is read, so its setters
    // find it with its name and parent in place. ReadBody calls back here for nested objects, to
    // any depth.
    void ReadChild(TComponent* parent, const TLayoutObject& obj)
    {
        if (obj.Inherited || obj.Inline)
            ctx_.Fail(obj.Line, "inherited layouts are not supported (object " + obj.Name + ")");
        const TClassInfo* info = TClassRegistry::Find(obj.ClassName);
        // A class can be registered without a factory; a layout cannot create an object of such a
        // class, and the error is the same as for an unknown one.
        if (!info || !info->CanCreate())
            ctx_.Fail(obj.Line, "unknown class '" + obj.ClassName + "' (object " + obj.Name + ")");
        TComponent* component = nullptr;
        // The owner is the root however deep the object lies, while its visual parent is set
        // separately below. References and fields are therefore looked up from the root alone.
        Guard(obj.Line, [&] { component = info->Create(root_); });
        component->SetLoading();
        loaded_.push_back({component, obj.Line});
        ctx_.SetCurrent(obj.Name, "Name", obj.Line);
        Guard(obj.Line, [&] { component->SetName(obj.Name); });
        Guard(obj.Line, [&] { SetParentComponent(component, parent, obj); });
        ReadBody(component, info, obj);
    }

    // Connects the child according to its kind. Controls need a windowed parent, and menu items go
    // into a main menu's Items or under another menu item.
    void SetParentComponent(TComponent* child, TComponent* parent, const TLayoutObject& obj)
    {
        if (auto* control = dynamic_cast<TControl*>(child)) {
            auto* p = dynamic_cast<TWinControl*>(parent);
            if (!p)
                ctx_.Fail(obj.Line, "control '" + obj.Name + "' must lie on a windowed control");
            control->SetParent(p);
        } else if (auto* item = dynamic_cast<TMenuItem*>(child)) {
            if (auto* menu = dynamic_cast<TMainMenu*>(parent))
                menu->Items()->Add(item);
            else if (auto* parentItem = dynamic_cast<TMenuItem*>(parent))
                parentItem->Add(item);
            else
                ctx_.Fail(obj.Line, "menu item '" + obj.Name + "' must lie in a menu");
        } else if (parent != root_) {
            // Other components have no parent to be set, so they are accepted only directly under
            // the root.
            ctx_.Fail(obj.Line, "'" + obj.Name + "' cannot lie inside '" + parent->Name() + "'");
        }
    }

    TComponent* root_;
    const TClassInfo* rootInfo_;
    TLayoutContext ctx_;
    // Parents come before their children, since each object is appended before its body is read.
    // The root-first alignment in Finish rests on this order.
    std::vector<std::pair<TComponent*, int>> loaded_; // with the line of its object
};

} // namespace

// A syntax error or an unregistered root class is reported before root is touched. A later error
// leaves in place whatever had been applied up to then.
void ReadLayout(TComponent* root, std::string_view text, const std::string& fileName)
{
    // Has to precede the lookups of the root's class and of every child's class.
    RegisterFrameworkClasses();
    TLayoutObject tree = ParseLayout(text, fileName);
    const TClassInfo* info = TClassRegistry::Find(root->ClassName());
    if (!info)
        throw ELayoutError(fileName + ":" + std::to_string(tree.Line) + ": class '" + root->ClassName() +
                           "' is not registered for layouts");
    TReader reader(root, info, fileName);
    try {
        reader.ReadRoot(tree);
        reader.Finish();
    } catch (const ELayoutError&) {
        throw;
    } catch (const std::exception& e) {
        // Nothing escapes as anything else; the place is the property last applied.
        throw ELayoutError(fileName + ":" + std::to_string(reader.Line()) + ": " + e.what());
    }
}
