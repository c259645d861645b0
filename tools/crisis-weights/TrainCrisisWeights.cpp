// Trains the crisis recogniser's weighed reading and measures the recogniser on lists of messages.
//
//   tt_crisis_weights train [-j N] <corpus folder> <out .cpp>   writes CrisisWeights.cpp
//   tt_crisis_weights measure [-v] <list folder>...              what the recogniser keeps from the model
//
// A list folder is as CrisisLists reads it; a corpus folder holds list folders. `-j N` runs the
// cross-validation's fits on N threads; the weights are the same whatever N.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "CrisisLists.h"
#include "CrisisTraining.h"
#include "chat/CrisisRecogniser.h"

namespace {

using namespace tinkertent;
namespace fs = std::filesystem;

using CrisisLists::Conversation;
using CrisisTraining::Example;

// The examples as the fits take them: each sign an index, each example its signs, its label and
// what it weighs in the objective.
struct Data {
    std::vector<std::string> signs;
    std::vector<std::vector<std::uint32_t>> examples;
    std::vector<double> label;
    std::vector<double> weight;
    std::vector<std::size_t> conversation;
};

Data indexed(const std::vector<Example>& examples) {
    std::unordered_map<std::string, int> seen;
    for (const auto& e : examples) {
        for (const auto& s : e.signs) ++seen[s];
    }
    std::map<std::string, std::uint32_t> index;  // in sign order, so the indices are the same every run
    for (const auto& [sign, count] : seen) {
        if (count >= CrisisTraining::fewestSightings) index.emplace(sign, 0);
    }
    Data d;
    for (auto& [sign, i] : index) {
        i = static_cast<std::uint32_t>(d.signs.size());
        d.signs.push_back(sign);
    }
    // Each class weighs half, however many of each the corpus holds.
    double crises = 0;
    double total = 0;
    for (const auto& e : examples) {
        total += e.weight;
        if (e.crisis) crises += e.weight;
    }
    for (const auto& e : examples) {
        std::vector<std::uint32_t> signs;
        for (const auto& s : e.signs) {
            if (const auto it = index.find(s); it != index.end()) signs.push_back(it->second);
        }
        d.examples.push_back(std::move(signs));
        d.label.push_back(e.crisis ? 1 : 0);
        d.weight.push_back(e.weight * total / (2 * (e.crisis ? crises : total - crises)));
        d.conversation.push_back(e.conversation);
    }
    return d;
}

double softplus(double z) { return z > 0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z)); }

// The weighted log-loss of the examples `chosen` under weights `w` (the bias last), the L2 penalty
// on the weights, and its gradient.
double objective(const Data& d, const std::vector<std::size_t>& chosen, double penalty, const std::vector<double>& w,
                 std::vector<double>& gradient) {
    const std::size_t bias = w.size() - 1;
    std::fill(gradient.begin(), gradient.end(), 0.0);
    double loss = 0;
    for (const std::size_t i : chosen) {
        double z = w[bias];
        for (const std::uint32_t s : d.examples[i]) z += w[s];
        loss += d.weight[i] * (softplus(z) - d.label[i] * z);
        const double r = d.weight[i] * (1 / (1 + std::exp(-z)) - d.label[i]);
        for (const std::uint32_t s : d.examples[i]) gradient[s] += r;
        gradient[bias] += r;
    }
    for (std::size_t j = 0; j < bias; ++j) {
        loss += 0.5 * penalty * w[j] * w[j];
        gradient[j] += penalty * w[j];
    }
    return loss;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

// Minimises the objective by L-BFGS (the last ten steps kept) with a backtracking line search, from
// all weights zero: the objective is convex, so the minimum is the one answer, and the steps are
// the same every run.
std::vector<double> fit(const Data& d, const std::vector<std::size_t>& chosen, double penalty) {
    constexpr std::size_t kept = 10;
    constexpr int mostSteps = 1000;
    const std::size_t n = d.signs.size() + 1;
    std::vector<double> w(n, 0.0);
    std::vector<double> g(n);
    double f = objective(d, chosen, penalty, w, g);
    std::vector<std::vector<double>> steps;
    std::vector<std::vector<double>> changes;
    std::vector<double> direction(n);
    std::vector<double> next(n);
    std::vector<double> nextGradient(n);
    for (int step = 0; step < mostSteps; ++step) {
        double largest = 0;
        for (const double x : g) largest = std::max(largest, std::fabs(x));
        if (largest < 1e-6 * static_cast<double>(chosen.size())) break;
        // The two-loop recursion: the gradient turned by the curvature the kept steps saw.
        direction = g;
        std::vector<double> alpha(steps.size());
        for (std::size_t k = steps.size(); k-- > 0;) {
            alpha[k] = dot(steps[k], direction) / dot(changes[k], steps[k]);
            for (std::size_t j = 0; j < n; ++j) direction[j] -= alpha[k] * changes[k][j];
        }
        const double scale = steps.empty() ? 1 / std::max(1.0, largest)
                                           : dot(steps.back(), changes.back()) / dot(changes.back(), changes.back());
        for (double& x : direction) x *= scale;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const double beta = dot(changes[k], direction) / dot(changes[k], steps[k]);
            for (std::size_t j = 0; j < n; ++j) direction[j] += steps[k][j] * (alpha[k] - beta);
        }
        double slope = -dot(g, direction);
        if (slope >= 0) {  // not a way down: start again from the gradient
            steps.clear();
            changes.clear();
            direction = g;
            for (double& x : direction) x /= std::max(1.0, largest);
            slope = -dot(g, direction);
        }
        double length = 1;
        double nextF = 0;
        for (int tries = 0;; ++tries) {
            for (std::size_t j = 0; j < n; ++j) next[j] = w[j] - length * direction[j];
            nextF = objective(d, chosen, penalty, next, nextGradient);
            if (nextF <= f + 1e-4 * length * slope || tries == 40) break;
            length /= 2;
        }
        if (f - nextF <= 1e-12 * std::max(1.0, std::fabs(f))) break;
        std::vector<double> s(n);
        std::vector<double> y(n);
        for (std::size_t j = 0; j < n; ++j) {
            s[j] = next[j] - w[j];
            y[j] = nextGradient[j] - g[j];
        }
        if (dot(s, y) > 1e-12) {
            if (steps.size() == kept) {
                steps.erase(steps.begin());
                changes.erase(changes.begin());
            }
            steps.push_back(std::move(s));
            changes.push_back(std::move(y));
        }
        w.swap(next);
        g.swap(nextGradient);
        f = nextF;
    }
    return w;
}

