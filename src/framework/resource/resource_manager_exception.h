// The error the framework resource manager's throwing getters raise.
#pragma once

#include <exception>
#include <string>

namespace Lark {

// Carries the manager's first error text in a member of its own; what()
// keeps the plain description.
class ResourceManagerException : public std::exception {
 public:
  explicit ResourceManagerException(std::string text) : mText(std::move(text)) {}
  const char* what() const noexcept override { return "Unknown exception"; }

  std::string mText;
};

}  // namespace Lark
