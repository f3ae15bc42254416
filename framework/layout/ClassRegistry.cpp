#include "framework/layout/ClassRegistry.h"

#include <algorithm>
#include <cctype>

namespace {
std::map<std::string, std::unique_ptr<TClassInfo>>& Classes()
{
    static std::map<std::string, std::unique_ptr<TClassInfo>> classes;
    return classes;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

const TClassInfo* TClassInfo::Parent() const { return parent_.empty() ? nullptr : TClassRegistry::Find(parent_); }

const TClassInfo::Setter* TClassInfo::FindProperty(const std::string& name) const
{
    std::string key = Lower(name);
    for (const TClassInfo* c = this; c; c = c->Parent()) {
        auto it = c->properties_.find(key);
        if (it != c->properties_.end())
            return &it->second;
    }
    return nullptr;
}

const TClassInfo::MethodBinder* TClassInfo::FindMethod(const std::string& name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent()) {
        auto it = c->methods_.find(name);
        if (it != c->methods_.end())
            return &it->second;
    }
    return nullptr;
}

void TClassInfo::AddProperty(const std::string& name, Setter setter) { properties_[Lower(name)] = std::move(setter); }

TClassInfo& TClassRegistry::Register(const std::string& name, const std::string& parent, TClassInfo::Factory factory)
{
    auto& slot = Classes()[name];
    slot = std::make_unique<TClassInfo>(name, parent, std::move(factory));
    return *slot;
}

const TClassInfo* TClassRegistry::Find(const std::string& name)
{
    auto it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second.get();
}