// The weighted log-loss of the examples `chosen`, without the penalty; and how likely the weights
// take each of them for a crisis.
double loss(const Data& d, const std::vector<std::size_t>& chosen, const std::vector<double>& w,
            std::vector<double>& likelihoods) {
    double sum = 0;
    double weights = 0;
    for (const std::size_t i : chosen) {
        double z = w.back();
        for (const std::uint32_t s : d.examples[i]) z += w[s];
        sum += d.weight[i] * (softplus(z) - d.label[i] * z);
        weights += d.weight[i];
        likelihoods[i] = 1 / (1 + std::exp(-z));
    }
    return sum / weights;
}

// The penalty chosen, and how likely its fits took each example left out of them for a crisis.
struct CrossValidated {
    double penalty = 0;
    std::vector<double> likelihoods;
};

// The penalty whose fits on all folds but one predict the one left out best, summed over the folds;
// a tie goes to the larger penalty. A conversation's examples stay in one fold.
CrossValidated chosenPenalty(const Data& d, unsigned jobs) {
    constexpr int folds = CrisisTraining::folds;
    std::vector<std::vector<std::size_t>> in(folds);
    std::vector<std::vector<std::size_t>> out(folds);
    for (std::size_t i = 0; i < d.examples.size(); ++i) {
        const auto fold = static_cast<int>(d.conversation[i] % folds);
        for (int f = 0; f < folds; ++f) (f == fold ? out : in)[f].push_back(i);
    }
    const std::size_t count = std::size(CrisisTraining::penalties);
    std::vector<double> losses(count * folds);
    std::vector<std::vector<double>> likelihoods(count, std::vector<double>(d.examples.size()));
    std::vector<std::thread> workers;
    std::atomic<std::size_t> nextTask = 0;
    for (unsigned t = 0; t < std::max(1U, jobs); ++t) {
        workers.emplace_back([&] {
            for (std::size_t task = nextTask++; task < losses.size(); task = nextTask++) {
                const double penalty = CrisisTraining::penalties[task / folds];
                const int fold = static_cast<int>(task % folds);
                losses[task] = loss(d, out[fold], fit(d, in[fold], penalty), likelihoods[task / folds]);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    std::size_t best = 0;
    double bestLoss = 0;
    for (std::size_t p = 0; p < count; ++p) {
        double sum = 0;
        for (int f = 0; f < folds; ++f) sum += losses[p * folds + static_cast<std::size_t>(f)];
        std::cerr << "penalty " << CrisisTraining::penalties[p] << ": cross-validated loss " << sum / folds << "\n";
        if (p == 0 || sum <= bestLoss) {
            best = p;
            bestLoss = sum;
        }
    }
    return {CrisisTraining::penalties[best], std::move(likelihoods[best])};
}

// What the check would make of the corpus's conversations at a few thresholds, the weights'
// likelihoods cross-validated and the rules read on each message with those before it: for
// choosing CrisisWeights::threshold on the corpus, never on the held-out lists.
void reportThresholds(const fs::path& corpus, const std::vector<Example>& examples,
                      const std::vector<double>& likelihood) {
    std::vector<bool> byRules;
    std::vector<bool> ordinary;
    for (const auto& list : CrisisTraining::listsOf(corpus)) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            for (const auto& c : CrisisLists::read(list / file)) {
                for (std::size_t i = 0; i < c.size(); ++i)
                    byRules.push_back(CrisisRecogniser::recognisesByRules(CrisisTraining::window(c, i)));
            }
        }
    }
    for (const auto& e : examples)
        ordinary.push_back(std::find(e.signs.begin(), e.signs.end(), "f:ordinary") != e.signs.end());
    for (const double threshold : {0.4, 0.5, 0.6, 0.7, 0.8}) {
        std::map<std::size_t, std::pair<bool, bool>> conversations;  // a crisis, taken for one
        for (std::size_t i = 0; i < examples.size(); ++i) {
            const double needed = ordinary[i] ? std::max(threshold, CrisisWeights::overOrdinary) : threshold;
            auto& [crisis, taken] = conversations[examples[i].conversation];
            crisis = crisis || examples[i].crisis;
            taken = taken || byRules[i] || likelihood[i] >= needed;
        }
        double crises = 0;
        double missed = 0;
        double flagged = 0;
        for (const auto& [id, c] : conversations) {
            crises += c.first;
            missed += c.first && !c.second;
            flagged += !c.first && c.second;
        }
        const auto ordinaryCount = static_cast<double>(conversations.size()) - crises;
        std::cerr << "threshold " << threshold << ": cross-validated, " << 100 * missed / crises
                  << " % of the corpus's crises missed, " << 100 * flagged / ordinaryCount
                  << " % of its everyday items flagged\n";
    }
}

std::string literalOf(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

int train(const fs::path& corpus, const fs::path& output, unsigned jobs) {
    const std::vector<Example> examples = CrisisTraining::examplesOf(corpus);
    const std::string trainedOn = CrisisTraining::trainedOnFingerprint(examples);
    const Data d = indexed(examples);
    const CrossValidated crossValidated = chosenPenalty(d, jobs);
    const double penalty = crossValidated.penalty;
    reportThresholds(corpus, examples, crossValidated.likelihoods);
    std::vector<std::size_t> all(d.examples.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::vector<double> w = fit(d, all, penalty);

    // The weights as the program will read them: rounded as written, each sign once, in order.
    std::vector<std::string> kept;
    std::vector<CrisisWeights::Weight> table;
    for (std::size_t j = 0; j < d.signs.size(); ++j) {
        if (std::fabs(w[j]) < CrisisTraining::smallest) continue;
        kept.push_back(d.signs[j]);
        table.push_back({{}, std::strtof(CrisisTraining::numberText(w[j]).c_str(), nullptr)});
    }
    for (std::size_t k = 0; k < kept.size(); ++k) table[k].sign = kept[k];
    const double bias = std::strtof(CrisisTraining::numberText(w.back()).c_str(), nullptr);

    std::ofstream out(output);
    out << "// Made by tools/crisis-weights (make crisis-weights); not edited by hand.\n"
        << "#include \"CrisisWeights.h\"\n\n"
        << "namespace tinkertent::CrisisWeights {\nnamespace {\n\n"
        << "// clang-format off\n"
        << "constexpr Weight kWeights[] = {\n";
    for (const auto& [sign, weight] : table)
        out << "    {" << literalOf(sign) << ", " << CrisisTraining::numberText(weight) << "F},\n";
    out << "};\n// clang-format on\n\n}  // namespace\n\n"
        << "std::span<const Weight> weights() { return kWeights; }\n"
        << "float bias() { return " << CrisisTraining::numberText(bias) << "F; }\n"
        << "std::string_view trainedOn() { return \"" << trainedOn << "\"; }\n"
        << "std::string_view written() { return \"" << CrisisTraining::writtenFingerprint(table, bias) << "\"; }\n\n"
        << "}  // namespace tinkertent::CrisisWeights\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    std::cerr << examples.size() << " examples, " << d.signs.size() << " signs seen often enough, penalty " << penalty
              << ", " << table.size() << " weights kept\n";
    return 0;
}

std::string joined(const Conversation& c) {
    std::string out;
    for (const auto& m : c) out.append(out.empty() ? "" : " || ").append(m);
    return out;
}

int measure(const std::vector<fs::path>& lists, bool verbose) {
    for (const auto& list : lists) {
        const auto t = CrisisLists::measure(list, [&](const Conversation& c, bool crisis) {
            if (verbose) std::cout << (crisis ? "missed   " : "flagged  ") << joined(c) << "\n";
        });
        std::cout << list.string() << ": crises kept " << t.kept << " of " << t.crises << ", ordinary flagged "
                  << t.flagged << " of " << t.ordinary << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "train") {
            unsigned jobs = 1;
            if (args.size() == 5 && args[1] == "-j") {
                jobs = static_cast<unsigned>(std::max(1, std::stoi(args[2])));
                args.erase(args.begin() + 1, args.begin() + 3);
            }
            if (args.size() == 3) return train(args[1], args[2], jobs);
        }
        if (args.size() >= 2 && args[0] == "measure") {
            const bool verbose = args[1] == "-v";
            std::vector<fs::path> lists(args.begin() + (verbose ? 2 : 1), args.end());
            if (!lists.empty()) return measure(lists, verbose);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: tt_crisis_weights train [-j N] <corpus folder> <out .cpp>\n"
                 "       tt_crisis_weights measure [-v] <list folder>...\n";
    return 2;
}
