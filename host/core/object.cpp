/*
 * Assign hands the copy to Source's AssignTo, and the base AssignTo always raises EConvertError
 * naming both classes.
 */
#include "host/core/object.h"

#include "host/core/sysutils.h"

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  AssignTo(this);  // raises with "nil" as the source's name below
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  const std::string source = (Dest == this) ? std::string("nil") : ClassName();
  throw EConvertError("Cannot assign a " + source + " to a " + Dest->ClassName());
}
