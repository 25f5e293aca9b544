// The quiz's forty true/false statements, as data, in step order.
#pragma once

#include <string>
#include <vector>

namespace quiz {

struct Statement {
    int step;               // 1 to 40
    std::string className;  // its member of the statement family; "" for one without a class
    std::string text;       // stored as typed: closing full stop first, trailing blanks kept
    bool isTrue;            // the answer key: the marker beside the statement follows it
};

// All forty, step 1 first.
const std::vector<Statement>& statements();

}  // namespace quiz
