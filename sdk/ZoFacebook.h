// Sharing the game: the share text (a store link to this game and a line of invitation) handed
// to the share sheet. The social network's sign-in, friends and profile are not part of this
// build; their operations do nothing.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct Texture2D;
class Image;
}  // namespace engine

namespace sdk {

class ZoFacebook : public engine::Component {
  LR_COMPONENT(ZoFacebook)
 public:
  static engine::Ref<ZoFacebook> instance;
  bool IsAuntificated = false;
  bool IsUserInfoLoaded = false;
  engine::Ref<engine::Image> fbUserImage;
  std::shared_ptr<engine::Texture2D> _UserProfileImage;
  bool IsFrindsInfoLoaded = false;
  std::string title = "Hello";
  std::string message = "Play with me";
  std::string status = "Ready";
  std::string lastResponse;
  std::shared_ptr<engine::Texture2D> LastResponseTexture;
  std::shared_ptr<engine::Texture2D> icon;  // attached to shares

  const std::string& Status() const { return status; }
  void SetStatus(const std::string& s) { status = s; }
  const std::string& LastResponse() const { return lastResponse; }
  void SetLastResponse(const std::string& s) { lastResponse = s; }

  void Awake() override;

  void OnShareNative();
  void PostMsg() { OnShareNative(); }
  void OnFocusChanged(bool focus);
  static std::shared_ptr<engine::Texture2D> ConvertTextureToSprite(std::shared_ptr<engine::Texture2D> texture);
  void OnInit() {}
  void SignIn() {}
  void SignOut() {}
  void LoadUserData() {}
  void LoadFriendsInfo(int) {}
  void GetFriendsList() {}
  void PostWithAuthCheck() {}

  // "<store page of this game>\nTry this awesome game, ..." as the sheet receives it.
  static std::string ShareText();
};

}  // namespace sdk
