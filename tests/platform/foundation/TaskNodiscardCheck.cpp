// Compiled, never run: the task type's promise that a dropped task does not compile. Built as it
// is, it must compile (so the check below fails for no other reason); built with TT_DROP_A_TASK,
// it must not (tests/platform/foundation/CMakeLists.txt).
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

Task<int> seven() { co_return 7; }

Task<int> awaited() { co_return co_await seven(); }

void detached() { detach(awaited()); }

#ifdef TT_DROP_A_TASK
void dropped() { seven(); }
#endif

}  // namespace tinkertent
