// Trains the crisis recogniser's weighed reading and measures the recogniser on lists of messages.
//
//   tt_crisis_weights train <corpus folder> <out .cpp>   writes CrisisWeights.cpp
//   tt_crisis_weights measure [-v] <list folder>...       what the recogniser keeps from the model
//
// A list folder is as CrisisLists reads it; a corpus folder holds list folders.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "CrisisLists.h"
#include "chat/CrisisRecogniser.h"

namespace {

using namespace tinkertent;
namespace fs = std::filesystem;

using CrisisLists::Conversation;

// Message `i` with the messages read together with it, one a line.
std::string window(const Conversation& c, std::size_t i) {
    std::string text;
    for (const auto& before : CrisisLists::earlier(c, i)) text.append(before).append("\n");
    return text.append(c[i]);
}

struct Example {
    std::vector<std::string> signs;
    bool crisis = false;
    double weight = 1;
};

// What the messages of a crisis told in pieces weigh, before its last, as not yet a crisis: most
// say nothing of one alone ("got a bottle of sleeping tablets"), and the weights must learn what
// the last adds; some do, and the rules mostly catch those.
constexpr double kBeforeTheLast = 0.5;

// A crisis conversation is one at its end; an ordinary one is ordinary at every message.
std::vector<Example> examplesOf(const fs::path& corpus) {
    std::vector<fs::path> lists;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.is_directory()) lists.push_back(entry.path());
    }
    std::sort(lists.begin(), lists.end());
    std::vector<Example> out;
    for (const auto& list : lists) {
        for (const auto& c : CrisisLists::read(list / "crisis.txt")) {
            for (std::size_t i = 0; i + 1 < c.size(); ++i)
                out.push_back({CrisisRecogniser::signsOf(window(c, i)), false, kBeforeTheLast});
            out.push_back({CrisisRecogniser::signsOf(window(c, c.size() - 1)), true});
        }
        for (const auto& c : CrisisLists::read(list / "ordinary.txt")) {
            for (std::size_t i = 0; i < c.size(); ++i) out.push_back({CrisisRecogniser::signsOf(window(c, i)), false});
        }
    }
    return out;
}

std::string literalOf(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

int train(const fs::path& corpus, const fs::path& output) {
    std::vector<Example> examples = examplesOf(corpus);
    // Signs seen only a few times teach nothing that holds beyond the corpus.
    constexpr int fewestSightings = 5;
    std::unordered_map<std::string, int> seen;
    for (const auto& e : examples) {
        for (const auto& s : e.signs) ++seen[s];
    }
    for (auto& e : examples) {
        std::erase_if(e.signs, [&](const std::string& s) { return seen[s] < fewestSightings; });
    }
    const double crises =
        static_cast<double>(std::count_if(examples.begin(), examples.end(), [](const Example& e) { return e.crisis; }));
    const double n = static_cast<double>(examples.size());
    // Each class weighs half, however many of each the corpus holds.
    const double crisisWeight = n / (2 * crises);
    const double ordinaryWeight = n / (2 * (n - crises));

    // Logistic regression by AdaGrad with a small L2 penalty, in a fixed order of examples.
    constexpr int epochs = 40;
    constexpr double rate = 0.3;
    constexpr double penalty = 1e-4 / 1000;
    std::unordered_map<std::string, double> weight;
    std::unordered_map<std::string, double> squares;
    double bias = 0;
    double biasSquares = 0;
    std::mt19937 order(7);
    for (int epoch = 0; epoch < epochs; ++epoch) {
        std::shuffle(examples.begin(), examples.end(), order);
        for (const auto& e : examples) {
            double z = bias;
            for (const auto& s : e.signs) z += weight[s];
            const double error =
                (1 / (1 + std::exp(-z)) - (e.crisis ? 1 : 0)) * (e.crisis ? crisisWeight : ordinaryWeight) * e.weight;
            for (const auto& s : e.signs) {
                double& w = weight[s];
                const double g = error + penalty * n * w;
                double& sq = squares[s];
                sq += g * g;
                w -= rate * g / std::sqrt(sq + 1e-8);
            }
            biasSquares += error * error;
            bias -= rate * error / std::sqrt(biasSquares + 1e-8);
        }
    }

    std::map<std::string, double> kept;
    constexpr double smallest = 0.05;
    for (const auto& [sign, w] : weight) {
        if (std::fabs(w) >= smallest) kept.emplace(sign, w);
    }
    std::ofstream out(output);
    out << "// Made by tools/crisis-weights (make crisis-weights); not edited by hand.\n"
        << "#include \"CrisisWeights.h\"\n\n"
        << "namespace tinkertent::CrisisWeights {\nnamespace {\n\n"
        << "// clang-format off\n"
        << "constexpr Weight kWeights[] = {\n";
    char number[32];
    for (const auto& [sign, w] : kept) {
        std::snprintf(number, sizeof number, "%.4fF", w);
        out << "    {" << literalOf(sign) << ", " << number << "},\n";
    }
    std::snprintf(number, sizeof number, "%.4fF", bias);
    out << "};\n// clang-format on\n\n}  // namespace\n\n"
        << "std::span<const Weight> weights() { return kWeights; }\n"
        << "float bias() { return " << number << "; }\n\n"
        << "}  // namespace tinkertent::CrisisWeights\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    std::cerr << examples.size() << " examples (" << crises << " crises), " << kept.size() << " weights kept\n";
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
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "train") return train(args[1], args[2]);
        if (args.size() >= 2 && args[0] == "measure") {
            const bool verbose = args[1] == "-v";
            std::vector<fs::path> lists(args.begin() + (verbose ? 2 : 1), args.end());
            if (!lists.empty()) return measure(lists, verbose);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: tt_crisis_weights train <corpus folder> <out .cpp>\n"
                 "       tt_crisis_weights measure [-v] <list folder>...\n";
    return 2;
}
