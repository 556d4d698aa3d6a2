#pragma once

namespace quillet::entry {

// What a screen reader is told about the window's editable lists and date fields: a list is named
// by its label (its accessible name) and not by the item it shows, which is its value; a date
// field not yet typed in has no value (rather than the mask's bare "..").
// Installed once per program; later calls do nothing.
void installAccessibleControls();

} // namespace quillet::entry
