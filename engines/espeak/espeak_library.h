// espeak-ng, started once for the whole process (started again after it ended, it hangs),
// producing its samples synchronously through the synthesis callback.
#pragma once

#include <string>

// The sample rate of its 16-bit mono output, or 0 when its data cannot be loaded.
int StartEspeakNg();

// The folder espeak-ng reads its data from ("espeak-ng-data"); empty when it cannot start.
std::string EspeakDataFolder();
