#include "TroupeBundleTransfer.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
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
    }
    return "Nothing was imported.";
}

void TroupeBundleTransfer::begin() {
    busy_ = true;
    progress_ = 0;
    shownPercent_->store(0);
    outcome_.reset();
    emit progressed();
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
    busy_ = false;
    progress_ = 1;
    outcome_ = std::move(outcome);
    emit finished();
}

// ----- export -----------------------------------------------------------------------------------------

bool TroupeBundleTransfer::exportTo(const std::filesystem::path& file, std::optional<Uuid> troupeId) {
    if (busy_) return false;
    begin();
    work_.run(
        [progress = progressBack(), source = TroupeExport::exportSource(*services_.store, troupeId),
         file](const OffThreadWork::Token& back) {
            auto written = TroupeExport::write(source, file, progress.to(back, 1.0));
            return written ? Outcome{true, "Exported " + eventsText(*written) + " to " + shownName(file) + "."}
                           : Outcome{false, "The troupe could not be exported: " +
                                                text::cleaned(written.error().writeFailure, 200) + "."};
        },
        [this](Outcome outcome) { finish(std::move(outcome)); });
    return true;
}

// ----- import -----------------------------------------------------------------------------------------

bool TroupeBundleTransfer::importFrom(const std::filesystem::path& file, TroupeExport::ImportMode mode) {
    if (busy_) return false;
    begin();
    TroupeStore& store = *services_.store;
    const std::string fileName = shownName(file);
    // Reading takes the first half of the bar; the rest is the work on the store.
    using Bundle = Result<TroupeExport::Bundle, TroupeExport::ImportError>;

    if (mode == TroupeExport::ImportMode::merge) {
        work_.run(
            [progress = progressBack(), file](const OffThreadWork::Token& back) {
                Bundle bundle = TroupeExport::read(file, {}, progress.to(back, 0.5));
                if (bundle) {
                    if (auto checked = TroupeExport::check(*bundle); !checked) bundle = fail(checked.error());
                }
                return bundle;
            },
            [this, fileName](Bundle bundle) {
                if (!bundle) {
                    finish({false, refusal(bundle.error())});
                    return;
                }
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
        [progress = progressBack(), file,
         target = TroupeExport::replaceTarget(store)](const OffThreadWork::Token& back) {
            Bundle bundle = TroupeExport::read(file, {}, progress.to(back, 0.5));
            const std::int64_t ahead = bundle ? datedAhead(bundle->events, target.admission.now) : 0;
            Prepared prepared{bundle ? TroupeExport::prepareReplace(std::move(bundle.value()), target)
                                     : decltype(Prepared::rewrite)(fail(bundle.error())),
                              ahead};
            progress.to(back, 1.0)(0.9);
            return prepared;
        },
        [this, fileName](Prepared prepared) {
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

// Offers the bundle's events to the store for a few milliseconds, then lets the loop run.
void TroupeBundleTransfer::mergeStep(std::shared_ptr<TroupeExport::Bundle> bundle, std::size_t next, MergeCount count,
                                     std::string fileName) {
    const auto& events = bundle->events;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(services_.stepSeconds);
    const Date now = services_.store->clock().now();
    services_.follow([&] {
        while (next < events.size()) {
            if (services_.store->appendIfNew(events[next])) ++count.taken;
            else if (TroupeClockSkew::isAheadOfWindow(events[next].ts, now)) ++count.ahead;
            if (++next % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
    });
    if (next < events.size()) {
        progress_ = 0.5 + 0.5 * static_cast<double>(next) / static_cast<double>(events.size());
        emit progressed();
        QTimer::singleShot(0, this, [this, bundle = std::move(bundle), next, count, fileName = std::move(fileName)] {
            mergeStep(bundle, next, count, fileName);
        });
        return;
    }
    const auto known = static_cast<std::int64_t>(events.size()) - count.taken - count.ahead;
    std::string message = "Imported " + eventsText(count.taken) + " from " + fileName + " into this computer's troupe";
    if (known > 0 && count.ahead > 0) {
        message += " (" + eventsText(known) + " it held already or could not take, and " + std::to_string(count.ahead) +
                   " " + aheadText() + ", were left out).";
    } else if (known > 0 || count.ahead > 0) {
        const std::int64_t left = known > 0 ? known : count.ahead;
        message += " (" + eventsText(left) + (known > 0 ? " it held already or could not take" : " " + aheadText()) +
                   (left == 1 ? " was" : " were") + " left out).";
    } else {
        message += ".";
    }
    finish({true, message});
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
    services_.follow([&] { *count = store.rewrite(std::move(prepared), std::move(written)); });
    // What this computer did meanwhile stays (the roster has it already).
    for (const TroupeEvent& e : since) (void)store.appendIfNew(e);
    if (services_.replaced) services_.replaced();
}

}  // namespace tinkertent
