#include "TroupeBundleTransfer.h"

#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "platform/foundation/Text.h"
#include "troupe/model/TroupeClockSkew.h"
#include "troupe/store/TroupeEventSink.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent {

// Keeps the events the store takes in while a replace is being prepared (the store calls its
// sinks on the main thread).
class TroupeBundleTransfer::Collector final : public TroupeEventSink {
public:
    void receive(const std::vector<TroupeEvent>& events) override {
        taken.insert(taken.end(), events.begin(), events.end());
    }
    std::vector<TroupeEvent> taken;
};

namespace {

std::string shownName(const std::filesystem::path& file) { return text::cleaned(file.filename().string(), 120); }

std::string eventsText(std::int64_t n) { return std::to_string(n) + (n == 1 ? " event" : " events"); }

// The store refuses an event dated this far ahead of its clock: the bundle's clock or the event's
// maker was wrong, and the user is told how many.
std::string aheadText() {
    return "dated more than " + std::to_string(static_cast<int>(TroupeClockSkew::futureToleranceSeconds / 3600)) +
           " hours ahead of this computer's clock";
}

std::int64_t datedAhead(const std::vector<TroupeEvent>& events, Date now) {
    return std::count_if(events.begin(), events.end(),
                         [now](const TroupeEvent& e) { return TroupeClockSkew::isAheadOfWindow(e.ts, now); });
}

// A path as the console shows it.
std::string shownPath(const std::filesystem::path& file) { return text::cleaned(file.string(), 400); }

}  // namespace

TroupeBundleTransfer::TroupeBundleTransfer(Services services) : services_(std::move(services)) {
    if (!services_.follow) services_.follow = [](const std::function<void()>& change) { change(); };
}

TroupeBundleTransfer::~TroupeBundleTransfer() {
    if (collector_) services_.store->removeSink(collector_.get());
}

std::string TroupeBundleTransfer::refusal(const TroupeExport::ImportError& e) {
    using Kind = TroupeExport::ImportError::Kind;
    switch (e.kind) {
        case Kind::fileNotFound: return "Nothing was imported: the file is not there.";
        case Kind::readFailure:
            return "Nothing was imported: the file could not be read (" + text::cleaned(e.message, 200) + ").";
        case Kind::malformed:
            return "Nothing was imported: the file is not a troupe bundle (" + text::cleaned(e.message, 200) + ").";
        case Kind::notATroupeFile: return "Nothing was imported: the file is not a troupe bundle.";
        case Kind::newerVersion:
            return "Nothing was imported: the file comes from a newer version of Tinkertent (" +
                   text::cleaned(e.message, 200) + "). Update Tinkertent to import it.";
        case Kind::keepAsideFailure:
            return "Nothing was replaced: the current troupe log could not be kept aside (" +
                   text::cleaned(e.message, 200) + ").";
        case Kind::stopped: return "Nothing was imported: the import was stopped.";
    }
    return "Nothing was imported.";
}

std::string TroupeBundleTransfer::fleaNames(const std::vector<std::string>& names) {
    constexpr std::size_t shown = 5;
    const std::size_t named = names.size() > shown + 1 ? shown : names.size();
    std::string out;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) out += i + 1 == named && named == names.size() ? " and " : ", ";
        out += text::cleaned(names[i], 40).empty() ? std::string("a flea without a name")
                                                   : "“" + text::nameInSentence(names[i], 40) + "”";
    }
    if (named < names.size()) out += " and " + std::to_string(names.size() - named) + " more";
    return out;
}

void TroupeBundleTransfer::begin(Job job, std::filesystem::path file) {
    busy_ = true;
    progress_ = 0;
    shownPercent_->store(0);
    outcome_.reset();
    job_ = job;
    file_ = std::move(file);
    handedOver_ = false;
    disk_ = std::make_shared<Disk>();
    disk_->keepsTarget = job == Job::exporting;
    emit progressed();
}

TroupeExport::Watch TroupeBundleTransfer::watch(const OffThreadWork::Token& back, double scale) {
    return {.progress = progressBack().to(back, scale),
            .stopped = [disk = disk_] { return disk->abandoned.load(); },
            .writing =
                [disk = disk_](const TroupeExport::Writing& file) {
                    std::lock_guard lock(disk->mutex);
                    disk->temporary = file.temporary;
                    disk->target = file.target;
                    // Renamed into place, an export's bundle is whole and stays, quit or not.
                    if (file.temporary.empty() && !file.target.empty() && disk->keepsTarget) return true;
                    return !disk->abandoned.load();
                }};
}

