#pragma once
// Registers the drawing and cart component types (fields and operations).
// A field left out of a type's table is reset by Instantiate: a clone copies the table's fields
// and no others, so only state that must start afresh in a clone stays out.

namespace mv {

void RegisterDrawingTypes();

}  // namespace mv
