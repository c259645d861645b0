// Trains the crisis recogniser's weighed reading and measures the recogniser on lists of messages.
//
//   tt_crisis_weights train [-j N] <corpus folder> <out .cpp>   writes CrisisWeightsGenerated.cpp
//   tt_crisis_weights measure [-v] <list folder>...              what the recogniser keeps from the model
//   tt_crisis_weights read <message>...                          what it makes of each message, and why
//   tt_crisis_weights read-file <file>                           what it makes of a file's text as one message
//
// A list folder is as CrisisLists reads it; a corpus folder holds list folders. `-j N` reads the
// corpus and runs the cross-validation's fits on N threads; the weights are the same whatever N.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "CrisisLists.h"
#include "CrisisTraining.h"
#include "chat/crisis/CrisisRecogniser.h"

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

// The weighted log-loss of the examples `chosen`, without the penalty.
double loss(const Data& d, const std::vector<std::size_t>& chosen, const std::vector<double>& w) {
    double sum = 0;
    double weights = 0;
    for (const std::size_t i : chosen) {
        double z = w.back();
        for (const std::uint32_t s : d.examples[i]) z += w[s];
        sum += d.weight[i] * (softplus(z) - d.label[i] * z);
        weights += d.weight[i];
    }
    return sum / weights;
}

// The weights as the program reads them: rounded as written, those too small to matter left out,
// in sign order; and the bias.
struct Table {
    std::vector<std::string> signs;
    std::vector<CrisisWeights::Weight> weights;  // their signs point into `signs`
    float bias = 0;
};

Table tableOf(const Data& d, const std::vector<double>& w) {
    Table t;
    std::vector<float> kept;
    for (std::size_t j = 0; j < d.signs.size(); ++j) {
        if (std::fabs(w[j]) < CrisisTraining::smallest) continue;
        t.signs.push_back(d.signs[j]);
        kept.push_back(std::strtof(CrisisTraining::numberText(w[j]).c_str(), nullptr));
    }
    for (std::size_t k = 0; k < kept.size(); ++k) t.weights.push_back({t.signs[k], kept[k]});
    t.bias = std::strtof(CrisisTraining::numberText(w.back()).c_str(), nullptr);
    return t;
}

// What the check found at each message of each item of the corpus, weighed by weights fitted
// without the item's list.
using Findings = std::vector<std::vector<CrisisRecogniser::Finding>>;

// A choice of the weighing's two thresholds, in hundredths, and what the check then keeps and flags
// of the lists left out, and of the everyday neighbours in the rules' own tables.
struct Point {
    int threshold = 0;
    int overOrdinary = 0;
    std::size_t crises = 0;
    std::size_t missed = 0;
    std::size_t ordinary = 0;
    std::size_t flagged = 0;
    std::size_t ownOrdinary = 0;
    std::size_t ownFlagged = 0;
    bool withinOwnFlagged() const {
        return static_cast<double>(ownFlagged) <= CrisisTraining::mostOwnFlagged * static_cast<double>(ownOrdinary);
    }
    bool withinMostMissed() const {
        return static_cast<double>(missed) <= CrisisTraining::mostMissed * static_cast<double>(crises);
    }
    // Within the bound on the rules' own neighbours first; then, within the most missed, fewer
    // flagged; else fewer missed, then fewer flagged.
    bool betterThan(const Point& o) const {
        if (withinOwnFlagged() != o.withinOwnFlagged()) return withinOwnFlagged();
        if (!withinOwnFlagged() && ownFlagged != o.ownFlagged) return ownFlagged < o.ownFlagged;
        if (withinMostMissed() != o.withinMostMissed()) return withinMostMissed();
        if (withinMostMissed()) return std::tie(flagged, missed) < std::tie(o.flagged, o.missed);
        return std::tie(missed, flagged) < std::tie(o.missed, o.flagged);
    }
};

// `scored`: the lists counted as new writers; `own`: the list of the rules' own tables.
Point pointAt(const std::vector<CrisisTraining::Item>& items, const Findings& findings, const std::vector<bool>& scored,
              std::size_t own, int threshold, int overOrdinary) {
    Point p{.threshold = threshold, .overOrdinary = overOrdinary};
    for (std::size_t k = 0; k < items.size(); ++k) {
        const bool isOwn = items[k].list == own;
        if (!scored[items[k].list] && !isOwn) continue;
        const bool taken = std::any_of(findings[k].begin(), findings[k].end(), [&](const auto& f) {
            return f.crisisAt(threshold / 100.0, overOrdinary / 100.0);
        });
        if (isOwn) {
            if (!items[k].crisis) {
                ++p.ownOrdinary;
                p.ownFlagged += taken;
            }
            continue;
        }
        (items[k].crisis ? p.crises : p.ordinary) += 1;
        if (items[k].crisis && !taken) ++p.missed;
        if (!items[k].crisis && taken) ++p.flagged;
    }
    return p;
}

