#pragma once
// Pretty-printing of compact JSON text as our JSON writer produces it: one member or element per
// line, two blanks of indentation a level, " : " between key and value, empty containers as {}
// and []. Only white space is added, so every rule of the writer (escapes, number forms, key
// order) holds in the pretty text too. The text may come in pieces (`feed` keeps its place), so a
// large document can be written to disk as it is made.

#include <string>
#include <string_view>

namespace tinkertent {

class PrettyJson {
public:
    // Appends the pretty form of the next piece of compact JSON to `out`.
    void feed(std::string_view compact, std::string& out);
    // Ends the document (a container opened last is closed by the text itself; this only writes
    // what is still held back).
    void finish(std::string& out);

    static std::string of(std::string_view compact);

private:
    void newline(std::string& out) const;

    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    char heldOpen_ = 0;  // a '{' or '[' whose next character decides whether it is empty
};

}  // namespace tinkertent
