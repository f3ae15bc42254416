#pragma once

// Root of the class tree. ClassName() gives the exact class name, which product
// code compares where a derived class must not count.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    virtual const char* ClassName() const { return "TObject"; }
};

// Declares the exact class name of a class; put it in the public section.
#define T_CLASS_NAME(name) \
    const char* ClassName() const override { return #name; }
