// Writes a troupe log shaped like a real one into a program's data folder, for the whole
// program's start over a long log (process-cpu.sh).
//   troupe_log_writer DATA_FOLDER EVENTS   (DATA_FOLDER is $XDG_DATA_HOME/tinkertent)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RealisticTroupeLog.h"
#include "troupe/store/TroupeStore.h"

using namespace tinkertent;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: troupe_log_writer DATA_FOLDER EVENTS\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int count = std::atoi(argv[2]);
    fs::create_directories(folder);
    // The writer's own preferences, apart from the program's.
    const fs::path preferencesFile = folder / "troupe-log-writer-preferences.json";
    {
        Preferences preferences(preferencesFile, [](const std::string&) {});
        // After the last event: one from the future would be refused.
        ManualClock clock(bench::kRealisticLogStart + 86400 * 200);
        NotificationCenter centre;
        TroupeStore store(TroupeStore::Services{preferences, clock, centre},
                          TroupeStore::Options{folder / "Troupe", Uuid::random(), std::nullopt});
        bench::writeRealisticLog(store, count);
        if (store.snapshot().eventCount != count) {
            std::fprintf(stderr, "only %lld of %d events were written\n",
                         static_cast<long long>(store.snapshot().eventCount), count);
            return 1;
        }
    }
    fs::remove(preferencesFile);
    return 0;
}
