/*
 * Assign passes the copy to the source's AssignTo, which, unless overridden, raises an Exception
 * naming both classes.
 */
#include "framework/classes/Persistent.h"

#include "framework/classes/Exception.h"

#include <string>

void TPersistent::Assign(const TPersistent* Source)
{
    if (!Source)
        throw Exception(std::string("Cannot assign nothing to a ") + ClassName());
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    std::string source = ClassName();
    throw Exception("Cannot assign a " + source + " to a " + Dest->ClassName());
}
