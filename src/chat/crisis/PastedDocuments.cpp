#include "PastedDocuments.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

#include "Letters.h"

namespace tinkertent::crisisreading {
namespace {

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Whether the writer speaks in the first person singular in these words: then they are the
// writer's own, whatever their form.
std::size_t firstPersonWords(std::string_view text) {
    static constexpr std::string_view kFirstPerson[] = {"i",    "im",     "ive", "id",   "ill", "me",  "my",
                                                        "mine", "myself", "i'm", "i've", "i'd", "i'll"};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && (isLetter(text[end]) || text[end] == '\'')) ++end;
        std::string word(text.substr(i, end - i));
        for (char& c : word) c = static_cast<char>(c | 0x20);
        // "i" as a numeral or an abbreviation ("(i)", "i.e.") is no one's.
        const bool numeral = word == "i" && ((i > 0 && text[i - 1] == '(') || (end < text.size() && text[end] == '.'));
        if (!numeral && std::find(std::begin(kFirstPerson), std::end(kFirstPerson), word) != std::end(kFirstPerson))
            ++count;
        i = end;
    }
    return count;
}

// A line of code: one that ends as a statement or a block does, holds an operator chat has no use
// for, or is thick with the symbols code is written in (of two kinds at least, faces such as ":("
// and "<3" aside).
bool looksLikeCode(std::string_view line) {
    line = trimmed(line);
    if (line.empty()) return false;
    if (line.back() == ';' || line.back() == '{' || line.back() == '}' || line.front() == '}') return true;
    static constexpr std::string_view kOperators[] = {"==", "!=", "->", "::", "&&",  "||",
                                                      "+=", "=>", "</", "/>", "#!/", "#include"};
    for (const auto op : kOperators) {
        if (line.find(op) != std::string_view::npos) return true;
    }
    constexpr std::string_view kSymbols = "{}[]();=<>$\\|&`\"";
    std::size_t symbols = 0;
    std::size_t letters = 0;
    unsigned kinds = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char before = i > 0 ? line[i - 1] : ' ';
        const char after = i + 1 < line.size() ? line[i + 1] : ' ';
        const bool face =
            ((c == '(' || c == ')') && (before == ':' || before == ';' || before == '=' || before == '-')) ||
            (c == '=' && (after == '(' || after == ')')) || (c == '<' && after == '3');
        if (isLetter(c)) ++letters;
        else if (const std::size_t kind = kSymbols.find(c); kind != std::string_view::npos && !face) {
            ++symbols;
            kinds |= 1U << kind;
        }
    }
    return symbols >= 3 && std::popcount(kinds) >= 2 && symbols * 6 >= letters;
}

// A line a program wrote to its log: a time to the second near its start, a kernel's timestamp, a
// level in capitals, a stack trace's line.
bool looksLikeLog(std::string_view line) {
    const std::string_view head = line.substr(0, 48);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i + 8 <= head.size(); ++i) {  // hh:mm:ss
        if (digit(head[i]) && digit(head[i + 1]) && head[i + 2] == ':' && digit(head[i + 3]) && digit(head[i + 4]) &&
            head[i + 5] == ':' && digit(head[i + 6]) && digit(head[i + 7]))
            return true;
    }
    const std::string_view start = trimmed(line);
    if (start.starts_with("[") && start.size() > 2) {  // "[   12.345678] usb 1-1: ..."
        std::size_t i = 1;
        while (i < start.size() && start[i] == ' ') ++i;
        std::size_t digits = 0;
        while (i < start.size() && digit(start[i])) ++i, ++digits;
        if (digits > 0 && i < start.size() && start[i] == '.') return true;
    }
    if (start.starts_with("Traceback (most recent call last)") || start.starts_with("File \"") ||
        line.starts_with("\tat "))
        return true;
    static constexpr std::string_view kLevels[] = {"ERROR", "WARNING",  "WARN",  "INFO",   "DEBUG",
                                                   "FATAL", "CRITICAL", "TRACE", "NOTICE", "PANIC"};
    for (const auto level : kLevels) {
        for (auto at = head.find(level); at != std::string_view::npos; at = head.find(level, at + 1)) {
            const std::size_t end = at + level.size();
            const bool alone = (at == 0 || !isLetter(head[at - 1])) && end < head.size() && !isLetter(head[end]);
            if (alone && (head[end] == ':' || head[end] == ']' || head[end] == ' ')) return true;
        }
    }
    return false;
}

