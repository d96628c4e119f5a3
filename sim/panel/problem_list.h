#pragma once
// The problems a request to the panel host ran into (a module breaking the contract, a
// bitmap it lacks, ...), each told once, in the order they came.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace merrow::sim::panel {

class ProblemList {
 public:
  void Add(std::string text) {
    if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) {
      problems_.push_back(std::move(text));
    }
  }
  void Clear() { problems_.clear(); }
  bool empty() const { return problems_.empty(); }
  const std::vector<std::string>& all() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

}  // namespace merrow::sim::panel