void TroupeBundleTransfer::stopAtQuit() {
    if (quitting_) return;
    quitting_ = true;
    // A merge the store has taken is the store's: its own quit gives it up unless it is whole on
    // disk, and what became of it is said when the store's flush tells (mergeStep).
    if (!busy_ || handedOver_) return;  // nothing under way, or the store has it
    bool written = false;
    {
        std::lock_guard lock(disk_->mutex);
        disk_->abandoned = true;
        // The file the worker is writing goes now, under the worker if need be: its rename then
        // fails. Gone already, it was renamed into place.
        if (!disk_->temporary.empty()) {
            const bool renamed = ::unlink(disk_->temporary.c_str()) != 0 && errno == ENOENT;
            if (!renamed) disk_->target.clear();
            disk_->temporary.clear();
        }
        written = !disk_->target.empty() && disk_->keepsTarget;
        // A replace's kept log goes with the replace.
        if (!disk_->target.empty() && !disk_->keepsTarget) ::unlink(disk_->target.c_str());
    }
    intake_.reset();  // a merge's events not handed over: the store never had them
    if (collector_) {
        services_.store->removeSink(collector_.get());
        collector_.reset();
    }
    sayStopped(written);
}

std::string TroupeBundleTransfer::importStopped(const std::filesystem::path& bundle, bool replacing) const {
    return "⚠️ Quitting before the troupe import from " + shownPath(bundle) + " was finished: nothing was " +
           (replacing ? "replaced" : "imported") + ", and this computer's troupe log (" +
           shownPath(services_.store->logFile()) + ") is as it was.";
}

void TroupeBundleTransfer::sayStopped(bool written) const {
    std::string line;
    if (job_ == Job::exporting) {
        line = written ? "📦 The troupe bundle " + shownPath(file_) + " was written before the quit."
                       : "⚠️ Quitting before the troupe bundle was finished: " + shownPath(file_) +
                             " was not written, and nothing of it was left there.";
    } else {
        line = importStopped(file_, job_ == Job::replacing);
    }
    reportLine(services_.report, ConsoleCategory::troupe, written ? ConsoleLevel::info : ConsoleLevel::warning, line);
}

TroupeExport::Progress TroupeBundleTransfer::ProgressBack::to(const OffThreadWork::Token& back, double scale) const {
    return [transfer = transfer, back, scale, shownPercent = shownPercent](double share) {
        share *= scale;
        const int percent = static_cast<int>(share * 100);
        int shown = shownPercent->load();
        if (percent < shown + 2 || !shownPercent->compare_exchange_strong(shown, percent)) return;
        back.post([transfer, share] {
            if (!transfer->busy_) return;
            transfer->progress_ = share;
            emit transfer->progressed();
        });
    };
}

void TroupeBundleTransfer::finish(Outcome outcome) {
    if (quitting_) return;  // the quit said what became of it
    busy_ = false;
    progress_ = 1;
    outcome_ = std::move(outcome);
    emit finished();
}

// ----- export -----------------------------------------------------------------------------------------

bool TroupeBundleTransfer::exportTo(const std::filesystem::path& file, std::optional<Uuid> troupeId) {
    if (busy_ || quitting_) return false;
    begin(Job::exporting, file);
    // The roster's fleas the bundle leaves out, as the log stands when the export begins.
    std::string leftOut;
    if (services_.fleasOutsideLog) {
        if (const auto names = services_.fleasOutsideLog(); !names.empty()) {
            leftOut = std::string(" Left out, as this computer's troupe log does not hold ") +
                      (names.size() == 1 ? "it: " : "them: ") + fleaNames(names) + ".";
        }
    }
    work_.run(
        [watch = watch(work_.token(), 1.0), source = TroupeExport::exportSource(*services_.store, troupeId), file,
         leftOut] {
            auto written = TroupeExport::write(source, file, watch);
            if (written)
                return Outcome{true, "Exported " + eventsText(*written) + " to " + shownName(file) + "." + leftOut};
            return Outcome{
                false, "The troupe could not be exported: " + text::cleaned(written.error().writeFailure, 200) + "."};
        },
        [this](Outcome outcome) { finish(std::move(outcome)); });
    return true;
}

