#pragma once
// The pointer as the frame reads it, asked for less often while it rests: reading it costs a round
// trip to the X server (and a wake-up of the toolkit's reader thread) every frame. Once it has not
// moved for `settle` readings, only every `stride`-th frame asks, and the frames between see it
// where it was; the first reading that finds it moved goes back to every frame. A move is thus
// seen at most stride − 1 frames late, and the travel it made meanwhile counts in full.

#include "TinkertentStage.h"

namespace tinkertent {

class RestingPointer {
public:
    static constexpr int settle = 30;
    static constexpr int stride = 8;

    explicit RestingPointer(TinkertentStage::PointerSource source) : source_(std::move(source)) {}

    TinkertentStage::PointerSample operator()() {
        if (still_ >= settle && ++skipped_ < stride) return last_;
        skipped_ = 0;
        const TinkertentStage::PointerSample now = source_();
        const bool moved = now.x != last_.x || now.y != last_.y || now.screenHeight != last_.screenHeight;
        still_ = moved ? 0 : still_ + 1;
        last_ = now;
        return now;
    }

private:
    TinkertentStage::PointerSource source_;
    TinkertentStage::PointerSample last_{};
    int still_ = 0;
    int skipped_ = 0;
};

}  // namespace tinkertent
