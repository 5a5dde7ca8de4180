// TImageList: a Win32 image list of 16 by 16 images from bitmap or icon resources.
#pragma once

#include <string>
#include <vector>

#include "gui/core/binding.h"
#include "gui/core/tobject.h"
#include "platform/controls/controls.h"

namespace tarn::gui {

class TImageList : public TOwnedObject {
 public:
  TImageList();
  void Create(TOwnedObject* owner) override;
  void Destroy() override;
  void RegisterMethods(uint16_t cls) override;

  win::HIMAGELIST handle() const { return list_; }
  int count() const;

  // One source: a text or a resource number.
  struct Source {
    bool isText = false;
    std::string text;
    int32_t number = 0;
  };
  void SetImages(const std::vector<Source>& sources);

  int32_t maskColor = 0x00008080;
  // Runs after the images change (the tree view attaches the list).
  void (*changeHook)(void* context) = nullptr;
  void* changeContext = nullptr;

 private:
  uint16_t handleGetter();
  uint16_t imagesGetter();
  uint16_t imagesSetter();
  void add(const Source& s);

  win::HIMAGELIST list_ = nullptr;
  std::vector<Source> sources_;
};

}  // namespace tarn::gui