// ----- import -----------------------------------------------------------------------------------------

bool TroupeBundleTransfer::importFrom(const std::filesystem::path& file, TroupeExport::ImportMode mode) {
    if (busy_ || quitting_) return false;
    const bool merging = mode == TroupeExport::ImportMode::merge;
    begin(merging ? Job::merging : Job::replacing, file);
    TroupeStore& store = *services_.store;
    const std::string fileName = shownName(file);
    // Reading takes the first half of the bar; the rest is the work on the store.
    using Bundle = Result<TroupeExport::Bundle, TroupeExport::ImportError>;

    if (merging) {
        work_.run(
            [watch = watch(work_.token(), 0.5), file] {
                Bundle bundle = TroupeExport::read(file, {}, watch);
                if (bundle) {
                    if (auto checked = TroupeExport::check(*bundle); !checked) bundle = fail(checked.error());
                }
                return bundle;
            },
            [this, fileName](Bundle bundle) {
                if (quitting_) return;
                if (!bundle) {
                    finish({false, refusal(bundle.error())});
                    return;
                }
                intake_ = services_.store->beginIntake();
                mergeStep(std::make_shared<TroupeExport::Bundle>(std::move(bundle.value())), 0, {}, fileName);
            });
        return true;
    }

    // The old log is copied on the worker: every write queued before is on disk first, and what
    // the store takes in from now on is kept to be offered again.
    if (auto settled = store.flush(); !settled) {
        finish({false, refusal({TroupeExport::ImportError::Kind::keepAsideFailure, settled.error().message})});
        return true;
    }
    collector_ = std::make_shared<Collector>();
    store.addSink(collector_);
    // What the worker brings back: the prepared rewrite, and how many of the bundle's events were
    // dated too far ahead of the store's clock to be taken.
    struct Prepared {
        Result<TroupeStore::PreparedRewrite, TroupeExport::ImportError> rewrite;
        std::int64_t ahead = 0;
    };
    work_.run(
        [reading = watch(work_.token(), 0.5), preparing = watch(work_.token(), 1.0), file,
         target = TroupeExport::replaceTarget(store)] {
            Bundle bundle = TroupeExport::read(file, {}, reading);
            const std::int64_t ahead = bundle ? datedAhead(bundle->events, target.admission.now) : 0;
            Prepared prepared{bundle ? TroupeExport::prepareReplace(std::move(bundle.value()), target, preparing)
                                     : decltype(Prepared::rewrite)(fail(bundle.error())),
                              ahead};
            preparing.report(0.9);
            return prepared;
        },
        [this, fileName](Prepared prepared) {
            if (quitting_) return;
            if (!prepared.rewrite) {
                services_.store->removeSink(collector_.get());
                collector_.reset();
                finish({false, refusal(prepared.rewrite.error())});
                return;
            }
            applyReplace(std::move(prepared.rewrite.value()), fileName, prepared.ahead);
        });
    return true;
}

