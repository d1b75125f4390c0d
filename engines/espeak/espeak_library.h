// espeak-ng, started once for the whole process (started again after it ended, it hangs),
// producing its samples synchronously through the synthesis callback.
#pragma once

// The sample rate of its 16-bit mono output, or 0 when its data cannot be loaded.
int StartEspeakNg();
