/*
 * Gives the application its dialogs, sound effects, volume and music. Dialogs are held by id in
 * mDialogMap and also in mDialogList, and the two change together in AddDialog and KillDialog. An
 * id names at most one dialog, as adding one first kills its predecessor. The widget and sound
 * managers may be absent, and the methods using them then do what they can without them.
 */
#include "framework/services/lark_services_app.h"

#include "framework/services/dialog.h"
#include "framework/sound/bass_music_interface.h"
#include "framework/sound/fmod_music_interface.h"
#include "framework/sound/sound_manager.h"
#include "framework/widget/widget_manager.h"

namespace Lark {

LarkServicesApp::LarkServicesApp() : mHttpDemo(*this) {}

// KillDialog erases the entry it finds before anything else, so each pass shortens the map and the
// loop ends.
LarkServicesApp::~LarkServicesApp() {
  while (!mDialogMap.empty()) KillDialog(mDialogMap.begin()->first);
}

SoundManager* LarkServicesApp::GetSoundManager() const { return dynamic_cast<SoundManager*>(mSoundManager.get()); }

WidgetManager* LarkServicesApp::GetWidgetManager() const { return dynamic_cast<WidgetManager*>(mWidgetManager.get()); }

Dialog* LarkServicesApp::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                   const std::wstring& footer, int buttonMode) {
  return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, buttonMode);
}

Dialog* LarkServicesApp::DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                  const std::wstring& footer, int buttonMode) {
  // The old dialog goes before the new one is made; the same call in AddDialog then normally finds
  // nothing.
  KillDialog(id);
  Dialog* dialog = NewDialog(id, isModal, header, lines, footer, buttonMode);
  AddDialog(id, dialog);
  return dialog;
}

void LarkServicesApp::AddDialog(Dialog* dialog) { AddDialog(dialog->mId, dialog); }

void LarkServicesApp::AddDialog(int id, Dialog* dialog) {
  KillDialog(id);
  // A width of 0 marks a dialog not yet placed. In an 800 by 600 application it becomes 400 wide
  // at x 200 and y 120; one sized by its maker keeps its place.
  if (dialog->mWidth == 0) {
    const int width = mWidth / 2;
    const int height = dialog->GetPreferredHeight(width);
    dialog->Resize((mWidth - width) / 2, mHeight / 5, width, height);
  }
  mDialogMap[id] = dialog;
  mDialogList.push_back(dialog);
  WidgetManager* manager = GetWidgetManager();
  if (manager == nullptr) return;
  manager->AddWidget(dialog);
  if (dialog->IsModal()) {
    manager->PushModalWidgetDefault(dialog);
    ModalDialogAdded();
  }
}

bool LarkServicesApp::KillDialog(Dialog* dialog) { return KillDialog(dialog->mId); }

bool LarkServicesApp::KillDialog(int id) { return KillDialog(id, true, true); }

bool LarkServicesApp::KillDialog(int id, bool removeWidget, bool deleteIt) {
  const auto found = mDialogMap.find(id);
  if (found == mDialogMap.end()) return false;
  Dialog* dialog = found->second;
  // Both containers forget the dialog first, so ModalDialogRemoved already sees the state without
  // it.
  mDialogMap.erase(found);
  mDialogList.remove(dialog);
  WidgetManager* manager = GetWidgetManager();
  // Deleting implies removing, whatever removeWidget says, since the manager must not keep a
  // widget that is about to go.
  if ((removeWidget || deleteIt) && manager != nullptr) manager->RemoveWidget(dialog);
  if (dialog->IsModal()) {
    ModalDialogRemoved();
    if (manager != nullptr) manager->PopModalWidget(dialog);
  }
  // The dialog may be the one whose button is being handled.
  if (deleteIt) SafeDeleteWidget(dialog);
  return true;
}

Dialog* LarkServicesApp::GetDialog(int id) {
  const auto found = mDialogMap.find(id);
  return found != mDialogMap.end() ? found->second : nullptr;
}

int LarkServicesApp::GetDialogCount() { return static_cast<int>(mDialogMap.size()); }

void LarkServicesApp::PlayInstance(int soundId, const int* pan) {
  SoundManager* manager = GetSoundManager();
  // Negative ids are dropped before the cast, which would turn them into huge unsigned ones.
  if (manager == nullptr || soundId < 0) return;
  SoundInstance* instance = manager->GetSoundInstance(static_cast<unsigned>(soundId));
  if (instance == nullptr) return;
  // A null pan leaves the instance's own setting alone, unlike a pan of 0.
  if (pan != nullptr) instance->SetPan(*pan);
  instance->Play(false, true);
}

void LarkServicesApp::PlaySample(int soundId) { PlayInstance(soundId, nullptr); }

void LarkServicesApp::PlaySample(int soundId, int pan) { PlayInstance(soundId, &pan); }

double LarkServicesApp::GetMasterVolume() {
  SoundManager* manager = GetSoundManager();
  return manager != nullptr ? manager->GetMasterVolume() : 0.0;
}

void LarkServicesApp::SetMasterVolume(double volume) {
  // Kept even without a sound manager, though GetMasterVolume then still gives 0.
  mSfxVolume = volume;
  if (SoundManager* manager = GetSoundManager()) manager->SetMasterVolume(volume);
}

std::unique_ptr<AppMusic> LarkServicesApp::CreateMusicInterface(nurax::platform::HWND window) {
  // mNoSound wins over mUseFMod, and only the BASS player is given the window.
  if (mNoSound) return std::make_unique<MusicInterface>();
  if (mUseFMod) return std::make_unique<FModMusicInterface>();
  return std::make_unique<BassMusicInterface>(window);
}

}  // namespace Lark
