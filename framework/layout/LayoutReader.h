#pragma once

#include "framework/classes/Exception.h"
#include "framework/graphics/ColorNames.h"
#include "framework/layout/ClassRegistry.h"

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TComponent;
class TStrings;

// State of one layout read: where errors are reported, and the references and
// handlers that are resolved by name once the whole tree has been read.
class TLayoutContext {
public:
    TLayoutContext(TComponent* root, const TClassInfo* rootInfo, std::string fileName)
        : root_(root), rootInfo_(rootInfo), fileName_(std::move(fileName))
    {}

    [[noreturn]] void Fail(int line, const std::string& what) const;

    // The property being applied, for messages.
    void SetCurrent(const std::string& objectName, const std::string& property, int line)
    {
        object_ = objectName;
        property_ = property;
        line_ = line;
    }

    // An integer from min to max, or an error naming the property.
    int ToInt(const TLayoutValue& v, int min = std::numeric_limits<int>::min(),
              int max = std::numeric_limits<int>::max()) const;
    bool ToBool(const TLayoutValue& v) const;
    std::string ToString(const TLayoutValue& v) const;
    TColor ToColor(const TLayoutValue& v) const;
    int ToEnum(const TLayoutValue& v, std::span<const char* const> names) const;
    std::uint64_t ToSet(const TLayoutValue& v, std::span<const char* const> names) const;
    void ToStrings(const TLayoutValue& v, TStrings* into) const;
    std::vector<std::uint8_t> ToBytes(const TLayoutValue& v) const;

    // assign(target) stores the reference; it returns false when target is of the wrong class.
    void AddReference(const TLayoutValue& v, std::function<bool(TComponent* target)> assign);
    // assign(event) stores the handler method named by v, of event type E.
    template <class E>
    void AddHandler(const TLayoutValue& v, std::function<void(const E&)> assign)
    {
        std::string name = RequireIdent(v);
        Defer(v.Line, [this, name, assign, line = v.Line, prop = property_, obj = object_] {
            const TClassInfo::MethodBinder* binder = rootInfo_ ? rootInfo_->FindMethod(name) : nullptr;
            if (!binder)
                Fail(line, "unknown handler '" + name + "' for property '" + prop + "' of " + obj);
            std::any bound = (*binder)(root_);
            const E* event = std::any_cast<E>(&bound);
            if (!event)
                Fail(line, "handler '" + name + "' does not fit property '" + prop + "' of " + obj);
            assign(*event);
        });
    }

    // Runs the deferred references and handlers; an error of one of them (a setter that
    // refuses the target) is a layout error at the line that named it.
    void RunFixups();
    TComponent* Root() const { return root_; }
    // The line of the property being applied, for errors that carry no place of their own.
    int Line() const { return line_; }

private:
    std::string RequireIdent(const TLayoutValue& v) const;
    std::string Expected(const char* what, const TLayoutValue& v) const;
    struct TFixup {
        int Line;
        std::string Object, Property;
        std::function<void()> Run;
    };
    void Defer(int line, std::function<void()> fixup)
    {
        fixups_.push_back({line, object_, property_, std::move(fixup)});
    }

    TComponent* root_;
    const TClassInfo* rootInfo_;
    std::string fileName_;
    std::string object_;
    std::string property_;
    int line_ = 0;
    std::vector<TFixup> fixups_;
};

// Reads a stored layout into root, whose class must be the layout's top object class
// (registered with its properties, handlers and fields). Creates the children owned by
// root, sets their properties, resolves references and handlers, binds root's fields,
// runs Loaded on everything, with the alignment of children held until all of it is
// loaded (each container aligns once, at the end). A form's OnCreate follows later, from
// AfterConstruction. Every error, also one raised by a setter, a fix-up or Loaded, is an
// ELayoutError "file:line: what".
void ReadLayout(TComponent* root, std::string_view text, const std::string& fileName);

// Typed registration of a class's stored properties.
template <class T>
class TClassBuilder {
public:
    explicit TClassBuilder(TClassInfo& info) : info_(info) {}

    template <class F>
    TClassBuilder& Prop(const char* name, F apply)
    {
        info_.AddProperty(name, [apply](TComponent* c, const TLayoutValue& v, TLayoutContext& ctx) {
            apply(static_cast<T*>(c), v, ctx);
        });
        return *this;
    }
    template <class F>
    TClassBuilder& Int(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) { set(c, ctx.ToInt(v)); });
    }
    template <class F>
    TClassBuilder& Bool(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) { set(c, ctx.ToBool(v)); });
    }
    template <class F>
    TClassBuilder& String(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) { set(c, ctx.ToString(v)); });
    }
    template <class F>
    TClassBuilder& Color(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) { set(c, ctx.ToColor(v)); });
    }
    // An enumeration stored by the names its header gives (EnumNames); a property that
    // takes only the first values of it names the last one it accepts.
    template <class E, class F>
    TClassBuilder& Enum(const char* name, F set, E last = static_cast<E>(EnumNames(E{}).size() - 1))
    {
        return Prop(name, [set, last](T* c, const TLayoutValue& v, TLayoutContext& ctx) {
            static constexpr auto names = EnumNames(E{});
            set(c, static_cast<E>(ctx.ToEnum(v, std::span(names).first(static_cast<std::size_t>(last) + 1))));
        });
    }
    // A set over an enumeration, stored by the element names.
    template <class S, class F>
    TClassBuilder& Set(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) {
            static constexpr auto names = EnumNames(typename S::Element{});
            set(c, S::FromBits(ctx.ToSet(v, names)));
        });
    }
    // A reference to another component of class R, resolved after the whole layout.
    template <class R, class F>
    TClassBuilder& Ref(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) {
            ctx.AddReference(v, [set, c](TComponent* target) {
                R* r = dynamic_cast<R*>(target);
                if (!r)
                    return false;
                set(c, r);
                return true;
            });
        });
    }
    // A handler method of the layout's window, of event type E.
    template <class E, class F>
    TClassBuilder& Handler(const char* name, F set)
    {
        return Prop(name, [set](T* c, const TLayoutValue& v, TLayoutContext& ctx) {
            ctx.AddHandler<E>(v, [set, c](const E& e) { set(c, e); });
        });
    }

    // For a window class: a handler method that layouts may name.
    template <class R, class... A>
    TClassBuilder& Method(const char* name, R (T::*method)(A...))
    {
        info_.AddMethod(
            name, [method](TComponent* root) -> std::any { return TEvent<R(A...)>(static_cast<T*>(root), method); });
        return *this;
    }
    // For a window class: a field that receives the component of that name.
    template <class C>
    TClassBuilder& Field(const char* name, C* T::*field)
    {
        info_.AddField(name, [field](TComponent* root, TComponent* component) {
            C* typed = dynamic_cast<C*>(component);
            if (!typed)
                return false;
            static_cast<T*>(root)->*field = typed;
            return true;
        });
        return *this;
    }

private:
    TClassInfo& info_;
};

// Registers class T under its name, creatable by the reader, with the parent's properties.
template <class T>
TClassBuilder<T> RegisterComponentClass(const char* name, const char* parent)
{
    return TClassBuilder<T>(
        TClassRegistry::Register(name, parent, [](TComponent* owner) -> TComponent* { return new T(owner); }));
}

// Registers a class that only layouts' roots use (no factory), e.g. a program's main window.
template <class T>
TClassBuilder<T> RegisterRootClass(const char* name, const char* parent)
{
    return TClassBuilder<T>(TClassRegistry::Register(name, parent, nullptr));
}
