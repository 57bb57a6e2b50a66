#pragma once

namespace zumrak {

// Registers how the controls of this folder appear to accessibility tools (pressable areas as
// buttons, texts as static text, pictures hidden). Called by the controls themselves; once is
// enough, later calls do nothing.
void erishuvniOrnat();

}  // namespace zumrak