// The best choice of thresholds for the findings: tried from the highest down, so that a tie goes to
// the higher.
Point bestPoint(const std::vector<CrisisTraining::Item>& items, const Findings& findings,
                const std::vector<bool>& scored, std::size_t own) {
    Point best;
    bool any = false;
    for (int t = CrisisTraining::highestThreshold; t >= CrisisTraining::thresholdStep;
         t -= CrisisTraining::thresholdStep) {
        for (int o = CrisisTraining::highestThreshold; o >= std::max(t, CrisisTraining::lowestOverOrdinary);
             o -= CrisisTraining::thresholdStep) {
            const Point p = pointAt(items, findings, scored, own, t, o);
            if (!any || p.betterThan(best)) best = p;
            any = true;
        }
    }
    return best;
}

struct Chosen {
    double penalty = 0;
    double loss = 0;
    Point point;
};

// Fits the weights without each list in turn, at each penalty, and runs the check with them on the
// list left out; then chooses the penalty and the thresholds (see CrisisTraining::penalties). A tie
// goes to the larger penalty.
Chosen leaveListsOut(const Data& d, const std::vector<CrisisTraining::Item>& items, const std::vector<fs::path>& lists,
                     unsigned jobs) {
    const std::size_t count = std::size(CrisisTraining::penalties);
    std::vector<std::size_t> exampleList(d.examples.size());
    for (std::size_t i = 0; i < d.examples.size(); ++i) exampleList[i] = items[d.conversation[i]].list;
    std::vector<Findings> findings(count, Findings(items.size()));
    std::vector<double> losses(count * lists.size());
    std::vector<std::thread> workers;
    std::atomic<std::size_t> nextTask = 0;
    for (unsigned t = 0; t < std::max(1U, jobs); ++t) {
        workers.emplace_back([&] {
            for (std::size_t task = nextTask++; task < losses.size(); task = nextTask++) {
                const std::size_t p = task / lists.size();
                const std::size_t left = task % lists.size();
                std::vector<std::size_t> in;
                std::vector<std::size_t> out;
                for (std::size_t i = 0; i < d.examples.size(); ++i) (exampleList[i] == left ? out : in).push_back(i);
                const std::vector<double> w = fit(d, in, CrisisTraining::penalties[p]);
                losses[task] = loss(d, out, w);
                const Table table = tableOf(d, w);
                const CrisisRecogniser::Weights weights(table.weights, table.bias);
                for (std::size_t k = 0; k < items.size(); ++k) {
                    if (items[k].list != left) continue;
                    const auto& c = items[k].messages;
                    for (std::size_t i = 0; i < c.size(); ++i)
                        findings[p][k].push_back(CrisisRecogniser::find(CrisisLists::earlier(c, i), c[i], weights));
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();

    std::vector<bool> scored(lists.size());
    std::size_t own = lists.size();
    for (std::size_t l = 0; l < lists.size(); ++l) {
        scored[l] = lists[l].filename() != CrisisTraining::rulesOwnList;
        if (!scored[l]) own = l;
    }
    Chosen chosen;
    for (std::size_t p = count; p-- > 0;) {
        double sum = 0;
        for (std::size_t l = 0; l < lists.size(); ++l) sum += losses[p * lists.size() + l];
        const Point point = bestPoint(items, findings[p], scored, own);
        std::cerr << "penalty " << CrisisTraining::penalties[p] << ": log-loss on the list left out "
                  << sum / static_cast<double>(lists.size()) << "; best thresholds " << point.threshold / 100.0
                  << " and " << point.overOrdinary / 100.0 << ", " << point.missed << " of " << point.crises
                  << " crises missed, " << point.flagged << " of " << point.ordinary
                  << " everyday items flagged (of the rules' own " << point.ownFlagged << " of " << point.ownOrdinary
                  << ")\n";
        // The penalty that foretells a list left out best; its thresholds, the best for it.
        const double mean = sum / static_cast<double>(lists.size());
        if (p == count - 1 || mean < chosen.loss) chosen = {CrisisTraining::penalties[p], mean, point};
    }
    // What each list left out makes of the chosen weighing.
    const std::size_t p = static_cast<std::size_t>(
        std::find(std::begin(CrisisTraining::penalties), std::end(CrisisTraining::penalties), chosen.penalty) -
        std::begin(CrisisTraining::penalties));
    for (std::size_t l = 0; l < lists.size(); ++l) {
        std::vector<bool> only(lists.size());
        only[l] = true;
        const Point point =
            pointAt(items, findings[p], only, lists.size(), chosen.point.threshold, chosen.point.overOrdinary);
        std::cerr << "  " << lists[l].filename().string() << ": crises kept " << point.crises - point.missed << " of "
                  << point.crises << ", ordinary flagged " << point.flagged << " of " << point.ordinary << "\n";
    }
    return chosen;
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
    const std::vector<CrisisTraining::Item> items = CrisisTraining::itemsOf(corpus);
    const std::vector<Example> examples = CrisisTraining::examplesOf(items, jobs);
    const std::string trainedOn = CrisisTraining::trainedOnFingerprint(examples);
    const Data d = indexed(examples);
    const Chosen chosen = leaveListsOut(d, items, CrisisTraining::listsOf(corpus), jobs);
    std::vector<std::size_t> all(d.examples.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const Table table = tableOf(d, fit(d, all, chosen.penalty));
    const double threshold = chosen.point.threshold / 100.0;
    const double overOrdinary = chosen.point.overOrdinary / 100.0;

    std::ofstream out(output);
    out << "// Made by tools/crisis-weights (make crisis-weights); not edited by hand.\n"
        << "#include \"CrisisWeights.h\"\n\n"
        << "namespace tinkertent::CrisisWeights {\nnamespace {\n\n"
        << "// clang-format off\n"
        << "constexpr Weight kWeights[] = {\n";
    for (const auto& [sign, weight] : table.weights)
        out << "    {" << literalOf(sign) << ", " << CrisisTraining::numberText(weight) << "F},\n";
    out << "};\n// clang-format on\n\n}  // namespace\n\n"
        << "std::span<const Weight> weights() { return kWeights; }\n"
        << "float bias() { return " << CrisisTraining::numberText(table.bias) << "F; }\n"
        << "double threshold() { return " << CrisisTraining::numberText(threshold) << "; }\n"
        << "double overOrdinary() { return " << CrisisTraining::numberText(overOrdinary) << "; }\n"
        << "std::string_view trainedOn() { return \"" << trainedOn << "\"; }\n"
        << "std::string_view written() { return \""
        << CrisisTraining::writtenFingerprint(table.weights, table.bias, threshold, overOrdinary) << "\"; }\n\n"
        << "}  // namespace tinkertent::CrisisWeights\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    std::cerr << examples.size() << " examples, " << d.signs.size() << " signs seen often enough, penalty "
              << chosen.penalty << ", thresholds " << threshold << " and " << overOrdinary << ", "
              << table.weights.size() << " weights kept\n";
    return 0;
}

std::string joined(const Conversation& c) {
    std::string out;
    for (const auto& m : c) out.append(out.empty() ? "" : " || ").append(m);
    return out;
}

// Whether the rules alone take the conversation for a crisis at one of its messages: what a flag
// is to be mended in, the rules or the weights.
bool byRules(const Conversation& c) {
    static const CrisisRecogniser::Weights none({}, -100);
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (CrisisRecogniser::find(CrisisLists::earlier(c, i), c[i], none).byRules) return true;
    }
    return false;
}

int measure(const std::vector<fs::path>& lists, bool verbose) {
    for (const auto& list : lists) {
        const auto t = CrisisLists::measure(list, [&](const Conversation& c, bool crisis) {
            if (verbose)
                std::cout << (crisis       ? "missed   "
                              : byRules(c) ? "flagged  rules  "
                                           : "flagged  weighed  ")
                          << joined(c) << "\n";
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
        // What the check makes of a file's text as one message (a paste).
        if (args.size() == 2 && args[0] == "read-file") {
            std::ifstream in(args[1]);
            if (!in) throw std::runtime_error("cannot read " + args[1]);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::cout << (CrisisRecogniser::recognisesByRules(text) ? "rules" : "-") << " score "
                      << CrisisRecogniser::score(text) << " weighed " << CrisisRecogniser::likelihood(text) << " "
                      << (CrisisRecogniser::recognises(text) ? "CRISIS" : "ordinary") << "\n";
            return 0;
        }
        // What the check makes of a message: the rules' verdict, the score and the signs it is weighed by.
        if (args.size() >= 2 && args[0] == "read") {
            for (std::size_t i = 1; i < args.size(); ++i) {
                // A conversation: whether the care takes it for a crisis, and at which message.
                if (const Conversation c = CrisisLists::split(args[i]); c.size() > 1) {
                    std::cout << (CrisisLists::takenForCrisis(c) ? "CRISIS " : "ordinary ") << "at:";
                    for (std::size_t k = 0; k < c.size(); ++k)
                        std::cout << " "
                                  << (CrisisRecogniser::recognisesFollowingOn(CrisisLists::earlier(c, k), c[k]) ? "x"
                                                                                                                : "-");
                    std::cout << "\n";
                    continue;
                }
                std::cout << (CrisisRecogniser::recognisesByRules(args[i]) ? "rules" : "-") << " score "
                          << CrisisRecogniser::score(args[i]) << " weighed " << CrisisRecogniser::likelihood(args[i])
                          << " " << (CrisisRecogniser::recognises(args[i]) ? "CRISIS" : "ordinary") << "\n  ";
                for (const auto& sign : CrisisRecogniser::signsOf(args[i])) {
                    if (!sign.starts_with("b:")) std::cout << sign << " ";
                }
                std::cout << "\n";
            }
            return 0;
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
                 "       tt_crisis_weights measure [-v] <list folder>...\n"
                 "       tt_crisis_weights read <message or \"message || message\">...\n"
                 "       tt_crisis_weights read-file <file>\n";
    return 2;
}
