// The parse elements of font descriptors: single tokens and parenthesised
// lists (a whole command is a list too).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Lark {

class DataElement {
 public:
  explicit DataElement(bool isList) : mIsList(isList) {}
  DataElement(const DataElement&) = default;
  DataElement& operator=(const DataElement&) = delete;
  virtual ~DataElement();
  // A deep copy.
  [[nodiscard]] virtual std::unique_ptr<DataElement> Clone() const = 0;

  const bool mIsList;
};

class SingleDataElementW : public DataElement {
 public:
  SingleDataElementW() : DataElement(false) {}
  explicit SingleDataElementW(std::wstring text) : DataElement(false), mText(std::move(text)) {}
  [[nodiscard]] std::unique_ptr<DataElement> Clone() const override;

  // As it stood in the command, quotes included.
  std::wstring mText;
};

class ListDataElement : public DataElement {
 public:
  ListDataElement() : DataElement(true) {}
  ListDataElement(const ListDataElement& other);
  ListDataElement& operator=(const ListDataElement& other);
  [[nodiscard]] std::unique_ptr<DataElement> Clone() const override;

  std::vector<std::unique_ptr<DataElement>> mElements;
};

}  // namespace Lark
