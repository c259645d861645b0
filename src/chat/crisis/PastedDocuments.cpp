#include "PastedDocuments.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>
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

// Which lines of a text are rows of a pasted table.
std::vector<bool> rowLines(std::string_view text) {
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

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

// An item of a list: "- milk", "* rope", "• call mum", "1. post letters", "2) bridge", "[x] done".
bool isListItem(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2) return false;
    if (line.starts_with("\u2022") || line.starts_with("[ ]") || line.starts_with("[x]") || line.starts_with("[X]"))
        return true;
    if ((line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ') return true;
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (line[0] == '#' && line.size() > 1 && line[1] >= '0' && line[1] <= '9') return true;
    return digits > 0 && digits <= 3 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
           line[digits + 1] == ' ';
}

// Reads the commas of a line of fragments as spaces (the lines `keep` marks aside): a line of two commas or more whose
// every clause is one or two words ("rope, bought, tied, ready", "no sleep, no food, no job"), or of one comma between
// two single words ("kill, myself"), is one run of words; "goodbye forever, old phone" keeps its clause.
void fragmentCommasAsSpaces(std::string& text, const std::vector<bool>& keep) {
    constexpr std::size_t kFragmentWords = 2;
    for (std::size_t start = 0, line = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (line < keep.size() && keep[line]) {
            start = end + 1;
            continue;
        }
        std::size_t commas = 0;
        std::size_t words = 0;
        std::size_t most = 0;
        bool inWord = false;
        for (std::size_t i = start; i < end; ++i) {
            const char c = text[i];
            if (c == ',' || c == '.' || c == '!' || c == '?' || c == ';') {
                commas += c == ',';
                most = std::max(most, words);
                words = 0;
                inWord = false;
                continue;
            }
            // An apostrophe is part of its word: "i'm" is one.
            const bool part =
                isLetter(c) || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80 || (c == '\'' && inWord);
            if (part && !inWord) ++words;
            inWord = part;
        }
        most = std::max(most, words);
        if ((commas >= 2 && most <= kFragmentWords) || (commas == 1 && most == 1))
            std::replace(text.begin() + static_cast<std::ptrdiff_t>(start),
                         text.begin() + static_cast<std::ptrdiff_t>(end), ',', ' ');
        start = end + 1;
    }
}

// A short table of words alone, no cell of it a number or a date, is no data but fragments of what
// someone says ("numb, empty, tired, done", "on, the, 12th, floor"): its rows run on as any lines do.
bool fragmentsOnly(const std::vector<std::string_view>& lines, const std::vector<bool>& table) {
    constexpr std::size_t kMostLines = 8;
    std::size_t rows = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!table[i]) continue;
        ++rows;
        for (std::string_view cell : split(trimmed(lines[i]), rowOf(lines[i]).separator)) {
            cell = trimmed(cell);
            const bool digit = std::any_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digit && std::none_of(cell.begin(), cell.end(), isLetter)) return false;
        }
    }
    return rows <= kMostLines;
}

}  // namespace

std::vector<bool> tableLines(std::string_view text) { return rowLines(text); }

std::vector<bool> itemLines(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::vector<bool> items(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) items[i] = isListItem(lines[i]) || looksLikeLog(lines[i]);
    return items;
}

std::string rowsAsClauses(std::string_view text) {
    const std::vector<bool> table = rowLines(text);
    if (std::find(table.begin(), table.end(), true) == table.end()) return {};
    const std::vector<std::string_view> lines = linesOf(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        if (!table[i]) {
            out.append(lines[i]);
            continue;
        }
        // A cell that is "id" alone names a column, no one who "would": "id,first_name,email".
        const char separator = rowOf(lines[i]).separator;
        bool first = true;
        for (std::string_view cell : split(lines[i], separator)) {
            if (!first) out.append(" , ");
            first = false;
            const std::string_view bare = trimmed(cell);
            const bool id = bare.size() == 2 && (bare[0] | 0x20) == 'i' && (bare[1] | 0x20) == 'd';
            out.append(id ? std::string_view("identifier") : cell);
        }
    }
    return out;
}

std::string asProse(std::string_view text) {
    if (text.find('\n') == std::string_view::npos && text.find(',') == std::string_view::npos) return {};
    const std::vector<std::string_view> lines = linesOf(text);
    std::vector<bool> table = rowLines(text);
    if (fragmentsOnly(lines, table)) table.assign(table.size(), false);
    enum class Kind { blank, plain, item, kept };
    std::vector<Kind> kinds(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        kinds[i] = trimmed(lines[i]).empty()                                       ? Kind::blank
                   : table[i] || looksLikeCode(lines[i]) || looksLikeLog(lines[i]) ? Kind::kept
                   : isListItem(lines[i])                                          ? Kind::item
                                                                                   : Kind::plain;
    }
    // A table's rows stay as written, read as rows again (rowsAsClauses), their commas the cells'.
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::vector<bool> rowsOut{table.empty() ? false : table[0]};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.append(lines[i]);
        if (i + 1 == lines.size()) break;
        const std::string_view line = trimmed(lines[i]);
        const bool runsOn = (kinds[i] == Kind::plain || kinds[i] == Kind::item) && kinds[i + 1] == Kind::plain &&
                            std::string_view(".!?;:").find(line.back()) == std::string_view::npos;
        out += runsOn ? ' ' : '\n';
        if (!runsOn) rowsOut.push_back(table[i + 1]);
    }
    fragmentCommasAsSpaces(out, rowsOut);
    return out == text ? std::string() : out;
}

}  // namespace tinkertent::crisisreading
