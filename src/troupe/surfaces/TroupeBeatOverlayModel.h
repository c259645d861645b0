#pragma once
// Shows one troupe beat at a time: a beat waits in a short queue while another is shown, an
// overlong queue folds into a summary beat, and each shown beat goes after its own time or when
// the user taps it. Main thread only; nothing is kept across launches.
//
// A beat's time that is negative or not a number dismisses it on the next turn of the loop; one
// too long for the timer (beyond about 24 days) keeps it until it is tapped.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

#include "troupe/surfaces/TroupeBeat.h"

namespace tinkertent {

class TroupeBeatOverlayModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t maxQueueDepth = 3;

    TroupeBeatOverlayModel();

    const std::optional<TroupeBeat>& currentBeat() const { return currentBeat_; }
    std::int64_t queueDepth() const { return queueDepth_; }
    bool hasContent() const { return currentBeat_.has_value(); }
    const std::vector<TroupeBeat>& queue() const { return queue_; }

    void enqueue(TroupeBeat beat);
    void dismissCurrent();
    void dismissAll();

signals:
    // After any change of the current beat or the queue depth.
    void changed();

private:
    void present(TroupeBeat beat);

    std::optional<TroupeBeat> currentBeat_;
    std::int64_t queueDepth_ = 0;
    std::vector<TroupeBeat> queue_;
    QTimer autoDismiss_;
};

}  // namespace tinkertent
