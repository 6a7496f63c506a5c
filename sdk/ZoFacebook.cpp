/*
 * Composes the invitation and passes it, titled with the product name, to the share sheet. It also
 * ties the time scale to a focus flag: 0 without focus, 1 with it.
 */
#include "sdk/ZoFacebook.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "packages/androidutils/ShareSheet.h"
#include "sdk/SdkSettings.h"

namespace sdk {

engine::Ref<ZoFacebook> ZoFacebook::instance;

void ZoFacebook::Awake() { instance = this; }

std::string ZoFacebook::ShareText() {
  return "https://play.google.com/store/apps/details?id=" + SdkSettings::GetString("applicationIdentifier") +
         "\nTry this awesome game,  I am Enjoying a lot playing this game with friends ";
}

void ZoFacebook::OnShareNative() {
  std::string caption = SdkSettings::GetString("productName", "Lantern Rail");
  auto& sheet = androidutils::ShareSheet::Current();
  // If the sheet cannot be opened with the icon, the same text is tried once more without a
  // picture, so a failing image does not prevent sharing.
  if (!sheet.Open(caption, ShareText(), icon, "")) sheet.Open(caption, ShareText(), nullptr, "");
}

void ZoFacebook::OnFocusChanged(bool focus) { engine::Time::SetScale(focus ? 1 : 0); }

std::shared_ptr<engine::Texture2D> ZoFacebook::ConvertTextureToSprite(std::shared_ptr<engine::Texture2D> texture) {
  // A picture here is the whole texture drawn about its centre, which is how images draw one.
  return texture;
}

}  // namespace sdk
