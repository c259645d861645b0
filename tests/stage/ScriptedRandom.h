#pragma once
// A random source that answers a fixed list of unit values in turn (the last one repeats), so a
// test knows every draw.

#include <cstddef>
#include <vector>

#include "stage/RandomSource.h"

namespace tinkertent::stagetest {

class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double nextUnit() override {
        ++draws;
        const double v = values_[std::min(next_, values_.size() - 1)];
        if (next_ < values_.size()) ++next_;
        return v;
    }
    std::size_t draws = 0;

private:
    std::vector<double> values_;
    std::size_t next_ = 0;
};

}  // namespace tinkertent::stagetest
