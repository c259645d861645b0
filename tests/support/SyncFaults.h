#pragma once
// Stages a slow or failing disk at the sync: linked into a test program, its definition of
// fsync takes the place of the C library's for the whole process (the program's symbols come
// first). A sync of a file whose path holds the text given waits, then fails as asked or does
// its work; every other sync does its work at once.

#include <chrono>
#include <string>

namespace tinkertent::testsupport::SyncFaults {

// From now on, a sync of a file whose path holds `pathPart` waits `delay`, then fails with
// `error` (0: it syncs).
void set(std::string pathPart, std::chrono::milliseconds delay, int error = 0);
void clear();
// How many syncs have met the fault so far, and how many are waiting in it now.
int met();
int waiting();

}  // namespace tinkertent::testsupport::SyncFaults
