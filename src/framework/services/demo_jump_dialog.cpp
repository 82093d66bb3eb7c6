#include "framework/services/demo_jump_dialog.h"

#include <memory>
#include <utility>

#include "framework/app/string_conversion.h"
#include "framework/graphics/font.h"

namespace Lark {

namespace {

constexpr int max_jump_characters = 500;
constexpr int edit_padding = 8;

// A key that types a character comes again as that character; taken as a
// key it would only drop the selection the character is to replace.
bool TypesCharacter(int key) {
  return key == ' ' || (key >= '0' && key <= 'Z') || (key >= 0x60 && key <= 0x6F) || (key >= 0xBA && key <= 0xE2);
}

}  // namespace

DemoJumpDialog::DemoJumpDialog(const std::string& lastText, Answer answer)
    : DemoQuestionDialog(L"Jump To Time", TextFont()->GetHeight() + edit_padding), mAnswer(std::move(answer)) {
  auto edit = std::make_unique<EditWidget>(0, this);
  edit->SetFont(TextFont(), nullptr);
  edit->mMaxChars = max_jump_characters;
  edit->SetText(StringToWString(lastText), true);
  SetContent(std::move(edit));
}

void DemoJumpDialog::EditWidgetText(int /*id*/, const std::wstring& /*text*/) { Ok(); }

bool DemoJumpDialog::AllowKey(int /*id*/, int key) { return !AnswerKey(key) && !TypesCharacter(key); }

void DemoJumpDialog::Ok() {
  // The answer may delete this dialog.
  if (Answer answer = std::exchange(mAnswer, nullptr)) answer(WStringToString(Edit().mString));
}

void DemoJumpDialog::Cancel() {
  if (Answer answer = std::exchange(mAnswer, nullptr)) answer(std::nullopt);
}

}  // namespace Lark
