#pragma once
// Exports and imports of troupe bundles for the troupe window, off the main thread: the bundle
// code of TroupeExport runs on a worker (OffThreadWork), its progress reported as it goes, and only
// what must touch the store runs on the main thread, in short steps:
// - an export settles the log and encodes the snapshot there, then writes the bundle on the
//   worker while it reads the log;
// - an import reads and checks the bundle on the worker; a merge then offers its events to the
//   store a few milliseconds' worth per turn of the event loop; a replace prepares everything on
//   the worker (the store's tests, the old log kept aside, the fold) and the main thread only
//   takes the new state in; the store's writer puts the new log on disk, and the outcome comes
//   when it is there (through the process's main-thread dispatcher). Events the store took in
//   meanwhile (this computer went on) are offered again after the replace, so they are not lost.
// What an import brings in runs through `follow`, so the roster follows it as it follows sync.
// Each job ends with one outcome in plain words: what was done (with the events left out, those
// dated too far ahead of this computer's clock named apart), or why nothing was.
//
// The worker never sees the store or the transfer: it gets values taken from the store on the main
// thread (an export's source, a replace's target: TroupeExport), and hands its progress and its
// outcome back through the transfer's context, which drops them when the transfer is gone. A job
// still running then ends by itself; nothing waits for it.
//
// One job at a time. Main thread only.

#include <QObject>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Uuid.h"
#include "troupe/surfaces/TroupeExport.h"

namespace tinkertent {

class TroupeStore;

class TroupeBundleTransfer : public QObject {
    Q_OBJECT

public:
    struct Services {
        TroupeStore* store = nullptr;  // required; must outlive the transfer
        // Runs a change that hands outside events to the store, the roster following it; none:
        // the change alone.
        std::function<void(const std::function<void()>& change)> follow = {};
        // Told after a replace took effect.
        std::function<void()> replaced = {};
        // The longest main-thread step of a merge.
        double stepSeconds = 0.004;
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

    // The words for an import's refusal.
    static std::string refusal(const TroupeExport::ImportError& error);

signals:
    // The progress moved (at most about every 2 %).
    void progressed();
    // The job ended; its outcome is `lastOutcome`.
    void finished();

private:
    class Collector;

    // What a worker reports its progress through, taken on the main thread: the transfer is only
    // handed back in what the worker posts, never read there.
    struct ProgressBack {
        TroupeBundleTransfer* transfer;
        std::shared_ptr<std::atomic<int>> shownPercent;
        // Hands the share, times `scale`, to the bar when it moved by a step it can show.
        TroupeExport::Progress to(const OffThreadWork::Token& back, double scale) const;
    };

    void begin();
    ProgressBack progressBack() { return {this, shownPercent_}; }
    void finish(Outcome outcome);
    // What a merge made of the bundle's events so far: taken in, or left out for a date too far
    // ahead (the rest the store held already or could not take).
    struct MergeCount {
        std::int64_t taken = 0;
        std::int64_t ahead = 0;
    };
    void mergeStep(std::shared_ptr<TroupeExport::Bundle> bundle, std::size_t next, MergeCount count,
                   std::string fileName);
    // `ahead`: the bundle's events left out for a date too far ahead.
    void applyReplace(TroupeStore::PreparedRewrite prepared, std::string fileName, std::int64_t ahead);

    Services services_;
    bool busy_ = false;
    double progress_ = 0;
    std::shared_ptr<std::atomic<int>> shownPercent_ = std::make_shared<std::atomic<int>>(0);
    std::optional<Outcome> outcome_;
    std::shared_ptr<Collector> collector_;                      // events the store takes in while a replace is prepared
    OffThreadWork work_{"a troupe bundle's export or import"};  // last: goes first
};

}  // namespace tinkertent
