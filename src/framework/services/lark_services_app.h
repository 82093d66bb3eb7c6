// Lark::LarkServicesApp: the application object with the services that need
// widgets, sounds and transfers: dialogs kept by id, sample playback, the
// master volume, the music back end's choice and the transfers' demo.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "framework/app/lark_app_base.h"
#include "framework/services/app_http_demo.h"
#include "framework/services/dialog_listener.h"

namespace Lark {

class Dialog;
class SoundManager;
class WidgetManager;

class LarkServicesApp : public LarkAppBase, public DialogListener {
 public:
  LarkServicesApp();
  // Dialogs still shown are killed.
  ~LarkServicesApp() override;

  // A dialog without component images; programs replace it with their own.
  virtual Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                            const std::wstring& footer, int buttonMode);
  // Replaces the dialog of the id by a new one, which is returned.
  virtual Dialog* DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                           const std::wstring& footer, int buttonMode);
  virtual void AddDialog(Dialog* dialog);
  // Sized and placed first when it has no width yet; the application then
  // owns it.
  virtual void AddDialog(int id, Dialog* dialog);
  virtual bool KillDialog(Dialog* dialog);
  virtual bool KillDialog(int id);
  // False when no dialog has the id; a deleted dialog goes after the
  // current step.
  virtual bool KillDialog(int id, bool removeWidget, bool deleteIt);
  virtual Dialog* GetDialog(int id);
  virtual int GetDialogCount();
  virtual void ModalDialogAdded() {}
  virtual void ModalDialogRemoved() {}

  // Plays a new instance of the sound once; nothing without a sound
  // manager or a free channel.
  virtual void PlaySample(int soundId);
  virtual void PlaySample(int soundId, int pan);
  virtual double GetMasterVolume();
  virtual void SetMasterVolume(double volume);
  // Silent without sound, else FMOD or BASS as chosen.
  std::unique_ptr<AppMusic> CreateMusicInterface(nurax::platform::HWND window) override;

  // Dialog buttons become the application's buttons 2000 + id and 3000 + id.
  void DialogButtonPress(int dialogId, int buttonId) override { LarkAppBase::DialogButtonPress(dialogId, buttonId); }
  void DialogButtonDepress(int dialogId, int buttonId) override {
    LarkAppBase::DialogButtonDepress(dialogId, buttonId);
  }

  // Null when the program installed none of these.
  SoundManager* GetSoundManager() const;
  WidgetManager* GetWidgetManager() const;
  // What the program's transfers record into and replay from.
  HttpTransferDemo* GetHttpDemo() { return &mHttpDemo; }

  std::map<int, Dialog*> mDialogMap;
  std::list<Dialog*> mDialogList;

 private:
  void PlayInstance(int soundId, const int* pan);

  AppHttpDemo mHttpDemo;
};

}  // namespace Lark
