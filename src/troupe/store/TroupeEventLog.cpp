#include "TroupeEventLog.h"

namespace tinkertent {

TroupeEventLog::TroupeEventLog(std::filesystem::path file, Reporter report)
    : file_(std::move(file)),
      report_(std::move(report)),
      writer_([this](const Writer::Batch& batch) { return perform(batch); },
              {.failurePrefix = "[Troupe] append failure: ", .report = report_, .category = ConsoleCategory::troupe},
              // Appends that wait at the front go out together; a rewrite or a removal goes alone.
              [](const std::deque<Operation>& queue) {
                  std::size_t n = 0;
                  while (n < queue.size() && queue[n].kind == Operation::Kind::append) ++n;
                  return std::max<std::size_t>(n, 1);
              }) {
    // Before anything is appended or read: what a crash left of a group goes.
    writer_.push(Operation{Operation::Kind::settle, {}, {}, {}, {}, {}});
}

TroupeEventLog::~TroupeEventLog() {
    writer_.stop();
    if (const std::size_t lost = pendingLineCount(); lost > 0) {
        reportLine(
            report_, ConsoleCategory::troupe, ConsoleLevel::warning,
            "[Troupe] append failure: " + std::to_string(lost) + " event(s) could not be written before quitting");
    }
}

void TroupeEventLog::appendLine(std::string line) {
    writer_.push(Operation{Operation::Kind::append, std::move(line), {}, {}, {}, {}});
}

void TroupeEventLog::appendMany(std::size_t count, Lines lines, GroupHeard heard) {
    auto many = std::make_shared<Many>();
    many->count = count;
    many->lines = std::move(lines);
    many->heard = std::move(heard);
    writer_.push(Operation{Operation::Kind::many, {}, {}, {}, {}, std::move(many)});
}

void TroupeEventLog::rewrite(std::vector<std::string> lines, Completion done) {
    auto held = std::make_shared<std::vector<std::string>>(std::move(lines));
    rewriteFrom(
        [held, at = std::size_t{0}]() mutable -> std::optional<std::string> {
            if (at == held->size()) return std::nullopt;
            return std::move((*held)[at++]);
        },
        std::move(done));
}

void TroupeEventLog::rewriteFrom(TroupeLogFile::LineSource lines, Completion done) {
    writer_.push(Operation{Operation::Kind::rewrite, {}, std::move(lines), std::move(done), {}, {}});
}

void TroupeEventLog::removeFile(Completion done) {
    writer_.push(Operation{Operation::Kind::remove, {}, {}, std::move(done), {}, {}});
}

void TroupeEventLog::runAfterWrites(std::function<void()> work) {
    writer_.push(Operation{Operation::Kind::work, {}, {}, {}, std::move(work), {}});
}

void TroupeEventLog::restoreIfRemoved() {
    std::error_code ec;
    if (std::filesystem::symlink_status(file_.file(), ec).type() != std::filesystem::file_type::not_found) return;
    writer_.push(Operation{Operation::Kind::restore, {}, {}, {}, {}, {}});
}

std::size_t TroupeEventLog::pendingLineCount() const {
    std::size_t n = 0;
    writer_.forEachWaiting([&](const Operation& op) {
        if (op.kind == Operation::Kind::append) ++n;
        if (op.kind == Operation::Kind::many) n += op.many->count;
    });
    return n;
}

std::vector<std::string> TroupeEventLog::pendingLines() const {
    std::vector<std::string> out;
    writer_.forEachWaiting([&](const Operation& op) {
        if (op.kind == Operation::Kind::append) out.push_back(op.line);
        if (op.kind == Operation::Kind::many) {
            const TroupeLogFile::LineSource next = op.many->lines();
            while (auto line = next()) out.push_back(std::move(*line));
        }
    });
    return out;
}

void TroupeEventLog::tell(const TroupeLogFile::AppendOutcome& outcome) const {
    if (outcome.settled) reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning, *outcome.settled);
    if (outcome.restored)
        reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning, "[Troupe] " + *outcome.restored);
}

TroupeEventLog::Writer::Progress TroupeEventLog::perform(const Writer::Batch& batch) {
    const Operation& first = *batch.front();
    if (first.kind == Operation::Kind::append) {
        std::vector<const std::string*> lines;
        lines.reserve(batch.size());
        for (const Operation* op : batch) lines.push_back(&op->line);
        auto outcome = file_.append(lines);
        tell(outcome);
        return {outcome.written, std::move(outcome.error)};
    }
    if (first.kind == Operation::Kind::many) return performMany(*first.many);
    if (first.kind == Operation::Kind::work) {
        first.work();
        return {1, std::nullopt};
    }
    if (first.kind == Operation::Kind::restore || first.kind == Operation::Kind::settle) {
        auto notice = first.kind == Operation::Kind::restore ? file_.restoreIfRemoved() : file_.settleUnfinishedGroup();
        if (!notice) return {0, notice.error()};
        if (*notice) {
            reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning,
                       (first.kind == Operation::Kind::restore ? "[Troupe] " : "") + **notice);
        }
        return {1, std::nullopt};
    }
    // A rewrite or a removal is tried once; its caller hears the outcome and decides.
    const Status<> status = first.kind == Operation::Kind::rewrite ? file_.rewrite(first.lines) : file_.remove();
    if (!status.ok() && first.kind == Operation::Kind::rewrite) {
        reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning,
                   "[Troupe] rewrite failure: " + status.error().message);
    }
    if (first.done) first.done(status);
    return {1, std::nullopt};
}

TroupeEventLog::Writer::Progress TroupeEventLog::performMany(Many& many) {
    const auto hear = [&](GroupNews::Kind kind, std::string problem = {}) {
        if (many.heard) many.heard(GroupNews{kind, std::move(problem)});
    };
    const std::function<bool()> stopped = [this] { return groupsStopped_.load(); };
    if (stopped()) {
        hear(GroupNews::Kind::dropped);
        return {1, std::nullopt};
    }
    auto outcome = file_.appendGroup(many.count, many.lines(), stopped);
    tell(outcome);
    if (outcome.stopped) {
        // Where it could not even be cut back, its note has the next append finish that.
        hear(GroupNews::Kind::dropped);
        return {1, std::move(outcome.error)};
    }
    if (outcome.error) {
        if (!many.toldOfFailure) hear(GroupNews::Kind::notWritten, outcome.error->message);
        many.toldOfFailure = true;
        return {0, std::move(outcome.error)};
    }
    hear(GroupNews::Kind::written);
    return {1, std::nullopt};
}

}  // namespace tinkertent
