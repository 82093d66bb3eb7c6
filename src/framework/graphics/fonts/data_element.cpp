/*
 * Copies parse elements deeply through the virtual Clone, since a list owns its elements by
 * unique_ptr and cannot copy them directly. A copied list shares nothing with its source.
 */
#include "framework/graphics/fonts/data_element.h"

namespace Lark {

DataElement::~DataElement() = default;

std::unique_ptr<DataElement> SingleDataElementW::Clone() const { return std::make_unique<SingleDataElementW>(mText); }

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
  for (const auto& element : other.mElements) mElements.push_back(element->Clone());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
  // Without this, clearing the elements would empty the source too.
  if (this == &other) return *this;
  mElements.clear();
  for (const auto& element : other.mElements) mElements.push_back(element->Clone());
  return *this;
}

std::unique_ptr<DataElement> ListDataElement::Clone() const { return std::make_unique<ListDataElement>(*this); }

}  // namespace Lark
