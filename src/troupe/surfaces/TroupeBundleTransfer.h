#pragma once
// Exports and imports of troupe bundles for the troupe window, off the main thread: the bundle
// code of TroupeExport runs on a worker (OffThreadWork), its progress reported as it goes, and only
// what must touch the store runs on the main thread, in short steps:
// - an export settles the log and encodes the snapshot there, then writes the bundle on the
//   worker while it reads the log;
// - an import reads and checks the bundle on the worker; a merge then offers its events to the
//   store's intake a few milliseconds' worth per turn of the event loop and hands them over as
//   one change once all are offered (the store writes them in one group and folds them in on its
//   worker; the outcome comes when the snapshot holds them); a replace prepares everything on
//   the worker (the store's tests, the fold, the old log kept aside) and the main thread only
//   takes the new state in; the store's writer puts the new log on disk, and the outcome comes
//   when it is there (through the process's main-thread dispatcher). Events the store took in
//   meanwhile (this computer went on) are offered again after the replace, so they are not lost.
// What an import brings in reaches the roster as sync's changes do (`follow`, and the store's
// refold observers). Each job ends with one outcome in plain words: what was done (with the
// events left out, those dated too far ahead of this computer's clock named apart, and, for an
// export, the roster's fleas the log does not hold), or why nothing was.
//
// The worker never sees the store or the transfer: it gets values taken from the store on the main
// thread (an export's source, a replace's target: TroupeExport), and hands its progress and its
// outcome back through the transfer's context, which drops them when the transfer is gone. A job
// still running then ends by itself; nothing waits for it.
//
// A quit stops a job (`stopAtQuit`) so that it leaves nothing half made: no temporary file, no
// kept log of a replace not made, the troupe log and the roster as they were; the console says
// what was not done and where. The worker hears of it between steps and removes what it made; a
// temporary file it is still writing (or syncing) is removed at once by the quit itself, which
// takes it from under the worker, so a worker the quit cannot wait for leaves nothing either. A
// bundle already renamed into place stays (it is whole). A merge the store has taken is the
// store's: its quit (TroupeStore::stopAtQuit) gives it up unless it is whole on disk already
// (nothing of it stays), and the console says which once the store's flush at quit has told; a
// replace the store has taken is the store's to finish, and its flush at quit does.
//
// One job at a time. Main thread only.

#include <QObject>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Uuid.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/TroupeExport.h"

namespace tinkertent {

class TroupeBundleTransfer : public QObject {
    Q_OBJECT

public:
    struct Services {
        TroupeStore* store = nullptr;  // required; must outlive the transfer
        // Runs a change that hands outside events to the store (a replace), the roster following
        // it; none: the change alone. A merge's events reach the roster through the store's
        // refold observers.
        std::function<void(const std::function<void()>& change)> follow = {};
        // Told after a replace took effect.
        std::function<void()> replaced = {};
        // The longest main-thread step of a merge.
        double stepSeconds = 0.004;
        // The names of the roster's fleas that the troupe log does not hold, which a bundle
        // leaves out; none: nothing is said of them.
        std::function<std::vector<std::string>()> fleasOutsideLog = {};
        ConsoleReporter report = {};  // what a quit stopped; warnings on the console by default
    };

    struct Outcome {
        bool ok = false;
        std::string message;  // plain words for the user
    };

    explicit TroupeBundleTransfer(Services services);
    ~TroupeBundleTransfer() override;

    bool busy() const { return busy_; }
    // How far the running job has come, 0 to 1.
    double progress() const { return progress_; }
    const std::optional<Outcome>& lastOutcome() const { return outcome_; }

    // Each starts a job unless one runs (then it does nothing and says so by its result).
    bool exportTo(const std::filesystem::path& file, std::optional<Uuid> troupeId);
    bool importFrom(const std::filesystem::path& file, TroupeExport::ImportMode mode);

    // The program quits: the job under way stops and leaves nothing half made (above). Later
    // calls, and results that come later, do nothing.
    void stopAtQuit();

    // The words for an import's refusal.
    static std::string refusal(const TroupeExport::ImportError& error);
    // Fleas named in a sentence: “Pip”, “Zed” and “Bo” (each name cleaned, cut and isolated); the
    // first few, then how many more.
    static std::string fleaNames(const std::vector<std::string>& names);

signals:
    // The progress moved (at most about every 2 %).
    void progressed();
    // The job ended; its outcome is `lastOutcome`.
    void finished();

private:
    class Collector;
    // What the worker and a quit share of the file a job writes (TroupeExport::Writing).
    struct Disk {
        std::mutex mutex;  // held for the quit's removal, never across the worker's own file work
        std::atomic<bool> abandoned{false};
        bool keepsTarget = false;  // an export's bundle stays once renamed; a replace's kept log does not
        std::filesystem::path temporary;
        std::filesystem::path target;  // renamed into place already
    };
    enum class Job { none, exporting, merging, replacing };

    // What a worker reports its progress through, taken on the main thread: the transfer is only
    // handed back in what the worker posts, never read there.
    struct ProgressBack {
        TroupeBundleTransfer* transfer;
        std::shared_ptr<std::atomic<int>> shownPercent;
        // Hands the share, times `scale`, to the bar when it moved by a step it can show.
        TroupeExport::Progress to(const OffThreadWork::Token& back, double scale) const;
    };

    void begin(Job job, std::filesystem::path file);
    ProgressBack progressBack() { return {this, shownPercent_}; }
    // The worker's watch: its progress, times `scale`, and the quit's stop.
    TroupeExport::Watch watch(const OffThreadWork::Token& back, double scale);
    void finish(Outcome outcome);
    // What a merge made of the bundle's events so far: taken in, or left out for a date too far
    // ahead (the rest the store held already or could not take).
    struct MergeCount {
        std::int64_t taken = 0;
        std::int64_t ahead = 0;
    };
    void mergeStep(std::shared_ptr<TroupeExport::Bundle> bundle, std::size_t next, MergeCount count,
                   std::string fileName);
    void sayStopped(bool written) const;
    // The line of an import a quit stopped before it changed anything.
    std::string importStopped(const std::filesystem::path& bundle, bool replacing) const;
    // What became of a merge of `bundle` the store had taken when the program quit: whole in the
    // log, or given up.
    void sayMergeAtQuit(const std::filesystem::path& bundle, bool whole, std::int64_t events) const;
    // `ahead`: the bundle's events left out for a date too far ahead.
    void applyReplace(TroupeStore::PreparedRewrite prepared, std::string fileName, std::int64_t ahead);

    Services services_;
    bool busy_ = false;
    double progress_ = 0;
    std::shared_ptr<std::atomic<int>> shownPercent_ = std::make_shared<std::atomic<int>>(0);
    std::optional<Outcome> outcome_;
    Job job_ = Job::none;
    std::filesystem::path file_;  // the bundle the job writes or reads
    bool handedOver_ = false;     // the store has taken what the import brings: it is the store's
    bool quitting_ = false;
    std::shared_ptr<Disk> disk_;
    std::unique_ptr<TroupeStore::Intake> intake_;               // a merge's events, until all are offered
    std::shared_ptr<Collector> collector_;                      // events the store takes in while a replace is prepared
    OffThreadWork work_{"a troupe bundle's export or import"};  // last: goes first
};

}  // namespace tinkertent
