#pragma once

#include "framework/classes/Event.h"
#include "framework/layout/LayoutParser.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TComponent;
class TLayoutContext;

// What the layout reader knows of a class: how to make one, its stored properties,
// and for a window class its handler methods and component fields.
class TClassInfo {
public:
    using Factory = std::function<TComponent*(TComponent* owner)>;
    using Setter = std::function<void(TComponent* component, const TLayoutValue& value, TLayoutContext& context)>;
    // Makes the event (as std::any) that binds the method to a window object.
    using MethodBinder = std::function<std::any(TComponent* root)>;
    // Stores the named component into the window object's field; false if of the wrong class.
    using FieldBinder = std::function<bool(TComponent* root, TComponent* component)>;

    TClassInfo(std::string name, std::string parent, Factory factory)
        : name_(std::move(name)), parent_(std::move(parent)), factory_(std::move(factory))
    {}

    const std::string& Name() const { return name_; }
    const TClassInfo* Parent() const;
    TComponent* Create(TComponent* owner) const { return factory_ ? factory_(owner) : nullptr; }
    bool CanCreate() const { return static_cast<bool>(factory_); }

    const Setter* FindProperty(const std::string& name) const;
    const MethodBinder* FindMethod(const std::string& name) const;
    const std::vector<std::pair<std::string, FieldBinder>>& Fields() const { return fields_; }

    void AddProperty(const std::string& name, Setter setter);
    void AddMethod(const std::string& name, MethodBinder binder) { methods_[name] = std::move(binder); }
    void AddField(const std::string& name, FieldBinder binder) { fields_.emplace_back(name, std::move(binder)); }

private:
    std::string name_;
    std::string parent_;
    Factory factory_;
    std::map<std::string, Setter> properties_; // keys in lower case
    std::map<std::string, MethodBinder> methods_;
    std::vector<std::pair<std::string, FieldBinder>> fields_;
};

// The classes that layouts may name.
class TClassRegistry {
public:
    static TClassInfo& Register(const std::string& name, const std::string& parent, TClassInfo::Factory factory);
    static const TClassInfo* Find(const std::string& name);
};