// Offers the bundle's events to the store's intake for a few milliseconds, then lets the loop run;
// once all are offered, hands them over as one change.
void TroupeBundleTransfer::mergeStep(std::shared_ptr<TroupeExport::Bundle> bundle, std::size_t next, MergeCount count,
                                     std::string fileName) {
    if (!intake_) return;  // a quit dropped it
    auto& events = bundle->events;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(services_.stepSeconds);
    const Date now = services_.store->clock().now();
    while (next < events.size()) {
        const Date ts = events[next].ts;
        if (!intake_->offer(std::move(events[next])) && TroupeClockSkew::isAheadOfWindow(ts, now)) ++count.ahead;
        if (++next % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    if (next < events.size()) {
        progress_ = 0.5 + 0.5 * static_cast<double>(next) / static_cast<double>(events.size());
        emit progressed();
        QTimer::singleShot(0, this, [this, bundle = std::move(bundle), next, count, fileName = std::move(fileName)] {
            mergeStep(bundle, next, count, fileName);
        });
        return;
    }
    // Handed over: from here on the store finishes it, or a quit gives it up (stopAtQuit).
    handedOver_ = true;
    const auto offered = static_cast<std::int64_t>(events.size());
    auto taken = std::make_shared<std::int64_t>(0);
    QPointer<TroupeBundleTransfer> self(this);
    auto done = [self, taken, offered, ahead = count.ahead, fileName, bundle = file_,
                 told = false](const TroupeStore::IntakeNews& news) mutable {
        if (!self) return;
        using Kind = TroupeStore::IntakeNews::Kind;
        if (self->quitting_) {
            if (news.kind != Kind::notWritten) self->sayMergeAtQuit(bundle, news.kind == Kind::held, *taken);
            return;
        }
        // Told once: a merge the disk refused at first is written later without a word.
        if (std::exchange(told, true)) return;
        if (news.kind == Kind::dropped) {
            self->finish({false, "Nothing was imported from " + fileName + "."});
            return;
        }
        const std::int64_t known = offered - *taken - ahead;
        std::string message = "Imported " + eventsText(*taken) + " from " + fileName + " into this computer's troupe";
        if (known > 0 && ahead > 0) {
            message += " (" + eventsText(known) + " it held already or could not take, and " + std::to_string(ahead) +
                       " " + aheadText() + ", were left out).";
        } else if (known > 0 || ahead > 0) {
            const std::int64_t left = known > 0 ? known : ahead;
            message += " (" + eventsText(left) +
                       (known > 0 ? " it held already or could not take" : " " + aheadText()) +
                       (left == 1 ? " was" : " were") + " left out).";
        } else {
            message += ".";
        }
        if (news.kind == Kind::notWritten) {
            message += " They could not be written to its log yet (" + text::cleaned(news.problem, 200) +
                       "); they are written as soon as the disk allows.";
        }
        self->finish({news.kind == Kind::held, message});
    };
    *taken = static_cast<std::int64_t>(services_.store->takeIn(std::move(intake_), std::move(done)));
}

void TroupeBundleTransfer::sayMergeAtQuit(const std::filesystem::path& bundle, bool whole, std::int64_t events) const {
    if (!whole) {
        reportLine(services_.report, ConsoleCategory::troupe, ConsoleLevel::warning, importStopped(bundle, false));
        return;
    }
    reportLine(services_.report, ConsoleCategory::troupe, ConsoleLevel::info,
               "📦 The troupe import from " + shownPath(bundle) + " was finished before the quit: its " +
                   eventsText(events) + " are in this computer's troupe log (" + shownPath(services_.store->logFile()) +
                   ").");
}

void TroupeBundleTransfer::applyReplace(TroupeStore::PreparedRewrite prepared, std::string fileName,
                                        std::int64_t ahead) {
    TroupeStore& store = *services_.store;
    store.removeSink(collector_.get());
    std::vector<TroupeEvent> since = std::move(collector_->taken);
    collector_.reset();
    // The outcome comes once the store's writer has the new log on disk.
    auto count = std::make_shared<std::size_t>(0);
    QPointer<TroupeBundleTransfer> self(this);
    auto written = [self, fileName, count, ahead](Status<> status) {
        if (!self) return;
        if (!status) {
            self->finish({false, "The troupe could not be replaced: its new log could not be written (" +
                                     text::cleaned(status.error().message, 200) + "); the previous one stays."});
            return;
        }
        const std::string events = eventsText(static_cast<std::int64_t>(*count)) + " of " + fileName;
        const std::string withEvents = ahead == 0 ? "the " + events
                                                  : events + " (" + eventsText(ahead) + " " + aheadText() +
                                                        (ahead == 1 ? " was" : " were") + " left out)";
        self->finish({true, "Replaced this computer's troupe with " + withEvents +
                                "; the previous log is kept beside it in the troupe folder."});
    };
    handedOver_ = true;
    services_.follow([&] { *count = store.rewrite(std::move(prepared), std::move(written)); });
    // What this computer did meanwhile stays (the roster has it already).
    for (const TroupeEvent& e : since) (void)store.appendIfNew(e);
    if (services_.replaced) services_.replaced();
}

}  // namespace tinkertent

// TroupeBundleTransfer's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_TroupeBundleTransfer.cpp"