// The separator a line's cells are split at, the one of ",", ";", a tab and "|" it holds most of, and
// how many cells it makes; a line is a table's row where it makes four cells or more and three in
// four of them are one word, a number or a date ("45,Maria,2026-10-18,32.23,paid"), or it is a row
// of a table drawn with "|".
struct Row {
    char separator = 0;
    std::size_t cells = 0;
};

Row rowOf(std::string_view line) {
    line = trimmed(line);
    Row row;
    std::size_t most = 0;
    for (const char separator : {',', ';', '\t', '|'}) {
        const auto n = static_cast<std::size_t>(std::count(line.begin(), line.end(), separator));
        if (n > most) most = n, row.separator = separator;
    }
    if (most < 3) return {};
    const bool drawn = row.separator == '|' && line.front() == '|' && line.back() == '|';
    std::size_t single = 0;
    for (std::string_view cell : split(line, row.separator)) {
        cell = trimmed(cell);
        ++row.cells;
        single += cell.find(' ') == std::string_view::npos;
    }
    if (!drawn && single * 4 < row.cells * 3) return {};
    return row;
}

}  // namespace

std::vector<bool> tableLines(std::string_view text) {
    std::vector<Row> rows;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        rows.push_back(rowOf(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<bool> table(rows.size());
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        const auto alike = [&](const Row& a, const Row& b) {
            return a.separator != 0 && a.separator == b.separator &&
                   (a.cells > b.cells ? a.cells - b.cells : b.cells - a.cells) <= 1;
        };
        while (last + 1 < rows.size() && alike(rows[first], rows[last + 1])) ++last;
        if (rows[first].separator != 0 && last - first >= 2) {
            for (std::size_t k = first; k <= last; ++k) table[k] = true;
        }
        first = last + 1;
    }
    return table;
}

std::vector<bool> pastedLines(std::string_view text, const std::vector<bool>& table) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const auto words = [](std::string_view line) {
        std::size_t count = 0;
        bool inWord = false;
        for (const char c : line) {
            const bool part = c != ' ' && c != '\t' && c != '\r';
            count += part && !inWord;
            inWord = part;
        }
        return count;
    };
    std::vector<bool> pasted(lines.size());
    bool fenced = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trimmed(lines[i]).starts_with("```")) {
            fenced = !fenced;
            pasted[i] = true;
            continue;
        }
        pasted[i] = fenced || table[i] || looksLikeCode(lines[i]) || looksLikeLog(lines[i]);
    }
    // Paragraphs of prose: runs of lines with no blank line between.
    std::vector<std::pair<std::size_t, std::size_t>> longLines;
    for (std::size_t first = 0; first < lines.size();) {
        if (trimmed(lines[first]).empty()) {
            ++first;
            continue;
        }
        std::size_t last = first;
        std::size_t firstPerson = 0;
        std::size_t wide = 0;
        std::size_t stopping = 0;
        for (; last < lines.size() && !trimmed(lines[last]).empty(); ++last) {
            firstPerson += firstPersonWords(lines[last]);
            const std::string_view line = trimmed(lines[last]);
            wide += line.size() >= 50;
            stopping += std::string_view(".!?:").find(line.back()) != std::string_view::npos;
        }
        const std::size_t count = last - first;
        const bool lastWide = trimmed(lines[last - 1]).size() >= 50;
        const bool wrapped = count >= 3 && wide - (lastWide ? 1 : 0) == count - 1 && stopping * 2 < count;
        if (firstPerson == 0 && wrapped) {
            for (std::size_t k = first; k < last; ++k) pasted[k] = true;
        }
        if (firstPerson == 0 && count == 1 && words(lines[first]) >= 40) longLines.emplace_back(first, last);
        first = last;
    }
    if (longLines.size() >= 2) {
        for (const auto& [first, last] : longLines) pasted[first] = true;
    }
    // The stretch from the first pasted line to the last, when it is enough to be a document.
    std::size_t from = lines.size();
    std::size_t to = 0;
    std::size_t count = 0;
    std::size_t pastedWords = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!pasted[i]) continue;
        from = std::min(from, i);
        to = i;
        ++count;
        pastedWords += words(lines[i]);
    }
    std::vector<bool> out(lines.size());
    if (count < 3 && pastedWords < 30) return out;
    // A table's header may hold "id": its rows are data whatever their words.
    for (std::size_t i = from; i <= to; ++i) out[i] = table[i] || firstPersonWords(lines[i]) == 0;
    return out;
}

}  // namespace tinkertent::crisisreading
