// A path of at most 259 characters kept inline, with room for a terminator.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace nurax {

class PathBuf {
 public:
  static constexpr std::size_t capacity = 260;

  PathBuf() : end(data) { data[0] = '\0'; }
  explicit PathBuf(std::string_view text) : PathBuf() { assign(text); }
  PathBuf(const PathBuf& other) : PathBuf() { assign(other.view()); }
  PathBuf& operator=(const PathBuf& other) {
    if (this != &other) assign(other.view());
    return *this;
  }

  // Copies count characters at the end; what would not fit (with a
  // terminator) is cut.
  void append(const char* text, std::size_t count) {
    const std::size_t room = capacity - 1 - size();
    const std::size_t n = count < room ? count : room;
    std::memmove(end, text, n);
    end += n;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  // Removes count characters at position (cut to what is there).
  void erase(std::size_t position, std::size_t count) {
    if (position >= size()) return;
    const std::size_t n = count < size() - position ? count : size() - position;
    std::memmove(data + position, data + position + n, size() - position - n);
    end -= n;
  }
  void assign(std::string_view text) {
    end = data;
    append(text);
  }
  void clear() { end = data; }

  std::size_t size() const { return static_cast<std::size_t>(end - data); }
  bool empty() const { return end == data; }
  std::string_view view() const { return {data, size()}; }
  std::string str() const { return std::string(view()); }
  // Terminates the text and returns it.
  const char* c_str() {
    *end = '\0';
    return data;
  }

  char data[capacity];
  char* end;
};

}  // namespace nurax
