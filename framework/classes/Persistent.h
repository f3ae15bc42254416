#pragma once

#include "framework/classes/Object.h"

// An object whose value can be copied from another of a compatible kind.
class TPersistent : public TObject {
public:
    T_CLASS_NAME(TPersistent)

    // Copies the value of Source; raises EConvertError-like Exception when the kinds do not match.
    virtual void Assign(const TPersistent* Source);

protected:
    // Lets the destination class take the value when the source does not know it.
    virtual void AssignTo(TPersistent* Dest) const;
};
