// Test files with their listings worked out by hand, one for each rule and
// each edge of the line and item rules. The real conversion is checked
// against them at every buffer size, and so is the reference model.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct RuleCase {
  const char* name;
  std::string test_file;
  std::string listing;
};

extern const std::vector<RuleCase> kRuleCases;

// Keeps test names short: the cases hold long inputs.
inline void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
