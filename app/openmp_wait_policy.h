#pragma once

namespace app {

// OpenMP's worker threads spin between parallel regions unless told otherwise, and the policy is
// read once when the OpenMP runtime loads, before main. Spinning threads of the importer, the
// engine and the plot renderer take the cores that the next repaint needs (a plot repaint took
// 110 ms instead of 17 ms right after a calculation). Without a policy chosen by the user, the
// program therefore starts itself once more with the passive policy; when that fails it goes on
// as it is.
void EnsurePassiveOpenMpWaitPolicy(char** argv);

}  // namespace app
