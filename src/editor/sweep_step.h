#pragma once
// The duplicate sweep's usual step, taken without the dispatch when it
// changes nothing but the cursor (see sweep_step.cpp).
#include "editor/editor.h"

namespace editor {

// False: the step is to be dispatched as any.
bool quickSweepStep(Editor& ed);

}  // namespace editor
