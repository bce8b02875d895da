/*
 * Deletes through the virtual destructor, so that the pool gets the size of the whole object.
 */
#include "q7g/values/RefCounted.h"

void MbRefItem::Destroy() const noexcept { delete this; }
